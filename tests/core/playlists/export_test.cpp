/*
 * Fixes, byte for byte, what an export of the song table writes as M3U, PLS or a fixed-width text
 * table. ExportToFile picks the format from the file's extension, takes the rows that
 * settings.exportRows names and reports failures through the user interface; ExportToChosenFile
 * asks for the name in a dialog first. Most tests go through the fixture's Export, which writes
 * into a temporary directory and reads the file back. The path and line builders are also called
 * directly, where single cases are easier to pin down.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/rowprimitives.h"
#include "database/sorting.h"
#include "playlists/exportcommand.h"
#include "playlists/m3uwriter.h"
#include "playlists/plswriter.h"
#include "playlists/texttable.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

// The directories of playlist and song are compared name by name from the root. Each playlist
// directory that is not shared costs one "../", then the rest of the song's path follows. For
// "/music/Rock/Song.mp3" only "music" is shared, so "Lists" is climbed once; for "/Song.mp3"
// nothing is shared and both levels are climbed.
TEST(RelativeSongPathTest, ClimbsOneStepPerLevelAndKeepsLetterCase) {
    struct Case {
        const char* song;
        const char* line;
    };
    const Case cases[] = {
        {"/music/Rock/Song.mp3", "../Rock/Song.mp3"},
        {"/music/Lists/Song.mp3", "Song.mp3"},
        {"/music/Lists/Old/Song.mp3", "Old/Song.mp3"},
        {"/Song.mp3", "../../Song.mp3"},
        {"/music/lists/Song.mp3", "../lists/Song.mp3"},  // another directory on this system
        {"/other/Deep/Er/Song.mp3", "../../other/Deep/Er/Song.mp3"},
        {"D:\\Song.mp3", "D:\\Song.mp3"},                      // another drive: absolute
        {"/music/ListsOld/Song.mp3", "../ListsOld/Song.mp3"},  // shares only letters of a name
        {"/music/Lists", "../Lists"},                          // the last name is the file's
        {"/music//Lists/Song.mp3", "Song.mp3"},                // empty names count for nothing
        {"music/Lists/Song.mp3", "Song.mp3"},                  // names, not bytes, are compared
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativeSongPath("/music/Lists/All.m3u", c.song), c.line) << c.song;
    // Drive letters match in either case, unlike the directory names above, and the backslashes of
    // the input come out as forward slashes.
    EXPECT_EQ(RelativeSongPath("C:\\Music\\Lists\\All.m3u", "c:\\Music\\Rock\\Song.mp3"),
              "../Rock/Song.mp3");
}

// Counts complete CR LF pairs only. A lone line feed inside a cell is not a line end here, which
// the test with a broken path relies on.
std::size_t CrLfCount(const std::string& text) {
    std::size_t n = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// Three songs in /music and the table's empty last row; the second song is selected.
struct ExportTest : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;

    ExportTest() {
        ws.FirstActivation = false;
        // Relative song paths and bare export names are resolved against this directory, so such
        // files land in the temporary directory too.
        ws.currentDirectory = dir.path().string();
        Add({"Artist One", "Song One", "Album", "CD1", "1999", "Rock", "fine", "/music/a.mp3"},
            false);
        Add({"Artist Two", "Song Two", "", "", "", "", "", "/music/Sub/b.mp3"}, true);
        Add({"Artist Three", "", "", "", "", "", "", "C:\\Win\\c.mp3"}, false);
    }
    // Writes at the table's last row, the input row, which moves down one each time. After the
    // three calls in the constructor the songs are rows 1 to 3 and the input row is 4.
    void Add(RowCells cells, bool selected) {
        PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, selected, false, false);
    }
    // Chooses the rows by number: 1 takes all songs, 2 the selected ones, 3 the unselected ones
    // and 0 none. The outcome is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::string Export(const std::string& name, int which) {
        ws.settings.exportRows = static_cast<std::uint8_t>(which);
        EXPECT_EQ(ExportToFile(ws, ui, dir.File(name)), ExportOutcome::Written) << name;
        return ReadFileBytes(dir.File(name));
    }
};

TEST_F(ExportTest, EachFormatTakesTheRowsExportWhichItemsNames) {
    ws.settings.exportRelativePaths = false;
    struct Case {
        int which;
        const char* m3u;
        const char* pls;
    };
    // PLS entries are numbered by what is written, not by table row: with the unselected rows, the
    // song in row 3 becomes File2. An export of no rows still has the PLS header and a count of 0,
    // while the M3U file is empty.
    const Case cases[] = {
        {1, "/music/a.mp3\r\n/music/Sub/b.mp3\r\nC:\\Win\\c.mp3\r\n",
         "[playlist]\r\nFile1=/music/a.mp3\r\nFile2=/music/Sub/b.mp3\r\nFile3=C:\\Win\\c.mp3\r\n"
         "NumberOfEntries=3\r\n"},
        {2, "/music/Sub/b.mp3\r\n",
         "[playlist]\r\nFile1=/music/Sub/b.mp3\r\nNumberOfEntries=1\r\n"},
        {3, "/music/a.mp3\r\nC:\\Win\\c.mp3\r\n",
         "[playlist]\r\nFile1=/music/a.mp3\r\nFile2=C:\\Win\\c.mp3\r\nNumberOfEntries=2\r\n"},
        {0, "", "[playlist]\r\nNumberOfEntries=0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        EXPECT_EQ(Export("list.m3u", c.which), c.m3u);
        EXPECT_EQ(Export("list.pls", c.which), c.pls);
        // One text-table line for each playlist line; none for the input row.
        EXPECT_EQ(CrLfCount(Export("list.txt", c.which)), CrLfCount(c.m3u));
    }
}

// Whatever the sort key, and whether or not the table ends with its input row, every song's path
// is written once and nothing else is.
TEST_F(ExportTest, ASortedTableKeepsEveryPathInEveryFormat) {
    ws.settings.exportRelativePaths = false;
    const std::vector<std::string> paths = {"/music/a.mp3", "/music/Sub/b.mp3", "C:\\Win\\c.mp3"};
    // The pass with the input row has to come first, because removing the row is not undone.
    for (const bool inputRow : {true, false}) {
        if (!inputRow) ws.table.Remove(ws.table.LastRow());
        for (const int key : {kArtist, kSongname, kAlbum}) {
            SCOPED_TRACE(::testing::Message() << "key " << key << " input row " << inputRow);
            SortBy(ws, ui, key, true, false);
            std::vector<std::string> order;
            // The order is read back from the sorted table, so the test does not depend on how
            // empty names or albums are sorted, only on the files following the table.
            for (int r = 1; r <= 3; ++r) order.emplace_back(ws.table.Cell(r, kPath));
            EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), paths.begin()));
            // Once the input row is removed, row 4 lies past the end of the table and must not be
            // taken for one.
            EXPECT_EQ(ws.table.IsInputRow(4), inputRow);

            EXPECT_EQ(Export("list.m3u", 1),
                      order[0] + "\r\n" + order[1] + "\r\n" + order[2] + "\r\n");
            EXPECT_EQ(Export("list.pls", 1), "[playlist]\r\nFile1=" + order[0] +
                                                 "\r\nFile2=" + order[1] + "\r\nFile3=" + order[2] +
                                                 "\r\nNumberOfEntries=3\r\n");
            const std::string table = Export("list.txt", 1);
            EXPECT_EQ(CrLfCount(table), 3u);
            std::size_t at = 0;
            // Each search goes on from the last match, so the paths must appear in table order as
            // well as be present.
            for (const std::string& path : order) {
                at = table.find(path + "\r\n", at);
                EXPECT_NE(at, std::string::npos) << path;
            }
        }
    }
    EXPECT_TRUE(ui.MessageTexts().empty());
}

// A path with a line break would become two entries; a row without a path names no song. The text
// table, a listing of the cells, keeps the row typed in.
TEST_F(ExportTest, PlaylistsPassOverPathsTheyCannotHoldAndSaySo) {
    ws.settings.exportRelativePaths = false;
    ws.table.SetCell(2, kPath, "/music/two\nlines.mp3");
    // PutRow inserts here and overwrites nothing: a.mp3 moves down to row 2 and still leads both
    // playlists. The table now has four rows besides the input row, which gives the four text
    // lines counted at the end.
    PutRow(ws, ui, 1, RowCells{"Typed in"}, false, false, false, false);
    EXPECT_EQ(Export("list.m3u", 1), "/music/a.mp3\r\nC:\\Win\\c.mp3\r\n");
    EXPECT_EQ(Export("list.pls", 1),
              "[playlist]\r\nFile1=/music/a.mp3\r\nFile2=C:\\Win\\c.mp3\r\nNumberOfEntries=2\r\n");
    // The message spells the line break as a backslash and an "n", so it stays on one line itself.
    // It comes twice, once for each playlist export, and the row without a path is passed over
    // silently.
    const std::string told = "Skipped /music/two\\nlines.mp3: a playlist cannot hold a line break";
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{told, told}));
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(CrLfCount(Export("list.txt", 1)), 4u);
}

TEST_F(ExportTest, RelativeM3uLinesAreSeenFromThePlaylist) {
    // The directory must exist beforehand, as an export does not create missing ones. From
    // music/Lists the first song is one level up, the second lies beside the playlist, and the
    // path with a drive letter stays absolute.
    fs::create_directories(dir.File("music/Lists"));
    ws.table.SetCell(1, kPath, dir.File("music/Lists/../a.mp3"));  // normalised first
    ws.table.SetCell(2, kPath, "music/Lists/b.mp3");  // resolved against the current directory
    ws.settings.exportRelativePaths = true;
    EXPECT_EQ(Export("music/Lists/All.m3u", 1), "../a.mp3\r\nb.mp3\r\nC:\\Win\\c.mp3\r\n");
}

// ".m3u8" promises UTF-8: a path stored as Windows-1252 bytes is converted, ".m3u" keeps bytes.
TEST_F(ExportTest, M3u8WritesUtf8) {
    ws.settings.exportRelativePaths = false;
    // Row 1 holds the accented letter as the single byte E9, row 2 already as the UTF-8 pair C3
    // A9. The pair must pass unchanged, since converting it again would turn it into four bytes.
    // Row 2 is the selected one, so the row choices 2 and 3 keep the two cases apart.
    ws.table.SetCell(1, kPath, "/music/Caf\xe9.mp3");
    ws.table.SetCell(2, kPath, "/music/Caf\xc3\xa9.mp3");
    EXPECT_EQ(Export("list.m3u8", 2), "/music/Caf\xc3\xa9.mp3\r\n");
    EXPECT_EQ(Export("list.M3U8", 3), "/music/Caf\xc3\xa9.mp3\r\nC:\\Win\\c.mp3\r\n");
    EXPECT_EQ(Export("list.m3u", 3), "/music/Caf\xe9.mp3\r\nC:\\Win\\c.mp3\r\n");
}

TEST_F(ExportTest, TextTableColumnsHaveFixedWidthsAndNoSeparators) {
    // One letter too many for the 30-wide artist column, so it is cut; the second name fills the
    // column exactly and leaves no blank before the song name.
    const std::string artist31(31, 'a');
    const std::string artist30(30, 'b');
    SongRow row;
    row.cells = {artist31,      "Song",  "Album",   "LongDriveName",
                 "1999",        "Style", "Comment", "C:\\Music\\x.mp3",
                 "\x10\x27\0\0"};
    const std::string line = TextTableLine(ws.settings, row, row.cells[kPath]);
    EXPECT_EQ(line, std::string(30, 'a') + "Song" + std::string(26, ' ') + "Album" +
                        std::string(25, ' ') + "LongDriv" + "1999 " + "Style" +
                        std::string(13, ' ') + "Comment" + std::string(23, ' ') +
                        "C:  " + "C:\\Music\\x.mp3");
    // The widths before the path are 30 + 30 + 30 + 8 + 5 + 18 + 30 + 4 = 155, for artist, song,
    // album, drive name, year, style, comment and drive. The path comes last and is not padded or
    // cut.
    EXPECT_EQ(line.size(), 155u + row.cells[kPath].size());

    row.cells[kArtist] = artist30;
    row.cells[kPath] = "/music/x.mp3";
    Settings s;
    // A column that is switched off disappears with its whole width. The drive column is still on
    // here, so a path without a drive letter leaves its four blanks.
    s.exportAlbum = s.exportDriveName = s.exportYear = s.exportStyle = s.exportComment = false;
    EXPECT_EQ(TextTableLine(s, row, row.cells[kPath]),
              artist30 + "Song" + std::string(26, ' ') + "    " + "/music/x.mp3");
    // With every optional column off, the path alone remains.
    s.exportArtist = s.exportSongname = s.exportPhysicalDrive = false;
    EXPECT_EQ(TextTableLine(s, row, row.cells[kPath]), "/music/x.mp3");

    // A row typed in without a path is a line of blanks; the input row makes none.
    PutRow(ws, ui, 4, RowCells{}, false, false, false, false);
    ws.table.SetFlag(4, kSelected);
    // The inserted row pushed the input row down to 5, so the line of 155 blanks after c.mp3 is
    // row 4, and nothing follows it.
    const std::string table = Export("all.TxT", 1);
    EXPECT_TRUE(table.ends_with("c.mp3\r\n" + std::string(155, ' ') + "\r\n"));
    // The drive column of the export comes from each row's full path.
    EXPECT_NE(table.find("C:  C:\\Win\\c.mp3\r\n"), std::string::npos);
    EXPECT_NE(table.find("    /music/a.mp3\r\n"), std::string::npos);
}

TEST_F(ExportTest, TheExtensionChoosesTheFormatInAnyLetterCase) {
    EXPECT_EQ(ExportFormatOf("/x/list.Txt"), ExportFormat::TextTable);
    EXPECT_EQ(ExportFormatOf("/x/list.m3U"), ExportFormat::M3u);
    EXPECT_EQ(ExportFormatOf("/x/list.PLS"), ExportFormat::Pls);
    // A dot in a directory's name is not an extension.
    EXPECT_EQ(ExportFormatOf("/x.pls/list"), ExportFormat::None);
    EXPECT_EQ(ExportFormatOf("/x/list.m3u8"), ExportFormat::M3u);

    // An unknown extension is turned down before anything happens: no file, no status text and no
    // message, just the outcome for the caller to act on.
    EXPECT_EQ(ExportToFile(ws, ui, dir.File("list.doc")), ExportOutcome::NoFormat);
    EXPECT_FALSE(fs::exists(dir.File("list.doc")));
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_TRUE(ui.messages.empty());

    // A bare name gets the dialog's default extension.
    EXPECT_EQ(ExportToFile(ws, ui, "bare"), ExportOutcome::Written);
    EXPECT_TRUE(fs::exists(dir.File("bare.m3u")));
}

TEST_F(ExportTest, DialogTitleFilterAndStatusTexts) {
    // One answer is used up by each dialog, in this order; the empty one stands for a cancelled
    // dialog.
    ui.fileAnswers = {std::nullopt, dir.File("a.m3u"), dir.File("b.txt"), dir.File("c.pls")};
    EXPECT_EQ(ExportToChosenFile(ws, ui), ExportOutcome::Cancelled);
    EXPECT_EQ(ExportToChosenFile(ws, ui), ExportOutcome::Written);
    EXPECT_EQ(ExportToChosenFileFromButton(ws, ui), ExportOutcome::Written);
    EXPECT_EQ(ExportToChosenFile(ws, ui), ExportOutcome::Written);
    ASSERT_EQ(ui.dialogs.size(), 4u);
    EXPECT_EQ(ui.dialogs[0].title, "Save M3U file...");
    EXPECT_EQ(ui.dialogs[1].title, "Save M3U file...");
    EXPECT_EQ(ui.dialogs[2].title, "Export in M3U,TXT or PLS");
    EXPECT_EQ(ui.dialogs[3].title, "Export in M3U,TXT or PLS");  // the button's title stays
    for (const auto& d : ui.dialogs) {
        EXPECT_EQ(d.filter, "M3U Files|*.m3u|ASCII/ WIN ANSI Files|*.txt|PLS Files|*.pls");
        EXPECT_EQ(d.defaultExtension, "m3u");
    }
    // An M3U export sets one status text, a text table or PLS export two, the second being the
    // file name. The cancelled dialog sets none, so three exports make five texts.
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Writing a.m3u", "Writing ASCII,", "b.txt",
                                                     "Writing ASCII,", "c.pls"}));
    // Each busy mark set during an export must be taken back, after a cancelled dialog too.
    EXPECT_EQ(ui.busyDepth, 0);
    // Nothing is left beside the exports.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // A directory iterator promises no order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.m3u", "b.txt", "c.pls"}));
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReported) {
    // The old contents let the end of the test show that a failed export neither empties nor
    // replaces the file already there.
    WriteFileBytes(dir.File("locked.m3u"), "old");
    ::chmod(dir.File("locked.m3u").c_str(), 0444);
    WriteFileBytes(dir.File("locked.pls"), "old");
    ::chmod(dir.File("locked.pls").c_str(), 0444);
    // A directory bearing the export's name is another way for the writing to fail.
    fs::create_directory(dir.File("folder.txt"));
    for (const char* name :
         {"nowhere/x.m3u", "locked.m3u", "folder.txt", "nowhere/x.pls", "locked.pls"})
        EXPECT_EQ(ExportToFile(ws, ui, dir.File(name)), ExportOutcome::Failed) << name;
    // Each failure gives exactly one message, in the order of the calls. The wording depends on
    // the format: PLS has its own, while M3U and the text table share the other.
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{
                                     "Cannot create file " + dir.File("nowhere/x.m3u"),
                                     "Cannot create file " + dir.File("locked.m3u"),
                                     "Cannot create file " + dir.File("folder.txt"),
                                     "Unable to write to " + dir.File("nowhere/x.pls"),
                                     "Unable to write to " + dir.File("locked.pls"),
                                 }));
    for (const auto& m : ui.messages) EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_EQ(ReadFileBytes(dir.File("locked.m3u")), "old");
    EXPECT_EQ(ReadFileBytes(dir.File("locked.pls")), "old");
}

TEST_F(ExportTest, PlsValuesAreSpeltAsTheSettingsWriterSpellsThem) {
    EXPECT_EQ(PlsEntryLine(7, "/a b.mp3"), "File7=/a b.mp3\r\n");
    // Quotes appear when the value begins with a blank, which a reader of such files may otherwise
    // drop; a blank inside the path needs none.
    EXPECT_EQ(PlsEntryLine(1, " /lead.mp3"), "File1=\" /lead.mp3\"\r\n");
}

}  // namespace
}  // namespace trackfold
