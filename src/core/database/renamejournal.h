#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/filedescriptor.h"
#include "base/filestate.h"
#include "database/songtable.h"

namespace trackfold {

// One file rename as the journal keeps it: the row's Path cell before and after (as the row
// stores it, perhaps relative), and the file's full path before and after.
struct JournalledRename {
    std::string oldCell;
    std::string newCell;
    std::string oldFile;
    std::string newFile;
};

// The renames of a database's files that its saved rows do not know yet, kept beside the
// database ("NAME.qtb.journal") from just before the first rename until the table holding the new
// paths is saved. A rename killed before that save (a kill, a power cut) leaves the journal,
// and the next load of the database puts its rows in step with the files from it.
class RenameJournal {
  public:
    // The journal of the database at `databasePath`, taking over the one that is there.
    explicit RenameJournal(std::string databasePath);
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    static std::string PathFor(const std::string& databasePath);
    const std::string& databasePath() const { return databasePath_; }

    // Writes one rename, before it happens, and syncs it. Empty on success, else the reason.
    std::string Record(const JournalledRename& rename);
    // A Record failed: the renames after it are refused too.
    bool Failed() const { return failed_; }
    // Told after each rename that was recorded and then made.
    void Renamed();
    // The renames made through this journal, in their order, since it was opened or removed.
    const std::vector<JournalledRename>& Made() const { return made_; }
    // The table holding the new paths is saved: the journal goes (unless another program has put
    // a journal of its own there meanwhile).
    void Remove();

  private:
    std::string Open();

    std::string databasePath_;
    std::string path_;
    FileDescriptor file_;
    FileState opened_;
    bool failed_ = false;
    // The rename recorded last, until Renamed says it was made.
    JournalledRename recorded_;
    std::vector<JournalledRename> made_;
};

// Puts the rows of `table` in step with the renames of the journal of the database at
// `databasePath`: a row whose Path is a renamed file's old cell gets the new cell when the file
// is no longer at its old name and is at its new one (or was renamed again by a later entry).
// A journal cut short by a kill counts up to its last whole entry. Returns how many rows
// changed; 0 when there is no journal.
int ApplyRenameJournal(const std::string& databasePath, SongTable& table);

// The bytes of a journal holding `renames`, for a journal file kept under another name.
std::string RenderRenameJournal(const std::vector<JournalledRename>& renames);

// The whole entries of journal bytes, in their order; a tail cut short by a kill is left out.
std::vector<JournalledRename> ParseRenameJournal(std::string_view bytes);

// The whole entries of the journal file at `journalPath` (a journal as RenameJournal writes it,
// under any name), in the order they were written; none when there is no such file.
std::vector<JournalledRename> ReadRenameJournal(const std::string& journalPath);

}  // namespace trackfold
