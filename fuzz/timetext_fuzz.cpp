// Typed lengths: any text is either refused or read as a length whose grid text reads back to the
// same whole seconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "database/timecell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto milliseconds = trackfold::ParseTimeText(text);
    const auto cell = trackfold::TimeCellFromText(text);
    if (!milliseconds) {
        if (cell && !cell->empty()) std::abort();
        return 0;
    }
    if (*milliseconds < 0 || cell != trackfold::MakeTimeCell(*milliseconds)) std::abort();
    const auto shown = trackfold::TimeCellDisplayText(*cell);
    if (trackfold::ParseTimeText(shown) != *milliseconds / 1000 * 1000) std::abort();
    return 0;
}
