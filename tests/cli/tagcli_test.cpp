#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "childprocess.h"
#include "cliapp.h"
#include "clirun.h"
#include "database/databasefile.h"
#include "id3v2bytes.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;

using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

CliRun Cli(const std::vector<std::string>& args) {
    return testing::RunCliCapturing(args);
}

std::string Field(std::string text, std::size_t width) {
    text.resize(width, '\0');
    return text;
}

class TagCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tagged = dir.File("tagged.mp3");
        untagged = dir.File("untagged.mp3");
        const std::string tag = "TAG" + Field("Xyz", 30) + Field("Abc", 30) + Field("Album", 30) +
                                "1999" + Field("Note", 30) + '\x0D';
        WriteFileBytes(tagged, std::string(300, '\xFF') + tag);
        WriteFileBytes(untagged, std::string(300, '\xFF'));
    }

    TempDir dir;
    std::string tagged;
    std::string untagged;
};

TEST_F(TagCliTest, ShowAndDetect) {
    CliRun shown = Cli({"tag", "show", tagged});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out,
              "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n");

    CliRun missing = Cli({"tag", "show", untagged});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_THAT(missing.err, HasSubstr("No id3 tag!\n"));

    EXPECT_EQ(Cli({"tag", "detect", tagged}).out, "yes\n");
    CliRun no = Cli({"tag", "detect", untagged});
    EXPECT_EQ(no.status, 0);
    EXPECT_EQ(no.out, "no\n");
}

TEST_F(TagCliTest, WriteThenRemove) {
    CliRun written =
        Cli({"tag", "write", untagged, "--artist", "Abc", "--genre", "Acapella", "--year", "2001"});
    EXPECT_EQ(written.status, 0);
    // An ID3v2 tag comes with the ID3v1 tag (tagWriteAddsId3v2 is on by default).
    const std::string bytes = ReadFileBytes(untagged);
    ASSERT_GT(bytes.size(), 428u);
    EXPECT_EQ(bytes.substr(0, 3), "ID3");
    EXPECT_EQ(bytes.substr(bytes.size() - 428, 300), std::string(300, '\xFF'));
    EXPECT_EQ(Cli({"tag", "show", untagged}).out,
              "songname: \nartist: Abc\nalbum: \ncomment: \nyear: 2001\ngenre: Acapella\n");

    EXPECT_EQ(Cli({"tag", "remove", untagged}).status, 0);
    EXPECT_EQ(Cli({"tag", "remove", "--all", untagged}).status, 0);
    EXPECT_EQ(ReadFileBytes(untagged), std::string(300, '\xFF'));
}

// Each run starts from the tagged file with ID3v1.1 track 7; only the fields given change.
TEST_F(TagCliTest, WriteChangesOnlyTheGivenFieldsAndKeepsTheTrack) {
    const std::string seven = dir.File("seven.mp3");
    std::string tag = "TAG" + Field("Xyz", 30) + Field("Abc", 30) + Field("Album", 30) + "1999" +
                      Field("Note", 28) + '\0' + '\x07' + '\x0D';
    const struct {
        std::vector<std::string> options;
        const char* shown;
    } cases[] = {
        {{"--artist", "New"},
         "songname: Xyz\nartist: New\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n"
         "track: 7\n"},
        {{"--songname", "", "--genre", "Rock"},
         "songname: \nartist: Abc\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Rock\n"
         "track: 7\n"},
        {{"--track", "9", "--comment", "Caf\xc3\xa9"},
         "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Caf\xc3\xa9\nyear: 1999\ngenre: Pop\n"
         "track: 9\n"},
        {{"--track", "0"},
         "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n"},
        // A genre of the list in any letter case is written as the list spells it.
        {{"--genre", "hard rock", "--year", ""},
         "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Note\nyear: \ngenre: Hard Rock\n"
         "track: 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        WriteFileBytes(seven, std::string(300, '\xFF') + tag);
        std::vector<std::string> args = {"tag", "write", seven};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Cli(args).status, 0);
        EXPECT_EQ(Cli({"tag", "show", seven}).out, c.shown);
    }

    CliRun missing = Cli({"tag", "write", dir.File("none.mp3"), "--artist", "A"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.mp3")));
    EXPECT_EQ(Cli({"tag", "write", seven, "--track", "256"}).status, 2);

    // Values no tag can hold are mistakes of the command line, and the file stays as it was.
    const std::string before = ReadFileBytes(seven);
    const struct {
        std::vector<std::string> options;
        const char* told;
    } refused[] = {
        {{"--genre", "Rokc"}, "unknown genre 'Rokc' (did you mean 'Rock'?)"},
        {{"--genre", "Synthwave"}, "unknown genre 'Synthwave'; 'trackfold-cli genres' lists them"},
        {{"--year", "19x9"}, "--year takes digits only, not '19x9'"},
        {{"--year", "-1999"}, "--year takes digits only"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.told);
        std::vector<std::string> args = {"tag", "write", seven};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(r.told));
        EXPECT_EQ(ReadFileBytes(seven), before);
    }
}

TEST_F(TagCliTest, EachTagOnItsOwnAndMerged) {
    using testing::Id3Text;
    const std::string both = dir.File("both.mp3");
    const std::string v2 = testing::Id3v2TagBytes(
        {3,
         {testing::TextFrame("TIT2", Id3Text::Utf16Bom, "Longer title from ID3v2"),
          testing::TextFrame("TRCK", Id3Text::Latin1, "3")}});
    WriteFileBytes(both, v2 + ReadFileBytes(tagged));

    EXPECT_EQ(Cli({"tag", "show", both}).out,
              "songname: Longer title from ID3v2\nartist: Abc\nalbum: Album\ncomment: Note\n"
              "year: 1999\ngenre: Pop\ntrack: 3\n");
    EXPECT_EQ(Cli({"--set", " Edit/PreferID3v2=0", "tag", "show", both}).out,
              "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n"
              "track: 3\n");
    EXPECT_EQ(Cli({"tag", "show", "--v1", both}).out,
              "songname: Xyz\nartist: Abc\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n");
    EXPECT_EQ(Cli({"tag", "show", both, "--v2"}).out,
              "songname: Longer title from ID3v2\nartist: \nalbum: \ncomment: \nyear: \ngenre: \n"
              "track: 3\n");
    EXPECT_EQ(Cli({"tag", "show", "--v2", tagged}).status, 1);

    // A write brings the ID3v2 tag in step; removal takes ID3v1 unless told otherwise.
    EXPECT_EQ(Cli({"tag", "write", both, "--artist", "Both"}).status, 0);
    // Each tag keeps its own other fields: the ID3v1 title is not the ID3v2 one cut to 30
    // characters, and the ID3v2 tag takes no comment or album from the ID3v1 tag.
    EXPECT_EQ(Cli({"tag", "show", "--v1", both}).out,
              "songname: Xyz\nartist: Both\nalbum: Album\ncomment: Note\nyear: 1999\ngenre: Pop\n"
              "track: 3\n");
    EXPECT_EQ(Cli({"tag", "show", "--v2", both}).out,
              "songname: Longer title from ID3v2\nartist: Both\nalbum: \ncomment: \nyear: \n"
              "genre: \ntrack: 3\n");
    EXPECT_EQ(Cli({"tag", "remove", both}).status, 0);
    EXPECT_EQ(Cli({"tag", "show", "--v1", both}).status, 1);
    EXPECT_EQ(Cli({"tag", "show", "--v2", both}).status, 0);
    EXPECT_EQ(Cli({"tag", "detect", both}).out, "yes\n");
    EXPECT_EQ(Cli({"tag", "write", both, "--album", "X"}).status, 0);
    EXPECT_EQ(Cli({"tag", "remove", "--all", both}).status, 0);
    EXPECT_EQ(ReadFileBytes(both), std::string(300, '\xFF'));
    EXPECT_EQ(Cli({"tag", "show", "--v1", "--v2", both}).status, 2);
}

TEST(GenresCli, ListsAndPickList) {
    CliRun genres = Cli({"genres"});
    EXPECT_EQ(genres.status, 0);
    EXPECT_THAT(genres.out, ::testing::StartsWith("0\tBlues\n1\tClassic Rock\n"));
    EXPECT_THAT(genres.out, ::testing::EndsWith("\n124\tEuro-House\n125\tDance Hall\n"));
    EXPECT_EQ(std::count(genres.out.begin(), genres.out.end(), '\n'), 126);

    CliRun pick = Cli({"genres", "--pick-list"});
    EXPECT_EQ(pick.status, 0);
    EXPECT_THAT(pick.out, ::testing::StartsWith("Acapella\nAcid\nAcid Jazz\n"));
    EXPECT_THAT(pick.out, ::testing::EndsWith("\nTrip-Hop\nVocal\n\n"));
    EXPECT_EQ(std::count(pick.out.begin(), pick.out.end(), '\n'), 127);
}

TEST(NamesCli, PrintsTheExtractedNames) {
    CliRun names = Cli({"names", "/music/[07] Abc - Xyz.mp3"});
    EXPECT_EQ(names.status, 0);
    EXPECT_EQ(names.out, "artist: Abc\nsongname: Xyz\n");
}

TEST(TagCliUsage, MistakesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"tag"},
        {"tag", "frobnicate", "/x.mp3"},
        {"tag", "show"},
        {"tag", "show", "/a.mp3", "/b.mp3"},
        {"tag", "write", "/x.mp3", "--artist"},
        {"tag", "write", "/x.mp3", "--artists", "A"},
        {"genres", "--pick"},
        {"names"},
        {"rename", "--all"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Cli(args).status, 2);
    }
}

TEST(RenameCli, RenamesSelectedRowsAndSavesTheNewPaths) {
    TempDir dir;
    const std::string db = dir.File("songs.qtb");
    {
        Workspace ws;
        testing::RecordingUi ui;
        WriteFileBytes(dir.File("one.mp3"), "1");
        WriteFileBytes(dir.File("two.mp3"), "2");
        SongRow one;
        one.cells = {"Abc", "Xyz", "", "", "", "", "", dir.File("one.mp3"), ""};
        one.flag = kSelected;
        ws.table.SetRow(1, one);
        SongRow other;
        other.cells = {"Def", "Uvw", "", "", "", "", "", dir.File("two.mp3"), ""};
        ws.table.Append(other);
        ASSERT_TRUE(SaveDatabase(ws, ui, db));
    }
    CliRun renamed = Cli({"--db", db, "--settings", dir.File("none.ini"), "rename", "--selected"});
    EXPECT_EQ(renamed.status, 0);
    EXPECT_THAT(renamed.err, HasSubstr("Abc - Xyz.mp3\n"));
    EXPECT_EQ(renamed.out, "renamed 1, skipped 0\n");
    EXPECT_EQ(ReadFileBytes(dir.File("Abc - Xyz.mp3")), "1");
    EXPECT_EQ(ReadFileBytes(dir.File("two.mp3")), "2");

    Workspace reloaded;
    testing::RecordingUi ui;
    ASSERT_TRUE(LoadDatabase(reloaded, ui, db, true));
    std::vector<std::string> paths;
    for (int row = 1; row <= reloaded.table.LastRow(); ++row)
        paths.emplace_back(reloaded.table.Cell(row, kPath));
    EXPECT_THAT(paths,
                ::testing::UnorderedElementsAre(dir.File("Abc - Xyz.mp3"), dir.File("two.mp3")));
}

// Files passed over are named without -v: a name that is taken, a row that is no regular file.
TEST(RenameCli, TellsWhatItPassedOver) {
    TempDir dir;
    const std::string db = dir.File("songs.qtb");
    WriteFileBytes(dir.File("one.mp3"), "1");
    WriteFileBytes(dir.File("Abc - Xyz.mp3"), "taken");
    ASSERT_EQ(::mkfifo(dir.File("fifo.mp3").c_str(), 0644), 0);
    WriteFileBytes(dir.File("cp1252.mp3"), "3");
    {
        Workspace ws;
        testing::RecordingUi ui;
        SongRow row;
        row.cells = {"Abc", "Xyz", "", "", "", "", "", dir.File("one.mp3"), ""};
        ws.table.SetRow(1, row);
        row.cells = {"Def", "Uvw", "", "", "", "", "", dir.File("fifo.mp3"), ""};
        ws.table.Append(row);
        row.cells = {"Zo\xeb", "Caf\xe9\n", "", "", "", "", "", dir.File("cp1252.mp3"), ""};
        ws.table.Append(row);
        ASSERT_TRUE(SaveDatabase(ws, ui, db));
    }
    CliRun run = Cli({"--db", db, "--settings", dir.File("none.ini"), "--sort", "none", "rename"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "renamed 1, skipped 2\n");
    EXPECT_THAT(run.err, HasSubstr("Skipped " + dir.File("one.mp3") + ": Abc - Xyz.mp3 exists\n"));
    EXPECT_THAT(run.err, HasSubstr("Skipped " + dir.File("fifo.mp3") + ": not a regular file\n"));
    EXPECT_EQ(ReadFileBytes(dir.File("Zo\xc3\xab - Caf\xc3\xa9.mp3")), "3");
    EXPECT_EQ(ReadFileBytes(dir.File("one.mp3")), "1");
    EXPECT_EQ(ReadFileBytes(dir.File("Abc - Xyz.mp3")), "taken");
}

// A rename whose database cannot be saved afterwards renames nothing: a database that cannot be
// written is found before, a journal that cannot be written stops the renames before the first,
// and a save that fails all the same (a full disk) undoes the renames.
TEST(RenameCli, NothingIsRenamedWhenTheDatabaseCannotBeSaved) {
    // The file size limit that lets the journal of both renames be written, and no more.
    constexpr rlim_t kJournalOnly = 0;
    struct Case {
        const char* what;
        mode_t fileMode;
        mode_t directoryMode;
        std::optional<rlim_t> fileSizeLimit;
        std::string reason;
        bool journalRefused = false;
    };
    const Case cases[] = {
        {"read-only database", 0444, 0755, std::nullopt, "the file is read-only"},
        {"read-only directory", 0644, 0555, std::nullopt, std::strerror(EACCES)},
        {"full disk at the journal", 0644, 0777, 10, std::strerror(EFBIG), true},
        {"full disk at the save", 0644, 0777, kJournalOnly, std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        std::filesystem::create_directory(dir.File("music"));
        ASSERT_EQ(::chmod(dir.File("music").c_str(), 0777), 0);
        std::filesystem::create_directory(dir.File("db"));
        const std::string db = dir.File("db/songs.qtb");
        const std::string renames[][2] = {{"music/one.mp3", "music/Abc - Xyz.mp3"},
                                          {"music/two.mp3", "music/Def - Uvw.mp3"}};
        {
            Workspace ws;
            testing::RecordingUi ui;
            WriteFileBytes(dir.File("music/one.mp3"), "1");
            WriteFileBytes(dir.File("music/two.mp3"), "2");
            SongRow one;
            one.cells = {"Abc", "Xyz", "", "", "", "", "", dir.File(renames[0][0]), ""};
            ws.table.SetRow(1, one);
            SongRow other;
            other.cells = {"Def", "Uvw", "", "", "", "", "", dir.File(renames[1][0]), ""};
            ws.table.Append(other);
            ASSERT_TRUE(SaveDatabase(ws, ui, db));
        }
        ASSERT_EQ(::chmod(db.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(dir.File("db").c_str(), c.directoryMode), 0);
        const std::string saved = ReadFileBytes(db);
        std::optional<rlim_t> limit = c.fileSizeLimit;
        if (limit == kJournalOnly) {
            // Each entry: the old and new Path cells and the old and new files, each ended by 0.
            rlim_t journal = 0;
            for (const auto& [from, to] : renames) journal += 2 * (dir.File(from).size() + 1) +
                                                              2 * (dir.File(to).size() + 1);
            ASSERT_LT(journal, saved.size());
            limit = journal;
        }
        const std::string told = c.journalRefused ? "Cannot write " + db + ".journal: " + c.reason
                                                  : "Cannot save '" + db + "': " + c.reason;

        const testing::ChildEnd end = testing::RunInChild(
            [&] {
                const CliRun run = Cli({"--db", db, "--settings", dir.File("none.ini"), "rename"});
                return run.status == 1 && run.err.find(told) != std::string::npos ? 0 : 1;
            },
            {.fileSizeLimit = limit, .unprivileged = true});
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(dir.File("music/one.mp3")), "1");
        EXPECT_EQ(ReadFileBytes(dir.File("music/two.mp3")), "2");
        EXPECT_FALSE(std::filesystem::exists(dir.File("music/Abc - Xyz.mp3")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("music/Def - Uvw.mp3")));
        EXPECT_EQ(ReadFileBytes(db), saved);
    }
}

// A full disk at a tag write is an error, not a success with a cut tag.
TEST_F(TagCliTest, AFailedTagWriteExitsWithOne) {
    const std::string before = ReadFileBytes(untagged);
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
            const CliRun run = Cli({"tag", "write", untagged, "--artist", "Abc"});
            const bool told = run.err.find("Not written: " + untagged + ": ") != std::string::npos;
            return run.status == 1 && told ? 0 : 1;
        },
        {.fileSizeLimit = before.size() + 20});
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(untagged), before);
    EXPECT_EQ(Cli({"tag", "detect", untagged}).out, "no\n");
}

// Text ID3v1 cannot hold is kept in an ID3v2 tag made for it, and the command says so.
TEST_F(TagCliTest, TextBeyondWindows1252IsKeptInAnId3v2Tag) {
    const std::string name = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0";
    const CliRun written =
        Cli({"--set", " Edit/WriteID3v2=0", "tag", "write", untagged, "--artist", name});
    EXPECT_EQ(written.status, 0);
    EXPECT_THAT(written.err,
                HasSubstr(untagged + ": ID3v2 tag added for text ID3v1 cannot hold\n"));
    EXPECT_THAT(Cli({"tag", "show", "--v2", untagged}).out, HasSubstr("artist: " + name + "\n"));
    EXPECT_THAT(Cli({"tag", "show", "--v1", untagged}).out, HasSubstr("artist: ?????\n"));
}

// A read-only MP3 is not written, and the command says so.
TEST_F(TagCliTest, ReadOnlyFileIsNotWritten) {
    const std::string before = ReadFileBytes(tagged);
    ::chmod(tagged.c_str(), 0444);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"tag", "write", tagged, "--artist", "New"},
          std::vector<std::string>{"tag", "remove", "--all", tagged}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("Not written: " + tagged + ": the file is read-only\n"));
        EXPECT_EQ(ReadFileBytes(tagged), before);
    }
}

// The installed program, not only the library: exit statuses must reach the shell.
TEST_F(TagCliTest, RealBinaryExitStatus) {
    auto status = [](const std::string& command) {
        int raw = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string cli = TRACKFOLD_CLI_PATH;
    EXPECT_EQ(status(cli + " tag show '" + tagged + "'"), 0);
    EXPECT_EQ(status(cli + " tag show '" + untagged + "'"), 1);
    EXPECT_EQ(status(cli + " tag"), 2);
}

}  // namespace
}  // namespace trackfold
