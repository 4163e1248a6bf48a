#include "database/databaselock.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>


namespace trackfold {

namespace {

std::string Holder(pid_t pid) {
    return pid > 0 ? std::to_string(pid) : std::string("another program");
}

}  // namespace

std::string DatabaseLockPath(const std::string& databasePath) {
    // Beside the file itself, so that two programs reaching it through different links share one.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(databasePath, error);
    return (error ? databasePath : real.string()) + ".lock";
}

std::string LockDatabase(FileLock& lock, const std::string& databasePath,
                         std::chrono::milliseconds wait,
                         const std::function<void(const std::string&)>& waiting) {
    const std::string path = DatabaseLockPath(databasePath);
    const FileLock::Outcome outcome = lock.Lock(path, wait, [&](pid_t holder) {
        if (waiting) waiting("Waiting for the database (held by " + Holder(holder) + ")\u2026");
    });
    // A directory that takes no lock file (read-only, missing, not ours) takes no saved database
    // either, and the save says why in its own words.
    if (outcome == FileLock::Outcome::Busy) return "Database in use by " + Holder(lock.holder());
    return {};
}

bool IsDatabaseSideFile(const std::string& path) {
    // Databases made elsewhere may be called NAME.QTB; the side file takes the name as it is.
    std::string tail = path.substr(path.size() - std::min<std::size_t>(path.size(), 16));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "NAME.qtb~" is the database before the last command line change, the others its renames
    // and the link that becomes it.
    for (const char* side :
         {".qtb.lock", ".qtb.journal", ".qtb.volumes", ".qtb.hashes", ".qtb~", ".qtb~.journal",
          ".qtb~.link"})
        if (tail.ends_with(side)) return true;
    return false;
}

bool LocksDatabase(const FileLock& lock, const std::string& databasePath) {
    return lock.Held() && lock.path() == DatabaseLockPath(databasePath);
}

}  // namespace trackfold
