#include <ostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cliapp.h"
#include "mp3/filenames.h"
#include "mp3/genres.h"
#include "mp3/id3v1.h"

namespace trackfold::cli {

namespace {

std::string FileArgument(const CliContext& c) {
    if (c.args.size() < 2) throw UsageError("missing FILE");
    return AbsolutePath(c.ws.currentDirectory, c.args[1]);
}

int TagShow(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    TagFields fields;
    if (!ReadId3Tag(FileArgument(c), fields)) {
        c.ui.ShowMessage("No id3 tag!", MessageKind::Error);
        return 1;
    }
    c.out << "songname: " << fields.Songname << "\nartist: " << fields.Artist
          << "\nalbum: " << fields.Album << "\ncomment: " << fields.Comment
          << "\nyear: " << fields.Year << "\ngenre: " << fields.Genre << '\n';
    return 0;
}

int TagDetect(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    c.out << (DetectId3Tag(FileArgument(c)) ? "yes" : "no") << '\n';
    return 0;
}

int TagWrite(CliContext& c) {
    const std::string path = FileArgument(c);
    std::string songname, artist, album, year, comment, genre;
    const std::pair<std::string_view, std::string*> options[] = {
        {"--songname", &songname}, {"--artist", &artist},   {"--album", &album},
        {"--year", &year},         {"--comment", &comment}, {"--genre", &genre},
    };
    for (std::size_t i = 2; i < c.args.size(); i += 2) {
        std::string* target = nullptr;
        for (const auto& [name, field] : options)
            if (c.args[i] == name) target = field;
        if (!target) throw UsageError("unknown option '" + c.args[i] + "'");
        if (i + 1 >= c.args.size()) throw UsageError(c.args[i] + " needs a value");
        *target = c.args[i + 1];
    }
    const std::string failure = WriteId3Tag(path, songname, artist, album, genre, comment, year);
    if (failure.empty()) return 0;
    c.ui.ShowMessage(failure, MessageKind::Error);
    return 1;
}

int TagRemove(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    RemoveId3Tag(FileArgument(c));
    return 0;
}

int TagCommand(CliContext& c) {
    if (c.args.empty()) throw UsageError("missing subcommand");
    const std::string& sub = c.args[0];
    if (sub == "show") return TagShow(c);
    if (sub == "detect") return TagDetect(c);
    if (sub == "write") return TagWrite(c);
    if (sub == "remove") return TagRemove(c);
    throw UsageError("unknown subcommand '" + sub + "'");
}

int GenresCommand(CliContext& c) {
    if (c.args.empty()) {
        for (int n = 0; n < kGenreCount; ++n) c.out << n << '\t' << GenreName(n) << '\n';
        return 0;
    }
    if (c.args.size() == 1 && c.args[0] == "--pick-list") {
        for (std::string_view entry : GenrePickList) c.out << entry << '\n';
        return 0;
    }
    throw UsageError("unexpected arguments");
}

int NamesCommand(CliContext& c) {
    ExpectArgumentCount(c, 1);
    ExtractedNames names = ExtractNames(AbsolutePath(c.ws.currentDirectory, c.args[0]));
    c.out << "artist: " << names.artist << "\nsongname: " << names.songname << '\n';
    return 0;
}

// Gives every renamed file of the table its old name again, and the row its old path.
void UndoRenames(CliContext& c, const std::vector<std::string>& paths) {
    SongTable& table = c.ws.table;
    for (int row = 1; row <= table.LastRow() && static_cast<std::size_t>(row) < paths.size();
         ++row) {
        const std::string& old = paths[static_cast<std::size_t>(row)];
        const std::string& now = table.Cell(kPath, row);
        if (now == old) continue;
        const std::string from = AbsolutePath(c.ws.currentDirectory, now);
        const std::string to = AbsolutePath(c.ws.currentDirectory, old);
        if (RenameWithoutReplacing(from, to))
            table.SetCell(kPath, row, old);
        else
            c.ui.ShowMessage("Cannot rename " + from + " back to " + to, MessageKind::Error);
    }
}

int RenameCommand(CliContext& c) {
    std::vector<std::string> paths(1);
    for (int row = 1; row <= c.ws.table.LastRow(); ++row)
        paths.push_back(c.ws.table.Cell(kPath, row));
    c.undoWhenUnsaved = [&c, paths] { UndoRenames(c, paths); };
    if (c.args.empty()) {
        Allentries1Click(c.ws, c.ui);
    } else if (c.args.size() == 1 && c.args[0] == "--selected") {
        Selected1Click(c.ws, c.ui);
    } else {
        throw UsageError("unexpected arguments");
    }
    return 0;
}

const CliCommand kCommands[] = {
    {"tag", false,
     "tag show FILE | tag detect FILE | tag remove FILE\n"
     "  tag write FILE [--songname S] [--artist A] [--album A] [--year Y] [--comment C] "
     "[--genre NAME]",
     TagCommand},
    {"genres", false, "genres [--pick-list]", GenresCommand},
    {"names", false, "names FILE", NamesCommand},
    {"rename", true, "rename [--selected]", RenameCommand},
};

}  // namespace

std::span<const CliCommand> TagCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
