#include "database/rowfilter.h"

#include <algorithm>

#include "base/textencoding.h"
#include "database/textsearch.h"
#include "database/workspace.h"

namespace trackfold {

namespace {

void FindShownRows(const SongTable& table, RowFilter& filter, bool amongShown = false) {
    filter.complete = true;
    if (filter.text.empty()) {
        filter.rows.clear();
        filter.rows.resize(static_cast<std::size_t>(table.DataRowCount()));
        for (std::size_t i = 0; i < filter.rows.size(); ++i) filter.rows[i] = static_cast<int>(i) + 1;
        filter.matches = table.CatalogueRowCount();
        return;
    }
    filter.rows = amongShown ? RowsContainingAmong(table, filter.text, filter.rows)
                             : RowsContaining(table, filter.text);
    filter.matches = static_cast<int>(filter.rows.size());
    if (table.IsInputRow(table.LastRow())) filter.rows.push_back(table.LastRow());
}

}  // namespace

void FilterRows(Workspace& ws, UserInterface& ui, std::string_view text) {
    RowFilter& filter = ws.rowFilter;
    // Typing on narrows what is shown: only rows that contain the text before can contain the
    // longer one, and a key stays quick however large the table.
    const bool narrowing = filter.active && filter.complete && !filter.text.empty() &&
                           FoldedForSearch(text).find(FoldedForSearch(filter.text)) !=
                               std::u32string::npos;
    filter.active = true;
    filter.text = text;
    FindShownRows(ws.table, filter, narrowing);
    ui.ShowStatus(std::to_string(filter.matches) + " of " +
                  std::to_string(ws.table.CatalogueRowCount()) + " rows");
}

void StopFilteringRows(Workspace& ws) {
    ws.rowFilter = RowFilter();
}

void NoteCellEditedWhileFiltering(Workspace& ws) {
    ws.rowFilter.complete = false;
}

void RefilterRows(Workspace& ws) {
    if (ws.rowFilter.active) FindShownRows(ws.table, ws.rowFilter);
}

int ShownRowCount(const Workspace& ws) {
    return ws.rowFilter.active ? static_cast<int>(ws.rowFilter.rows.size())
                               : ws.table.DataRowCount();
}

int DataRowAtShownPlace(const Workspace& ws, int place) {
    if (!ws.rowFilter.active) return place + 1;
    const std::vector<int>& rows = ws.rowFilter.rows;
    return place >= 0 && place < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(place)]
                                                               : -1;
}

int ShownPlaceOfDataRow(const Workspace& ws, int row) {
    if (!ws.rowFilter.active) return row - 1;
    const std::vector<int>& rows = ws.rowFilter.rows;
    return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
}

std::vector<int> ShownRowsBetween(const Workspace& ws, int first, int last) {
    std::vector<int> shown;
    if (!ws.rowFilter.active) {
        for (int row = first; row <= last; ++row) shown.push_back(row);
        return shown;
    }
    const std::vector<int>& rows = ws.rowFilter.rows;
    auto from = std::lower_bound(rows.begin(), rows.end(), first);
    auto to = std::upper_bound(from, rows.end(), last);
    return {from, to};
}

}  // namespace trackfold
