/*
 * Reads and changes the tags of single song files, lists genres, derives names from a file name,
 * and renames the files of a table's rows. Tag commands first decide whether a file keeps ID3 tags
 * or a tag in its format's own way, and take a different library route for each. Options are
 * checked before a file is changed, so wrong usage leaves it alone. Renaming also records the old
 * paths, from which the files and rows can be put back if the table is not saved.
 */
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/paths.h"
#include "base/replacementfile.h"
#include "base/songwritelock.h"
#include "base/textencoding.h"
#include "cliapp.h"
#include "formats/genres.h"
#include "formats/id3v1.h"
#include "formats/songtags.h"
#include "formats/songtagwrite.h"
#include "formats/tagview.h"
#include "formats/tagwrite.h"
#include "songfiles/filenames.h"
#include "songfiles/renamepattern.h"
#include "songfiles/tageditcommand.h"
#include "suggest.h"

namespace trackfold::cli {

namespace {

std::string FileArgument(const CliContext& c) {
    return AbsolutePath(c.ws.currentDirectory, c.args[0]);
}

// The one tag flag of "tag show" or "tag remove", empty when none was given.
std::string_view TagFlag(const CliContext& c, std::string_view one, std::string_view other) {
    // Both flags together are wrong usage, so at most one comes back. The result is a view of the
    // caller's text, which must outlive it; the callers here pass literals.
    if (c.Has(one) && c.Has(other))
        throw UsageError(std::string(one) + " and " + std::string(other) + " exclude each other");
    return c.Has(one) ? one : c.Has(other) ? other : std::string_view();
}

// Song files of the formats beside MPEG keep their tag in the format's own way.
bool IsOtherFormat(const std::string& path) {
    // A path that IsSongFile turns down gives false as well, so the tag commands handle it the ID3
    // way, like an MPEG file.
    return IsSongFile(path) && !IsMpegFileName(path);
}

// In UTF-8, as `list` shows cells: ID3v1 bytes are Windows-1252.
void PrintTag(CliContext& c, const TagFields& fields) {
    c.out << "songname: " << DisplayUtf8(fields.Songname)
          << "\nartist: " << DisplayUtf8(fields.Artist) << "\nalbum: " << DisplayUtf8(fields.Album)
          << "\ncomment: " << DisplayUtf8(fields.Comment) << "\nyear: " << DisplayUtf8(fields.Year)
          << "\ngenre: " << DisplayUtf8(fields.Genre) << '\n';
}

// A template because the write and remove calls carry different success types; only the failure's
// text is used.
template <class T>
int ReportTagWrite(CliContext& c, const std::string& path, const Result<T>& result) {
    if (result) return 0;
    c.ui.ShowMessage(NotWrittenMessage(path, result.failure().text), MessageKind::Error);
    return 1;
}

int TagShow(CliContext& c) {
    const std::string_view flag = TagFlag(c, "--v1", "--v2");
    const std::string path = FileArgument(c);
    if (IsOtherFormat(path)) {
        const auto tag = ReadSongTag(path);
        if (!tag) {
            c.ui.ShowMessage("No tag!", MessageKind::Error);
            return 1;
        }
        PrintTag(c, tag->fields);
        // Here the track is a text, so empty means none; in the ID3 fields below it is a number
        // and 0 means none.
        if (!tag->track.empty()) c.out << "track: " << tag->track << '\n';
        return 0;
    }
    const TagView view = ReadTagView(path, c.ws.settings.addPrefersId3v2);
    // Without a flag this refers to the ID3v2 result, but it is not used then: both tests below
    // check the empty flag first and take the merged view.
    const TagReadResult& one = flag == "--v1" ? view.id3v1 : view.id3v2;
    const bool found = flag.empty() ? view.found() : one.found();
    if (!found) {
        c.ui.ShowMessage("No id3 tag!", MessageKind::Error);
        return 1;
    }
    // Points into view, which has to stay alive until the track is printed.
    const TagFields& fields = flag.empty() ? view.merged : one.fields;
    PrintTag(c, fields);
    if (fields.Track) c.out << "track: " << fields.Track << '\n';
    return 0;
}

int TagDetect(CliContext& c) {
    const std::string path = FileArgument(c);
    // The status is 0 for either answer, so a script has to read the word.
    c.out << ((IsOtherFormat(path) ? DetectSongTag(path) : DetectTags(path)) ? "yes" : "no")
          << '\n';
    return 0;
}

int Track(const std::string& text) {
    // At most three digits keeps std::stoi far from overflow, as the largest value it can meet is
    // 999. "007" gives 7; "256", "-1", "0255" and an empty text are refused.
    const bool digits = !text.empty() && text.size() <= 3 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(text) > 255) throw UsageError("--track needs a number 0-255");
    return std::stoi(text);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes, while a directory or a
    // missing path does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A genre is one of the genre list's names, in any letter case (written as the list spells it),
// so that the ID3v1 tag can hold its number; "" empties the field.
std::string KnownGenre(const std::string& name) {
    // An exact name needs no search, and an empty one must pass because it clears the field.
    if (name.empty() || GenreNumber(name) != kNoGenre) return name;
    // The sizes are compared first because strncasecmp looks at no more than the given count:
    // without that test "Rocky" would match an entry "Rock". The length is passed since a
    // string_view need not end in a null.
    for (std::string_view genre : GenreTable)
        if (genre.size() == name.size() &&
            ::strncasecmp(genre.data(), name.c_str(), genre.size()) == 0)
            return std::string(genre);
    throw UsageError("unknown genre '" + name + "'" + DidYouMean(name, GenreTable) +
                     "; 'trackfold-cli genres' lists them");
}

void CheckYear(const std::string& year) {
    // An empty year holds no wrong character and passes, which lets --year "" clear the field.
    if (year.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--year takes digits only, not '" + year + "'");
}

// Only the fields given change; the others keep what the file's tags say.
int TagWrite(CliContext& c) {
    const std::string path = FileArgument(c);
    const std::optional<std::string> track = c.Value("--track");
    const std::optional<int> trackNumber = track ? std::optional<int>(Track(*track)) : std::nullopt;
    // The list's spelling replaces the option's value, so the loop over the fields further down
    // picks it up without a special case.
    if (auto genre = c.Value("--genre")) c.options["--genre"] = KnownGenre(*genre);
    if (auto year = c.Value("--year")) CheckYear(*year);
    if (!IsRegularFile(path)) {
        c.ui.ShowMessage("File not found: " + c.args[0], MessageKind::Error);
        return 1;
    }
    // Ties each option to the member it sets. --track is not among them because it is a number and
    // goes to SaveEditedTag separately.
    const std::pair<std::string_view, std::string TagFields::*> fields[] = {
        {"--songname", &TagFields::Songname}, {"--artist", &TagFields::Artist},
        {"--album", &TagFields::Album},       {"--year", &TagFields::Year},
        {"--comment", &TagFields::Comment},   {"--genre", &TagFields::Genre},
    };
    // Held from the read to the write: another writer's change of another field between the
    // two would be undone.
    const SongWriteLock lock(path);
    TagFields texts;
    // The file's present texts are the starting point over which the given options are laid.
    ReadEditedTag(path, c.ws.settings.addPrefersId3v2, texts);
    GivenTexts given;
    for (const auto& [option, field] : fields) {
        // Asks whether the option was given, not whether it holds text: --comment "" puts an empty
        // comment in texts and lists the field in given, so that clearing a field can be told from
        // leaving it out.
        if (auto value = c.Value(option)) {
            texts.*field = std::move(*value);
            given.push_back(field);
        }
    }
    // An unset trackNumber means --track was not given, which differs from 0, the value that
    // removes the track.
    const TagWriteResult result = SaveEditedTag(path, texts, trackNumber, c.ws.settings, given);
    if (!result) return ReportTagWrite(c, path, result);
    // A write that succeeded can still carry a note for the user; the status stays 0.
    if (!result->note.empty()) c.ui.ShowMessage(result->note, MessageKind::Information);
    return 0;
}

int TagRemove(CliContext& c) {
    const std::string_view flag = TagFlag(c, "--v2", "--all");
    const std::string path = FileArgument(c);
    // Such a file has one tag of its own, so --v2 and --all make no difference here, though giving
    // both is still refused above.
    if (IsOtherFormat(path)) return ReportTagWrite(c, path, RemoveSongTag(path));
    // Without a flag only the ID3v1 tag goes.
    const TagKinds kinds = flag == "--v2"    ? TagKinds::Id3v2
                           : flag == "--all" ? TagKinds::Both
                                             : TagKinds::Id3v1;
    return ReportTagWrite(c, path, RemoveFileTags(path, kinds));
}

int GenresCommand(CliContext& c) {
    // The pick list is printed without numbers and in its own order; the full list below runs from
    // 0 to kGenreCount - 1.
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

// Gives every renamed file of the table its old name again, and the row its old path.
void UndoRenames(CliContext& c, const std::vector<std::string>& paths) {
    SongTable& table = c.ws.table;
    // paths is indexed by row number with entry 0 unused, and the second test keeps the index
    // inside it.
    for (int row = 1; row <= table.LastRow() && static_cast<std::size_t>(row) < paths.size();
         ++row) {
        const std::string& old = paths[static_cast<std::size_t>(row)];
        const std::string now(table.Cell(row, kPath));
        // A row whose path did not change has no file to move back.
        if (now == old) continue;
        const std::string from = AbsolutePath(c.ws.currentDirectory, now);
        const std::string to = AbsolutePath(c.ws.currentDirectory, old);
        // The cell gets its old path only when the file really moved back, so a row whose file
        // stayed goes on naming it. One failure does not stop the rows after it.
        if (RenameWithoutReplacing(from, to))
            table.SetCell(row, kPath, old);
        else
            c.ui.ShowMessage("Cannot rename " + from + " back to " + to, MessageKind::Error);
    }
}

int RenameCommand(CliContext& c) {
    // The empty first entry makes paths[row] the path of that row: two rows give three entries.
    std::vector<std::string> paths(1);
    for (int row = 1; row <= c.ws.table.LastRow(); ++row)
        paths.emplace_back(c.ws.table.Cell(row, kPath));
    // --pattern wins over the setting. If the text is empty, pattern stays unset and the files are
    // renamed in the settings' form instead.
    const std::string patternText = c.Value("--pattern").value_or(c.ws.settings.renamePattern);
    std::optional<RenamePattern> pattern;
    if (!patternText.empty()) {
        auto parsed = ParseRenamePattern(patternText);
        // The parser returns either a pattern or a text that says what is wrong with it.
        if (auto* problem = std::get_if<std::string>(&parsed))
            throw UsageError("rename pattern '" + patternText + "': " + *problem);
        pattern = std::get<RenamePattern>(std::move(parsed));
        // Folders need a clear yes from the user, and the refusal comes before the first file is
        // renamed.
        if (pattern->makesFolders && !c.Has("--folders"))
            throw UsageError("rename pattern '" + patternText +
                             "' makes folders: give --folders to let it");
    }
    // Set before the renaming starts, while paths still holds the old names. The list is copied
    // into the function object because that can run after this function has returned, when the
    // local one is gone; c is held by reference and has to outlive it.
    c.undoWhenUnsaved = [&c, paths] { UndoRenames(c, paths); };
    const bool selected = c.Has("--selected");
    // A pattern takes the selection as an argument, while the settings' form has one function for
    // the selected rows and one for all.
    const RenameCount count = pattern    ? RenameFilesByPattern(c.ws, c.ui, *pattern, selected)
                              : selected ? RenameSelectedFiles(c.ws, c.ui)
                                         : RenameAllFiles(c.ws, c.ui);
    c.out << "renamed " << count.renamed << ", skipped " << count.skipped << '\n';
    // Skipped files do not count as a failure; a single refused one gives status 1.
    return count.refused > 0 ? 1 : 0;
}

const CliOption kTagShowOptions[] = {
    {"--v1", "", "only the ID3v1 tag"},
    {"--v2", "", "only the ID3v2 tag"},
};
const CliOption kTagWriteOptions[] = {
    {"--songname", "S", "the song name (\"\" empties it)"},
    {"--artist", "A", "the artist"},
    {"--album", "A", "the album"},
    {"--year", "Y", "the year, in digits"},
    {"--comment", "C", "the comment"},
    {"--genre", "NAME", "the genre, a name of the genre list (see 'genres')"},
    {"--track", "N", "the track number, 0-255 (0 removes it)"},
};
const CliOption kTagRemoveOptions[] = {
    {"--v2", "", "the ID3v2 tags instead of the ID3v1 tag"},
    {"--all", "", "both the ID3v1 and the ID3v2 tags"},
};
const CliOption kGenresOptions[] = {
    {"--pick-list", "", "the entries of the genre pick list, in its order"},
};
const CliOption kRenameOptions[] = {
    {"--selected", "", "only the selected rows"},
    {"--pattern", "P",
     "name the files after P (%artist% %songname% %album% %year% %track% %drive% %style% "
     "%comment%); else the setting Edit/RenamePattern, else the settings' form"},
    {"--folders", "", "let a / of the pattern make folders inside the song's folder"},
};

// The entries for single files keep minOperands at 1 because their handlers read c.args[0] without
// looking at the size. Only "rename" changes the table.
const CliCommand kCommands[] = {
    {.name = "tag show",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kTagShowOptions,
     .summary = "Print the tags of FILE: of an MPEG file each field from the tag PreferID3v2 "
                "chooses, else the other, or one tag; of the other formats their own tag.",
     .example = "tag show --v2 song.mp3",
     .run = TagShow,
     .inputFiles = 1},
    {.name = "tag detect",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print yes when FILE carries a tag (ID3v1 or ID3v2, or the format's own), else no.",
     .example = "tag detect song.mp3",
     .run = TagDetect,
     .inputFiles = 1},
    {.name = "tag write",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kTagWriteOptions,
     .summary = "Change the given fields of the tags of FILE and keep the others: the ID3v1 tag "
                "in Windows-1252 with its track and an ID3v2 tag in step, or the format's own "
                "tag; a read-only MPEG file is left alone.",
     .example = "tag write song.mp3 --artist Abba --songname SOS --track 3",
     .run = TagWrite,
     .inputFiles = 1},
    {.name = "tag remove",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kTagRemoveOptions,
     .summary = "Remove the ID3v1 tag of FILE (the ID3v2 tags too, or only them, when told), or "
                "the format's own tag.",
     .example = "tag remove --all song.mp3",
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
     .summary = "Rename the files of the rows after their cells and store the new paths; with a "
                "pattern, a name that is taken gets \" (2)\", \" (3)\".",
     .example = "--db songs.qtb rename --pattern '%artist% - %track% - %songname%'",
     .run = RenameCommand},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run.
std::span<const CliCommand> TagCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
