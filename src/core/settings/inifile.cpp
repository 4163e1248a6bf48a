#include "settings/inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/commanderror.h"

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

ReadResult ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    char buffer[65536];
    ReadResult result = ReadResult::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result = ReadResult::Failed;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (result != ReadResult::Ok) out.clear();
    return result;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%llx", static_cast<long>(::getpid()),
                  counter.fetch_add(1), stamp);
    return (target.parent_path() / ("." + target.filename().string() + suffix)).string();
}

// Replaces the file at `target` with `text` through a temporary file and a rename; false when any
// step fails, with nothing left behind.
bool ReplaceFile(const std::filesystem::path& target, std::string_view text, bool createDirectory) {
    const std::filesystem::path directory =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (createDirectory) {
        std::error_code ignored;
        std::filesystem::create_directories(directory, ignored);
    }

    // Read-only is decided from the permission bits and the mount, not from access(), so that a
    // read-only file stays unwritten even for root.
    struct stat old {};
    bool exists = false;
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) return false;
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }
    struct statvfs volume {};
    if (::statvfs(directory.c_str(), &volume) != 0 || (volume.f_flag & ST_RDONLY) != 0)
        return false;

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryName(directory / target.filename());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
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

    // A settings file that is a link stays a link: its target is the file rewritten.
    std::filesystem::path target(path_);
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        const auto resolved = std::filesystem::canonical(target, error);
        if (!error) target = resolved;
    }
    if (!ReplaceFile(target, updated, createDirectory_)) {
        throw CommandError("Unable to write to " + path_);
    }
}

}  // namespace trackfold
