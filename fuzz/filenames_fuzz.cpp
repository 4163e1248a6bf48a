// File-name extraction and new-name building on arbitrary cell texts. Whatever the cells hold,
// a new name must keep the file in its own directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/textencoding.h"
#include "songfiles/filenames.h"
#include "splittexts.h"

using namespace trackfold;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned char mode = data[0];
    // Byte 1 separates the texts: path, artist, songname, album, seven parts, exclusions.
    std::vector<std::string> texts = TextsSeparatedByOne(data + 1, size - 1);
    texts.resize(12);

    ExtractedNames names = ExtractNames(texts[0]);
    Check(names.artist.size() <= kExtractedNameLimit);
    Check(names.songname.size() <= kExtractedNameLimit);

    SongRow row;
    row.cells[kPath] = texts[0];
    row.cells[kArtist] = texts[1];
    row.cells[kSongname] = texts[2];
    row.cells[kAlbum] = texts[3];
    Settings settings;
    settings.renameToArtistSongname = (mode & 1) != 0;
    settings.jolietFileNameLength = (mode & 2) != 0;
    for (std::size_t p = 0; p < 7; ++p) settings.fileNamePattern[p] = texts[4 + p];
    settings.fileNameExcludedChars = texts[11];

    (void)FixedFormPreview(row);
    if (auto name = NewFileName(settings, row)) {
        Check(name->find('/') == std::string::npos);
        Check(name->find('\0') == std::string::npos);
        Check(!name->empty() && *name != "." && *name != "..");
        Check(IsValidUtf8(*name) && name->front() != '.' && name->front() != '-');
        for (char c : *name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        const std::string dir = DirectoryPart(texts[0]);
        Check(DirectoryPart(dir + *name) == dir);
        Check(FileNamePart(dir + *name) == *name);
    }
    return 0;
}
