#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "base/filelock.h"

namespace trackfold {

// The lock that a writer of a database holds for its whole read, change and save, so that two
// writers take turns instead of one saving over the other's rows: "NAME.qtb.lock" beside it, links
// followed (the database itself is replaced by a rename and so cannot carry a lock). Readers never take it: a
// save renames a whole new file into place, so they see the old file or the new one.
std::string DatabaseLockPath(const std::string& databasePath);

// Takes the lock of the database at `databasePath` into `lock`, waiting at most `wait` for
// another writer; `waiting` gets "Waiting for the database (held by PID)…" once, when it must
// wait. "Database in use by PID" when another writer kept it all that time, else empty: taken, or
// no lock file can be made there (where no save can succeed either).
std::string LockDatabase(FileLock& lock, const std::string& databasePath,
                         std::chrono::milliseconds wait,
                         const std::function<void(const std::string&)>& waiting = {});

// Whether `path` names a file a database keeps beside itself (its lock, its rename journal, its
// volumes, its cache of audio hashes, the database before the last command line change and that
// change's renames): no song, and no file an add should count as passed over.
bool IsDatabaseSideFile(const std::string& path);

// Whether `lock` is the lock of the database at `databasePath`.
bool LocksDatabase(const FileLock& lock, const std::string& databasePath);

}  // namespace trackfold
