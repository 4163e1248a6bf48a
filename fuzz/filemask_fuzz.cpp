// The file list's wildcard masks on arbitrary names and masks (byte 0 separates the two). The
// matcher must stay linear enough for the fuzzer's time limit, a name always matches "*" and
// itself (without wildcards), and a mask matches when one of its ";" parts does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collect/directorylisting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using trackfold::MatchesFileMask;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view name = input.substr(0, split);
    const std::string_view mask =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const bool matched = MatchesFileMask(name, mask);
    if (!MatchesFileMask(name, "*")) std::abort();
    // An empty pattern matches nothing, so an empty name cannot match itself.
    if (!name.empty() && name.find_first_of("*?;") == std::string_view::npos &&
        !MatchesFileMask(name, name))
        std::abort();

    bool anyPart = false;
    for (std::size_t start = 0;;) {
        const auto end = mask.find(';', start);
        anyPart = anyPart || MatchesFileMask(name, mask.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (anyPart != matched) std::abort();
    return 0;
}
