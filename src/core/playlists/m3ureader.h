#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "database/workspace.h"
#include "playlists/containerread.h"

namespace trackfold {

// A line this long names no file (no path is), so it is passed over rather than held whole: a
// large file without line ends that happens to carry a playlist's name must not fill the memory.
inline constexpr std::size_t kMaxM3uLine = 65536;

// Cuts an M3U text into its lines, fed in pieces. A line ends at CR LF, CR or LF (other tools
// write all three). Ctrl-Z (byte 26) ends the text. A last line without a line end counts;
// nothing follows a final line end. Each line is handed on exactly as it stands.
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

// What one line names: nothing for an empty line or a comment ("#EXTM3U", "#EXTINF:…" and every
// other line that begins with "#"); the path of a "file://" URI (with an empty or "localhost"
// host), percent-decoded; otherwise the line as it stands.
std::optional<std::string> M3uEntry(std::string_view line);

// The entries of the whole text at once.
void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry);

// Reads the M3U file `fileName` (resolved against the current directory) while it is marked as
// being read; ".m3u8" files are the same in UTF-8. Relative entries are resolved against the
// playlist's own directory. A file that cannot be read, or that is already being read or would
// nest too deep, reads as empty.
void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry);

}  // namespace trackfold
