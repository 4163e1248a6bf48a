// The command line's memo texts: "--text" is cut at every line feed and joins back to itself;
// a "--from" file's lines are those lines, each without one CR at its end, and without an empty
// last one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memotext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold::cli;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> lines = SplitText(text);
    if (text.empty() != lines.empty()) std::abort();
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find('\n') != std::string::npos) std::abort();
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    if (joined != text) std::abort();

    const std::vector<std::string> fileLines = SplitTextFile(text);
    const bool emptyLast = !lines.empty() && lines.back().empty();
    if (fileLines.size() != lines.size() - (emptyLast ? 1 : 0)) std::abort();
    for (std::size_t i = 0; i < fileLines.size(); ++i)
        if (fileLines[i] != lines[i] && fileLines[i] + '\r' != lines[i]) std::abort();
    return 0;
}
