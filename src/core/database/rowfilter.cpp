#include "database/rowfilter.h"

#include <algorithm>

#include "base/textencoding.h"
#include "database/query.h"
#include "database/textsearch.h"
#include "database/workspace.h"

namespace trackfold {

namespace {

// Whether every row that holds `text` also holds `before`, as plain words do when one types on:
// a longer word, or another word. Query signs may widen what a text finds ("a" to "a , b").
bool NarrowsDown(std::string_view before, std::string_view text) {
    return !before.empty() && text.starts_with(before) &&
           text.find_first_of("-,:*?\"=<>.()") == std::string_view::npos;
}

// The rows that match `text` as the command line's search takes it (a query); a text that is
// no query, as it often is halfway through typing one, is looked for as it stands.
std::vector<int> RowsMatchingText(const SongTable& table, std::string_view text,
                                  const std::vector<int>* within) {
    const auto parsed = ParseQuery(text);
    const Query* query = std::get_if<Query>(&parsed);
    const FoldedText folded(text);
    auto matches = [&](int r) {
        return query ? query->Matches(table, r) : folded.FoundInRow(table, r);
    };
    if (!within) return query ? RowsMatchingQuery(table, *query) : RowsContaining(table, text);
    std::vector<int> rows;
    for (int r : *within)
        if (table.IsDataRow(r) && !table.IsInputRow(r) && matches(r)) rows.push_back(r);
    return rows;
}

void FindShownRows(const SongTable& table, RowFilter& filter, const std::vector<int>* within) {
    if (filter.text.empty()) {
        filter.rows.clear();
        for (int r = 1; r <= table.CatalogueRowCount(); ++r)
            if (filter.volume.empty() || table.Cell(r, kDrive) == filter.volume)
                filter.rows.push_back(r);
    } else {
        filter.rows = RowsMatchingText(table, filter.text, within);
        if (!filter.volume.empty())
            std::erase_if(filter.rows,
                          [&](int r) { return table.Cell(r, kDrive) != filter.volume; });
    }
    filter.matches = static_cast<int>(filter.rows.size());
    filter.complete = true;
    if (table.IsInputRow(table.LastRow())) filter.rows.push_back(table.LastRow());
}

void Refilter(Workspace& ws, UserInterface& ui, const std::vector<int>* within = nullptr) {
    RowFilter& filter = ws.rowFilter;
    FindShownRows(ws.table, filter, within);
    std::string status = std::to_string(filter.matches) + " of " +
                         std::to_string(ws.table.CatalogueRowCount()) + " rows";
    if (!filter.volume.empty()) status += " of " + DisplayUtf8(filter.volume);
    ui.ShowStatus(status);
}

}  // namespace

void FilterRows(Workspace& ws, UserInterface& ui, std::string_view text) {
    RowFilter& filter = ws.rowFilter;
    // A key typed onto the text looks only among the rows shown already: at a million rows the
    // filter keeps up with the typing.
    const bool narrower = filter.active && filter.complete && NarrowsDown(filter.text, text);
    const std::vector<int> shown = narrower ? std::move(filter.rows) : std::vector<int>();
    filter.active = true;
    filter.text = text;
    Refilter(ws, ui, narrower ? &shown : nullptr);
    ui.ShownRowsChanged();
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
    ui.ShownRowsChanged();
}

void StopFilteringRows(Workspace& ws) {
    ws.rowFilter = RowFilter();
}

void NoteCellEditedWhileFiltering(Workspace& ws) {
    ws.rowFilter.complete = false;
}

void RefilterRows(Workspace& ws) {
    if (ws.rowFilter.active) FindShownRows(ws.table, ws.rowFilter, nullptr);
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
