// Arbitrary bytes as the volumes file beside a database: whatever is read from it renders to a
// file that reads back as the same volumes, and that file renders to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/knownvolumes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto volumes = ParseVolumesFile(text);
    const std::string rendered = RenderVolumesFile(volumes);
    const auto again = ParseVolumesFile(rendered);
    if (again != volumes || RenderVolumesFile(again) != rendered) std::abort();
    return 0;
}
