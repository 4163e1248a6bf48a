#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "formatfiles.h"
#include "mpegstream_fixture.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct ProbeRun {
    int status;
    std::string out;
};

// Runs the real program from `dir`, so that relative names resolve against it.
ProbeRun Probe(const TempDir& dir, const std::string& args) {
    const std::string out = dir.File("out.txt");
    // Paths are wrapped in single quotes, so they must not contain one; args goes in raw and has
    // to quote its own names.
    const std::string command = "cd '" + dir.path().string() +
                                "' && '" TRACKFOLD_CLI_PATH "' probe " + args + " > '" + out +
                                "' 2>/dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileBytes(out)};
}

TEST(ProbeCommand, PrintsLengthAndBitrateOrTheDecoderError) {
    TempDir dir;
    testing::StreamWriter w({MpegVersion::Mpeg1, 3, 44100, false});
    w.Frames(128, 383);  // 383 × 1152 samples at 44.1 kHz: 10004 ms
    WriteFileBytes(dir.File("song.mp3"), w.Bytes());
    WriteFileBytes(dir.File("text.mp3"), "not audio at all");

    const ProbeRun good = Probe(dir, "song.mp3 '" + dir.File("song.mp3") + "'");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "song.mp3\t10004\t128000\n" + dir.File("song.mp3") + "\t10004\t128000\n");

    // A failing file turns the status to 1 but does not stop the files after it.
    const ProbeRun mixed = Probe(dir, "text.mp3 song.mp3 missing.mp3");
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.out,
              "text.mp3\terror\tInput stream error\n"
              "song.mp3\t10004\t128000\n"
              "missing.mp3\terror\tFile not found: " +
                  dir.File("missing.mp3") + "\n");

    EXPECT_EQ(Probe(dir, "").status, 2);
}

// An Ogg stream whose last page states an absurd sample count has no length to print; an MP4
// whose audio TagLib states no sample rate for has its media header's.
TEST(ProbeCommand, LengthThatCannotBeKnownIsLeftBlank) {
    TempDir dir;
    ASSERT_TRUE(testing::MakeFormatFile(dir.File("damaged.ogg"), ".ogg"));
    std::string bytes = ReadFileBytes(dir.File("damaged.ogg"));
    const auto last = bytes.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    bytes.replace(last + 6, 8, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x3F", 8));
    WriteFileBytes(dir.File("damaged.ogg"), bytes);
    ASSERT_TRUE(testing::MakeMp4File(dir.File("alac.m4a"), "alac"));

    const ProbeRun run = Probe(dir, "damaged.ogg alac.m4a");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "damaged.ogg\t\t128000");
    EXPECT_NE(run.out.find("alac.m4a\t1000\t"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace trackfold
