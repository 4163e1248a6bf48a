// Adding and refreshing song files of the formats beside MPEG, made by ffmpeg at test time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "collect/addfile.h"
#include "collect/refresh.h"
#include "database/timecell.h"
#include "formatfiles.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::MakeFormatFile;
using testing::RecordingUi;
using testing::TagTexts;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

// The title mixes Latin and Cyrillic letters, which neither Windows-1252 nor Windows-1251 can hold
// together, so it survives only as Unicode. The full date is there to be cut: 1997-09-22 must
// reach the year cell as 1997.
const TagTexts kTags = {{"artist", "Björk Guðmundsdóttir"},
                        {"title", "Jóga – Жёлтый"},
                        {"album", "Homogenic"},
                        {"date", "1997-09-22"},
                        {"genre", "Trip-Hop"},
                        {"comment", "Übersetzt"},
                        {"track", "3"}};

struct FormatCase {
    const char* ext;
    // Whether the file carries kTags. Without them its name, "Some Artist - Some Song", has to
    // supply the artist and the title.
    bool tagged;
    // One frame of the format, the most the length may be off what a full decode plays: none
    // where the format counts its samples.
    int toleranceMs;
    // What a full decode of the tone's second plays: an ADTS stream cannot state the encoder's
    // priming frame, so it is played too.
    int lengthMs = 1000;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.ext << (c.tagged ? " tagged" : " untagged");
}

// Every file is made once for the whole suite.
class SongFormatAddTest : public ::testing::TestWithParam<FormatCase> {
  protected:
    static void SetUpTestSuite() { files = new TempDir; }
    static void TearDownTestSuite() {
        delete files;
        files = nullptr;
    }
    static std::string Fixture(const FormatCase& c) {
        // The path depends on extension and tag state, so no two cases share a file. A tagged file
        // is called just "tagged", which keeps its name from supplying the artist and title
        // expected from the tag.
        const std::string path =
            files->File(std::string(c.tagged ? "tagged" : "Some Artist - Some Song") + c.ext);
        if (!std::filesystem::exists(path))
            MakeFormatFile(path, c.ext, c.tagged ? kTags : TagTexts{});
        return path;
    }

    void SetUp() override { decoder.Load(); }
    std::string Cell(Column column, int row = 1) const {
        return std::string(ws.table.Cell(row, column));
    }

    static TempDir* files;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

TempDir* SongFormatAddTest::files = nullptr;

TEST_P(SongFormatAddTest, RowHoldsTheTagTheLengthAndTheFlags) {
    const FormatCase& c = GetParam();
    const std::string path = Fixture(c);
    ASSERT_TRUE(AddFile(ws, ui, decoder, path));

    if (c.tagged) {
        EXPECT_EQ(Cell(kArtist), "Björk Guðmundsdóttir");
        EXPECT_EQ(Cell(kSongname), "Jóga – Жёлтый");
        EXPECT_EQ(Cell(kAlbum), "Homogenic");
        EXPECT_EQ(Cell(kYear), "1997");
        EXPECT_EQ(Cell(kMusicStyle), "Trip-Hop");
        EXPECT_EQ(Cell(kComment), "Übersetzt");
        // Compared whole, so a stray bit fails the test as well as a missing one.
        EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasTag);
    } else {
        EXPECT_EQ(Cell(kArtist), "Some Artist");
        EXPECT_EQ(Cell(kSongname), "Some Song");
        EXPECT_EQ(Cell(kAlbum), "");
        EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected);
    }
    EXPECT_EQ(Cell(kPath), path);
    ASSERT_EQ(Cell(kTime).size(), 4u);
    // An unreadable cell counts as 0 ms, which is at least 1000 off and so outside even the widest
    // tolerance, 47.
    EXPECT_NEAR(TimeCellMilliseconds(Cell(kTime)).value_or(0), c.lengthMs, c.toleranceMs);
    EXPECT_TRUE(ui.statuses.empty());

    // A refresh finds the same tag bit; a file that lost its tag loses the bit.
    ws.table.SetFlag(1, kPresent);
    RefreshRow(ws, 1);
    EXPECT_EQ(ws.table.HasFlag(1, kHasTag), c.tagged);
    EXPECT_FALSE(ws.table.HasFlag(1, kHasMemo));
}

// The .aac case expects 1045 ms give or take 24, so 1021 to 1069 pass; the FLAC, WAV and AIFF
// cases allow no error at all.
INSTANTIATE_TEST_SUITE_P(
    Formats, SongFormatAddTest,
    ::testing::Values(FormatCase{".flac", true, 0}, FormatCase{".flac", false, 0},
                      FormatCase{".ogg", true, 47}, FormatCase{".ogg", false, 47},
                      FormatCase{".opus", true, 20}, FormatCase{".opus", false, 20},
                      FormatCase{".m4a", true, 24}, FormatCase{".m4a", false, 24},
                      FormatCase{".aac", false, 24, 1045}, FormatCase{".wav", true, 0},
                      FormatCase{".wav", false, 0}, FormatCase{".aiff", true, 0},
                      FormatCase{".aiff", false, 0}));

// Unlike the suite above, each test has a directory of its own and makes just the files it needs.
// Taking names from file names is switched off, so a song name seen in a row comes from the tag.
class SongFormatEdgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        decoder.Load();
        ws.settings.addTakesNamesFromFileName = false;
    }
    std::string Cell(Column column, int row = 1) const {
        return std::string(ws.table.Cell(row, column));
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

// Wrong content does not keep a file out: AddFile still returns true and the row gets its present
// and selected bits, but the time cell stays empty and one status names the format that was looked
// for.
TEST_F(SongFormatEdgeTest, ContentThatIsNotTheExtensionsFormatHasNoLengthAndIsReported) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* status;
    };
    const std::string mp3 = testing::SongBytes({.frames = 40});
    for (const Case& c : {
             Case{"mp3.flac", mp3, "No FLAC content in mp3.flac"},
             Case{"text.ogg", "just some text\n", "No Ogg Vorbis content in text.ogg"},
             Case{"empty.opus", "", "No Opus content in empty.opus"},
             Case{"mp3.m4a", mp3, "No MP4 content in mp3.m4a"},
             Case{"text.aac", std::string(5000, 'x'), "No AAC content in text.aac"},
             Case{"mp3.wav", mp3, "No WAV content in mp3.wav"},
             Case{"empty.aif", "", "No AIFF content in empty.aif"},
         }) {
        // A new Workspace puts the next file in row 1 again, and the new ui drops the earlier
        // status. This also brings back the default settings, so the change made in SetUp does not
        // reach these cases.
        ws = Workspace{};
        ui = RecordingUi{};
        WriteFileBytes(dir.File(c.name), c.bytes);
        ASSERT_TRUE(AddFile(ws, ui, decoder, dir.File(c.name))) << c.name;
        EXPECT_EQ(Cell(kTime), "") << c.name;
        EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected) << c.name;
        EXPECT_EQ(ui.statuses, std::vector<std::string>{c.status});
    }
}

TEST_F(SongFormatEdgeTest, TheBitRateFilterTakesTheStatedRateAndPassesLosslessFiles) {
    ws.settings.addRequires128kbps = true;
    ws.settings.addReadsBitRate = true;
    struct Case {
        const char* ext;
        bool added;
    };
    for (const Case& c :
         {Case{".ogg", true}, Case{".opus", false}, Case{".flac", true}, Case{".wav", true}}) {
        const std::string path = dir.File(std::string("rate") + c.ext);
        ASSERT_TRUE(MakeFormatFile(path, c.ext));
        // The result is the filter's verdict: false means the file was kept out, which of these
        // four happens to the .opus file alone.
        EXPECT_EQ(AddFile(ws, ui, decoder, path), c.added) << c.ext;
    }
}

TEST_F(SongFormatEdgeTest, RestrictToId3CutsUnicodeTextsOnCharacterBoundaries) {
    const std::string path = dir.File("long.flac");
    // 29 ASCII letters, a two-byte letter and one more: 31 characters in 32 bytes. ID3v1 holds
    // 30 characters (one byte each in Windows-1252), so the cut falls after the "é", never in it.
    const std::string title = std::string(29, 'a') + "é" + "b";
    ASSERT_TRUE(MakeFormatFile(path, ".flac", {{"title", title}}));
    ws.settings.editBoxesFitId3v1 = true;
    ASSERT_TRUE(AddFile(ws, ui, decoder, path));
    EXPECT_EQ(Cell(kSongname), std::string(29, 'a') + "é");

    ws.settings.editBoxesFitId3v1 = false;
    // Adding the same path again makes a second row instead of changing the first, and with the
    // limit off that row has the title in full, all 32 bytes.
    ASSERT_TRUE(AddFile(ws, ui, decoder, path));
    EXPECT_EQ(Cell(kSongname, 2), title);
}

}  // namespace
}  // namespace trackfold
