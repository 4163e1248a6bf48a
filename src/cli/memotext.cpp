#include "memotext.h"

#include "base/paths.h"
#include "base/textfile.h"

namespace trackfold::cli {

std::vector<std::string> SplitText(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t begin = 0;
    for (;;) {
        const auto end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin));
            return lines;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

std::vector<std::string> SplitTextFile(const std::string& contents) {
    std::vector<std::string> lines = SplitText(contents);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

bool TakeMemoText(CliContext& c, const std::string& option, const std::string& value,
                  std::string_view command) {
    if (option == "--text") {
        c.ws.memoText = SplitText(value);
        return true;
    }
    if (option == "--from") {
        const std::string source = AbsolutePath(c.ws.currentDirectory, value);
        // A directory, FIFO or device given as the file is refused like a missing one.
        const auto contents = ReadTextFile(source);
        if (!contents) {
            c.ui.ShowMessage("Cannot open file " + source, MessageKind::Error);
            return false;
        }
        c.ws.memoText = SplitTextFile(*contents);
        return true;
    }
    throw UsageError(std::string(command) + " needs --text TEXT or --from TEXTFILE");
}

}  // namespace trackfold::cli
