#pragma once

#include <QString>
#include <functional>
#include <string>

#include "mainwindow/windowcontext.h"
#include "playback/playingrows.h"

namespace trackfold {

class PlayQueue;

// Shows what the internal player plays: "artist – song name" and "position / length" on the
// status display when a song starts (the time line kept up to date while it is still the newest
// line), the playing row marked in the grid, and the title handed to `titleChanged` (the tray
// icon's tool tip; empty when nothing plays).
class NowPlayingView {
  public:
    explicit NowPlayingView(const WindowContext& context) : ctx_(context) {}

    void SetTitleListener(std::function<void(const QString&)> listener) {
        titleChanged_ = std::move(listener);
    }
    // The idle pass.
    void Show(const PlayQueue& queue);

  private:
    void MarkRow(int row);

    WindowContext ctx_;
    std::function<void(const QString&)> titleChanged_;
    PlayingRowFinder finder_;
    std::string shownPath_;
    std::string shownTime_;
};

}  // namespace trackfold
