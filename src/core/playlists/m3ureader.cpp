/*
 * Reads M3U playlists as a stream of lines. ReadM3u feeds the file in blocks to an
 * M3uLineSplitter, whose callback passes each line through M3uEntry, resolves the result against
 * the playlist's directory and hands it to the caller. ParseM3u does the same for text in memory
 * but leaves relative entries as they are. Finish must follow the last Feed, or a last line
 * without a line end is lost.
 */
#include "playlists/m3ureader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/paths.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

constexpr char kEndOfFile = '\x1A';

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist: "%20" gives 2 * 16 + 0 = 32, a space, while "%zz" or a "%2" at
        // the end stays as written.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Entries that name no file from the root are taken from where the playlist lies, whichever
// directory the command runs in.
std::string FromPlaylist(const std::string& playlist, const std::string& entry) {
    if (entry.starts_with('/') || DrivePart(entry).size() == 2) return entry;
    return DirectoryPart(playlist) + entry;
}

}  // namespace

std::optional<std::string> M3uEntry(std::string_view line) {
    if (line.empty() || line.starts_with('#')) return std::nullopt;
    constexpr std::string_view kScheme = "file://";
    if (line.size() > kScheme.size() && line.substr(0, kScheme.size()) == kScheme) {
        std::string_view rest = line.substr(kScheme.size());
        if (rest.starts_with("localhost/"))
            rest.remove_prefix(std::string_view("localhost").size());
        if (rest.starts_with('/')) return PercentDecode(rest);
    }
    return std::string(line);
}

void M3uLineSplitter::EndLine() {
    if (!tooLong_) entry_(line_);
    line_.clear();
    lineStarted_ = false;
    tooLong_ = false;
}

bool M3uLineSplitter::Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && !ended_;) {
        // The flag outlives a call, so a CR ending one block and an LF opening the next still make
        // one line end.
        if (afterCr_) {
            afterCr_ = false;
            if (bytes[i] == '\n') {
                ++i;
                continue;
            }
        }
        const char c = bytes[i];
        if (c == kEndOfFile) {
            Finish();
            ended_ = true;
        } else if (c == '\r' || c == '\n') {
            EndLine();
            afterCr_ = c == '\r';
            ++i;
        } else {
            // Takes the whole run up to the next line end or Ctrl-Z, which the next pass then
            // handles.
            const std::size_t stop = bytes.find_first_of(std::string_view("\r\n\x1A", 3), i);
            const std::string_view piece =
                bytes.substr(i, stop == std::string_view::npos ? std::string_view::npos : stop - i);
            lineStarted_ = true;
            // From here the rest of the line is skipped, even across blocks, until EndLine resets
            // the flag.
            if (!tooLong_ && line_.size() + piece.size() > kMaxM3uLine) {
                tooLong_ = true;
                line_.clear();
            }
            if (!tooLong_) line_.append(piece);
            i += piece.size();
        }
    }
    return !ended_;
}

void M3uLineSplitter::Finish() {
    // Without lineStarted_, a text ending in a line end would yield an extra empty line.
    if (!ended_ && lineStarted_) EndLine();
    ended_ = true;
}

void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry) {
    M3uLineSplitter splitter([&](const std::string& line) {
        if (auto named = M3uEntry(line)) entry(*named);
    });
    splitter.Feed(bytes);
    splitter.Finish();
}

void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    // Stays alive while the entries are handed on, so an entry that leads back to this playlist
    // finds it marked and is refused.
    ContainerRead reading(ws, path);
    if (!reading.Entered()) return;
    // O_NONBLOCK keeps a FIFO without a writer from stalling the open; the S_ISREG test then turns
    // it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Entries are handed on as they are read; a read error ends the playlist there.
        M3uLineSplitter splitter([&](const std::string& line) {
            if (auto named = M3uEntry(line)) entry(FromPlaylist(path, *named));
        });
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (!splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
        }
        splitter.Finish();
    }
    ::close(fd);
}

}  // namespace trackfold
