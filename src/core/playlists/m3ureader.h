#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "database/workspace.h"
#include "playlists/containerread.h"

namespace trackfold {

// A line this long names no file (no path is), so it is passed over rather than held whole: a
// large file without line ends that happens to carry a playlist's name must not fill the memory.
inline constexpr std::size_t kMaxM3uLine = 65536;

// Cuts an M3U text into its lines, fed in pieces. A line ends at CR, and an LF right after the CR
// belongs to that line end; an LF alone is part of the line. Ctrl-Z (byte 26) ends the text. A
// last line without a CR counts; nothing follows a final line end. Each line is handed on exactly
// as it stands: no trimming, no comment handling.
class M3uLineSplitter {
  public:
    explicit M3uLineSplitter(PlaylistEntryAction entry) : entry_(std::move(entry)) {}
    // False once Ctrl-Z has ended the text and no more bytes are wanted.
    bool Feed(std::string_view bytes);
    // The end of the file was reached.
    void Finish();

  private:
    void EndLine();

    PlaylistEntryAction entry_;
    std::string line_;
    bool lineStarted_ = false;
    bool tooLong_ = false;
    bool afterCr_ = false;
    bool ended_ = false;
};

// The whole text at once.
void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry);

// Reads the M3U file `fileName` (resolved against the current directory) while it is marked as
// being read. A file that cannot be read, or that is already being read or would nest too deep,
// reads as empty.
void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry);

}  // namespace trackfold
