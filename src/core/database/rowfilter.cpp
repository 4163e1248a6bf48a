#include "database/rowfilter.h"

#include <algorithm>

#include "base/textencoding.h"
#include "database/textsearch.h"
#include "database/workspace.h"

namespace trackfold {

namespace {

void FindShownRows(const SongTable& table, RowFilter& filter) {
    filter.rows.clear();
    if (filter.text.empty()) {
        for (int r = 1; r <= table.CatalogueRowCount(); ++r)
            if (filter.volume.empty() || table.Cell(r, kDrive) == filter.volume)
                filter.rows.push_back(r);
    } else {
        filter.rows = RowsContaining(table, filter.text);
        if (!filter.volume.empty())
            std::erase_if(filter.rows,
                          [&](int r) { return table.Cell(r, kDrive) != filter.volume; });
    }
    filter.matches = static_cast<int>(filter.rows.size());
    if (table.IsInputRow(table.LastRow())) filter.rows.push_back(table.LastRow());
}

void Refilter(Workspace& ws, UserInterface& ui) {
    RowFilter& filter = ws.rowFilter;
    FindShownRows(ws.table, filter);
    std::string status = std::to_string(filter.matches) + " of " +
                         std::to_string(ws.table.CatalogueRowCount()) + " rows";
    if (!filter.volume.empty()) status += " of " + DisplayUtf8(filter.volume);
    ui.ShowStatus(status);
}

}  // namespace

void FilterRows(Workspace& ws, UserInterface& ui, std::string_view text) {
    ws.rowFilter.active = true;
    ws.rowFilter.text = text;
    Refilter(ws, ui);
}

void ShowRowsOfVolume(Workspace& ws, UserInterface& ui, std::string_view volume) {
    RowFilter& filter = ws.rowFilter;
    filter.volume = volume;
    if (filter.volume.empty() && filter.text.empty()) {
        StopFilteringRows(ws);
    } else {
        filter.active = true;
        Refilter(ws, ui);
    }
    ui.RepaintGrid();
}

void StopFilteringRows(Workspace& ws) {
    ws.rowFilter = RowFilter();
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
