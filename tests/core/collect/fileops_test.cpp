/*
 * Copies files, moves them to the trash and hands them to an opener, judging the outcome by what
 * is left on disk and by the messages, statuses and questions the ui recorded. Copying is tested
 * at two levels: CopyWholeFile takes one pair of paths, while CopyFilesOfSelectedRows picks its
 * sources from table rows. Deleting from the file list runs against a fake trash that only takes
 * notes, whereas the DesktopTrash tests move real files. Tests that change the environment or the
 * working directory put them back before the next case starts.
 */
#include "collect/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/commanderror.h"
#include "base/paths.h"
#include "childprocess.h"
#include "collect/fileutilities.h"
#include "collect/shelllauncher.h"
#include "database/rowprimitives.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

// Counts the requests to reread the file panel, so that a test can tell a command made exactly
// one.
struct PanelUi : RecordingUi {
    int panelRereads = 0;
    void FilePanelChanged() override { ++panelRereads; }
};

// Bytes that differ from block to block, so that lost or shifted data shows. The term i * 7 alone
// repeats every 256 bytes; i / 251 breaks that up: byte 0 is 0, but byte 256 is 1792 + 1, which is
// 1 in a char.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(FileAttributesTest, MapsModeNameAndKind) {
    TempDir dir;
    const std::string plain = dir.File("plain.mp3");
    const std::string locked = dir.File("locked.mp3");
    const std::string hidden = dir.File(".hidden.mp3");
    WriteFileBytes(plain, "x");
    WriteFileBytes(locked, "x");
    WriteFileBytes(hidden, "x");
    // Root may still write this file; it must read as read-only all the same.
    ::chmod(locked.c_str(), 0444);
    const std::string missing = dir.File("missing.mp3");
    const std::string folder = dir.path().string();

    struct Case {
        std::string path;
        std::uint16_t attributes;
        bool expected;
    };
    // The answer is yes only if the file has all the bits asked for: the locked file is read-only
    // but not hidden, so asking for both gives false, and asking for none gives true. A missing
    // file is expected to say yes even to three bits at once, as a word with all bits set would.
    const Case cases[] = {
        {plain, 0, true},
        {plain, kAttributeReadOnly, false},
        {plain, kAttributeHidden, false},
        {plain, kAttributeArchive, false},
        {locked, kAttributeReadOnly, true},
        {locked, kAttributeReadOnly | kAttributeHidden, false},
        {hidden, kAttributeHidden, true},
        {folder, kAttributeDirectory, true},
        {plain, kAttributeDirectory, false},
        {missing, kAttributeReadOnly | kAttributeSystem | kAttributeArchive, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileHasAttributes(c.path, c.attributes), c.expected)
            << c.path << " attributes " << c.attributes;
}

struct FileCopyTest : ::testing::Test {
    TempDir dir;
    Workspace ws;
    PanelUi ui;
    // Relative names such as "in" and "out" resolve against this directory, not against the
    // directory the test process runs in.
    FileCopyTest() { ws.currentDirectory = dir.path().string(); }
};

TEST_F(FileCopyTest, CopiesEveryByteWhateverTheBufferBoundary) {
    // No data, exactly one full buffer, and three full buffers with a rest of 5 bytes: the places
    // where a read loop could stop too early or write too much.
    for (std::size_t size : {std::size_t{0}, kCopyBufferSize, 3 * kCopyBufferSize + 5}) {
        WriteFileBytes(dir.File("in"), Pattern(size));
        WriteFileBytes(dir.File("out"), std::string(100000, 'o'));  // replaced, not overlaid
        EXPECT_TRUE(CopyWholeFile(ws, ui, "in", "out"));
        EXPECT_EQ(ReadFileBytes(dir.File("out")), Pattern(size)) << size;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FileCopyTest, ReportsSourceAndDestinationFailures) {
    // A source that cannot be opened throws, while a bad destination further down gives false and
    // a message. Callers have to handle both ways of failing.
    try {
        CopyWholeFile(ws, ui, dir.File("missing.mp3"), "out");
        ADD_FAILURE() << "no error";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing.mp3"));
    }

    WriteFileBytes(dir.File("song.mp3"), "bytes");
    WriteFileBytes(dir.File("locked.mp3"), "old");
    ::chmod(dir.File("locked.mp3").c_str(), 0444);
    EXPECT_FALSE(CopyWholeFile(ws, ui, "song.mp3", "nowhere/song.mp3"));
    EXPECT_FALSE(CopyWholeFile(ws, ui, "song.mp3", "locked.mp3"));
    // The source itself under another spelling. The message shows the resolved path without the
    // "./", and the song must keep its bytes: opening it for writing as its own target would have
    // emptied it before the first read.
    EXPECT_FALSE(CopyWholeFile(ws, ui, "song.mp3", "./song.mp3"));
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{
                                     "ERROR CREATING DESTINATION: " + dir.File("nowhere/song.mp3"),
                                     "ERROR CREATING DESTINATION: " + dir.File("locked.mp3"),
                                     "ERROR CREATING DESTINATION: " + dir.File("song.mp3")}));
    EXPECT_EQ(ReadFileBytes(dir.File("locked.mp3")), "old");
    EXPECT_EQ(ReadFileBytes(dir.File("song.mp3")), "bytes");
}

TEST_F(FileCopyTest, CopyDbFilesHereCopiesSelectedExistingFilesUnderTheirWholeName) {
    fs::create_directory(dir.File("music"));
    fs::create_directory(dir.File("backup"));
    const std::string song = dir.File("music/Artist - Song.mp3");
    const std::string inTarget = dir.File("backup/already.mp3");
    WriteFileBytes(song, Pattern(10000));
    WriteFileBytes(dir.File("music/unselected.mp3"), "u");
    WriteFileBytes(inTarget, "mine");
    auto add = [&](const std::string& path, bool selected) {
        RowCells cells;
        cells[kPath] = path;
        PutRow(ws, ui, ws.table.LastRow(), cells, true, selected, false, false);
    };
    add(song, true);
    add(dir.File("music/missing.mp3"), true);
    add(dir.File("music/unselected.mp3"), false);
    add(inTarget, true);  // its target is the file itself

    // Of four rows one is copied. The unselected row, the missing file and the file already in the
    // target are passed over without a status or a message.
    EXPECT_EQ(CopyFilesOfSelectedRows(ws, ui, dir.File("backup")).copied, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("backup/Artist - Song.mp3")), Pattern(10000));
    EXPECT_FALSE(fs::exists(dir.File("backup/unselected.mp3")));
    EXPECT_EQ(ReadFileBytes(inTarget), "mine");
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Copying Artist - Song.mp3"});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.pendingEventRuns, 1);
    // Back at zero means that each start of the busy state was matched by an end.
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(ui.panelRereads, 1);
    EXPECT_FALSE(ws.commandRunning);

    // Started by an event that a running command let through: nothing happens.
    ws.commandRunning = true;
    // The earlier copy has to go first, or its presence would hide whether the second call copied
    // anything.
    fs::remove(dir.File("backup/Artist - Song.mp3"));
    EXPECT_EQ(CopyFilesOfSelectedRows(ws, ui, dir.File("backup")).copied, 0);
    EXPECT_FALSE(fs::exists(dir.File("backup/Artist - Song.mp3")));
}

// A link planted in the target directory is replaced, never written through; only regular
// sources are copied; an old target stays whole until the new copy is.
TEST_F(FileCopyTest, CopiesNeverWriteThroughLinksNorCopySpecialFilesNorCutTargetsShort) {
    fs::create_directory(dir.File("music"));
    fs::create_directory(dir.File("backup"));
    const std::string precious = dir.File("precious.txt");
    WriteFileBytes(precious, "precious");
    WriteFileBytes(dir.File("music/song.mp3"), Pattern(50000));
    WriteFileBytes(dir.File("music/kept.mp3"), Pattern(70000));
    WriteFileBytes(dir.File("backup/kept.mp3"), "the old copy");
    // The link's target is relative to the directory that holds the link, so from backup it leads
    // to precious.txt one level up. Writing through it would overwrite that file.
    fs::create_symlink("../precious.txt", dir.File("backup/song.mp3"));
    // Reading /dev/zero never reaches an end, and opening a FIFO for reading normally waits for a
    // writer. The kind of file must therefore be known before any copying starts, or this test
    // would hang.
    fs::create_symlink("/dev/zero", dir.File("music/zero.mp3"));
    ASSERT_EQ(::mkfifo(dir.File("music/fifo.mp3").c_str(), 0644), 0);
    auto add = [&](const std::string& name) {
        RowCells cells;
        cells[kPath] = dir.File("music/" + name);
        PutRow(ws, ui, ws.table.LastRow(), cells, true, true, false, false);
    };
    for (const char* name : {"song.mp3", "zero.mp3", "fifo.mp3"}) add(name);

    EXPECT_EQ(CopyFilesOfSelectedRows(ws, ui, dir.File("backup")).copied, 1);
    EXPECT_EQ(ReadFileBytes(precious), "precious");
    EXPECT_FALSE(fs::is_symlink(dir.File("backup/song.mp3")));
    EXPECT_EQ(ReadFileBytes(dir.File("backup/song.mp3")), Pattern(50000));
    EXPECT_FALSE(fs::exists(dir.File("backup/zero.mp3")));
    EXPECT_FALSE(fs::exists(dir.File("backup/fifo.mp3")));
    EXPECT_EQ(ui.statuses,
              (std::vector<std::string>{"Copying song.mp3", "Skipped zero.mp3: not a regular file",
                                        "Skipped fifo.mp3: not a regular file"}));
    // For rows a special file is skipped with a status; asked for directly, it is an error, and so
    // is a directory.
    for (const char* source : {"music/zero.mp3", "music/fifo.mp3", "music"})
        EXPECT_THROW(CopyWholeFile(ws, ui, source, "backup/x.mp3"), CommandError) << source;

    // The disk fills (or the process is killed) midway: the old target stays as it was.
    for (const bool killed : {false, true}) {
        // The limit applies to a whole process, and passing it can end that process, so the copy
        // runs in a child. The source has 70000 bytes and the limit is 30000, so writing fails
        // partway through.
        const testing::ChildEnd end = testing::RunInChild(
            [&] {
                RecordingUi childUi;
                // The exit code is turned round: 0 stands for a copy that reported its failure, 1
                // for one that claimed success.
                return CopyWholeFile(ws, childUi, "music/kept.mp3", "backup/kept.mp3") ? 1 : 0;
            },
            {.fileSizeLimit = 30000, .killAtLimit = killed});
        // Without the kill the child must live on and exit with 0; with it, the child must have
        // died of SIGXFSZ, which leaves it no chance to tidy up.
        EXPECT_EQ(killed ? end.signal : end.exitCode, killed ? SIGXFSZ : 0);
        EXPECT_EQ(ReadFileBytes(dir.File("backup/kept.mp3")), "the old copy");
    }
}

// Records what it is asked to trash; refuses the paths listed.
struct FakeTrash : FileTrash {
    std::vector<std::string> trashed;
    std::vector<std::string> refuse;
    bool MoveToTrash(const std::string& path) override {
        for (const auto& r : refuse)
            if (r == path) return false;
        // Only the path is noted. The file stays on disk, and nothing checks that it exists.
        trashed.push_back(path);
        return true;
    }
};

// Starts with three files, none selected, and the focus on a.mp3. The focus alone must not get a
// file deleted: with b.mp3 selected, only b.mp3 may reach the trash.
struct FileDeleteTest : ::testing::Test {
    TempDir dir;
    Workspace ws;
    PanelUi ui;
    FakeTrash trash;
    FileListSelection list;
    FileDeleteTest() {
        list.directory = dir.path().string();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            WriteFileBytes(dir.File(name), name);
            list.entries.push_back({name, false});
        }
        list.focused = 0;
    }
};

TEST_F(FileDeleteTest, OneSelectedFileGoesAtOnce) {
    list.entries[1].selected = true;
    EXPECT_EQ(DeleteSelectedListFiles(ws, ui, list, trash), 1);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(trash.trashed, std::vector<std::string>{dir.File("b.mp3")});
    EXPECT_EQ(ui.panelRereads, 1);

    trash.refuse = {dir.File("c.mp3")};
    list.entries[1].selected = false;
    list.entries[2].selected = true;
    EXPECT_EQ(DeleteSelectedListFiles(ws, ui, list, trash), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Error! " + dir.File("c.mp3") + " not deleted!"});
    // The panel is reread after a refusal as well, even though no file went away.
    EXPECT_EQ(ui.panelRereads, 2);
}

TEST_F(FileDeleteTest, SeveralFilesAreDeletedOnlyAfterYes) {
    list.entries[0].selected = true;
    list.entries[2].selected = true;
    ui.yesNoAnswers = {false};
    EXPECT_EQ(DeleteSelectedListFiles(ws, ui, list, trash), 0);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "Are you sure you want to delete 2 file(s)?");
    EXPECT_EQ(ui.questions[0].where, std::nullopt);  // centred
    EXPECT_TRUE(trash.trashed.empty());

    // A file gone meanwhile and a refusal both count.
    list.entries[1].selected = true;
    fs::remove(dir.File("a.mp3"));
    // Of the three files a.mp3 is gone, b.mp3 is refused and c.mp3 is trashed, so the result is 1
    // and a single message counts 2 failures. The fake would accept a missing path, so the absence
    // of a.mp3 from its list shows that the command itself looks for the file first.
    trash.refuse = {dir.File("b.mp3")};
    ui.yesNoAnswers = {true};
    EXPECT_EQ(DeleteSelectedListFiles(ws, ui, list, trash), 1);
    EXPECT_EQ(ui.questions.back().text, "Are you sure you want to delete 3 file(s)?");
    EXPECT_EQ(trash.trashed, std::vector<std::string>{dir.File("c.mp3")});
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Error! 2 files not deleted!"});
    EXPECT_EQ(ui.panelRereads, 2);
}

TEST(DesktopTrashTest, MovesFilesIntoTheHomeTrashWithInfoFiles) {
    TempDir dir;
    // Neither data nor Trash exists yet; the first move has to create them with their files and
    // info directories.
    DesktopTrash trash(dir.File("data/Trash"));
    const std::string first = dir.File("My Song.mp3");
    WriteFileBytes(first, "one");
    ASSERT_TRUE(trash.MoveToTrash(first));
    fs::create_directory(dir.File("sub"));
    const std::string second = dir.File("sub/My Song.mp3");
    WriteFileBytes(second, "two");
    // Both songs have the same name, so the second is stored with " (2)" before its extension, and
    // its info file takes the changed name as well. The Path entry still gives the place the file
    // came from.
    ASSERT_TRUE(trash.MoveToTrash(second));

    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(ReadFileBytes(dir.File("data/Trash/files/My Song.mp3")), "one");
    EXPECT_EQ(ReadFileBytes(dir.File("data/Trash/files/My Song (2).mp3")), "two");
    const std::string info = ReadFileBytes(dir.File("data/Trash/info/My Song (2).mp3.trashinfo"));
    // The info file holds the path percent-encoded, a space as %20, while the slashes stay as they
    // are. The comparison relies on the temporary directory's own path having nothing to encode.
    std::string escaped = dir.File("sub/My%20Song.mp3");
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + escaped + "\nDeletionDate=")) << info;
    // With the fixed text and the path taken off, exactly 19 characters remain for the date, so
    // nothing can follow it unnoticed.
    EXPECT_EQ(info.size(), std::string("[Trash Info]\nPath=\nDeletionDate=\n").size() +
                               escaped.size() + std::string("YYYY-MM-DDThh:mm:ss").size());

    EXPECT_FALSE(trash.MoveToTrash(dir.File("missing.mp3")));
    EXPECT_FALSE(trash.MoveToTrash(dir.File("sub")));  // directories stay
    EXPECT_TRUE(fs::exists(dir.File("sub")));
}

// Sets or clears an environment variable for one test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the text getenv points to may change or vanish with the next
        // setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, and perhaps while the test still needs the
    // new value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Not copied, so the text must outlive this object; the string literals passed here do.
    const char* name_;
    // Empty if the variable was not set at all, which differs from being set to an empty text: the
    // first is unset again, the second set again.
    std::optional<std::string> old_;
};

TEST(DesktopTrashTest, HomeTrashComesFromTheEnvironmentAndIsMadeWhenMissing) {
    struct Case {
        const char* dataHome;  // nullptr: unset
        bool insideTempDir;    // whether dataHome names a directory in the temp dir
        const char* trash;     // where the file must end, relative to the temp dir
    };
    const Case cases[] = {
        {"data", true, "data/Trash"},
        {nullptr, false, "home/.local/share/Trash"},
        {"", false, "home/.local/share/Trash"},
        {"data", false, "home/.local/share/Trash"},  // a relative path is no data home
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.File("home"));  // no .local/share in it
        fs::create_directory(dir.File("work"));
        const std::string dataHome = c.dataHome == nullptr ? std::string()
                                     : c.insideTempDir     ? dir.File(c.dataHome)
                                                           : std::string(c.dataHome);
        // Declared after dir, so both variables are restored before the directory they point into
        // is removed.
        ScopedEnv home("HOME", dir.File("home").c_str());
        ScopedEnv data("XDG_DATA_HOME", c.dataHome == nullptr ? nullptr : dataHome.c_str());
        const fs::path workingDirectory = fs::current_path();
        // If the relative "data" were taken as a data home, it would appear in the working
        // directory. An empty directory of the test's own makes that visible in the last check of
        // the loop.
        fs::current_path(dir.File("work"));
        const std::string song = dir.File("song.mp3");
        WriteFileBytes(song, "tune");
        const bool moved = DesktopTrash().MoveToTrash(song);
        // Must come before the assertions: a failed ASSERT_TRUE leaves the test, and the process
        // would remain in a directory that is about to be deleted.
        fs::current_path(workingDirectory);

        SCOPED_TRACE(c.trash);
        ASSERT_TRUE(moved);
        EXPECT_EQ(ReadFileBytes(dir.File(std::string(c.trash) + "/files/song.mp3")), "tune");
        EXPECT_TRUE(fs::exists(dir.File(std::string(c.trash) + "/info/song.mp3.trashinfo")));
        EXPECT_TRUE(fs::is_empty(dir.File("work")));
    }
}

TEST(DesktopTrashTest, FileOnAnotherFileSystemGoesToThatVolumesOwnTrash) {
    TempDir dir;
    struct stat home {
    }, shm{};
    // A plain rename cannot cross file systems, and that is the case wanted here, so the two
    // device numbers have to differ.
    if (::stat(dir.path().c_str(), &home) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        home.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm writable on a file system of its own";
    // The process id keeps test runs going on at the same time from using the same file.
    const std::string song = "/dev/shm/trackfold-trash-test-" + std::to_string(::getpid()) + ".mp3";
    WriteFileBytes(song, "tune");
    const std::string volumeTrash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    // The trash on /dev/shm may already hold the user's own files. If it was there before, only
    // the two files of this test are removed at the end; the whole directory goes only if the test
    // brought it about.
    const bool hadTrash = fs::exists(volumeTrash);
    ASSERT_TRUE(DesktopTrash(dir.File("data/Trash")).MoveToTrash(song));
    const std::string trashed = volumeTrash + "/files/" + FileNamePart(song);
    EXPECT_EQ(ReadFileBytes(trashed), "tune");
    // The home trash must not even be created when the file goes elsewhere.
    EXPECT_FALSE(fs::exists(dir.File("data/Trash")));
    fs::remove(trashed);
    fs::remove(volumeTrash + "/info/" + FileNamePart(song) + ".trashinfo");
    if (!hadTrash) fs::remove_all(volumeTrash);
}

struct RecordingLauncher : ShellLauncher {
    std::vector<ShellOpenRequest> requests;
    bool Open(const ShellOpenRequest& request) override {
        requests.push_back(request);
        return true;
    }
};

TEST(ShellOpenTest, PassesTheTextsWhole) {
    RecordingLauncher launcher;
    // Long enough that a cut at 255 or 256 characters would show.
    const std::string parameters(300, 'p');
    ShellOpenFile(launcher, "/music/a b.mp3", parameters, "/music", 1);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0], (ShellOpenRequest{"/music/a b.mp3", parameters, "/music", 1}));
}

TEST(ShellOpenTest, TheDesktopOpenerGetsThePathAsOneArgumentWithoutAShell) {
    TempDir dir;
    const std::string opener = dir.File("opener");
    const std::string record = dir.File("record");
    // Writes its arguments, one per line, and its working directory.
    WriteFileBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + record +
                               ".tmp'\npwd >> '" + record + ".tmp'\nmv '" + record + ".tmp' '" +
                               record + "'\n");
    ::chmod(opener.c_str(), 0755);
    fs::create_directory(dir.File("work"));

    XdgOpenLauncher launcher(opener);
    // The name starts with a dash and is full of shell characters. It must arrive as one argument
    // with "./" in front, so that the opener cannot take it for an option, and the parameters text
    // must not arrive at all.
    ASSERT_TRUE(launcher.Open({"-x; rm -rf $HOME 'a b'.mp3", "ignored", dir.File("work"), 1}));
    // Open does not wait for the program to finish, so the test looks for the record every 10 ms,
    // 500 times at most, or about 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFileBytes(record), "./-x; rm -rf $HOME 'a b'.mp3\n" + dir.File("work") + "\n");

    // A program that cannot be started must be reported to the caller, not lost in the launched
    // process.
    EXPECT_FALSE(XdgOpenLauncher(dir.File("no-such-program")).Open({"/a.mp3", "", "", 1}));
}

}  // namespace
}  // namespace trackfold
