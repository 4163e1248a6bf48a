// Rename patterns and cells of any bytes: whatever they hold, the name made stays inside the
// song's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "songfiles/renamepattern.h"
#include "splittexts.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Byte 1 separates the texts: the pattern, then artist, songname, album, year, drive, path.
    std::vector<std::string> texts = TextsSeparatedByOne(data, size);
    texts.resize(7);
    auto parsed = ParseRenamePattern(texts[0]);
    const auto* pattern = std::get_if<RenamePattern>(&parsed);
    if (pattern == nullptr) return 0;
    SongRow row;
    const Column columns[] = {kArtist, kSongname, kAlbum, kYear, kDrive, kPath};
    for (std::size_t i = 0; i < 6; ++i) row.cells[columns[i]] = texts[i + 1];
    const auto name = PatternFileName(*pattern, row, size % 120, Settings{});
    if (!name) return 0;
    if (name->empty() || name->front() == '/' || name->find('\0') != std::string::npos) std::abort();
    for (std::size_t begin = 0;;) {
        const std::size_t slash = name->find('/', begin);
        const std::string part = name->substr(begin, slash - begin);
        if (part.empty() || part == "." || part == ".." || part.front() == '.') std::abort();
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return 0;
}
