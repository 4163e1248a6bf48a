// What a tag write leaves when the disk fills up, the process is killed, another writer of the
// same song is at work, or another program changes the song meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/copyrewrite.h"
#include "base/replacementfile.h"
#include "childprocess.h"
#include "clirun.h"
#include "failuretext.h"
#include "formatfiles.h"
#include "formats/id3v1.h"
#include "formats/songtagwrite.h"
#include "formats/tagwrite.h"
#include "id3v2bytes.h"
#include "tempdir.h"

extern char** environ;

namespace trackfold {
namespace {

using testing::FailureText;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// An MPEG file as the tag rules see it: an ID3v2 tag with a picture, a memo, audio bytes that
// begin with byte 255, an ID3v1 tag.
std::string Mp3Bytes() {
    using testing::Id3Text;
    const std::string v2 = testing::Id3v2TagBytes(
        {3,
         {{"APIC", std::string("\0image/jpeg\0\x03\0", 14) + std::string(6000, '\xAB')},
          testing::TextFrame("TPE1", Id3Text::Latin1, "Old artist"),
          testing::TextFrame("TIT2", Id3Text::Latin1, "Old title")}});
    const auto v1 = RenderId3v1Tag("Old title", "Old artist", "", "Rock", "", "1999", 3);
    return v2 + "A memo line\r\n" + "\xFF\xFB\x90\x64" + std::string(20000, '\x55') +
           std::string(v1.begin(), v1.end());
}

void MakeSong(const std::string& path, const std::string& ext) {
    if (ext == ".mp3")
        WriteFileBytes(path, Mp3Bytes());
    else
        ASSERT_TRUE(testing::MakeFormatFile(path, ext, {{"artist", "Old artist"}}, 0.5));
}

std::size_t EntriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

void RemoveLeftovers(const std::filesystem::path& dir, const std::string& keep) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().string() != keep) std::filesystem::remove(entry.path());
}

class FullDiskTest : public ::testing::TestWithParam<const char*> {};

// A limit on the file size stands for a full disk or a quota: from no room for the copy at all
// to room for the copy but not for the grown tag, every try fails, says so, and leaves the song
// as it was.
TEST_P(FullDiskTest, EveryFailedWriteLeavesTheSongByteIdentical) {
    const std::string ext = GetParam();
    TempDir dir;
    const std::string path = dir.File("song" + ext);
    MakeSong(path, ext);
    const std::string before = ReadFileBytes(path);
    const std::string settings = dir.File("none.ini");
    // Larger than any padding an encoder leaves: the tag must grow.
    const std::string comment(40000, 'c');
    auto write = [&] {
        return testing::RunCliCapturing(
            {"--settings", settings, "tag", "write", path, "--comment", comment});
    };

    ASSERT_EQ(write().status, 0);
    const std::size_t grown = ReadFileBytes(path).size();
    ASSERT_GT(grown, before.size());

    std::vector<std::size_t> limits = {0, before.size() / 2, before.size() - 1};
    for (int step = 0; step < 12; ++step)
        limits.push_back(before.size() + (grown - before.size()) * step / 12);
    for (const std::size_t limit : limits) {
        SCOPED_TRACE(limit);
        WriteFileBytes(path, before);
        const testing::ChildEnd end = testing::RunInChild(
            [&] {
                const testing::CliRun run = write();
                const bool told = run.err.find("Not written: " + path + ": ") != std::string::npos;
                return run.status == 1 && told ? 0 : 1;
            },
            {.fileSizeLimit = limit});
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest,
                         ::testing::Values(".mp3", ".flac", ".ogg", ".opus", ".m4a", ".wav",
                                           ".aiff"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A kill at any write of the copy (SIGXFSZ at that size, which ends the process as a kill does)
// leaves the old file or the whole new one: ID3v1, ID3v2 and the memo never come from two writes.
TEST(Mp3TagKillTest, AKillAtAnyWriteLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    const std::string before = Mp3Bytes();
    const TagFields texts{"New title", std::string(300, 'a'), "Album", "Comment", "2001", "Pop"};
    Settings settings;
    WriteFileBytes(path, before);
    ASSERT_TRUE(WriteFileTags(path, texts, 5, settings));
    const std::string after = ReadFileBytes(path);
    ASSERT_NE(after, before);

    int killed = 0;
    for (std::size_t limit = 0; limit <= after.size() + 1; limit += after.size() / 37) {
        SCOPED_TRACE(limit);
        WriteFileBytes(path, before);
        const testing::ChildEnd end =
            testing::RunInChild([&] { return WriteFileTags(path, texts, 5, settings) ? 0 : 1; },
                                {.fileSizeLimit = limit, .killAtLimit = true});
        if (end.signal == SIGXFSZ) ++killed;
        const std::string now = ReadFileBytes(path);
        EXPECT_TRUE(now == before || now == after);
        EXPECT_EQ(now == after, end.exitCode == 0);
        RemoveLeftovers(dir.path(), path);
    }
    EXPECT_GT(killed, 30);
}

// Two writers of different fields of one song, as two programs: both fields land, every time.
TEST(TagWriteTurnsTest, TwoWritesOfOneSongBothLand) {
    TempDir dir;
    const std::string settings = dir.File("none.ini");
    const std::string mp3 = dir.File("song.mp3");
    const std::string flac = dir.File("song.flac");
    ASSERT_TRUE(testing::MakeFormatFile(flac, ".flac"));
    const std::string flacBytes = ReadFileBytes(flac);
    auto start = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {TRACKFOLD_CLI_PATH, "--settings", settings};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        return pid;
    };
    auto exitCode = [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const std::string& path = round % 2 ? flac : mp3;
        WriteFileBytes(path, round % 2 ? flacBytes : Mp3Bytes());
        const pid_t artist =
            start({"tag", "write", path, "--artist", "Artist " + std::to_string(round)});
        const pid_t album =
            start({"tag", "write", path, "--album", "Album " + std::to_string(round)});
        EXPECT_EQ(exitCode(artist), 0);
        EXPECT_EQ(exitCode(album), 0);
        const testing::CliRun shown =
            testing::RunCliCapturing({"--settings", settings, "tag", "show", path});
        EXPECT_NE(shown.out.find("artist: Artist " + std::to_string(round) + "\n"),
                  std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("album: Album " + std::to_string(round) + "\n"), std::string::npos)
            << shown.out;
    }
}

// Another program that changes, replaces or removes the song while its copy is being edited
// keeps what it did: the copy is dropped.
TEST(TagWriteTurnsTest, ASongChangedMeanwhileIsLeftAsTheOtherProgramMadeIt) {
    TempDir dir;
    const std::string path = dir.File("song.flac");
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        std::optional<std::string> left;
    } cases[] = {
        {"appended to", [&] { std::ofstream(path, std::ios::app) << "more"; },
         "old"
         "more"},
        {"replaced",
         [&] {
             WriteFileBytes(dir.File("other"), "other");
             std::filesystem::rename(dir.File("other"), path);
         },
         "other"},
        {"removed", [&] { std::filesystem::remove(path); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, "old");
        const Result<void> rewritten = RewriteThroughCopy(path, [&](int fd) -> Result<void> {
            c.meanwhile();
            if (::pwrite(fd, "new", 3, 0) == 3) return {};
            return WriteFailure(errno);
        });
        ASSERT_FALSE(rewritten);
        EXPECT_EQ(rewritten.failure().text, kChangedMeanwhile);
        EXPECT_EQ(NotWrittenMessage(path, rewritten.failure().text),
                  "Not written: " + path + " changed while it was being written");
        if (c.left) {
            EXPECT_EQ(ReadFileBytes(path), *c.left);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_EQ(EntriesIn(dir.path()), c.left ? 1u : 0u);
    }
}

// A WAV or AIFF file cut short claims samples it does not hold: it is refused, untouched.
TEST(TruncatedContainerTest, IsRefusedAndLeftAlone) {
    TempDir dir;
    for (const auto& [ext, name] : {std::pair{".wav", "WAV"}, std::pair{".aiff", "AIFF"}}) {
        SCOPED_TRACE(ext);
        const std::string path = dir.File(std::string("cut") + ext);
        ASSERT_TRUE(testing::MakeFormatFile(path, ext));
        std::string bytes = ReadFileBytes(path);
        bytes.resize(bytes.size() - 5000);
        WriteFileBytes(path, bytes);
        SongTag tag;
        tag.fields.Artist = "New";
        EXPECT_EQ(FailureText(WriteSongTag(path, tag)),
                  std::string("the file holds no ") + name + " content");
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
}

}  // namespace
}  // namespace trackfold
