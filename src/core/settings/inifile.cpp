#include "settings/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "base/commanderror.h"
#include "base/filedescriptor.h"
#include "base/replacementfile.h"

namespace trackfold {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line {
    std::size_t begin = 0;
    std::size_t next = 0;  // the first byte after the line's LF (the text's size for the last line)
    LineKind kind = LineKind::Blank;
    std::string_view name;   // section or key name
    std::string_view value;  // key value as written after "=", blanks included
};

// Walks the text line by line; each line is looked at once, so the cost is linear in the text.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {
        // Editors on other systems may put a byte-order mark in front; it is not part of a name.
        if (text_.starts_with(kUtf8Mark)) pos_ = kUtf8Mark.size();
    }

    bool Next(Line& line) {
        if (pos_ >= text_.size()) return false;
        line.begin = pos_;
        const std::size_t lf = text_.find('\n', pos_);
        const std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
        line.next = lf == std::string_view::npos ? text_.size() : lf + 1;
        pos_ = line.next;
        Classify(Trim(text_.substr(line.begin, end - line.begin)), line);
        return true;
    }

  private:
    static void Classify(std::string_view content, Line& line) {
        line.name = {};
        line.value = {};
        if (content.empty()) {
            line.kind = LineKind::Blank;
        } else if (content[0] == ';') {
            line.kind = LineKind::Comment;
        } else if (content[0] == '[') {
            const std::size_t close = content.rfind(']');
            if (close == std::string_view::npos) {
                line.kind = LineKind::Other;
            } else {
                line.kind = LineKind::Section;
                line.name = content.substr(1, close - 1);
            }
        } else if (const std::size_t eq = content.find('='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            line.name = Trim(content.substr(0, eq));
            line.value = content.substr(eq + 1);
        } else {
            line.kind = LineKind::Other;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

void CheckNames(std::string_view section, std::string_view key) {
    constexpr std::string_view kBreaks("\r\n\0", 3);
    if (section.find_first_of(kBreaks) != std::string_view::npos ||
        key.find_first_of(kBreaks) != std::string_view::npos || key.empty() ||
        key.find('=') != std::string_view::npos || Trim(key) != key || key[0] == '[' ||
        key[0] == ';') {
        throw std::invalid_argument("not a settings section or key name");
    }
}

// Puts `piece` at `pos`, starting a new line first when `pos` ends a last line that has no LF.
void InsertLines(std::string& text, std::size_t pos, std::string piece) {
    if (pos > 0 && text[pos - 1] != '\n') piece.insert(0, "\r\n");
    text.insert(pos, piece);
}

enum class ReadResult { Ok, Missing, Failed };

// Every read reads the whole file, so a file far larger than any settings file (a name given by
// mistake) counts as unreadable rather than being read once per key.
constexpr std::uint64_t kMaxSettingsFileSize = 16 * 1024 * 1024;

ReadResult ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    // A FIFO or device in the settings file's place is refused, not waited on or read for ever.
    struct stat info {};
    FileDescriptor file = OpenRegularFile(path, &info);
    if (!file.valid())
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSettingsFileSize) return ReadResult::Failed;
    if (ReadToEnd(file.get(), out)) return ReadResult::Ok;
    out.clear();
    return ReadResult::Failed;
}

}  // namespace

std::optional<std::string> FindProfileString(std::string_view text, std::string_view section,
                                             std::string_view key) {
    LineReader reader(text);
    Line line;
    bool inSection = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection) return std::nullopt;  // only the first section of that name counts
            inSection = ProfileNamesEqual(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && ProfileNamesEqual(line.name, key)) {
            return ProfileValueAsRead(line.value);
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(std::string_view text,
                                                                    std::string_view section) {
    std::vector<std::pair<std::string, std::string>> keys;
    LineReader reader(text);
    Line line;
    bool inSection = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection) break;
            inSection = ProfileNamesEqual(line.name, section);
        } else if (inSection && line.kind == LineKind::Key) {
            keys.emplace_back(std::string(line.name), ProfileValueAsRead(line.value));
        }
    }
    return keys;
}

void SetProfileString(std::string& text, std::string_view section, std::string_view key,
                      std::string_view value) {
    CheckNames(section, key);
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));

    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool found = false;
    std::size_t insertAt = 0;  // after the section's header or its last line with content
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inSection) break;
            inSection = ProfileNamesEqual(line.name, section);
            if (inSection) {
                found = true;
                insertAt = line.next;
            }
        } else if (inSection && line.kind == LineKind::Key && ProfileNamesEqual(line.name, key)) {
            // The file's own spelling of the name is kept.
            std::string replacement(line.name);
            replacement.append("=").append(ProfileValueToWrite(value)).append("\r\n");
            text.replace(line.begin, line.next - line.begin, replacement);
            return;
        } else if (inSection && line.kind != LineKind::Blank && line.kind != LineKind::Comment) {
            insertAt = line.next;
        }
    }

    std::string piece;
    if (!found) {
        piece.append("[").append(section).append("]\r\n");
        insertAt = text.size();
    }
    piece.append(key).append("=").append(ProfileValueToWrite(value)).append("\r\n");
    InsertLines(text, insertAt, std::move(piece));
}

IniFile::IniFile(std::string path, bool createDirectory)
    : path_(std::move(path)), createDirectory_(createDirectory) {}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
    std::string text;
    if (ReadWholeFile(path_, text) != ReadResult::Ok) return std::nullopt;
    return FindProfileString(text, section, key);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const ProfileWrite write{std::string(section), std::string(key), std::string(value)};
    WriteStrings(std::span(&write, 1));
}

void IniFile::WriteStrings(std::span<const ProfileWrite> writes) {
    if (writes.empty()) return;
    std::string text;
    const ReadResult read = ReadWholeFile(path_, text);
    // An existing file that cannot be read must not be replaced by the few keys written now.
    if (read == ReadResult::Failed) throw CommandError("Unable to write to " + path_);
    std::string updated = text;
    for (const ProfileWrite& write : writes) {
        SetProfileString(updated, write.section, write.key, write.value);
    }
    if (read == ReadResult::Ok && updated == text) return;

    if (createDirectory_) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    }
    // A settings file that is a link stays a link: its target is the file rewritten.
    if (!ReplaceFileContents(path_, updated)) throw CommandError("Unable to write to " + path_);
}

}  // namespace trackfold
