#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/userinterface.h"
#include "database/songtable.h"

namespace trackfold {

struct Workspace;

// The rows the grid shows while it filters: those that match the filter's text as the command
// line's search finds them (a query: words in any cell, field:text, ...), and of one volume only
// when one is chosen, in table order, and the input row after them so that songs can still be
// typed in. Inactive, every row shows.
struct RowFilter {
    bool active = false;
    std::string text;
    // The Drive cell of the rows of the volume chosen; empty for every volume.
    std::string volume;
    // Data rows, ascending; meaningful only while active.
    std::vector<int> rows;
    // How many of them are songs (the input row is no match).
    int matches = 0;
    // Whether `rows` holds every row of the table as it is now that matches `text`: a text typed
    // on, which narrows it, is then looked for in those rows alone.
    bool complete = false;
};

// Filters the grid on `text` and says how many rows match ("12 of 3400 rows"); an empty text
// shows every row (the filter stays on, waiting for a text).
void FilterRows(Workspace& ws, UserInterface& ui, std::string_view text);
// Shows only the rows of the volume whose rows' Drive cell is `volume` (with the text filter, if
// any); an empty name shows the rows of every volume again.
void ShowRowsOfVolume(Workspace& ws, UserInterface& ui, std::string_view volume);
// Shows every row again.
void StopFilteringRows(Workspace& ws);
// A cell was edited: the rows shown may no longer be all that contain the filter's text.
void NoteCellEditedWhileFiltering(Workspace& ws);
// Finds the shown rows anew after the table changed (rows moved, came or went).
void RefilterRows(Workspace& ws);

// The rows the grid shows, by their place in the grid (0 for the first) and back: the first
// shown row at or after `row` for a row that does not show, the count of shown rows past the
// last.
int ShownRowCount(const Workspace& ws);
int DataRowAtShownPlace(const Workspace& ws, int place);
int ShownPlaceOfDataRow(const Workspace& ws, int row);
// The shown data rows first … last (table order), for a range of the selection.
std::vector<int> ShownRowsBetween(const Workspace& ws, int first, int last);

}  // namespace trackfold
