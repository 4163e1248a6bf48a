// ID3v2 reading on arbitrary bytes as a file begins with them: the walk over tags in a row, our
// frame walk in front of TagLib, and TagLib's parser itself; and the rendering of a changed tag
// from them, which must give a tag that reads whole with the texts asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/textencoding.h"
#include "mp3/id3v2.h"
#include "mp3/id3v2frames.h"
#include "mp3/id3v2tags.h"
#include "mp3/id3v2write.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const TagReadResult read = ParseId3v2Tags(bytes);
    const TagFields& f = read.fields;
    for (const std::string* text : {&f.Songname, &f.Artist, &f.Album, &f.Comment, &f.Year})
        if (!IsValidUtf8(*text)) std::abort();
    if (f.Year.size() > 16 || (read.status != TagReadStatus::Read && !(f == TagFields{})))
        std::abort();

    const auto tagSize = Id3v2TagSize(bytes);
    if (!tagSize || *tagSize > size) return 0;
    const TagFields texts{"Song", "Artist", "Album", "Comment", "1999", "Rock"};
    const auto rendered =
        RenderId3v2Tag(bytes.first(static_cast<std::size_t>(*tagSize)), texts, 7, 3);
    if (!rendered) return 0;
    const std::span<const unsigned char> made(
        reinterpret_cast<const unsigned char*>(rendered->data()), rendered->size());
    if (!WalkId3v2Frames(made).whole) std::abort();
    const TagFields again = ParseId3v2Tags(made).fields;
    if (again.Artist != "Artist" || again.Songname != "Song" || again.Track != 7) std::abort();
    return 0;
}
