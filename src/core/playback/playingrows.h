#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/songtable.h"
#include "database/workspace.h"
#include "playback/playqueue.h"

namespace trackfold {

// The paths of the rows the grid shows from `row` to the last, in the grid's order (while the
// search box filters, the matching rows only), where their disks are mounted now; rows without a
// path are left out.
std::vector<std::string> PathsFromRow(const Workspace& ws, int row);
// The same of the selected rows.
std::vector<std::string> SelectedRowPaths(const Workspace& ws);

// Plays from `row` on through the grid's order (F5 on one row, the big play button).
void PlayFromRow(Workspace& ws, UserInterface& ui, PlayQueue& queue, int row);
// Plays the selected rows in the grid's order, or from the current row on when none is selected.
void PlaySelection(Workspace& ws, UserInterface& ui, PlayQueue& queue);

// Finds the row that holds a song's path, remembering it: the next look costs one comparison
// while the row stays where it was, and a song whose row is gone is searched for once.
class PlayingRowFinder {
  public:
    // The data row whose path is `path`, or 0 (also for an empty path).
    int RowOf(const SongTable& table, const std::string& path);

  private:
    std::string path_;
    int row_ = 0;
    bool searched_ = false;
};

// What the status display shows of the playing song: "artist – song name" from its row, or the
// file's name when the row is gone or holds neither.
std::string NowPlayingTitle(const SongTable& table, int row, const std::string& path);
// "position / length" as the grid shows times (m:ss, h:mm:ss from an hour on).
std::string PlayingTimeText(std::int64_t positionMs, std::int64_t lengthMs);

}  // namespace trackfold
