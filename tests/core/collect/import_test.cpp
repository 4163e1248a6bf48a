/*
 * Checks the M3U and PLS readers on bytes held in memory, then whole imports of files in a
 * temporary directory. The reader tests gather what the parsers pass to a callback. The import
 * tests share a fixture that queues the answer for the file dialog, runs the import and reads the
 * result back from the table, the recorded messages and the workspace. That state carries over
 * between imports within a test, so tests that loop over cases put a new Workspace or RecordingUi
 * in place first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "base/paths.h"
#include "collect/importcommand.h"
#include "database/undocommands.h"
#include "playlists/m3ureader.h"
#include "playlists/plsreader.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

std::vector<std::string> M3uEntries(std::string_view bytes) {
    std::vector<std::string> entries;
    ParseM3u(bytes, [&](const std::string& e) { entries.push_back(e); });
    return entries;
}

std::vector<std::string> PlsEntries(std::string_view bytes) {
    std::vector<std::string> entries;
    ParsePls(bytes, [&](const std::string& e) { entries.push_back(e); });
    return entries;
}

using Entries = std::vector<std::string>;

// Finish has to come last: in "a.mp3\r\nb.mp3" nothing after the final name tells the splitter
// that the line is over. A piece of 0 would loop forever on input that is not empty; the last
// piece may be short, as substr stops at the end.
Entries M3uLines(std::string_view bytes, std::size_t piece) {
    Entries lines;
    M3uLineSplitter splitter([&](const std::string& e) { lines.push_back(e); });
    for (std::size_t at = 0; at < bytes.size(); at += piece) splitter.Feed(bytes.substr(at, piece));
    splitter.Finish();
    return lines;
}

// CR LF is one line end but LF CR is two, so "a\n\rb" has an empty line in the middle. Byte 0x1A
// ends the list: text before it on its line still counts, and a mark at the start of a line adds
// no empty line. The literals are split after \x1A because a hex escape takes in all hex digits
// that follow, and b is one.
TEST(M3uReaderTest, LineEndsAndTheEndOfFileMark) {
    const struct {
        std::string bytes;
        Entries lines;
    } cases[] = {
        {"", {}},
        {"a.mp3\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}},
        {"a.mp3\r\nb.mp3", {"a.mp3", "b.mp3"}},
        // Line feeds alone (find > x.m3u) and carriage returns alone end lines too.
        {"a.mp3\nb.mp3\n", {"a.mp3", "b.mp3"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"a\r\n\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"#EXTM3U\r\n song.mp3 \r\n", {"#EXTM3U", " song.mp3 "}},
        {"a\x1A"
         "b\r\nc",
         {"a"}},
        {"a\r\n\x1A"
         "b\r\n",
         {"a"}},
        {"\x1A", {}},
        {std::string("x\0y\r", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M3uLines(c.bytes, c.bytes.size() + 1), c.lines) << c.bytes;
        // Read in pieces, as from a file, a CR LF may fall across two of them.
        EXPECT_EQ(M3uLines(c.bytes, 1), c.lines) << c.bytes;
    }
}

// Empty lines and lines that begin with # give no entry. A file URI becomes a path when its host
// is empty or localhost; another host leaves the line as it was. Escapes are decoded, so %2f
// becomes a slash, while the % in "100%.mp3" stays, as no two hex digits follow it.
TEST(M3uReaderTest, CommentsAndFileUrisAsOtherToolsWriteThem) {
    const std::string extended =
        "#EXTM3U\n#EXTINF:123,Artist - Title\n/music/a.mp3\n\n# a remark\nb.mp3\n";
    EXPECT_EQ(M3uEntries(extended), (Entries{"/music/a.mp3", "b.mp3"}));
    const std::pair<const char*, const char*> uris[] = {
        {"file:///music/Caf%C3%A9%20Del%20Mar.mp3", "/music/Caf\xc3\xa9 Del Mar.mp3"},
        {"file://localhost/music/a%2fb.mp3", "/music/a/b.mp3"},
        {"file:///music/100%.mp3", "/music/100%.mp3"},
        {"file://server/share/a.mp3", "file://server/share/a.mp3"},
        {" song.mp3 ", " song.mp3 "},
    };
    for (const auto& [line, path] : uris) EXPECT_EQ(M3uEntry(line), std::string(path)) << line;
}

TEST(M3uReaderTest, LineLongerThanAnyPathIsPassedOver) {
    // One byte over the limit drops the whole line rather than cutting it short, and "b" shows
    // that reading goes on at the next line. A line of exactly kMaxM3uLine bytes is still an
    // entry.
    const std::string longLine(kMaxM3uLine + 1, 'x');
    EXPECT_EQ(M3uEntries("a\r" + longLine + "\r\nb"), (Entries{"a", "b"}));
    EXPECT_EQ(M3uEntries(std::string(kMaxM3uLine, 'y')), Entries{std::string(kMaxM3uLine, 'y')});
}

// NumberOfEntries is the highest key number looked at, not a number of entries promised: with 5
// and the keys File1, File3 and File2 the result is a, b, c, in order of key number with gaps
// skipped. The first section and the first of two equal keys win. Blanks around a value go before
// its quotes do, so blanks inside the quotes stay.
TEST(PlsReaderTest, EntriesByTheSettingsFileRules) {
    const struct {
        const char* what;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"ordinary",
         "[playlist]\r\nFile1=a.mp3\r\nTitle1=A\r\nFile2=b.mp3\r\nNumberOfEntries=2\r\n",
         {"a.mp3", "b.mp3"}},
        {"letter case", "[Playlist]\nnumberofentries=2\nFILE2=b\nfile1=a\n", {"a", "b"}},
        {"fewer keys than declared",
         "[playlist]\nNumberOfEntries=5\nFile1=a\nFile3=c\nFile2=b\n",
         {"a", "b", "c"}},
        {"keys beyond the count", "[playlist]\nNumberOfEntries=1\nFile1=a\nFile2=b\n", {"a"}},
        {"no count", "[playlist]\nFile1=a\n", {}},
        {"count no number", "[playlist]\nNumberOfEntries=two\nFile1=a\n", {}},
        {"negative count", "[playlist]\nNumberOfEntries=-3\nFile1=a\n", {}},
        {"huge count", "[playlist]\nNumberOfEntries=2147483647\nFile7=g\nFile1=a\n", {"a", "g"}},
        {"leading zero is another key", "[playlist]\nNumberOfEntries=1\nFile01=x\n", {}},
        {"other section", "[other]\nNumberOfEntries=1\nFile1=x\n[playlist]\nFile1=y\n", {}},
        {"first section counts", "[playlist]\nNumberOfEntries=1\n[playlist]\nFile1=x\n", {}},
        {"first key counts", "[playlist]\nNumberOfEntries=1\nFile1=a\nfile1=b\n", {"a"}},
        {"blanks and quotes",
         "\xEF\xBB\xBF[playlist]\n NumberOfEntries = 1 \n File1 = \" a \" \n",
         {" a "}},
        {"empty value", "[playlist]\nNumberOfEntries=1\nFile1=\n", {""}},
        {"no section", "NumberOfEntries=1\nFile1=a\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlsEntries(c.bytes), c.entries) << c.what;
}

class ImportTest : public ::testing::Test {
  protected:
    // The current directory starts at "/", where the songs are not, so a relative entry is found
    // only if the import goes by the playlist's own directory.
    void SetUp() override {
        decoder.Load();
        ws.currentDirectory = "/";
        WriteSong(dir.File("Beta - Two.mp3"));
        WriteSong(dir.File("Alpha - One.mp3"));
    }
    // The answer must be queued before the command runs. Running the command with nothing queued
    // stands for a cancelled dialog.
    ImportOutcome Import(const std::string& file) {
        ui.fileAnswers.push_back(file);
        return ImportChosenPlaylist(ws, ui, decoder);
    }
    std::vector<std::string> Artists() const {
        std::vector<std::string> artists;
        // The last row is the empty input row and is left out: after an import of two songs
        // LastRow() is 3, and rows 1 and 2 are read.
        for (int r = 1; r < ws.table.LastRow(); ++r)
            artists.emplace_back(ws.table.Cell(r, kArtist));
        return artists;
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

TEST_F(ImportTest, M3uAppendsInPlaylistOrderWithEntriesBesideIt) {
    WriteFileBytes(dir.File("list.m3u"), "Beta - Two.mp3\r\n#comment\r\nAlpha - One.mp3\r\n");
    Import(dir.File("list.m3u"));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Import PLS or M3U...");
    EXPECT_EQ(ui.dialogs[0].filter, "M3U files|*.m3u|PLS files|*.pls");
    EXPECT_EQ(ws.currentDirectory, dir.path().string());
    // Not re-sorted, no "Done".
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_TRUE(ui.statuses.empty());

    // An M3U import adds below the existing rows, and without the duplicate check a file is held
    // back as a repeat only within one import, so the same list gives four rows the second time.
    Import(dir.File("list.m3u"));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Beta", "Alpha", "Beta", "Alpha"}));
}

// Playlists other tools write: line feeds only, a ".m3u8", file URIs, entries relative to a
// playlist in a directory of its own, imported through the command line (no dialog).
TEST_F(ImportTest, M3uFromOtherToolsImports) {
    std::filesystem::create_directory(dir.File("lists"));
    const std::string uri = "file://" + PercentEncodePath(dir.File("Alpha - One.mp3"));
    const std::pair<const char*, std::string> playlists[] = {
        {"lists/find.m3u", "../Beta - Two.mp3\n../Alpha - One.mp3\n"},
        {"lists/kid3.M3U8", "#EXTM3U\n#EXTINF:1,Beta - Two\n../Beta - Two.mp3\n" + uri + "\n"},
        {"lists/old.m3u", "#EXTM3U\r../Beta - Two.mp3\r" + dir.File("Alpha - One.mp3") + "\r"},
    };
    for (const auto& [name, bytes] : playlists) {
        SCOPED_TRACE(name);
        // An M3U import appends, so rows of the previous case would otherwise stay in the table.
        ws = Workspace{};
        ws.currentDirectory = "/";
        WriteFileBytes(dir.File(name), bytes);
        ImportPlaylist(ws, ui, decoder, dir.File(name));
        EXPECT_EQ(Artists(), (std::vector<std::string>{"Beta", "Alpha"}));
    }
}

// Two imports leave two rows, not four, and report one clearing each. The database path is emptied
// along with the table that belonged to it.
TEST_F(ImportTest, PlsReplacesTheTable) {
    WriteFileBytes(dir.File("LIST.PLS"),
                   "[playlist]\r\nFile1=Alpha - One.mp3\r\nFile2=" + dir.File("Beta - Two.mp3") +
                       "\r\nNumberOfEntries=2\r\nVersion=2\r\n");
    ws.settings.databasePath = "/old.qtb";
    Import(dir.File("LIST.PLS"));
    Import(dir.File("LIST.PLS"));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"All cleared!", "All cleared!"}));
    EXPECT_EQ(ws.settings.databasePath, "");
}

// An import is one change to take back; a PLS import gives back the whole table it replaced,
// with the database it belonged to.
TEST_F(ImportTest, AnImportIsTakenBackWhole) {
    WriteFileBytes(dir.File("list.m3u"), "Beta - Two.mp3\r\nAlpha - One.mp3\r\n");
    WriteFileBytes(dir.File("LIST.PLS"),
                   "[playlist]\r\nFile1=Alpha - One.mp3\r\nNumberOfEntries=1\r\n");
    Import(dir.File("list.m3u"));
    // With the history emptied, the PLS import is the one change on record. Modified starts out
    // false, so the check after the undo shows that the flag came back as well as the rows.
    ws.undo.Clear();
    ws.settings.databasePath = "/old.qtb";
    ws.Modified = false;

    Import(dir.File("LIST.PLS"));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(ws.undo.UndoDescription(), "import of LIST.PLS");
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(ws.settings.databasePath, "/old.qtb");
    EXPECT_FALSE(ws.Modified);
    ASSERT_TRUE(RedoLastChange(ws, ui));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(ws.settings.databasePath, "");

    // Undoing an M3U import takes off just the rows it added; the Alpha brought back by the redo
    // stays.
    Import(dir.File("list.m3u"));
    EXPECT_EQ(ws.undo.UndoDescription(), "import of list.m3u");
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(Artists(), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(ui.statuses.back(), "Undid import of list.m3u");
}

TEST_F(ImportTest, PlaylistThatCannotBeReadIsReportedAndChangesNothing) {
    WriteFileBytes(dir.File("list.m3u"), "Beta - Two.mp3\r\nAlpha - One.mp3\r\n");
    Import(dir.File("list.m3u"));
    ws.settings.databasePath = "/old.qtb";
    const std::vector<std::string> before = Artists();
    ASSERT_EQ(before.size(), 2u);

    // Opening a FIFO for reading normally waits for a writer, and none comes here; /dev/zero has
    // no end. The import has to notice that these are not regular files before it waits or reads,
    // or the test would hang. The symbolic link shows that the type of the target counts.
    ASSERT_EQ(::mkfifo(dir.File("pipe.pls").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.File("pipe.m3u").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.pls"));
    std::filesystem::create_directory(dir.File("folder.m3u"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.pls", "No such file or directory"},
        {"missing.m3u", "No such file or directory"},
        {"pipe.pls", "not a regular file"},
        {"pipe.m3u", "not a regular file"},
        {"zero.pls", "not a regular file"},
        {"folder.m3u", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui = RecordingUi{};
        EXPECT_EQ(Import(dir.File(c.name)), ImportOutcome::Unreadable);
        // The PLS cases would fail here if the table were cleared before the playlist was read.
        EXPECT_EQ(Artists(), before);
        EXPECT_EQ(ws.settings.databasePath, "/old.qtb");
        EXPECT_TRUE(ui.statuses.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "Cannot open file " + dir.File(c.name) + ": " + c.reason);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    }
}

// Playlists p0 ... p20, each naming its own song (three ways) and the next playlist ten times:
// read once per mention that would be 10^16 reads. Each is read once, and each song added once.
TEST_F(ImportTest, PlaylistsNamingEachOtherManyTimesAreReadOnceEach) {
    for (int i = 0; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        WriteSong(dir.File("Song - " + n + ".mp3"));
        std::string list = "Song - " + n + ".mp3\r./Song - " + n + ".mp3\r" +
                           dir.File("Song - " + n + ".mp3") + "\r";
        for (int k = 0; k < 10; ++k) list += "p" + std::to_string(i + 1) + ".m3u\r";
        WriteFileBytes(dir.File("p" + n + ".m3u"), list);
    }
    WriteFileBytes(dir.File("top.pls"), "[playlist]\nNumberOfEntries=3\nFile1=p0.m3u\n"
                                        "File2=p0.m3u\nFile3=Song - 0.mp3\n");
    // Playlists nest at most 16 deep, the top one included, so the later ones are never reached.
    const struct {
        const char* top;
        // Starting at p0, levels 1 to 16 are p0 to p15 and give songs 0 to 15. Starting at
        // top.pls, that file takes level 1, so p14 is the last list read and 15 songs come in.
        int reached;
    } cases[] = {{"p0.m3u", 16}, {"top.pls", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        ws = Workspace{};
        ws.settings.addReadsM3uWithoutAsking = true;
        Import(dir.File(c.top));
        std::vector<int> songs;
        for (int r = 1; r < ws.table.LastRow(); ++r)
            songs.emplace_back(std::stoi(std::string(ws.table.Cell(r, kSongname))));
        // The order of the rows is not under test, so the numbers are sorted; a song added twice
        // would still show, as the list would be longer than expected.
        std::sort(songs.begin(), songs.end());
        std::vector<int> expected(static_cast<std::size_t>(c.reached));
        for (int i = 0; i < c.reached; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(songs, expected);
        // Which playlists are open, how deep they nest and which were met belongs to one import
        // and is gone once it ends.
        EXPECT_TRUE(ws.containersBeingRead.empty());
        EXPECT_EQ(ws.adding.depth, 0);
        EXPECT_TRUE(ws.adding.containersMet.empty());
    }
}

// The entries spell Alpha in three ways and Beta in two, yet one import adds one row at most for
// each. The import of first.m3u has already put an Alpha in the table: without the duplicate check
// list.m3u adds Alpha and Beta, making three rows, and with it just Beta.
TEST_F(ImportTest, OneImportAddsAFileOnceAndWithCheckForDuplicatesNotAtAll) {
    WriteFileBytes(dir.File("list.m3u"), "Alpha - One.mp3\r./Alpha - One.mp3\rsub/../Alpha - One.mp3\r" +
                                             dir.File("Beta - Two.mp3") + "\rBeta - Two.mp3\r");
    WriteFileBytes(dir.File("first.m3u"), "Alpha - One.mp3\r");
    const struct {
        bool checkForDuplicates;
        std::vector<std::string> artists;
    } cases[] = {
        {false, {"Alpha", "Alpha", "Beta"}},
        {true, {"Alpha", "Beta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkForDuplicates);
        ws = Workspace{};
        Import(dir.File("first.m3u"));
        ws.settings.checkForDuplicates = c.checkForDuplicates;
        Import(dir.File("list.m3u"));
        EXPECT_EQ(Artists(), c.artists);
    }
}

TEST_F(ImportTest, CancelAndOtherExtensionsDoNothing) {
    WriteFileBytes(dir.File("list.txt"), "Alpha - One.mp3\r\n");
    EXPECT_EQ(ImportChosenPlaylist(ws, ui, decoder), ImportOutcome::NotImported);
    EXPECT_EQ(Import(dir.File("list.txt")), ImportOutcome::NotImported);
    EXPECT_EQ(ws.table.DataRowCount(), 1);
    EXPECT_TRUE(ui.statuses.empty());
}

// The command line fails the import on this: the save was asked for and did not happen.
TEST_F(ImportTest, APlsImportWhoseOfferedSaveFailsKeepsTheTable) {
    WriteFileBytes(dir.File("list.m3u"), "Alpha - One.mp3\r\n");
    ASSERT_EQ(Import(dir.File("list.m3u")), ImportOutcome::Imported);
    // A count of 0 would empty the table if the import went ahead, so the Alpha left at the end
    // shows that it stopped first.
    WriteFileBytes(dir.File("list.pls"), "[playlist]\r\nNumberOfEntries=0\r\n");
    // The directory "missing" does not exist, so the save fails. Modified makes the import offer
    // the save, and the queued true accepts it.
    ws.settings.databasePath = dir.File("missing/db.qtb");
    ws.Modified = true;
    ui.yesNoAnswers = {true};
    EXPECT_EQ(Import(dir.File("list.pls")), ImportOutcome::NotSaved);
    EXPECT_EQ(Artists(), std::vector<std::string>{"Alpha"});
}

TEST_F(ImportTest, PlaylistNamingItselfEnds) {
    // The list is still being read when its own name turns up, so that entry is passed over and
    // the one after it is read as usual.
    WriteFileBytes(dir.File("self.m3u"), "self.m3u\rAlpha - One.mp3\r");
    Import(dir.File("self.m3u"));
    EXPECT_EQ(Artists(), std::vector<std::string>{"Alpha"});
    EXPECT_TRUE(ws.containersBeingRead.empty());
}

}  // namespace
}  // namespace trackfold
