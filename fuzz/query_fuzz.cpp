// The query parser and the row matcher on arbitrary text: a parse error points into the text,
// and the search of a row's cells all at once finds what the search of each cell finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/query.h"
#include "database/textsearch.h"
#include "splittexts.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 1 separates the texts: the query, then the cells of one row.
    std::vector<std::string> texts = TextsSeparatedByOne(data, size);
    SongTable table;
    SongRow row;
    for (std::size_t c = 1; c < texts.size() && c <= kColumnCount; ++c)
        row.cells[c - 1] = texts[c];
    table.SetRow(1, row);
    table.AppendEmptyRow();

    auto parsed = ParseQuery(texts[0]);
    if (const auto* error = std::get_if<QueryError>(&parsed)) {
        if (error->position > texts[0].size() || error->message.empty()) std::abort();
    } else {
        static_cast<void>(std::get<Query>(parsed).Matches(table, 1));
    }

    const FoldedText needle(texts[0]);
    bool inSomeCell = false;
    for (int c = 0; c < kTime; ++c)
        inSomeCell = inSomeCell || needle.FoundIn(table.Cell(1, static_cast<Column>(c)));
    if (needle.FoundInRow(table, 1) != inSomeCell) std::abort();
    return 0;
}
