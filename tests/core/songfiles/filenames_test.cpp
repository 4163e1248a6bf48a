/*
 * Checks both directions between file names and song data: taking artist and song name out of a
 * path, and building a new name from a table row and renaming the file to it. Row, Pattern and
 * Fixed make the inputs; tables of cases call ExtractNames and NewFileName without touching the
 * disk. The fixture below them then runs the renaming commands on real files, with a Workspace for
 * the table and settings and a RecordingUi for the messages. Throughout, cell texts must never
 * lead out of the file's directory, and a rename must never replace another file.
 */
#include "songfiles/filenames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

// The name is split at the first " -" that is not at its very start, and three characters are
// skipped there. So "Abc -Xyz" loses its X and gives "yz", and "Abc  - Xyz" leaves a blank after
// the artist. Without a separator the whole name is the artist. A leading "[07] " is dropped, but
// an unclosed bracket stays. Directory and last extension do not count. Each part is cut to 31
// characters, separately: from 30 letters and "12345" only the "1" remains.
TEST(ExtractNames, FromFileNames) {
    const struct {
        const char* path;
        const char* artist;
        const char* songname;
    } cases[] = {
        {"/m/Abc - Xyz.mp3", "Abc", "Xyz"},
        {"/m/[07] Abc - Xyz.mp3", "Abc", "Xyz"},
        {"/m/Abc-Xyz.mp3", "Abc-Xyz", ""},
        {"/m/Abc -Xyz.mp3", "Abc", "yz"},
        {"/m/Abc  - Xyz.mp3", "Abc ", "Xyz"},
        {"/m/[Live].mp3", "", ""},
        {"/m/[Live", "[Live", ""},
        {"/m/Abc - Xyz", "Abc", "Xyz"},
        {"/m/A.b - c.d.mp3", "A.b", "c.d"},
        {"/m/ - Xyz.mp3", " - Xyz", ""},
        {"/m/Abc - Xyz - Q.mp3", "Abc", "Xyz - Q"},
        {"/m/Abc - ", "Abc", ""},
        {"/m/x - y/Abc.mp3", "Abc", ""},
        {"Abc - Xyz.mp3", "Abc", "Xyz"},
        {"", "", ""},
        {"/m/AbcdefghijAbcdefghijAbcdefghij12345 - Xyz.mp3", "AbcdefghijAbcdefghijAbcdefghij1",
         "Xyz"},
        {"/m/Abc - AbcdefghijAbcdefghijAbcdefghij12345.mp3", "Abc",
         "AbcdefghijAbcdefghijAbcdefghij1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractNames(c.path), (ExtractedNames{c.artist, c.songname}));
    }
}

// The first two members are song name and artist, in that order, so the result reads "Xyz", "Abc".
// The other four must come through unchanged.
TEST(ExtractNames, WritesOnlyArtistAndSongname) {
    TagFields fields{"old", "old", "album", "comment", "1999", "Rock"};
    ExtractNamesFromFileName("/m/Abc - Xyz.mp3", fields);
    EXPECT_EQ(fields, (TagFields{"Xyz", "Abc", "album", "comment", "1999", "Rock"}));
}

// A row with only the cells that naming uses; the others stay as SongRow makes them.
SongRow Row(std::string artist, std::string songname, std::string album, std::string path) {
    SongRow row;
    row.cells[kArtist] = std::move(artist);
    row.cells[kSongname] = std::move(songname);
    row.cells[kAlbum] = std::move(album);
    row.cells[kPath] = std::move(path);
    return row;
}

// Settings for the free form. The seven parts alternate: at indexes 0, 2, 4 and 6 stand literal
// texts, at 1, 3 and 5 the names of the cells to insert.
Settings Pattern(std::array<std::string, 7> parts, std::string exclude = {}) {
    Settings s;
    s.renameToArtistSongname = false;
    s.fileNamePattern = std::move(parts);
    s.fileNameExcludedChars = std::move(exclude);
    return s;
}

// Settings for the fixed form "Artist - Songname", which takes its extension from the old path.
// `joliet` picks the length limit, though the cases below show that only patterns react to it.
Settings Fixed(bool joliet) {
    Settings s;
    s.renameToArtistSongname = true;
    s.jolietFileNameLength = joliet;
    return s;
}

// A row and settings, and the name they give (none: no name can be made).
struct NameCase {
    const char* what;
    Settings settings;
    SongRow row;
    std::optional<std::string> name;
};

// Covers both forms, their length limits and the removal of characters that could point to another
// directory.
TEST(NewFileName, BuildingAndCutting) {
    // Two such cells and " - " make 83 characters, well past the limit of 61: 40 + 3 leave room
    // for 18 of the second cell. With ".mp3" the name is then 65 long.
    const std::string a40(40, 'a');
    // Longer than a file name may be, so the limit applies even without Joliet: 251 characters and
    // the four of ".mp3" make 255.
    const std::string b300(300, 'b');
    const std::string longDir = "/" + std::string(100, 'd') + "/old.mp3";
    // An underscore in a literal part stands for a blank, so "_-_" gives " - ". The extension is a
    // literal part as well; a pattern does not add the old one by itself.
    const std::array<std::string, 7> artistSong = {"", "Artist", "_-_", "Songname", "", "", ".mp3"};
    // Slashes are dropped before the start of the name is looked at: "../.." becomes "....", whose
    // first dot is then replaced, giving "_...". That underscore has to be put in after those of
    // the pattern were turned into blanks, or it would become a blank itself. If nothing is left
    // there is no name at all, which differs from an empty one. The case with NUL passes a length,
    // since the literal would otherwise end at the first zero byte.
    const NameCase cases[] = {
        {"fixed form", Fixed(true), Row("Abc", "Xyz", "", "/m/old name.mp3"), "Abc - Xyz.mp3"},
        {"fixed form without cells", Fixed(true), Row("", "", "", "/m/old.MP3"), " - .MP3"},
        {"fixed form of a name without extension", Fixed(true), Row("Abc", "Xyz", "", "/m.d/old"),
         "Abc - Xyz"},
        {"fixed form ignores ExcludeChars",
         [] {
             auto s = Fixed(true);
             s.fileNameExcludedChars = "A";
             return s;
         }(),
         Row("Abc", "X_z", "", "/m/o.mp3"), "Abc - X_z.mp3"},
        {"fixed form is cut to 61 plus extension", Fixed(true), Row(a40, a40, "", "/m/o.mp3"),
         (a40 + " - " + a40).substr(0, 61) + ".mp3"},
        {"fixed form is cut under Romeo too", Fixed(false), Row(a40, a40, "", "/m/o.mp3"),
         (a40 + " - " + a40).substr(0, 61) + ".mp3"},
        // Only the name counts toward the limit, never the directory.
        {"long directory, short name", Fixed(true), Row("Abc", "Xyz", "", longDir),
         "Abc - Xyz.mp3"},
        {"pattern", Pattern(artistSong), Row("Abc", "Xyz", "", "/m/o.mp3"), "Abc - Xyz.mp3"},
        {"pattern with all three selectors",
         Pattern({"[", "Album", "] ", "Artist", "_", "Songname", ""}),
         Row("Abc", "Xyz", "Al", "/m/o.mp3"), "[Al] Abc Xyz"},
        {"lower-case selector selects nothing",
         Pattern({"", "artist", " - ", "Songname", "", "", ".mp3"}),
         Row("Abc", "Xyz", "", "/m/o.mp3"), " - Xyz.mp3"},
        {"ExcludeChars", Pattern(artistSong, "()"), Row("Abc", "Xyz (live)", "", "/m/o.mp3"),
         "Abc - Xyz live.mp3"},
        {"ExcludeChars takes the last character",
         Pattern({"", "Songname", "", "", "", "", ""}, ")"),
         Row("Abc", "Xyz (live)", "", "/m/o.mp3"), "Xyz (live"},
        {"ExcludeChars is case-sensitive", Pattern({"", "Songname", "", "", "", "", ""}, "x"),
         Row("", "Xyzx", "", "/m/o.mp3"), "Xyz"},
        {"Joliet pattern cut", Pattern({"", "Songname", "", "", "", "", ".mp3"}),
         Row("", a40 + a40, "", "/m/o.mp3"), (a40 + a40).substr(0, 61) + ".mp3"},
        {"Romeo pattern keeps 64+",
         [] {
             auto s = Pattern({"", "Songname", "", "", "", "", ".mp3"});
             s.jolietFileNameLength = false;
             return s;
         }(),
         Row("", a40 + a40, "", "/m/o.mp3"), a40 + a40 + ".mp3"},
        {"Romeo pattern cut to the longest name a file may have",
         [] {
             auto s = Pattern({"", "Songname", "", "", "", "", ".mp3"});
             s.jolietFileNameLength = false;
             return s;
         }(),
         Row("", b300, "", "/m/o.mp3"), b300.substr(0, 251) + ".mp3"},
        {"cut without extension", Pattern({"", "Songname", "", "", "", "", ""}),
         Row("", b300, "", "/m/o.mp3"), b300.substr(0, 61)},
        // Cell texts are outside input: none of them may lead the file out of its directory.
        {"traversal in the song name", Fixed(true), Row("Abc", "../../x", "", "/m/o.mp3"),
         "Abc - ....x.mp3"},
        {"traversal in a pattern", Pattern({"", "Artist", "", "", "", "", ""}),
         Row("../..", "", "", "/m/o.mp3"), "_..."},
        {"parent directory name", Pattern({"", "Artist", "", "", "", "", ""}),
         Row("..", "", "", "/m/o.mp3"), "_."},
        {"dot name", Pattern({".", "", "", "", "", "", ""}), Row("", "", "", "/m/o.mp3"), "_"},
        {"slash only", Pattern({"/", "", "", "", "", "", ""}), Row("", "", "", "/m/o.mp3"),
         std::nullopt},
        {"NUL removed", Pattern({std::string("a\0b", 3), "", "", "", "", "", ""}),
         Row("", "", "", "/m/o.mp3"), "ab"},
        {"empty pattern", Pattern({"", "", "", "", "", "", ""}), Row("A", "B", "C", "/m/o.mp3"),
         std::nullopt},
    };
    // The name is built from settings and row alone; none of these paths has to exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewFileName(c.settings, c.row), c.name);
    }
}

// Names are UTF-8 and hold nothing that breaks a listing, hides the file, hides what the name
// says or reads as an option.
TEST(NewFileName, SafeUtf8Names) {
    const std::array<std::string, 7> songOnly = {"", "Songname", "", "", "", "", ".mp3"};
    // With three two-byte characters behind it this makes 63 characters. The cut at 61 keeps one
    // of them, so the limit counts characters, not bytes.
    const std::string e60(60, 'e');
    // Some literals are split in two because a hex escape swallows every hex digit that follows:
    // "\x85" and "b" written together would be a single escape. Conversion works cell by cell. If
    // the joined name were converted at once, one Windows-1252 cell would make the whole text
    // invalid UTF-8 and the other cell would be encoded twice. Control characters go before the
    // first character is checked, or "\n.x" would end up as a hidden ".x". Only the ESC itself is
    // dropped; the "[31m" after it is ordinary text.
    const NameCase cases[] = {
        {"Windows-1252 cells become UTF-8", Fixed(true), Row("Zo\xeb", "Caf\xe9", "", "/m/o.mp3"),
         "Zo\xc3\xab - Caf\xc3\xa9.mp3"},
        {"each cell by itself", Fixed(true), Row("Zo\xc3\xab", "Caf\xe9", "", "/m/o.mp3"),
         "Zo\xc3\xab - Caf\xc3\xa9.mp3"},
        {"a pattern's literal parts too", Pattern({"\xa9 ", "Songname", "", "", "", "", ".mp3"}),
         Row("", "x", "", "/m/o.mp3"), "\xc2\xa9 x.mp3"},
        {"ExcludeChars in Windows-1252 takes the character", Pattern(songOnly, "\xe9"),
         Row("", "Caf\xc3\xa9", "", "/m/o.mp3"), "Caf.mp3"},
        {"line breaks, tabs and ESC are dropped", Pattern(songOnly),
         Row("", "a\nb\rc\td\x1b[31me\x7f", "", "/m/o.mp3"), "abcd[31me.mp3"},
        {"C1 controls and line separators are dropped", Pattern(songOnly),
         Row("",
             "a\xc2\x85"
             "b\xe2\x80\xa8"
             "c",
             "", "/m/o.mp3"),
         "abc.mp3"},
        {"so is a Windows-1252 byte that stands for no character", Pattern(songOnly),
         Row("",
             "a\x81"
             "b",
             "", "/m/o.mp3"),
         "ab.mp3"},
        {"bidirectional overrides are dropped", Fixed(true),
         Row("\xe2\x80\xae"
             "evil",
             "x\xe2\x81\xa6"
             "y\xe2\x81\xa9",
             "", "/m/o.mp3"),
         "evil - xy.mp3"},
        {"a leading dot would hide the file", Pattern(songOnly), Row("", ".hidden", "", "/m/o.mp3"),
         "_hidden.mp3"},
        {"a leading hyphen would read as an option", Fixed(true), Row("-rf", "x", "", "/m/o.mp3"),
         "_rf - x.mp3"},
        {"a leading dot after dropped characters", Pattern(songOnly),
         Row("", "\n.x", "", "/m/o.mp3"), "_x.mp3"},
        {"only characters no name takes", Pattern({"", "Songname", "", "", "", "", ""}),
         Row("", "\n\t", "", "/m/o.mp3"), std::nullopt},
        {"the cut counts characters and never splits one", Pattern(songOnly),
         Row("", e60 + "\xc3\xa9\xc3\xa9\xc3\xa9", "", "/m/o.mp3"), e60 + "\xc3\xa9.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewFileName(c.settings, c.row), c.name);
    }

    // A name that passes the 255 bytes of a file name is cut on a character boundary.
    Settings romeo = Pattern(songOnly);
    romeo.jolietFileNameLength = false;
    std::string long2Byte;
    // 400 bytes in all. Next to ".mp3" there is room for 251, an odd number: 125 characters take
    // 250 bytes, and a cut at exactly 251 would leave half of the next one.
    for (int i = 0; i < 200; ++i) long2Byte += "\xc3\xa9";
    const auto name = NewFileName(romeo, Row("", long2Byte, "", "/m/o.mp3"));
    // ASSERT, because the lines below dereference the name.
    ASSERT_TRUE(name);
    EXPECT_LE(name->size(), 255u);
    EXPECT_TRUE(name->ends_with("\xc3\xa9.mp3"));
    EXPECT_EQ(name->size() % 2, 0u);  // whole characters and the four bytes of ".mp3"
    // The preview goes through the same conversion and filtering, so what the user is shown
    // matches the name the file will get.
    EXPECT_EQ(FixedFormPreview(Row("Zo\xeb\n", "x", "", "/m/o.mp3")), "Zo\xc3\xab - x.mp3");
}

// Gives each test its own directory, workspace and recording interface. The fixed form is preset;
// tests that need a pattern replace the settings.
class FormatFileNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.settings = Fixed(true);
        // Relative paths in rows are resolved against this directory.
        ws.currentDirectory = dir.path().string();
    }
    // Adds a row whose path lies in the temporary directory and returns its number for
    // FormatFileName. The file itself is not created; a test does that when it needs one.
    int AddRow(const std::string& artist, const std::string& songname, const std::string& file,
               bool selected = false) {
        SongRow row = Row(artist, songname, "", dir.File(file));
        row.flag = selected ? kSelected : 0;
        // A new table already has one empty data row. The first song goes into that row instead of
        // behind it, as an empty row would otherwise be left at the top.
        if (ws.table.Cell(1, kPath).empty() && ws.table.DataRowCount() == 1)
            ws.table.SetRow(1, row);
        else
            ws.table.Append(row);
        return ws.table.LastRow();
    }
    // Follows symbolic links, so a link counts as existing only while its target does.
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
};

// The fixed form tells the new name in a message and then renames; the pattern form in the next
// test does so silently. The table has to follow the file, and the workspace is marked as
// modified.
TEST_F(FormatFileNameTest, FixedFormShowsTheNameAndStoresTheNewPath) {
    WriteFileBytes(dir.File("old name.mp3"), "audio");
    int row = AddRow("Abc", "Xyz", "old name.mp3");
    EXPECT_TRUE(FormatFileName(ws, ui, row).renamed);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Abc - Xyz.mp3"});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_FALSE(Exists("old name.mp3"));
    EXPECT_EQ(ReadFileBytes(dir.File("Abc - Xyz.mp3")), "audio");
    EXPECT_EQ(ws.table.Cell(row, kPath), dir.File("Abc - Xyz.mp3"));
    EXPECT_TRUE(ws.Modified);
}

// The pattern gives a bare name. The directory is taken from the row's old path, and the new full
// path is stored in the row.
TEST_F(FormatFileNameTest, PatternRenamesInsideTheFilesDirectory) {
    ws.settings = Pattern({"", "Artist", "_-_", "Songname", "", "", ".mp3"});
    WriteFileBytes(dir.File("old.mp3"), "audio");
    int row = AddRow("Abc", "Xyz", "old.mp3");
    EXPECT_TRUE(FormatFileName(ws, ui, row).renamed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadFileBytes(dir.File("Abc - Xyz.mp3")), "audio");
    EXPECT_EQ(ws.table.Cell(row, kPath), dir.File("Abc - Xyz.mp3"));
}

// Both files have different contents, so an overwrite or a swap would be noticed. The row must
// stay equal as a whole, or the table would point to the other file.
TEST_F(FormatFileNameTest, ExistingTargetIsNeverReplaced) {
    WriteFileBytes(dir.File("old.mp3"), "mine");
    WriteFileBytes(dir.File("Abc - Xyz.mp3"), "theirs");
    int row = AddRow("Abc", "Xyz", "old.mp3");
    const SongRow before = ws.table.Row(row);
    EXPECT_EQ(FormatFileName(ws, ui, row).skipped, "Abc - Xyz.mp3 exists");
    EXPECT_EQ(ReadFileBytes(dir.File("old.mp3")), "mine");
    EXPECT_EQ(ReadFileBytes(dir.File("Abc - Xyz.mp3")), "theirs");
    EXPECT_EQ(ws.table.Row(row), before);
    // Filling the table in AddRow does not set this flag, so it would be set here only by a
    // rename.
    EXPECT_FALSE(ws.Modified);
}

// The message with the new name comes before the file is looked for, so it appears even though the
// rename then fails.
TEST_F(FormatFileNameTest, MissingSourceFailsAfterThePreview) {
    int row = AddRow("Abc", "Xyz", "gone.mp3");
    const SongRow before = ws.table.Row(row);
    EXPECT_EQ(FormatFileName(ws, ui, row).skipped, "not found");
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Abc - Xyz.mp3"});
    EXPECT_EQ(ws.table.Row(row), before);
    EXPECT_FALSE(Exists("Abc - Xyz.mp3"));
}

// Renaming a directory after a row would take every row inside it along.
TEST_F(FormatFileNameTest, OnlyRegularFilesAreRenamed) {
    std::filesystem::create_directory(dir.File("album"));
    WriteFileBytes(dir.File("album/inside.mp3"), "inside");
    // A FIFO exists and has an ordinary name, so only a check of the file type can tell it from a
    // song.
    ASSERT_EQ(::mkfifo(dir.File("fifo.mp3").c_str(), 0644), 0);
    std::filesystem::create_directory_symlink(dir.File("album"), dir.File("link to album"));
    WriteFileBytes(dir.File("song.mp3"), "audio");
    std::filesystem::create_symlink(dir.File("song.mp3"), dir.File("link.mp3"));
    ws.settings = Pattern({"", "Songname", "", "", "", "", ".mp3"});
    const struct {
        const char* path;
        const char* songname;
        bool renamed;
    } cases[] = {
        {"album", "Album renamed", false},
        {"fifo.mp3", "Fifo renamed", false},
        {"link to album", "Link renamed", false},
        // A link to a file is renamed itself; the file it names stays.
        {"link.mp3", "Link to song", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Rows pile up over the loop, so the number AddRow returns is needed; only the first case
        // is row 1.
        const int row = AddRow("", c.songname, c.path);
        const RowRename outcome = FormatFileName(ws, ui, row);
        EXPECT_EQ(outcome.renamed, c.renamed);
        EXPECT_EQ(outcome.skipped, c.renamed ? "" : "not a regular file");
        EXPECT_EQ(Exists(c.path), !c.renamed);
        EXPECT_EQ(Exists(std::string(c.songname) + ".mp3"), c.renamed);
    }
    EXPECT_EQ(ReadFileBytes(dir.File("album/inside.mp3")), "inside");
    EXPECT_EQ(ReadFileBytes(dir.File("song.mp3")), "audio");
    // Exists() follows links and would also accept a copy of the song; this shows that it was the
    // link itself that moved.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Link to song.mp3")));
}

// Artist ".." and song "../../x" join to ".. - ../../x". Without the slashes and with the first
// dot replaced this is "_. - ....x", and the old extension follows.
TEST_F(FormatFileNameTest, TraversalStaysInTheDirectory) {
    std::filesystem::create_directories(dir.File("a/b"));
    WriteFileBytes(dir.File("a/b/old.mp3"), "audio");
    int row = AddRow("..", "../../x", "a/b/old.mp3");
    EXPECT_TRUE(FormatFileName(ws, ui, row).renamed);
    EXPECT_EQ(ReadFileBytes(dir.File("a/b/_. - ....x.mp3")), "audio");
    // Counts the entries at the top of the temporary directory. Only "a" may be there; a file that
    // had climbed two levels from "a/b" would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    ws.settings = Pattern({"", "Artist", "", "", "", "", ""});
    // With the artist alone the name would be "..", the parent directory. It becomes "_.", and has
    // no extension because the pattern holds none.
    int parent = AddRow("..", "", "a/b/_. - ....x.mp3");
    EXPECT_TRUE(FormatFileName(ws, ui, parent).renamed);
    EXPECT_TRUE(Exists("a/b/_."));
}

// The cells are set directly because AddRow stores full paths. The stored path has to stay
// relative after the rename, while the file is found through the workspace's directory.
TEST_F(FormatFileNameTest, RelativePathResolvesAgainstTheWorkspaceDirectory) {
    WriteFileBytes(dir.File("old.mp3"), "audio");
    ws.table.SetCell(1, kArtist, "Abc");
    ws.table.SetCell(1, kSongname, "Xyz");
    ws.table.SetCell(1, kPath, "old.mp3");
    EXPECT_TRUE(FormatFileName(ws, ui, 1).renamed);
    EXPECT_EQ(ws.table.Cell(1, kPath), "Abc - Xyz.mp3");
    EXPECT_TRUE(Exists("Abc - Xyz.mp3"));
}

TEST_F(FormatFileNameTest, AllAndSelectedCommands) {
    ws.settings = Pattern({"", "Songname", "", "", "", "", ".mp3"});
    // Each file contains its own old name, so the contents still tell after renaming which file
    // ended up where.
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) WriteFileBytes(dir.File(name), name);
    AddRow("", "one", "1.mp3");
    AddRow("", "two", "2.mp3", true);
    AddRow("", "three", "3.mp3");
    WriteFileBytes(dir.File("4.mp3"), "4.mp3");
    AddRow("", "one", "4.mp3");  // the name of the first
    ws.table.Append(SongRow{});  // the input row: no file, nothing to tell

    // Only row 2 is selected. The unselected files must keep their names, and a clean run shows no
    // message.
    const RenameCount selected = RenameSelectedFiles(ws, ui);
    EXPECT_EQ(selected.renamed, 1);
    EXPECT_EQ(selected.skipped, 0);
    EXPECT_TRUE(Exists("1.mp3"));
    EXPECT_TRUE(Exists("two.mp3"));
    EXPECT_TRUE(Exists("3.mp3"));
    EXPECT_TRUE(ui.messages.empty());

    // "two.mp3" has its name already; the second "one.mp3" is taken, and said so.
    const RenameCount all = RenameAllFiles(ws, ui);
    // Rows are taken from the top: "1.mp3" becomes "one.mp3" and "3.mp3" becomes "three.mp3",
    // which makes 2. The fourth row wants "one.mp3" as well and is the one skipped. The row
    // already named right and the empty row count as neither.
    EXPECT_EQ(all.renamed, 2);
    EXPECT_EQ(all.skipped, 1);
    EXPECT_TRUE(Exists("one.mp3"));
    EXPECT_TRUE(Exists("three.mp3"));
    // The first row in table order gets the name, and the later one leaves both files as they are.
    EXPECT_EQ(ReadFileBytes(dir.File("one.mp3")), "1.mp3");
    EXPECT_EQ(ReadFileBytes(dir.File("4.mp3")), "4.mp3");
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Skipped " + dir.File("4.mp3") + ": one.mp3 exists"});
}

// An empty selection means no files. The command must not fall back to the current row or to all
// rows.
TEST_F(FormatFileNameTest, SelectedWithNothingSelectedRenamesNothing) {
    WriteFileBytes(dir.File("old.mp3"), "audio");
    AddRow("Abc", "Xyz", "old.mp3");
    RenameSelectedFiles(ws, ui);
    EXPECT_TRUE(Exists("old.mp3"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ws.Modified);
}

}  // namespace
}  // namespace trackfold
