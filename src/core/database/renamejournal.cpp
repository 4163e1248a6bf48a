#include "database/renamejournal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/paths.h"

namespace trackfold {

namespace {

constexpr int kFieldsPerEntry = 4;

struct JournalContents {
    std::vector<JournalledRename> entries;
    std::size_t wholeLength = 0;  // up to the end of the last whole entry
};

// Each entry is its four texts, each ended by a byte 0 (no path holds one).
JournalContents ParseJournal(std::string_view bytes) {
    JournalContents contents;
    std::string fields[kFieldsPerEntry];
    int field = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string_view::npos;
         start = end + 1) {
        fields[field++] = std::string(bytes.substr(start, end - start));
        if (field < kFieldsPerEntry) continue;
        contents.entries.push_back({std::move(fields[0]), std::move(fields[1]),
                                    std::move(fields[2]), std::move(fields[3])});
        contents.wholeLength = end + 1;
        field = 0;
    }
    return contents;
}

// Tests kill the program at the n-th step of a rename run (a step is an entry written, or a
// rename done after it), to see the next command put the rows in step.
void StepForTests() {
    static const long killAt = [] {
        const char* text = std::getenv("TRACKFOLD_TEST_KILL_AT_RENAME_STEP");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    static long steps = 0;
    if (killAt > 0 && ++steps == killAt) ::raise(SIGKILL);
}

bool Missing(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool Present(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void SyncDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryPart(path);
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

RenameJournal::RenameJournal(std::string databasePath)
    : databasePath_(std::move(databasePath)),
      path_(PathFor(databasePath_)),
      opened_(FileStateOf(path_)) {}

std::string RenameJournal::PathFor(const std::string& databasePath) {
    return databasePath + ".journal";
}

std::string RenameJournal::Open() {
    const bool existed = Present(path_);
    file_ = FileDescriptor(
        ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file_.valid()) return std::strerror(errno);
    if (existed) {
        // A tail cut short by a kill would run into the entries written after it.
        std::string bytes;
        if (::lseek(file_.get(), 0, SEEK_SET) != 0 || !ReadToEnd(file_.get(), bytes) ||
            ::ftruncate(file_.get(), static_cast<off_t>(ParseJournal(bytes).wholeLength)) != 0) {
            const int error = errno;
            file_ = FileDescriptor();
            return std::strerror(error);
        }
    } else {
        SyncDirectoryOf(path_);
    }
    opened_ = FileStateOf(path_);
    return {};
}

std::string RenameJournal::Record(const JournalledRename& rename) {
    if (failed_) return "an earlier write failed";
    // Another program may have completed its rows from the journal and removed it meanwhile (a
    // command run while the desktop program has renames not saved yet): what follows goes into a
    // journal of its own, not into the removed file.
    if (file_.valid()) {
        const FileState now = FileStateOf(path_);
        if (!now.found || now.device != opened_.device || now.inode != opened_.inode)
            file_ = FileDescriptor();
    }
    if (!file_.valid())
        if (std::string refusal = Open(); !refusal.empty()) {
            failed_ = true;
            return refusal;
        }
    const std::string entry = RenderRenameJournal({rename});
    if (!WriteAll(file_.get(), entry) || ::fdatasync(file_.get()) != 0) {
        failed_ = true;
        return std::strerror(errno);
    }
    recorded_ = rename;
    StepForTests();
    return {};
}

void RenameJournal::Renamed() {
    made_.push_back(std::move(recorded_));
    StepForTests();
}

void RenameJournal::Remove() {
    file_ = FileDescriptor();
    const FileState now = FileStateOf(path_);
    if (opened_.found && now.found && now.device == opened_.device && now.inode == opened_.inode)
        ::unlink(path_.c_str());
    opened_ = {};
    made_.clear();
}

std::string RenderRenameJournal(const std::vector<JournalledRename>& renames) {
    std::string bytes;
    for (const JournalledRename& rename : renames)
        for (const std::string* text :
             {&rename.oldCell, &rename.newCell, &rename.oldFile, &rename.newFile}) {
            bytes += *text;
            bytes += '\0';
        }
    return bytes;
}

std::vector<JournalledRename> ParseRenameJournal(std::string_view bytes) {
    return ParseJournal(bytes).entries;
}

std::vector<JournalledRename> ReadRenameJournal(const std::string& journalPath) {
    const FileDescriptor file = OpenRegularFile(journalPath);
    std::string bytes;
    if (!file.valid() || !ReadToEnd(file.get(), bytes)) return {};
    return ParseRenameJournal(bytes);
}

int ApplyRenameJournal(const std::string& databasePath, SongTable& table) {
    const std::vector<JournalledRename> entries =
        ReadRenameJournal(RenameJournal::PathFor(databasePath));
    if (entries.empty()) return 0;

    std::unordered_set<std::string_view> oldCells, oldFiles;
    for (const JournalledRename& r : entries) {
        oldCells.insert(r.oldCell);
        oldFiles.insert(r.oldFile);
    }
    // The rows each journalled path names, found in one pass over the table.
    std::unordered_map<std::string, std::vector<int>> rowsByPath;
    for (int row = 1; row <= table.LastRow(); ++row) {
        const std::string_view cell = table.Cell(row, kPath);
        if (oldCells.contains(cell)) rowsByPath[std::string(cell)].push_back(row);
    }
    int changed = 0;
    for (const JournalledRename& r : entries) {
        auto found = rowsByPath.find(r.oldCell);
        if (found == rowsByPath.end() || found->second.empty()) continue;
        // A rename that did not happen (killed before it, or refused) leaves the file in place.
        if (!Missing(r.oldFile) || (!Present(r.newFile) && !oldFiles.contains(r.newFile)))
            continue;
        std::vector<int> rows = std::move(found->second);
        rowsByPath.erase(found);
        for (int row : rows) table.SetCell(row, kPath, r.newCell);
        changed += static_cast<int>(rows.size());
        auto& renamedRows = rowsByPath[r.newCell];
        renamedRows.insert(renamedRows.end(), rows.begin(), rows.end());
    }
    return changed;
}

}  // namespace trackfold
