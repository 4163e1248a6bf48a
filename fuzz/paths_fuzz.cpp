// Path normalisation and the M3U writer's relative paths on arbitrary cells. Byte 1 separates a
// current directory, a playlist cell and a song cell. A normal path is absolute, has no empty,
// "." or ".." name and stays as it is when normalised again; the relative path written for a
// song leads back to the song from the playlist's directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/paths.h"
#include "playlists/m3uwriter.h"
#include "splittexts.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckNormal(const std::string& path) {
    Check(!path.empty() && path[0] == '/');
    if (path == "/") return;
    Check(path.back() != '/');
    Check(path.find("//") == std::string::npos);
    Check(path.find("/./") == std::string::npos && !path.ends_with("/."));
    Check(path.find("/../") == std::string::npos && !path.ends_with("/.."));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    std::vector<std::string> texts = TextsSeparatedByOne(data, size);
    texts.resize(3);
    const std::string current = AbsolutePath("/", "/" + texts[0]);
    CheckNormal(current);

    const std::string playlist = AbsolutePath(current, texts[1]);
    const std::string song = AbsolutePath(current, texts[2]);
    CheckNormal(playlist);
    CheckNormal(song);
    Check(AbsolutePath("/", song) == song);
    Check(AbsolutePath(current, song) == song);

    const std::string relative = RelativeSongPath(playlist, song);
    Check(AbsolutePath(DirectoryPart(playlist), relative) == song);
    // Cells as they stand, drive letters and backslashes included: only no crash.
    (void)RelativeSongPath(texts[1], texts[2]);
    (void)FileNamePart(texts[1]);
    (void)DirectoryPart(texts[2]);
    return 0;
}
