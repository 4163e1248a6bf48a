#include "playlists/m3ureader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/paths.h"

namespace trackfold {

namespace {

constexpr char kEndOfFile = '\x1A';

}  // namespace

void M3uLineSplitter::EndLine() {
    if (!tooLong_) entry_(line_);
    line_.clear();
    lineStarted_ = false;
    tooLong_ = false;
}

bool M3uLineSplitter::Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && !ended_;) {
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
        } else if (c == '\r') {
            EndLine();
            afterCr_ = true;
            ++i;
        } else {
            const std::size_t stop = bytes.find_first_of(std::string_view("\r\x1A", 2), i);
            const std::string_view piece =
                bytes.substr(i, stop == std::string_view::npos ? std::string_view::npos : stop - i);
            lineStarted_ = true;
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
    if (!ended_ && lineStarted_) EndLine();
    ended_ = true;
}

void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry) {
    M3uLineSplitter splitter(entry);
    splitter.Feed(bytes);
    splitter.Finish();
}

void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    ContainerRead reading(ws, path);
    if (!reading.Entered()) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Entries are handed on as they are read; a read error ends the playlist there.
        M3uLineSplitter splitter(entry);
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
