#include <ostream>

#include "base/paths.h"
#include "cliapp.h"
#include "mp3/filenames.h"
#include "mp3/genres.h"
#include "mp3/id3v1.h"

namespace trackfold::cli {

namespace {

std::string FileArgument(const CliContext& c) {
    return AbsolutePath(c.ws.currentDirectory, c.args[0]);
}

int TagShow(CliContext& c) {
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
    c.out << (DetectId3Tag(FileArgument(c)) ? "yes" : "no") << '\n';
    return 0;
}

int TagWrite(CliContext& c) {
    auto text = [&](std::string_view option) { return c.Value(option).value_or(""); };
    WriteId3Tag(FileArgument(c), text("--songname"), text("--artist"), text("--album"),
                text("--genre"), text("--comment"), text("--year"));
    return 0;
}

int TagRemove(CliContext& c) {
    RemoveId3Tag(FileArgument(c));
    return 0;
}

int GenresCommand(CliContext& c) {
    if (c.Has("--pick-list")) {
        for (std::string_view entry : GenrePickList) c.out << entry << '\n';
        return 0;
    }
    for (int n = 0; n < kGenreCount; ++n) c.out << n << '\t' << GenreName(n) << '\n';
    return 0;
}

int NamesCommand(CliContext& c) {
    ExtractedNames names = ExtractNames(AbsolutePath(c.ws.currentDirectory, c.args[0]));
    c.out << "artist: " << names.artist << "\nsongname: " << names.songname << '\n';
    return 0;
}

int RenameCommand(CliContext& c) {
    if (c.Has("--selected"))
        Selected1Click(c.ws, c.ui);
    else
        Allentries1Click(c.ws, c.ui);
    return 0;
}

const CliOption kTagWriteOptions[] = {
    {"--songname", "S", "the song name"}, {"--artist", "A", "the artist"},
    {"--album", "A", "the album"},        {"--year", "Y", "the year"},
    {"--comment", "C", "the comment"},    {"--genre", "NAME", "the genre, by name"},
};
const CliOption kGenresOptions[] = {
    {"--pick-list", "", "the entries of the genre pick list, in its order"},
};
const CliOption kRenameOptions[] = {
    {"--selected", "", "only the selected rows"},
};

const CliCommand kCommands[] = {
    {.name = "tag show",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print the ID3v1 tag of FILE.",
     .example = "tag show song.mp3",
     .run = TagShow,
     .inputFiles = 1},
    {.name = "tag detect",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print yes when FILE carries an ID3v1 tag, else no.",
     .example = "tag detect song.mp3",
     .run = TagDetect,
     .inputFiles = 1},
    {.name = "tag write",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kTagWriteOptions,
     .summary = "Write the ID3v1 tag of FILE (a read-only file is left alone).",
     .example = "tag write song.mp3 --artist Abba --songname SOS --year 1975",
     .run = TagWrite,
     .inputFiles = 1},
    {.name = "tag remove",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Remove the ID3v1 tag of FILE.",
     .example = "tag remove song.mp3",
     .run = TagRemove,
     .inputFiles = 1},
    {.name = "genres",
     .options = kGenresOptions,
     .summary = "Print the genres as NUMBER<TAB>NAME.",
     .example = "genres --pick-list",
     .run = GenresCommand},
    {.name = "names",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print artist and song name as taken from the file name.",
     .example = "names \"Abba - SOS.mp3\"",
     .run = NamesCommand},
    {.name = "rename",
     .table = TableUse::Changes,
     .options = kRenameOptions,
     .stoppable = true,
     .summary = "Rename the files of the rows after their cells and store the new paths.",
     .example = "--db songs.qtb rename --selected",
     .run = RenameCommand},
};

}  // namespace

std::span<const CliCommand> TagCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
