/*
 * Turns the memo option into lines in the workspace. Text from the command line is split at line
 * feeds only, while a file's text goes through the same split and then loses its line-ending
 * leftovers. The workspace's lines are replaced only once the text is at hand, so a failed read
 * leaves them as they were.
 */
#include "memotext.h"

#include "base/paths.h"
#include "base/textfile.h"

namespace trackfold::cli {

std::vector<std::string> SplitText(const std::string& text) {
    std::vector<std::string> lines;
    // Without this, the loop would return one empty line for empty text.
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
    // "a\nb\n" splits into "a", "b" and "", and the last is no line. Only one is dropped, so
    // "a\n\n" keeps its blank line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

const CliOption kMemoTextOptions[2] = {
    {"--text", "TEXT", "the memo's text; every line feed in it starts a new line"},
    {"--from", "TEXTFILE", "a text file whose lines become the memo"},
};

bool TakeMemoText(CliContext& c) {
    if (const auto text = c.Value("--text")) {
        c.ws.memoText = SplitText(*text);
        return true;
    }
    const std::string source = AbsolutePath(c.ws.currentDirectory, c.Value("--from").value_or(""));
    // A directory, FIFO or device given as the file is refused like a missing one.
    const auto contents = ReadTextFile(source);
    if (!contents) {
        c.ui.ShowMessage("Cannot open file " + source, MessageKind::Error);
        return false;
    }
    c.ws.memoText = SplitTextFile(*contents);
    return true;
}

}  // namespace trackfold::cli
