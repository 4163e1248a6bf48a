// ID3v2 reading on arbitrary bytes as a file begins with them: the walk over tags in a row, the
// frame filter in front of TagLib, and TagLib's parser itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/textencoding.h"
#include "formats/id3v2tags.h"

using namespace trackfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TagReadResult read = ParseId3v2Tags(std::span<const unsigned char>(data, size));
    const TagFields& f = read.fields;
    for (const std::string* text : {&f.Songname, &f.Artist, &f.Album, &f.Comment, &f.Year})
        if (!IsValidUtf8(*text)) std::abort();
    if (f.Year.size() > 16 || (read.status != TagReadStatus::Read && !(f == TagFields{})))
        std::abort();
    return 0;
}
