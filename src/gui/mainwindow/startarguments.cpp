/*
 * Sorts the words of a command line, in one pass from left to right, into an action and a list of
 * files, and holds the help text. The first help, version or unknown option decides the action and
 * ends the pass, so the words after it are not looked at.
 */
#include "mainwindow/startarguments.h"

namespace trackfold {

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
    StartArguments parsed;
    bool optionsEnded = false;
    for (const std::string& word : args) {
        // Only the first "--" is dropped; after it every word is a file, so "-- -x --" gives the
        // files "-x" and "--".
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (word == "--help" || word == "-h")) {
            parsed.action = StartArguments::Action::Help;
            return parsed;
        } else if (!optionsEnded && word == "--version") {
            parsed.action = StartArguments::Action::Version;
            // The length test lets a lone "-" through as a file; an empty word becomes one too.
            return parsed;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            parsed.action = StartArguments::Action::Error;
            parsed.error = "unknown option '" + word + "'";
            return parsed;
        } else {
            parsed.files.push_back(word);
        }
    }
    return parsed;
}

std::string StartHelpText() {
    return std::string(kStartUsage) +
           "\nThe song-file catalogue's desktop program. A database FILE (.qtb) is opened as\n"
           "the menu's Load does; otherwise the database of the last run is opened when the\n"
           "settings say so, and a song or playlist FILE is added to it. One program runs per\n"
           "session: while one runs, a second start hands it the FILEs and ends.\n\n"
           "  --help     print this help\n"
           "  --version  print the version and the libraries in use\n\n"
           "Qt's own options are not read here; set QT_QPA_PLATFORM and the like in the\n"
           "environment instead. The command-line front end is trackfold-cli.\n";
}

}  // namespace trackfold
