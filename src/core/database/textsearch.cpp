#include "database/textsearch.h"

#include "base/textencoding.h"

namespace trackfold {

std::vector<int> RowsContaining(const SongTable& table, std::string_view text,
                                std::optional<int> column) {
    const std::u32string needle = FoldedForSearch(text);
    std::vector<int> rows;
    for (int r = 1; r <= table.CatalogueRowCount(); ++r) {
        for (int c = column.value_or(0); c < (column ? *column + 1 : kTime); ++c) {
            if (c == kTime) continue;
            if (FoldedForSearch(table.Cell(r, static_cast<Column>(c))).find(needle) !=
                std::u32string::npos) {
                rows.push_back(r);
                break;
            }
        }
    }
    return rows;
}

}  // namespace trackfold
