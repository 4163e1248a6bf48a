// The mount table's and the disk-by-label links' escapes on arbitrary text: decoding never grows
// the text, and any bytes escaped the way the system escapes them decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/mountedvolumes.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string Escaped(std::string_view text, const char* format) {
    std::string out;
    char code[8];
    for (const char c : text) {
        std::snprintf(code, sizeof code, format, static_cast<unsigned char>(c));
        out += code;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Check(DecodeMountPoint(text).size() <= text.size());
    Check(DecodeLabelLinkName(text).size() <= text.size());
    Check(DecodeMountPoint(Escaped(text, "\\%03o")) == text);
    Check(DecodeLabelLinkName(Escaped(text, "\\x%02x")) == text);

    if (const auto entry = ParseMountInfoLine(text)) Check(entry->mountPoint.size() <= size);
    // The same line with its mount point escaped as the kernel writes it (never empty).
    if (text.empty()) return 0;
    const std::string line = "36 35 98:0 /mnt1 " + Escaped(text, "\\%03o") + " rw - ext3 x rw";
    const auto entry = ParseMountInfoLine(line);
    Check(entry && entry->mountPoint == text && entry->major == 98 && entry->minor == 0 &&
          entry->fileSystemRoot == "/mnt1" && entry->fileSystemType == "ext3" &&
          entry->source == "x");
    return 0;
}
