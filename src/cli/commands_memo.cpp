#include <fstream>
#include <iterator>
#include <ostream>

#include "app/commandguard.h"
#include "app/paths.h"
#include "cliapp.h"
#include "mp3/memofile.h"

namespace trackfold::cli {

namespace {

// TEXT holds real line feeds; every one of them starts a new line, and no text is no lines.
std::vector<std::string> SplitText(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t begin = 0;
    for (;;) {
        const auto end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin));
            return lines;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// A text file's lines, ended by LF or CR LF; a last line needs no ending.
std::vector<std::string> SplitTextFile(const std::string& contents) {
    std::vector<std::string> lines = SplitText(contents);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return contents;
}

int Report(CliContext& c, const MemoResult& result) {
    if (result.ok()) return 0;
    if (!result.message.empty()) c.ui.ShowMessage(result.message, MessageKind::Error);
    return 1;
}

int Show(CliContext& c, const std::string& path) {
    if (!LoadMemo(c.ws, path)) {
        c.ui.ShowMessage("Cannot open file " + path, MessageKind::Error);
        return 1;
    }
    for (const auto& line : c.ws.memoText) c.out << line << '\n';
    return 0;
}

int Write(CliContext& c, const std::string& path) {
    const std::string& option = c.args[2];
    const std::string& value = c.args[3];
    if (option == "--text") {
        c.ws.memoText = SplitText(value);
    } else if (option == "--from") {
        const std::string source = AbsolutePath(c.ws, value);
        const auto contents = ReadWholeFile(source);
        if (!contents) {
            c.ui.ShowMessage("Cannot open file " + source, MessageKind::Error);
            return 1;
        }
        c.ws.memoText = SplitTextFile(*contents);
    } else {
        throw UsageError("memo write needs --text TEXT or --from TEXTFILE");
    }
    if (!ValidateMemoText(c.ws, c.ui)) return 1;
    return Report(c, WriteMemo(c.ws, c.ui, path));
}

int Remove(CliContext& c, const std::string& path) {
    const MemoResult result = RemoveMemo(c.ws, c.ui, path);
    return result.status == MemoStatus::NoMemo ? 0 : Report(c, result);
}

int Extract(CliContext& c, const std::string& path) {
    const MemoResult result = ExtractMemo(path, AbsolutePath(c.ws, c.args[2]));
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
    const std::string path = AbsolutePath(c.ws, c.args[1]);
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
