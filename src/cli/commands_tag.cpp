#include <ostream>

#include "base/paths.h"
#include "cliapp.h"
#include "mp3/filenames.h"
#include "mp3/genres.h"
#include "mp3/id3v1.h"
#include "tags/songtags.h"
#include "tags/songtagwrite.h"

namespace trackfold::cli {

namespace {

std::string FileArgument(const CliContext& c) {
    if (c.args.size() < 2) throw UsageError("missing FILE");
    return AbsolutePath(c.ws.currentDirectory, c.args[1]);
}

// Song files of the formats beside MPEG keep their tag in the format's own way.
bool IsOtherFormat(const std::string& path) {
    return IsSongFile(path) && !IsMpegFileName(path);
}

void PrintTag(CliContext& c, const TagFields& fields) {
    c.out << "songname: " << fields.Songname << "\nartist: " << fields.Artist
          << "\nalbum: " << fields.Album << "\ncomment: " << fields.Comment
          << "\nyear: " << fields.Year << "\ngenre: " << fields.Genre << '\n';
}

int ReportTagWrite(CliContext& c, const std::string& path, const std::string& reason) {
    if (reason.empty()) return 0;
    c.ui.ShowMessage("Cannot write the tag of " + path + ": " + reason, MessageKind::Error);
    return 1;
}

int TagShow(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    const std::string path = FileArgument(c);
    if (IsOtherFormat(path)) {
        const auto tag = ReadSongTag(path);
        if (!tag) {
            c.ui.ShowMessage("No tag!", MessageKind::Error);
            return 1;
        }
        PrintTag(c, tag->fields);
        c.out << "track: " << tag->track << '\n';
        return 0;
    }
    TagFields fields;
    if (!ReadId3Tag(path, fields)) {
        c.ui.ShowMessage("No id3 tag!", MessageKind::Error);
        return 1;
    }
    PrintTag(c, fields);
    return 0;
}

int TagDetect(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    const std::string path = FileArgument(c);
    c.out << ((IsOtherFormat(path) ? DetectSongTag(path) : DetectId3Tag(path)) ? "yes" : "no")
          << '\n';
    return 0;
}

int TagWrite(CliContext& c) {
    const std::string path = FileArgument(c);
    const bool other = IsOtherFormat(path);
    // The other formats' tags change only in the fields given.
    SongTag tag = other ? ReadSongTag(path).value_or(SongTag{}) : SongTag{};
    std::string& songname = tag.fields.Songname;
    std::string& artist = tag.fields.Artist;
    std::string& album = tag.fields.Album;
    std::string& year = tag.fields.Year;
    std::string& comment = tag.fields.Comment;
    std::string& genre = tag.fields.Genre;
    std::optional<std::string> track;
    const std::pair<std::string_view, std::string*> options[] = {
        {"--songname", &songname}, {"--artist", &artist},   {"--album", &album},
        {"--year", &year},         {"--comment", &comment}, {"--genre", &genre},
    };
    for (std::size_t i = 2; i < c.args.size(); i += 2) {
        std::string* target = nullptr;
        for (const auto& [name, field] : options)
            if (c.args[i] == name) target = field;
        if (c.args[i] == "--track" && other) target = &track.emplace();
        if (!target) throw UsageError("unknown option '" + c.args[i] + "'");
        if (i + 1 >= c.args.size()) throw UsageError(c.args[i] + " needs a value");
        *target = c.args[i + 1];
    }
    if (other) {
        if (track) tag.track = *track;
        return ReportTagWrite(c, path, WriteSongTag(path, tag));
    }
    WriteId3Tag(path, songname, artist, album, genre, comment, year);
    return 0;
}

int TagRemove(CliContext& c) {
    if (c.args.size() != 2) throw UsageError("wrong number of arguments");
    const std::string path = FileArgument(c);
    if (IsOtherFormat(path)) return ReportTagWrite(c, path, RemoveSongTag(path));
    RemoveId3Tag(path);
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

int RenameCommand(CliContext& c) {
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
     "[--genre NAME] [--track N (not for MPEG files)]",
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
