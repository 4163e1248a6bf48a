// Arbitrary bytes as the first bytes of a block device: the decoders read only what they are
// given, and what they find is text of bounded size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/volumesuperblock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    if (const auto id = DecodeVolumeHead(head))
        if (id->label.size() > 32 || id->uuid.size() > 36) std::abort();
    return 0;
}
