/*
 * Carries the play queue's state to the grid, the status display and the title listener on each
 * idle pass. Show compares path and time with what it last showed, so a pass without changes
 * writes nothing.
 */
#include "player/nowplayingview.h"

#include "grid/griddelegate.h"
#include "grid/songgrid.h"
#include "playback/playqueue.h"
#include "skin/statusdisplay.h"

namespace trackfold {

void NowPlayingView::Show(const PlayQueue& queue) {
    const std::string path = queue.NowPlaying();
    const int row = finder_.RowOf(ctx_.ws.table, path);
    // Done before the test for an empty path, so the mark follows when playing ends as well.
    MarkRow(row);
    if (path.empty()) {
        if (!shownPath_.empty() && titleChanged_) titleChanged_(QString());
        shownPath_.clear();
        return;
    }
    const std::string time = PlayingTimeText(queue.PositionMs(), queue.LengthMs());
    if (path != shownPath_) {
        const std::string title = NowPlayingTitle(ctx_.ws.table, row, path);
        ctx_.ui.ShowStatus(title);
        // The time goes last to be the newest line, the one looked at below.
        ctx_.ui.ShowStatus(time);
        shownPath_ = path;
        shownTime_ = time;
        if (titleChanged_) titleChanged_(QString::fromStdString(title));
        return;
    }
    if (time == shownTime_) return;
    // Once another line has pushed it up, the time stays where it went until the next song.
    const StatusDisplay* status = ctx_.ui.Surfaces().status;
    // The line's text tells whether it is still ours to overwrite.
    if (status && status->Line(skin::kStatusLineCount) == shownTime_) {
        ctx_.ui.SetStatusLine(skin::kStatusLineCount, time);
        shownTime_ = time;
    }
}

void NowPlayingView::MarkRow(int row) {
    SongGrid* grid = ctx_.ui.Surfaces().grid;
    if (!grid) return;
    GridDelegate* delegate = grid->gridDelegate();
    if (!delegate || delegate->PlayingRow() == row) return;
    delegate->SetPlayingRow(row);
    grid->viewport()->update();
}

}  // namespace trackfold
