// Text files of the memo editor: any bytes split into lines that hold no line break, joining
// them and splitting again gives the same lines, and the case commands touch only ASCII letters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = trackfold::SplitTextLines(text);
    for (const std::string& line : lines)
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    if (trackfold::SplitTextLines(trackfold::JoinTextLines(lines)) != lines) std::abort();

    std::vector<std::string> lower = lines;
    trackfold::AsciiLowerCase(lower);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = 0; j < lines[i].size(); ++j) {
            const char was = lines[i][j];
            const char now = lower[i][j];
            const bool upper = was >= 'A' && was <= 'Z';
            if (now != (upper ? static_cast<char>(was - 'A' + 'a') : was)) std::abort();
        }
    // Nothing edited: every line keeps its bytes.
    if (trackfold::KeepUneditedLineBytes(lines, lines) != lines) std::abort();
    return 0;
}
