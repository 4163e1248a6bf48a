#include <ostream>

#include "base/paths.h"
#include "cliapp.h"
#include "database/commandguard.h"
#include "memotext.h"
#include "mp3/id3v1.h"
#include "mp3/memofile.h"

namespace trackfold::cli {

namespace {

int Report(CliContext& c, const MemoResult& result) {
    if (result.ok()) return 0;
    if (!result.message.empty()) c.ui.ShowMessage(result.message, MessageKind::Error);
    return 1;
}

int Show(CliContext& c, const std::string& path) {
    if (!IsMpegFileName(path)) {
        c.ui.ShowMessage("Memos are kept only in MPEG files, not in " + path, MessageKind::Error);
        return 1;
    }
    if (!LoadMemo(c.ws, path)) {
        c.ui.ShowMessage("Cannot open file " + path, MessageKind::Error);
        return 1;
    }
    for (const auto& line : c.ws.memoText) c.out << line << '\n';
    return 0;
}

int Write(CliContext& c, const std::string& path) {
    if (!TakeMemoText(c, c.args[2], c.args[3], "memo write")) return 1;
    if (!ValidateMemoText(c.ws, c.ui)) return 1;
    return Report(c, WriteMemo(c.ws, c.ui, path));
}

int Remove(CliContext& c, const std::string& path) {
    const MemoResult result = RemoveMemo(c.ws, c.ui, path);
    return result.status == MemoStatus::NoMemo ? 0 : Report(c, result);
}

int Extract(CliContext& c, const std::string& path) {
    const MemoResult result = ExtractMemo(path, AbsolutePath(c.ws.currentDirectory, c.args[2]));
    if (result.status == MemoStatus::NoMemo) {
        c.ui.ShowMessage("No memo found...", MessageKind::Error);
        return 1;
    }
    return Report(c, result);
}

int MemoCommand(CliContext& c) {
    if (c.args.empty()) throw UsageError("missing memo subcommand");
    const std::string& sub = c.args[0];
    const std::size_t expected = sub == "write" ? 4 : sub == "extract" ? 3 : 2;
    if (sub != "show" && sub != "detect" && sub != "write" && sub != "remove" && sub != "extract")
        throw UsageError("unknown memo subcommand '" + sub + "'");
    ExpectArgumentCount(c, expected);
    CommandGuard guard(c.ws);
    const std::string path = AbsolutePath(c.ws.currentDirectory, c.args[1]);
    if (sub == "show") return Show(c, path);
    if (sub == "detect") {
        c.out << (DetectMemo(path) ? "yes" : "no") << '\n';
        return 0;
    }
    if (sub == "write") return Write(c, path);
    if (sub == "remove") return Remove(c, path);
    return Extract(c, path);
}

const CliCommand kCommands[] = {
    {"memo", false,
     "memo (show | detect | remove) FILE | memo write FILE (--text TEXT | --from TEXTFILE) | "
     "memo extract FILE TARGET",
     MemoCommand},
};

}  // namespace

std::span<const CliCommand> MemoCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
