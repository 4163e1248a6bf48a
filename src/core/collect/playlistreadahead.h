#pragma once

#include <deque>
#include <string>

#include "base/userinterface.h"
#include "collect/addfile.h"
#include "collect/readahead.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

// Adds the entries of a playlist as they are read, reading the song files among them ahead on
// the read-ahead threads: a song waits until a window of songs stands behind it, so that their
// heads and tails are read side by side, and is then added, in the playlist's order. Any other
// entry (a playlist, a database, anything not named as a song) first lets every song before it
// be added and is then added at once, while its playlist is still being read, as without the
// read-ahead.
class PlaylistReadAhead {
  public:
    PlaylistReadAhead(Workspace& ws, UserInterface& ui, Decoder& decoder,
                      const AddOptions& options = {});
    PlaylistReadAhead(const PlaylistReadAhead&) = delete;
    PlaylistReadAhead& operator=(const PlaylistReadAhead&) = delete;

    void Entry(const std::string& path);
    // Adds the songs still waiting; the caller's last step once the playlist is read. An error
    // that ends adding (from the decoder) leaves the songs after it unadded, as it did before.
    void Finish();

  private:
    void AddNow(const std::string& path);

    Workspace& ws_;
    UserInterface& ui_;
    Decoder& decoder_;
    AddOptions options_;
    ReadAhead readAhead_;
    std::deque<std::string> waiting_;
};

}  // namespace trackfold
