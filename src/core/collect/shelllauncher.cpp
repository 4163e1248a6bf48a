/*
 * Hands a file to the desktop's opener in a child process and returns without waiting for it to
 * finish; ShellOpenFile packs its arguments into a request and drops the result.
 */
#include "collect/shelllauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace trackfold {

bool XdgOpenLauncher::Open(const ShellOpenRequest& request) {
    // A name beginning with "-" would be read as an option.
    std::string file = request.file;
    if (file.starts_with('-')) file = "./" + file;
    std::vector<char*> argv = {program_.data(), file.data(), nullptr};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // Changes the directory in the child only, so a relative file name is looked up there.
    if (!request.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    pid_t child = 0;
    const int started =
        posix_spawnp(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    // Waiting for the ended child keeps it from staying a zombie; the pid is captured by value
    // because the local may be gone by then.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void ShellOpenFile(ShellLauncher& launcher, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showMode) {
    launcher.Open({file, parameters, directory, showMode});
}

}  // namespace trackfold
