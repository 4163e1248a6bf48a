#pragma once

#include "playback/playerdispatch.h"

namespace trackfold {

// Plays a file with the desktop's default program, or starts the user's player on it, both
// detached from this process.
class DesktopPlayerLaunch : public PlayerLaunch {
  public:
    // The desktop picks the program and where it runs: the directory is not used.
    void OpenWithDesktop(const std::string& path, const std::string& directory) override;
    // No shell is involved: each argument reaches the program as it is, spaces and quotes
    // included. An empty program name starts nothing.
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory) override;
};

}  // namespace trackfold
