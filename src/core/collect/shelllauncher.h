#pragma once

#include <string>

namespace trackfold {

// What the shell is asked to open. The texts are passed whole, whatever their length.
struct ShellOpenRequest {
    std::string file;
    std::string parameters;
    std::string directory;  // the working directory; empty for the caller's own
    int showMode = 1;       // how the opened program's window should show; a hint only

    bool operator==(const ShellOpenRequest&) const = default;
};

// Opens files with the desktop's default program. Tests put a recording one in its place.
class ShellLauncher {
  public:
    virtual ~ShellLauncher() = default;
    // False when the opener could not even be started; what it does then is not looked at.
    virtual bool Open(const ShellOpenRequest& request) = 0;
};

// The desktop's opener, xdg-open, started without a shell: the file is its one argument, so no
// character of a file name can change what runs. xdg-open takes no parameters of its own, so the
// request's parameters are not passed on. The child is reaped in the background.
class XdgOpenLauncher : public ShellLauncher {
  public:
    explicit XdgOpenLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const ShellOpenRequest& request) override;

  private:
    std::string program_;
};

// Asks the shell to open `file` with its default program; the outcome is not looked at.
void ShellOpenFile(ShellLauncher& launcher, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showMode);

}  // namespace trackfold
