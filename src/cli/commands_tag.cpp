#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cliapp.h"
#include "mp3/filenames.h"
#include "mp3/genres.h"
#include "mp3/id3v1.h"
#include "mp3/tagview.h"
#include "mp3/tagwrite.h"

namespace trackfold::cli {

namespace {

std::string FileArgument(const CliContext& c) {
    if (c.args.size() < 2) throw UsageError("missing FILE");
    return AbsolutePath(c.ws.currentDirectory, c.args[1]);
}

// "tag show" and "tag remove" take one flag saying which tag, before or after FILE.
struct TagChoice {
    std::string path;
    std::string flag;  // empty when none was given
};

TagChoice FileAndFlag(const CliContext& c, std::initializer_list<std::string_view> flags) {
    std::vector<std::string> words(c.args.begin() + 1, c.args.end());
    TagChoice choice;
    for (auto it = words.begin(); it != words.end();) {
        if (std::find(flags.begin(), flags.end(), *it) == flags.end()) {
            ++it;
            continue;
        }
        if (!choice.flag.empty()) throw UsageError("more than one of the tag flags");
        choice.flag = *it;
        it = words.erase(it);
    }
    if (words.size() != 1) throw UsageError("wrong number of arguments");
    choice.path = AbsolutePath(c.ws.currentDirectory, words[0]);
    return choice;
}

int TagShow(CliContext& c) {
    const TagChoice choice = FileAndFlag(c, {"--v1", "--v2"});
    const TagView view = ReadTagView(choice.path, c.ws.settings.PreferID3v2);
    const TagReadResult& one = choice.flag == "--v1" ? view.id3v1 : view.id3v2;
    const bool found = choice.flag.empty() ? view.found() : one.found();
    if (!found) {
        c.ui.ShowMessage("No id3 tag!", MessageKind::Error);
        return 1;
    }
    const TagFields& fields = choice.flag.empty() ? view.merged : one.fields;
    c.out << "songname: " << fields.Songname << "\nartist: " << fields.Artist
          << "\nalbum: " << fields.Album << "\ncomment: " << fields.Comment
          << "\nyear: " << fields.Year << "\ngenre: " << fields.Genre << '\n';
    if (fields.Track) c.out << "track: " << fields.Track << '\n';
    return 0;
}

int TagDetect(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    c.out << (DetectTags(FileArgument(c)) ? "yes" : "no") << '\n';
    return 0;
}

int Track(const std::string& text) {
    const bool digits = !text.empty() && text.size() <= 3 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(text) > 255) throw UsageError("--track needs a number 0-255");
    return std::stoi(text);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the fields given change; the others keep what the file's tags say.
int TagWrite(CliContext& c) {
    const std::string path = FileArgument(c);
    std::optional<std::string> songname, artist, album, year, comment, genre, track;
    const std::pair<std::string_view, std::optional<std::string>*> options[] = {
        {"--songname", &songname}, {"--artist", &artist}, {"--album", &album}, {"--year", &year},
        {"--comment", &comment},   {"--genre", &genre},   {"--track", &track},
    };
    for (std::size_t i = 2; i < c.args.size(); i += 2) {
        std::optional<std::string>* target = nullptr;
        for (const auto& [name, field] : options)
            if (c.args[i] == name) target = field;
        if (!target) throw UsageError("unknown option '" + c.args[i] + "'");
        if (i + 1 >= c.args.size()) throw UsageError(c.args[i] + " needs a value");
        *target = c.args[i + 1];
    }
    const std::optional<int> trackNumber = track ? std::optional<int>(Track(*track)) : std::nullopt;
    if (!IsRegularFile(path)) {
        c.ui.ShowMessage("File not found: " + c.args[1], MessageKind::Error);
        return 1;
    }
    TagFields texts;
    ReadFileTags(path, c.ws.settings.PreferID3v2, texts);
    const std::pair<std::optional<std::string>*, std::string*> fields[] = {
        {&songname, &texts.Songname}, {&artist, &texts.Artist},   {&album, &texts.Album},
        {&year, &texts.Year},         {&comment, &texts.Comment}, {&genre, &texts.Genre},
    };
    for (const auto& [option, field] : fields)
        if (*option) *field = **option;
    const TagWriteResult result = WriteFileTags(path, texts, trackNumber, c.ws.settings);
    if (!result.ok()) {
        c.ui.ShowMessage(result.message, MessageKind::Error);
        return 1;
    }
    return 0;
}

int TagRemove(CliContext& c) {
    const TagChoice choice = FileAndFlag(c, {"--v2", "--all"});
    const TagKinds kinds = choice.flag == "--v2"    ? TagKinds::Id3v2
                           : choice.flag == "--all" ? TagKinds::Both
                                                    : TagKinds::Id3v1;
    const TagWriteResult result = RemoveFileTags(choice.path, kinds);
    if (!result.ok()) {
        c.ui.ShowMessage(result.message, MessageKind::Error);
        return 1;
    }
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
     "tag show [--v1|--v2] FILE | tag detect FILE | tag remove [--v2|--all] FILE\n"
     "  tag write FILE [--songname S] [--artist A] [--album A] [--year Y] [--comment C] "
     "[--genre NAME] [--track N]",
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
