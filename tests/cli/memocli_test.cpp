/*
 * Runs the memo subcommands on a small made-up song and compares the file bytes after each step. A
 * memo is plain text in front of the audio with every line ended by CR LF, so removing it must
 * give back exactly the bytes of Song(). The other tests separate refusals, which end with 1 and
 * leave the file as it was, from mistakes in the arguments, which end with 2.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"
#include "clirun.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;

using namespace std::string_literals;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

CliRun Cli(const std::vector<std::string>& args) {
    return testing::RunCliCapturing(args);
}

// 4 + 600 bytes of audio and a closing block of 3 + 125 = 128 bytes, the size of an ID3v1 tag. The
// audio starts at byte 0, so there is no memo at first.
std::string Song() {
    std::string bytes = "\xFF\xFB\x90\x64"s + std::string(600, '\x55') + "TAG";
    bytes += std::string(125, 'x');
    return bytes;
}

TEST(MemoCli, WriteShowDetectRemoveRoundTrip) {
    TempDir dir;
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, Song());

    EXPECT_EQ(Cli({"memo", "detect", song}).out, "no\n");
    const CliRun written = Cli({"memo", "write", song, "--text", "First line\nSecond line"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadFileBytes(song), "First line\r\nSecond line\r\n" + Song());
    EXPECT_EQ(Cli({"memo", "detect", song}).out, "yes\n");
    const CliRun shown = Cli({"memo", "show", song});
    EXPECT_EQ(shown.status, 0);
    // Shown with bare line feeds, although the file holds CR LF; extract below keeps the CR LF.
    EXPECT_EQ(shown.out, "First line\nSecond line\n");

    const std::string text = dir.File("memo.txt");
    // Mixes both line ends and leaves the last line open; all three come out with CR LF. The new
    // memo replaces the earlier one and is not put in front of it.
    WriteFileBytes(text, "dos line\r\nunix line\nlast");
    EXPECT_EQ(Cli({"memo", "write", song, "--from", text}).status, 0);
    EXPECT_EQ(ReadFileBytes(song), "dos line\r\nunix line\r\nlast\r\n" + Song());

    const std::string extracted = dir.File("out.txt");
    EXPECT_EQ(Cli({"memo", "extract", song, extracted}).status, 0);
    EXPECT_EQ(ReadFileBytes(extracted), "dos line\r\nunix line\r\nlast\r\n");

    EXPECT_EQ(Cli({"memo", "remove", song}).status, 0);
    EXPECT_EQ(ReadFileBytes(song), Song());
    EXPECT_EQ(Cli({"memo", "remove", song}).status, 0);  // nothing left to remove

    EXPECT_EQ(Cli({"memo", "write", song, "--text", "gone soon"}).status, 0);
    EXPECT_EQ(Cli({"memo", "write", song, "--text", ""}).status, 0);  // no lines: no memo
    EXPECT_EQ(ReadFileBytes(song), Song());
}

TEST(MemoCli, RefusalsExitWithStatusOne) {
    TempDir dir;
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, Song());
    const std::string noAudio = dir.File("text.mp3");
    WriteFileBytes(noAudio, std::string(400, 't'));

    const CliRun refused = Cli({"memo", "write", song, "--text", "one\ntwo\nabcdef\xFFg"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("found on line: 3and column: 7."), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes(song), Song());

    const CliRun withoutAudio = Cli({"memo", "write", noAudio, "--text", "memo"});
    EXPECT_EQ(withoutAudio.status, 1);
    EXPECT_EQ(withoutAudio.err, "No audio data found in " + noAudio + "!\n");
    EXPECT_EQ(ReadFileBytes(noAudio), std::string(400, 't'));

    // The refused write above left the song without a memo, so there is nothing to extract.
    EXPECT_EQ(Cli({"memo", "extract", song, dir.File("none.txt")}).status, 1);
    EXPECT_EQ(Cli({"memo", "show", dir.File("missing.mp3")}).status, 1);
    EXPECT_EQ(Cli({"memo", "write", dir.File("missing.mp3"), "--text", "x"}).status, 1);
}

TEST(MemoCli, MistakesAreUsageErrors) {
    // The mistakes are found before the file is looked at, so no file is needed.
    const std::vector<std::vector<std::string>> mistakes = {
        {"memo"},
        {"memo", "show"},
        {"memo", "frobnicate", "song.mp3"},
        {"memo", "write", "song.mp3"},
        {"memo", "write", "song.mp3", "--html", "x"},
        {"memo", "extract", "song.mp3"},
        {"memo", "detect", "a.mp3", "b.mp3"},
    };
    // None of the named files is created. Were the file looked up first, the status would be 1, as
    // for missing.mp3 above.
    for (const auto& args : mistakes) EXPECT_EQ(Cli(args).status, 2) << args.size();
}

}  // namespace
}  // namespace trackfold
