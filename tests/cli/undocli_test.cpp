/*
 * Checks that undo puts back the database as it was before the last change, together with the file
 * names a rename changed. A command that changes the database leaves the previous one beside it
 * with "~" added to its name, and a rename leaves a journal there too. The tests take the
 * database's bytes after a step and compare them with the kept or restored file later, so each
 * snapshot must be read before the next command runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clirun.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;
using testing::ReadFileBytes;
using testing::RunCliCapturing;
using testing::SongRecipe;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

// Starts each test with two tagged songs, music/One.mp3 and music/Two.mp3, and no database; the
// first add creates it.
class UndoCliTest : public ::testing::Test {
  protected:
    // The artist is in the tag but not in the file name, so rename has work to do: One.mp3 becomes
    // "Abba - One.mp3".
    void SetUp() override {
        std::filesystem::create_directory(dir.File("music"));
        for (const char* name : {"One", "Two"}) {
            SongRecipe song;
            song.tagged = true;
            song.tagArtist = "Abba";
            song.tagSongname = name;
            WriteSong(dir.File(std::string("music/") + name + ".mp3"), song);
        }
    }
    CliRun Run(std::vector<std::string> args) {
        std::vector<std::string> all = {"--settings", dir.File("TRKFOLD.INI"), "--db", Db()};
        all.insert(all.end(), args.begin(), args.end());
        return RunCliCapturing(all);
    }
    std::string Db() const { return dir.File("db.qtb"); }
    // Takes a name relative to the temporary directory, so "db.qtb~" means the kept database.
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

    TempDir dir;
};

TEST_F(UndoCliTest, UndoPutsTheDatabaseBackAndRenamesTheFilesBack) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string added = ReadFileBytes(Db());

    ASSERT_EQ(Run({"rename"}).out, "renamed 2, skipped 0\n");
    ASSERT_TRUE(Exists("music/Abba - One.mp3"));
    // The database before the rename is the old file itself, not a copy of it.
    EXPECT_EQ(ReadFileBytes(Db() + "~"), added);
    EXPECT_TRUE(Exists("db.qtb~.journal"));

    const CliRun undone = Run({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(undone.out, "restored " + Db() + " from " + Db() + "~, renamed back 2 files\n");
    EXPECT_EQ(ReadFileBytes(Db()), added);
    EXPECT_TRUE(Exists("music/One.mp3"));
    EXPECT_TRUE(Exists("music/Two.mp3"));
    EXPECT_FALSE(Exists("music/Abba - One.mp3"));
    EXPECT_FALSE(Exists("db.qtb~"));
    EXPECT_FALSE(Exists("db.qtb~.journal"));
    EXPECT_FALSE(Exists("db.qtb.journal"));

    // Undo goes back one step. The first one used up the kept database, so the second finds
    // nothing and fails.
    const CliRun again = Run({"undo"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("Nothing to undo"), std::string::npos);
}

// One step is kept, not a history: equalize replaces the database kept by the deletion, so undo
// returns to the state after the deletion, not after the add.
TEST_F(UndoCliTest, EachChangeKeepsTheOneBeforeAndReadingKeepsNothing) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string added = ReadFileBytes(Db());
    ASSERT_EQ(Run({"delete-row", "2"}).status, 0);
    const std::string deleted = ReadFileBytes(Db());
    ASSERT_EQ(Run({"list"}).status, 0);
    ASSERT_EQ(Run({"equalize", "album", "Gold"}).status, 0);
    // A failed command saves nothing, and keeps the "~" it found.
    ASSERT_EQ(Run({"delete-row", "9"}).status, 2);
    EXPECT_EQ(ReadFileBytes(Db() + "~"), deleted);
    EXPECT_FALSE(Exists("db.qtb~.link"));

    ASSERT_EQ(Run({"undo"}).status, 0);
    EXPECT_EQ(ReadFileBytes(Db()), deleted);
    // Without this difference the checks above could not tell which of the two states was kept.
    EXPECT_NE(deleted, added);
}

TEST_F(UndoCliTest, ADatabaseReachedThroughALinkIsKeptAndPutBackWhereItLies) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string added = ReadFileBytes(Db());
    std::filesystem::create_symlink(Db(), dir.File("link.qtb"));
    // The trailing "1" is the row for delete-row, so the undo below is written out instead of
    // using this helper.
    const auto viaLink = [&](const std::string& command) {
        return RunCliCapturing(
            {"--settings", dir.File("TRKFOLD.INI"), "--db", dir.File("link.qtb"), command, "1"});
    };
    ASSERT_EQ(viaLink("delete-row").status, 0);
    // The kept file is named after the database the link points to, not after the link.
    EXPECT_EQ(ReadFileBytes(Db() + "~"), added);
    EXPECT_EQ(RunCliCapturing(
                  {"--settings", dir.File("TRKFOLD.INI"), "--db", dir.File("link.qtb"), "undo"})
                  .status,
              0);
    // A save that renamed a new file onto the link's path would have turned the link into a plain
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.qtb")));
    EXPECT_EQ(ReadFileBytes(Db()), added);
}

// Undo is all or nothing. Two.mp3 is free, yet it is not renamed back either, because One.mp3 is
// taken.
TEST_F(UndoCliTest, ANameTakenMeanwhileChangesNothing) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    ASSERT_EQ(Run({"rename"}).status, 0);
    const std::string renamed = ReadFileBytes(Db());
    WriteFileBytes(dir.File("music/One.mp3"), "a new song");

    const CliRun undone = Run({"undo"});
    EXPECT_EQ(undone.status, 1);
    EXPECT_NE(undone.err.find("Not undone: " + dir.File("music/One.mp3") + " exists"),
              std::string::npos)
        << undone.err;
    EXPECT_EQ(ReadFileBytes(Db()), renamed);
    EXPECT_TRUE(Exists("music/Abba - One.mp3"));
    EXPECT_TRUE(Exists("music/Abba - Two.mp3"));
    EXPECT_FALSE(Exists("music/Two.mp3"));
    EXPECT_EQ(ReadFileBytes(dir.File("music/One.mp3")), "a new song");
    // The kept database must survive the refusal, since a later undo would restore from it.
    EXPECT_TRUE(Exists("db.qtb~"));
}

}  // namespace
}  // namespace trackfold
