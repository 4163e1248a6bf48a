/*
 * Saves and loads database files in a temporary directory and checks the table, the workspace and
 * what the user is told, for whole files as well as damaged, unwritable and misleading ones.
 * LoadDatabase replaces the table when its last argument is true and appends to it when it is
 * false; SaveDatabase must leave either the complete new file or the old one untouched. Expected
 * bytes come from RenderQtb, and damaged files are made by changing its output at fixed offsets.
 * Cases that need a process limit or another user's rights run in a child process, which answers
 * through its exit code, except for one that sets and restores a limit itself.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "childprocess.h"
#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/timecell.h"
#include "database/workspace.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ChildEnd;
using testing::ChildSetup;
using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteFileBytes;

// The path and a length of one second are filled in as well, so comparing whole rows covers more
// than the artist.
SongRow Row(const std::string& artist, std::uint8_t flag = 0) {
    SongRow row;
    row.cells[kArtist] = artist;
    row.cells[kPath] = "/music/" + artist + ".mp3";
    row.cells[kTime] = MakeTimeCell(1000);
    row.flag = flag;
    return row;
}

// A cleared table still has row 1, so the first row is set and only the others are appended;
// appending them all would leave a blank row in front. There must be at least one row, as at(0)
// throws on an empty list.
void Fill(SongTable& table, const std::vector<SongRow>& rows) {
    table.Clear();
    table.SetRow(1, rows.at(0));
    for (std::size_t i = 1; i < rows.size(); ++i) table.Append(rows[i]);
}

std::string FileOf(const std::vector<SongRow>& rows) {
    SongTable table;
    Fill(table, rows);
    return RenderQtb(table);
}

// Includes the last row even if it is a blank input row, which then shows up as an empty text.
std::vector<std::string> ArtistColumn(const SongTable& table) {
    std::vector<std::string> artists;
    for (int r = 1; r <= table.LastRow(); ++r) artists.emplace_back(table.Cell(r, kArtist));
    return artists;
}

// What every load must leave, however it ends.
void ExpectSoundState(const Workspace& ws, const RecordingUi& ui) {
    EXPECT_GE(ws.table.DataRowCount(), 1);
    // The cursor may have stood beyond the end of a shorter table, so the load has to bring it
    // back to a row that exists.
    EXPECT_TRUE(ws.table.IsDataRow(ws.cursor.row));
    // Each suspension of painting must be matched by a resumption, on the failing paths too.
    EXPECT_EQ(ui.paintSuspension, 0);
    EXPECT_EQ(ui.genreButtonVisible, true);
}

// Without a sort column a load keeps the file's row order, which the tests rely on unless they set
// one. FirstActivation is off so that progress goes to the status line and not to the splash, and
// relative names are resolved in the temporary directory.
struct Fixture : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Fixture() {
        ws.FirstActivation = false;
        ws.currentDirectory = dir.path().string();
        ws.SortColumn = kSortNone;
    }
};

using DatabaseFile = Fixture;

// A table far larger than the pieces a save is written and a load read in, with a row larger
// than any of them: loaded back it is the same table, and saved again the same bytes.
TEST_F(DatabaseFile, LargeTableRoundTrip) {
    std::vector<SongRow> rows;
    for (int i = 0; i < 40000; ++i) {
        // Multiplying by 7919 scatters the artists over 4001 names (row 1 gets 3918), so the rows
        // are not in sorted order. The flag wraps at 256 and so takes every byte value.
        SongRow row =
            Row("artist " + std::to_string(i * 7919 % 4001), static_cast<std::uint8_t>(i));
        // The padding moves through eight columns with lengths from 0 to 96, so field boundaries
        // fall at ever different offsets.
        row.cells[i % 8] += std::string(static_cast<std::size_t>(i % 97), 'x');
        if (i % 5 == 0) row.cells[kTime].clear();
        if (i == 20000) row.cells[kComment] = std::string(3'000'000, 'c');
        rows.push_back(row);
    }
    Fill(ws.table, rows);
    ASSERT_TRUE(SaveDatabase(ws, ui, "big.qtb"));
    const std::string saved = ReadFileBytes(dir.File("big.qtb"));

    Workspace loaded;
    loaded.currentDirectory = ws.currentDirectory;
    // A sort would move the rows, and the comparison below expects row r to be rows[r - 1].
    loaded.SortColumn = kSortNone;
    ASSERT_TRUE(LoadDatabase(loaded, ui, "big.qtb", true));
    ASSERT_EQ(loaded.table.DataRowCount(), static_cast<int>(rows.size()));
    for (int r = 1; r <= loaded.table.LastRow(); ++r)
        ASSERT_EQ(loaded.table.Row(r), rows[static_cast<std::size_t>(r - 1)]) << "row " << r;
    ASSERT_TRUE(SaveDatabase(loaded, ui, "again.qtb"));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of file content.
    EXPECT_TRUE(ReadFileBytes(dir.File("again.qtb")) == saved);
}

TEST_F(DatabaseFile, SaveAndLoadAgain) {
    Fill(ws.table, {Row("b", 0xC0), Row("a", 0x10)});
    ws.Modified = true;
    ASSERT_TRUE(SaveDatabase(ws, ui, "songs.qtb"));  // relative to the current directory
    // The name appears as the caller gave it; a load, in contrast, shows only the file name part
    // of a full path.
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Saving 'songs.qtb'", "Done"}));
    EXPECT_FALSE(ws.Modified);
    EXPECT_EQ(ReadFileBytes(dir.File("songs.qtb")), RenderQtb(ws.table));
    // Nothing but the database is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    Workspace loaded;
    loaded.FirstActivation = false;
    // The file holds b before a, so the order found after the load can only come from sorting by
    // this column.
    loaded.SortColumn = kArtist;
    loaded.cursor = {5, 2};
    loaded.Modified = true;
    RecordingUi loadUi;
    ASSERT_TRUE(LoadDatabase(loaded, loadUi, dir.File("songs.qtb"), true));
    EXPECT_EQ(loadUi.statuses, (std::vector<std::string>{"Loading songs.qtb", "Done"}));
    EXPECT_EQ(ArtistColumn(loaded.table), (std::vector<std::string>{"a", "b"}));  // re-sorted
    // The flag must travel with its row: 0x10 was saved with "a", which was second in the file.
    EXPECT_EQ(loaded.table.Flag(1), 0x10);
    EXPECT_FALSE(loaded.Modified);
    EXPECT_EQ(loaded.settings.databasePath, dir.File("songs.qtb"));
    EXPECT_EQ(loaded.cursor.row, 2);
    EXPECT_EQ(loadUi.fieldTexts.size(), 1u);  // the current row is shown once
    EXPECT_TRUE(loadUi.messages.empty());
    ExpectSoundState(loaded, loadUi);
}

TEST_F(DatabaseFile, ProgressForTheFirstRowEvery1024thAndTheLast) {
    std::vector<SongRow> rows(2050, Row("a"));
    WriteFileBytes(dir.File("big.qtb"), FileOf(rows));
    ASSERT_TRUE(LoadDatabase(ws, ui, dir.File("big.qtb"), true));
    // With 2050 rows that makes four reports: 1, 1024, 2048 and 2050.
    const std::vector<std::pair<int, std::string>> expected = {
        {5, "1 (2050)"}, {5, "1024 (2050)"}, {5, "2048 (2050)"}, {5, "2050 (2050)"}};
    EXPECT_EQ(ui.statusLines, expected);
    EXPECT_TRUE(ui.splashProgress.empty());

    // During the first activation the splash shows it; appending shows none.
    RecordingUi splashUi;
    ws.FirstActivation = true;
    ASSERT_TRUE(LoadDatabase(ws, splashUi, dir.File("big.qtb"), true));
    EXPECT_EQ(splashUi.splashProgress.size(), 4u);
    EXPECT_TRUE(splashUi.statusLines.empty());
    RecordingUi appendUi;
    ASSERT_TRUE(LoadDatabase(ws, appendUi, dir.File("big.qtb"), false));
    EXPECT_TRUE(appendUi.splashProgress.empty() && appendUi.statusLines.empty());
    // The splash load replaced the first 2050 rows and the last one added another 2050.
    EXPECT_EQ(ws.table.DataRowCount(), 4100);
}

TEST_F(DatabaseFile, AppendingKeepsTheTableAndNamesTheFile) {
    WriteFileBytes(dir.File("more.qtb"), FileOf({Row("n1", 0x80), Row("n2", 0x40)}));
    Fill(ws.table, {Row("o1", 0x01), Row("o2", 0xF0)});
    ws.settings.databasePath = "/elsewhere/old.qtb";
    ASSERT_TRUE(LoadDatabase(ws, ui, "more.qtb", false));
    EXPECT_EQ(ArtistColumn(ws.table), (std::vector<std::string>{"o1", "o2", "n1", "n2"}));
    EXPECT_EQ(ws.table.Row(1), Row("o1", 0x01));
    EXPECT_EQ(ws.table.Row(2), Row("o2", 0xF0));
    EXPECT_EQ(ws.table.Flag(3), 0x80);
    // Appending changes the database path too, and a relative name is stored as a full path.
    EXPECT_EQ(ws.settings.databasePath, dir.File("more.qtb"));

    // The rows of a file go before the table's input row; the file's own stays behind.
    SongTable withInputRow;
    // The blank last row makes this table end in an input row, as one saved from normal use would.
    Fill(withInputRow, {Row("n3"), SongRow{}});
    WriteFileBytes(dir.File("saved.qtb"), RenderQtb(withInputRow));
    ws.table.Append(SongRow{});
    ASSERT_TRUE(LoadDatabase(ws, ui, "saved.qtb", false));
    EXPECT_EQ(ArtistColumn(ws.table), (std::vector<std::string>{"o1", "o2", "n1", "n2", "n3", ""}));
    EXPECT_TRUE(ws.table.IsInputRow(6));
}

TEST_F(DatabaseFile, ReadOnlyFileLoads) {
    WriteFileBytes(dir.File("ro.qtb"), FileOf({Row("a")}));
    // Loading needs read permission only; opening the file for writing as well would fail here for
    // an ordinary user.
    ASSERT_EQ(::chmod(dir.File("ro.qtb").c_str(), 0444), 0);
    EXPECT_TRUE(LoadDatabase(ws, ui, dir.File("ro.qtb"), true));
    EXPECT_EQ(ws.table.Row(1), Row("a"));
    EXPECT_TRUE(ui.messages.empty());
}

struct FailedLoad {
    const char* name;
    std::string bytes;  // written to the file unless `missing`
    bool missing;
    std::string message;  // the message box, or none
    // A failure in the header leaves the old rows, while one found among the rows comes after the
    // table was emptied and keeps what was read so far.
    std::vector<std::string> artistsAfter;
};

TEST_F(DatabaseFile, FailedLoads) {
    std::string version2 = FileOf({Row("x")});
    // The version is read from byte 265, so this file claims to be 2.00.
    version2[265] = 2;
    std::string damaged = FileOf({Row("x"), Row("y"), Row("z")});
    // The row count is a little-endian number at 261. It now says 4 although three rows follow, so
    // x, y and z are read before the header of row 4 is missed. The explicit length keeps the zero
    // bytes, at which a plain literal would end.
    damaged.replace(261, 4, std::string("\x04\x00\x00\x00", 4));
    const std::vector<FailedLoad> cases = {
        {"missing file", "", true, "", {"t1", "t2", "t3"}},
        {"short file", "QTBDB", false, "Invalid file format...", {"t1", "t2", "t3"}},
        {"wrong magic",
         "XTBDB" + FileOf({Row("x")}).substr(5),
         false,
         "Invalid file format...",
         {"t1", "t2", "t3"}},
        {"version 2",
         version2,
         false,
         "Invalid version: 2.00 !\rSee Brumlo WHQ for more information... "
         "Software->Brumlo software->Trkfold",
         {"t1", "t2", "t3"}},
        {"damaged row", damaged, false, "Row 4 header damaged. Aborting...", {"x", "y", "z"}},
        {"damaged first row",
         FileOf({Row("x")}).substr(0, 266),
         false,
         "Row 1 header damaged. Aborting...",
         {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        w.FirstActivation = false;
        w.SortColumn = kArtist;
        Fill(w.table, {Row("t1"), Row("t2"), Row("t3")});
        // In the last case one blank row is left, so the cursor must come back from row 3.
        w.cursor.row = 3;
        w.settings.databasePath = "/old.qtb";
        RecordingUi u;
        const std::string file = dir.File(std::string(c.name) + ".qtb");
        if (!c.missing) WriteFileBytes(file, c.bytes);
        EXPECT_FALSE(LoadDatabase(w, u, file, true));
        // A missing file is reported in the status line alone, before any "Loading" text. The
        // other failures open a message box, and no "Done" follows.
        if (c.missing) {
            EXPECT_EQ(u.statuses, std::vector<std::string>{"Error! File not found..."});
            EXPECT_TRUE(u.messages.empty());
        } else {
            EXPECT_EQ(u.statuses, std::vector<std::string>{"Loading " + FileNamePart(file)});
            ASSERT_EQ(u.messages.size(), 1u);
            EXPECT_EQ(u.messages[0].text, c.message);
            EXPECT_EQ(u.messages[0].kind, MessageKind::Error);
        }
        EXPECT_EQ(ArtistColumn(w.table), c.artistsAfter);
        // Even when rows were read, a failed load must not name its file as the database, or the
        // next save would overwrite it with a partial table.
        EXPECT_EQ(w.settings.databasePath, "/old.qtb");
        // A table the load has changed matches no file any more.
        EXPECT_EQ(w.Modified, c.artistsAfter[0] != "t1");
        ExpectSoundState(w, u);
    }
}

// Opening a FIFO for reading would wait for a writer; it is refused at once instead.
TEST_F(DatabaseFile, FifoIsRefusedWithoutWaiting) {
    const std::string fifo = dir.File("pipe.qtb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ws.settings.databasePath = "/old.qtb";
    EXPECT_FALSE(LoadDatabase(ws, ui, fifo, true));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Invalid file format..."});
    EXPECT_EQ(ws.settings.databasePath, "/old.qtb");
    ExpectSoundState(ws, ui);
}

TEST_F(DatabaseFile, ReadOnlyTargetIsRefusedAndLeftAlone) {
    const std::string file = dir.File("old.qtb");
    WriteFileBytes(file, "old bytes");
    // The directory stays writable, and the file's own mode does not stop it from being replaced
    // by a rename, so the save has to refuse by itself.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ws.Modified = true;
    EXPECT_FALSE(SaveDatabase(ws, ui, file));
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Saving '" + file + "'"});
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Cannot save '" + file + "': the file is read-only"});
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(DatabaseFile, SaveIntoAMissingDirectoryFails) {
    ws.Modified = true;
    EXPECT_FALSE(SaveDatabase(ws, ui, "nowhere/x.qtb"));
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Cannot save 'nowhere/x.qtb': No such file or directory"});
    EXPECT_TRUE(ws.Modified);
    // The last status stays at "Saving": "Done" appears only after success.
    EXPECT_EQ(ui.LastStatus(), "Saving 'nowhere/x.qtb'");
}

// Root may write into any directory, so the save runs as an unprivileged user.
TEST_F(DatabaseFile, SaveIntoAnUnwritableDirectoryKeepsTheOldFile) {
    const std::string file = dir.File("old.qtb");
    WriteFileBytes(file, "old bytes");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    ws.Modified = true;
    // The child works on its own copy of ws and ui, so its changes are not visible here. The
    // checks are therefore made inside it, and exit code 0 means that the save failed, the message
    // was right and Modified was still set.
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
            const bool saved = SaveDatabase(ws, ui, file);
            const bool told = ui.MessageTexts() == std::vector<std::string>{"Cannot save '" + file +
                                                                            "': Permission denied"};
            return !saved && told && ws.Modified ? 0 : 1;
        },
        {.unprivileged = true});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
}

TEST_F(DatabaseFile, WriteFailureKeepsTheOldFile) {
    const std::string file = dir.File("old.qtb");
    WriteFileBytes(file, "old bytes");
    ws.Modified = true;
    // A file size limit makes the write itself fail, whoever runs the test.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // Less than the header alone takes, so even an empty table does not fit. Only the soft limit
    // is lowered, since an ordinary process could not raise the hard one again.
    small.rlim_cur = 100;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the save can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveDatabase(ws, ui, file);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);

    // The result is checked only after the limit is lifted, because it would also apply to a file
    // the test's own output is written to.
    EXPECT_FALSE(saved);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Cannot save '" + file + "': File too large"});
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Saving '" + file + "'"});
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
    // An unfinished new file must not stay behind next to the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(DatabaseFile, SaveReplacesTheFileAndKeepsItsPermissions) {
    const std::string file = dir.File("old.qtb");
    WriteFileBytes(file, "old bytes");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(SaveDatabase(ws, ui, file));
    EXPECT_EQ(ReadFileBytes(file), RenderQtb(SongTable{}));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well. The mode 0640 must be
    // carried over to the new content.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by these macros; Clang is asked through __has_feature, which has to
// be known to exist before it is used.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Only the file's header, or what it really holds, may decide what a load allocates: each file is
// loaded in a child whose address space is far smaller than what the file's size or its count and
// length fields claim. (A sanitizer reserves more address space than that for itself, so there
// the limit is left off and only the messages are compared.)
TEST_F(DatabaseFile, NeitherTheFileSizeNorItsFieldsSizeAnAllocation) {
    const std::string valid = FileOf({Row("x")});
    // Overwrites four bytes at the given offset, lowest byte first: 0x7FFFFFFF becomes FF FF FF
    // 7F.
    auto withInt32 = [](std::string bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    constexpr std::uint64_t kHuge = 5ull << 30;
    std::string version2 = valid;
    version2[265] = 2;
    // The first two files are huge but must be refused on their first bytes. The other two are
    // tiny: one claims 2^31-1 rows and holds one, so reading stops at row 2; the other claims a
    // text of that length within row 1, which the file cannot supply.
    const struct {
        const char* what;
        std::string head;    // the file's first bytes
        std::uint64_t size;  // its size, the rest a hole; 0 for just the head
        std::string message;
    } cases[] = {
        {"5 GB without a header", "not a database", kHuge, "Invalid file format..."},
        {"5 GB of another version", version2.substr(0, kQtbHeaderSize), kHuge,
         "Invalid version: 2.00 !\rSee Brumlo WHQ for more information... "
         "Software->Brumlo software->Trkfold"},
        {"2^31-1 rows claimed", withInt32(valid, 261, 0x7FFFFFFF), 0,
         "Row 2 header damaged. Aborting..."},
        {"a text of 2^31-1 bytes claimed", withInt32(valid, 268, 0x7FFFFFFF), 0,
         "Row 1 damaged. Aborting..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.File("claim.qtb");
        WriteFileBytes(file, c.head);
        if (c.size > 0) {
            // Extending a file this way leaves a hole, so the 5 GB take up almost no disk space.
            ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(c.size)), 0);
        }
        ChildSetup setup;
        // That is 512 MiB, a tenth of the 5 GiB file and a quarter of a text of 2^31-1 bytes, so
        // an allocation of either size cannot succeed.
        if (!kSanitized) setup.addressSpaceLimit = rlim_t{512} << 20;
        const ChildEnd end = RunInChild(
            [&] {
                Workspace w;
                w.FirstActivation = false;
                RecordingUi u;
                const bool loaded = LoadDatabase(w, u, file, true);
                return !loaded && u.MessageTexts() == std::vector<std::string>{c.message} ? 0 : 1;
            },
            setup);
        // An allocation failure that nobody catches would abort the child and show up as a signal,
        // apart from a wrong message, which gives exit code 1.
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.exitCode, 0);
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace trackfold
