/*
 * Runs the play command on generated songs and checks its status, its output and the start of its
 * error text. Each case is a run of its own, and the TRACKFOLD_AUDIO variable names the output
 * module for it, so the variable has to be set before RunCli is called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"
#include "mpegstream_fixture.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

TEST(PlayCommand, ReportsModesAndFailures) {
    TempDir dir;
    auto song = [&](const std::string& name, int frames) {
        testing::StreamWriter writer(testing::FrameFormat{});
        writer.Frames(128, frames);
        testing::WriteFileBytes(dir.File(name), writer.Bytes());
        return dir.File(name);
    };
    // At the length given for 400 frames below, ten frames last about a quarter of a second.
    const std::string shortSong = song("short.mp3", 10);
    const std::string longSong = song("long.mp3", 400);  // ten seconds, cut short below
    const std::string otherShortSong = song("other.mp3", 10);
    // The file exists but holds no audio frame, so it passes the check for missing files and fails
    // only when it is to be played.
    testing::WriteFileBytes(dir.File("bad.mp3"), std::string(4000, 'x'));
    const std::string badSong = dir.File("bad.mp3");

    struct Case {
        const char* module;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errStart;
    };
    // "playing" is printed for each file that starts, "stopped" once at the end. With two long
    // songs and a limit of 0.1 seconds the second never starts, so "playing" comes once.
    const Case cases[] = {
        {"dummy", {"play", shortSong}, 0, "playing\nstopped\n", ""},
        {"dummy", {"play", longSong, "--seconds", "0.1"}, 0, "playing\nstopped\n", ""},
        {"dummy",
         {"play", dir.File("missing.mp3")},
         1,
         "",
         "File not found: " + dir.File("missing.mp3")},
        // Several files play one after another; the time limit is the whole run's.
        {"dummy", {"play", shortSong, otherShortSong}, 0, "playing\nplaying\nstopped\n", ""},
        {"dummy", {"play", longSong, longSong, "--seconds", "0.1"}, 0, "playing\nstopped\n", ""},
        // A file that cannot be played is passed over, also when it was to follow without a gap.
        {"dummy",
         {"play", shortSong, badSong, otherShortSong},
         1,
         "playing\nplaying\nstopped\n",
         "Cannot play bad.mp3: Input stream error\n"},
        {"dummy", {"play", badSong}, 1, "", "Cannot play bad.mp3: Input stream error\n"},
        // Every file is there before anything plays.
        {"dummy",
         {"play", shortSong, dir.File("missing.mp3")},
         1,
         "",
         "File not found: " + dir.File("missing.mp3")},
        {"no-such-module", {"play", shortSong}, 1, "", "Output device failure\n"},
        {"dummy", {"play"}, 2, "", "trackfold-cli: "},
        {"dummy", {"play", shortSong, "--seconds", "soon"}, 2, "", "trackfold-cli: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The last argument lets the value replace the one set by the case before.
        setenv("TRACKFOLD_AUDIO", c.module, 1);
        std::vector<std::string> args = {"--settings", dir.File("TRKFOLD.INI")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli(args, out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        // Only the beginning is compared, so an empty errStart accepts any error text. A text
        // shorter than errStart is a plain mismatch.
        EXPECT_EQ(err.str().substr(0, c.errStart.size()), c.errStart);
    }
    // The environment belongs to the whole process, so later tests get this module whatever the
    // last case used.
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
}

}  // namespace
}  // namespace trackfold
