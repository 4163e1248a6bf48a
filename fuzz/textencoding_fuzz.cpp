// The display conversion of cell bytes: whatever the bytes, the text shown is valid UTF-8; valid
// UTF-8 is shown as it is, and anything else byte by byte as Windows-1252 (so one shown
// character per byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/textencoding.h"

namespace {

std::size_t CodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string shown = DisplayUtf8(bytes);
    if (!IsValidUtf8(shown)) std::abort();
    if (IsValidUtf8(bytes)) {
        if (shown != bytes) std::abort();
    } else {
        if (CodePoints(shown) != size || shown.size() > 3 * size) std::abort();
    }
    return 0;
}
