#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cliapp.h"
#include "collect/adddirectory.h"
#include "collect/addfile.h"
#include "collect/addsession.h"
#include "collect/importcommand.h"
#include "database/commandguard.h"
#include "database/sorting.h"

namespace trackfold::cli {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// add [--drive NAME] PATH...: directories are walked, anything else is handed to AddFile; then
// one re-sort. Prints the number of rows the table gained (playlists and databases met on the
// way included).
int AddCommand(CliContext& c) {
    AddOptions options;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == "--drive") {
            if (++i == c.args.size()) throw UsageError("--drive needs a name");
            options.drive = c.args[i];
        } else {
            paths.push_back(c.args[i]);
        }
    }
    if (paths.empty()) throw UsageError("no file or directory given");

    CommandGuard guard(c.ws);
    Decoder& decoder = LoadedDecoder(c);
    const int before = c.ws.table.DataRowCount();
    // One command however many paths it is given: each file is added once.
    AddSession session(c.ws);
    for (const std::string& name : paths) {
        const std::string path = AbsolutePath(c.ws.currentDirectory, name);
        if (IsDirectory(path))
            AddDirectoryTree(c.ws, c.ui, decoder, path, options);
        else
            AddFile(c.ws, c.ui, decoder, path, options);
    }
    Resort(c.ws, c.ui, false);
    c.out << "added " << c.ws.table.DataRowCount() - before << '\n';
    return 0;
}

// import FILE: as "Import..." with FILE chosen in its dialog.
int ImportCommand(CliContext& c) {
    ExpectArgumentCount(c, 1);
    Decoder& decoder = LoadedDecoder(c);
    c.ui.SetFileAnswer(AbsolutePath(c.ws.currentDirectory, c.args[0]));
    Import1Click(c.ws, c.ui, decoder);
    return 0;
}

const CliCommand kCommands[] = {
    {"add", true, "add [--drive NAME] PATH...", AddCommand},
    {"import", true, "import FILE.m3u|FILE.pls", ImportCommand},
};

}  // namespace

std::span<const CliCommand> CollectCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
