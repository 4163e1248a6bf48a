#include "playlists/m3ureader.h"

#include "app/paths.h"

namespace trackfold {

namespace {

constexpr char kEndOfFile = '\x1A';

}  // namespace

void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry) {
    std::size_t pos = 0;
    while (pos < bytes.size() && bytes[pos] != kEndOfFile) {
        const std::size_t end = bytes.find_first_of(std::string_view("\r\x1A", 2), pos);
        const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
        entry(std::string(bytes.substr(pos, stop - pos)));
        pos = stop;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        }
    }
}

void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry) {
    const std::string path = AbsolutePath(ws, fileName);
    ContainerRead reading(ws, path);
    if (!reading.Entered()) return;
    const auto bytes = ReadContainerBytes(path);
    if (bytes) ParseM3u(*bytes, entry);
}

}  // namespace trackfold
