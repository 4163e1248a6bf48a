/*
 * Reads a text file whole and works on text as a list of lines without their breaks.
 * SplitTextLines drops the breaks and JoinTextLines puts CR LF after each line, so passing through
 * both makes mixed breaks uniform and adds a final one. KeepUneditedLineBytes compares lines in
 * their displayed form to restore original bytes after an edit.
 */
#include "base/textfile.h"

#include <algorithm>
#include <cerrno>

#include "base/filedescriptor.h"
#include "base/textencoding.h"

namespace trackfold {

Result<std::string> ReadTextFile(const std::string& path) {
    // An empty path is reported as a missing file without an attempt to open it.
    if (path.empty()) return Failure{FailureCode::Unreadable, OpenFailureReason(ENOENT)};
    FileDescriptor file = OpenRegularFile(path);
    if (!file.valid()) return Failure{FailureCode::Unreadable, OpenFailureReason(errno)};
    std::string text;
    if (!ReadToEnd(file.get(), text))
        return Failure{FailureCode::Unreadable, OpenFailureReason(errno)};
    return text;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is stepped over as one break; taken singly, "a\r\nb" would gain an empty line in
        // the middle.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool EndsWithLineBreak(std::string_view text) {
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void AsciiLowerCase(std::vector<std::string>& lines) {
    for (std::string& line : lines)
        for (char& c : line)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void AsciiUpperCase(std::vector<std::string>& lines) {
    for (std::string& line : lines)
        for (char& c : line)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::vector<std::string> KeepUneditedLineBytes(const std::vector<std::string>& before,
                                               std::vector<std::string> after) {
    // The shorter list bounds head and tail together, so no line is matched twice: with {x, x}
    // before and {x} after, the head takes the one line and the tail gets none.
    const std::size_t most = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < most && DisplayUtf8(before[head]) == after[head]) {
        after[head] = before[head];
        ++head;
    }
    std::size_t tail = 0;
    while (tail < most - head &&
           DisplayUtf8(before[before.size() - 1 - tail]) == after[after.size() - 1 - tail]) {
        after[after.size() - 1 - tail] = before[before.size() - 1 - tail];
        ++tail;
    }
    return after;
}

}  // namespace trackfold
