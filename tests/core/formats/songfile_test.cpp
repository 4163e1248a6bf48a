// Which file names are song files, and of which format.

#include "formats/songfile.h"

#include <gtest/gtest.h>

namespace trackfold {
namespace {

// The letters' case is mixed in the table to show that it does not matter, and several extensions
// lead to one format.
TEST(SongFileTest, TellsTheFormatByExtensionWithoutRegardToCase) {
    struct Case {
        const char* path;
        std::optional<SongFormat> format;
    };
    // The last three have no dot, a dot in the directory alone, and a second extension, of which
    // the final one counts.
    for (const Case& c : {
             Case{"/m/a.mp3", SongFormat::Mpeg},
             Case{"/m/a.MP1", SongFormat::Mpeg},
             Case{"/m/a.FLAC", SongFormat::Flac},
             Case{"/m/a.ogg", SongFormat::OggVorbis},
             Case{"/m/a.Oga", SongFormat::OggVorbis},
             Case{"/m/a.opus", SongFormat::Opus},
             Case{"/m/a.m4a", SongFormat::Mp4},
             Case{"/m/a.MP4", SongFormat::Mp4},
             Case{"/m/a.aac", SongFormat::Aac},
             Case{"/m/a.wav", SongFormat::Wav},
             Case{"/m/a.aif", SongFormat::Aiff},
             Case{"/m/a.AIFF", SongFormat::Aiff},
             Case{"/m/a.mpg", std::nullopt},
             Case{"/m/a.wma", std::nullopt},
             Case{"/m/flac", std::nullopt},
             Case{"/m.flac/a", std::nullopt},
             Case{"/m/a.flac.txt", std::nullopt},
         }) {
        EXPECT_EQ(SongFormatOf(c.path), c.format) << c.path;
        // The two functions must agree: a path is a song file exactly when it has a format.
        EXPECT_EQ(IsSongFile(c.path), c.format.has_value()) << c.path;
    }
}

}  // namespace
}  // namespace trackfold
