// The ID3v1 byte rules on arbitrary file contents: the input is the whole file, or, when the
// first byte is odd, a declared file size followed by whatever a window read gave.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/textencoding.h"
#include "formats/genres.h"
#include "formats/id3v1.h"

using namespace trackfold;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Stands in for a bounded read from a file: no offset, or one at or past the end, gives an empty
// span, and a tail shorter than kTagWindowSize is handed over as it is.
std::span<const unsigned char> Window(std::span<const unsigned char> file,
                                      std::optional<std::uint64_t> offset) {
    if (!offset || *offset >= file.size()) return {};
    auto rest = file.subspan(static_cast<std::size_t>(*offset));
    return rest.first(std::min(rest.size(), kTagWindowSize));
}

// Texts that are UTF-8 beyond ASCII go back in as Windows-1252; all others byte for byte.
bool WrittenAsRead(const std::string& text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A lone byte E9 is not valid UTF-8, so it counts as kept; C3 A9 is valid, would go back as
    // the single byte E9, and so does not.
    return ascii || !IsValidUtf8(text);
}

void CheckRoundTrip(const TagFields& fields) {
    Check(fields.Songname.size() <= 30 && fields.Artist.size() <= 30 && fields.Album.size() <= 30 &&
          fields.Comment.size() <= 30 && fields.Year.size() <= 4);
    // Track 0 means no track number. Any other number takes up the last two of the comment's 30
    // bytes, a zero and the number itself, which leaves 28 for text.
    Check(fields.Track >= 0 && fields.Track <= 255 &&
          (fields.Track == 0 || fields.Comment.size() <= 28));
    auto tag = RenderId3v1Tag(fields.Songname, fields.Artist, fields.Album, fields.Genre,
                              fields.Comment, fields.Year, fields.Track);
    const TagFields back = DecodeId3v1Tag(tag);
    // The track number does not depend on how the texts are encoded, so it must survive even where
    // the full comparison below is skipped.
    Check(back.Track == fields.Track);
    if (WrittenAsRead(fields.Songname) && WrittenAsRead(fields.Artist) &&
        WrittenAsRead(fields.Album) && WrittenAsRead(fields.Comment) && WrittenAsRead(fields.Year))
        Check(back == fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const unsigned char> input(data, size);
    // Nine bytes are the least this form needs: the odd first byte and eight for the declared
    // size. Shorter odd inputs are taken as whole files.
    if (!input.empty() && (input[0] & 1) && input.size() >= 9) {
        std::uint64_t declared;
        // Copied rather than read through a pointer, since the address one byte into the input may
        // not be aligned for a 64-bit integer.
        std::memcpy(&declared, input.data() + 1, sizeof declared);
        auto window = input.subspan(9);
        if (auto fields = ParseTagWindow(window, declared)) CheckRoundTrip(*fields);
        (void)TagWriteOffset(window, declared);
        (void)TagCutOffset(window, declared);
        return 0;
    }
    const std::uint64_t fileSize = input.size();
    auto reading = Window(input, ReadingWindowOffset(fileSize));
    auto detection = Window(input, DetectionWindowOffset(fileSize));
    if (auto fields = ParseTagWindow(reading, fileSize)) CheckRoundTrip(*fields);
    // An offset equal to the file size passes without a look at the bytes; a smaller one must
    // point at a tag that is already there.
    auto write = TagWriteOffset(detection, fileSize);
    Check(write <= fileSize);
    if (write < fileSize) Check(std::memcmp(data + write, "TAG", 3) == 0);
    if (auto cut = TagCutOffset(reading, fileSize)) {
        // Checked before the compare below, which reads three bytes from the cut offset.
        Check(*cut + 3 <= fileSize);
        Check(std::memcmp(data + *cut, "TAG", 3) == 0);
    }
    return 0;
}
