#pragma once

#include <string>
#include <vector>

namespace trackfold {

// What the desktop program's command line asks for: trackfold [--help] [--version] [FILE...].
struct StartArguments {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::vector<std::string> files;  // each FILE as given (a database, song or playlist)
    std::string error;               // for Error: the problem in one line
};

// Reads the words after the program name; "--" ends the options. Read before any window system
// is reached, so --help and --version answer without a display.
StartArguments ParseStartArguments(const std::vector<std::string>& args);

inline constexpr const char* kStartUsage = "usage: trackfold [--help] [--version] [--] [FILE...]\n";
// The help text: the usage and what the program and its options do.
std::string StartHelpText();

}  // namespace trackfold
