/*
 * Checks that --dry-run reports what a command would do while every file under the test's
 * directory keeps its bytes. SetUp writes three songs and a playlist, adds two of the songs and
 * leaves one row selected. The first test runs all its cases on that one state, which works only
 * because none of them may alter it, and compares a snapshot from Files() after each. The second
 * makes two rows want the same file name and looks at how a dry run of rename settles it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "clirun.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::RunCliCapturing;
using testing::SongRecipe;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

class DryRunCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.File("music"));
        std::filesystem::create_directories(dir.File("more"));
        Song("music/a.mp3", "Zed", "Alpha");
        Song("music/b.mp3", "Abba", "Omega");
        Song("more/c.mp3", "Cher", "Believe");
        WriteFileBytes(dir.File("more/list.m3u"), "c.mp3\n");
        // Only music is added; the song and playlist under more stay out of the table, so that add
        // and import have a new row to report.
        ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
        // Row 1 (Abba) selected.
        ASSERT_EQ(Run({"select", "same", "artist", "1"}).status, 0);
    }
    void Song(const std::string& name, const std::string& artist, const std::string& songname) {
        SongRecipe song;
        song.tagged = true;
        song.tagArtist = artist;
        song.tagSongname = songname;
        WriteSong(dir.File(name), song);
    }
    CliRun Run(std::vector<std::string> args) {
        std::vector<std::string> all = {"--settings", dir.File("TRKFOLD.INI"), "--db",
                                        dir.File("db.qtb")};
        all.insert(all.end(), args.begin(), args.end());
        return RunCliCapturing(all);
    }
    // Every file under the test's directory, by name, with its bytes.
    std::map<std::string, std::string> Files() const {
        // Keyed by path, so two snapshots compare equal whatever order the directory is read in,
        // and a file that appears, vanishes or changes makes them differ.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadFileBytes(entry.path().string());
        return files;
    }

    TempDir dir;
};

TEST_F(DryRunCliTest, EveryChangingCommandSaysWhatItWouldChangeAndChangesNothing) {
    const std::string a = dir.File("music/a.mp3");
    const std::string b = dir.File("music/b.mp3");
    // Rows are in artist order: 1 is Abba with b.mp3, selected, and 2 is Zed with a.mp3. Commands
    // that work on the selection therefore report one row or file, while rename takes both. Both
    // rows hold the album "Album", so dedupe would drop one of them.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        // A dry run removes nothing, so it needs no --yes.
        {{"new"}, "would remove 2 rows:\nAbba\tOmega"},
        {{"sort", "songname"}, "would reorder the rows\n"},
        {{"select", "all"}, "would change 1 cell:\n2\tflags\t"},
        {{"equalize", "album", "Gold"}, "would change 1 cell:\n1\talbum\tAlbum\tGold\n"},
        {{"clear-field", "album"}, "would change 1 cell:\n1\talbum\tAlbum\t\n"},
        {{"delete-selected"}, "would remove 1 row:\nAbba\tOmega"},
        {{"delete-row", "2"}, "would remove 1 row:\nZed\tAlpha"},
        {{"dedupe", "album", "--columns", "songname"}, "would remove 1 row:\nOmega\n"},
        {{"add", dir.File("more/c.mp3")}, "would add 1 row:\nCher\tBelieve"},
        {{"import", dir.File("more/list.m3u")}, "would add 1 row:\nCher\tBelieve"},
        {{"refresh", "--tags"}, ""},
        {{"prune"}, "would change nothing\n"},
        {{"write-tags"}, "would write 1 file:\n" + b + "\n"},
        {{"remove-tags"}, "would write 1 file:\n" + b + "\n"},
        {{"memos", "save", "--text", "A memo"}, "would write 1 file:\n" + b + "\n"},
        {{"memos", "remove"}, "would write 1 file:\n" + b + "\n"},
        {{"rename"},
         "would rename 2 files:\n" + b + "\t" + dir.File("music/Abba - Omega.mp3") + "\n" + a +
             "\t" + dir.File("music/Zed - Alpha.mp3") + "\n"},
    };
    // Taken once, before the loop: a change made by any case shows at that case, which the trace
    // names.
    const auto before = Files();
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--dry-run");
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.says));
        // No song file, no database, no "~", journal or lock.
        EXPECT_EQ(Files(), before);
    }
    // The dry run of a rename knows the name the one before it would take.
    const CliRun renamed = Run({"rename", "--dry-run"});
    // A rename also alters the path cell of each row it moves, hence two cells, beginning with row
    // 1 and its file b.mp3.
    EXPECT_THAT(renamed.out, HasSubstr("would change 2 cells:\n1\tpath\t" + b));
}

TEST_F(DryRunCliTest, RenamesTheDryRunWouldMakeTakeTheirNames) {
    // Both rows would get the name "Abba - Omega.mp3": only the first one can.
    ASSERT_EQ(Run({"select", "all"}).status, 0);
    // equalize fills the selected rows, which is why all are selected first. Afterwards both rows
    // read Abba and Omega, but their files are still named a.mp3 and b.mp3.
    ASSERT_EQ(Run({"equalize", "artist", "Abba"}).status, 0);
    ASSERT_EQ(Run({"equalize", "songname", "Omega"}).status, 0);
    const CliRun run = Run({"rename", "--dry-run"});
    // No file of the wanted name is on disk yet. The second rename is turned down because the
    // first has already claimed the name within the same dry run.
    EXPECT_THAT(run.out, HasSubstr("would rename 1 file:\n"));
    EXPECT_THAT(run.err, HasSubstr("Abba - Omega.mp3 exists"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("music/a.mp3")));
    // A pattern numbers the second name as the rename itself would, past the first's.
    const CliRun numbered = Run({"rename", "--pattern", "%artist% - %songname%", "--dry-run"});
    // Given a pattern, the clash is solved by a number instead of a refusal, so both files are
    // reported and no error is printed.
    EXPECT_THAT(numbered.out, HasSubstr("would rename 2 files:\n"));
    EXPECT_THAT(numbered.out, HasSubstr("\t" + dir.File("music/Abba - Omega (2).mp3") + "\n"));
    EXPECT_EQ(numbered.err, "");
}

}  // namespace
}  // namespace trackfold
