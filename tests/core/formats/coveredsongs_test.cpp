/*
 * Checks that reading a song file without loading its picture yields the same texts, length and
 * bitrate as a plain TagLib reading of the whole file. For FLAC and Ogg files, OwnReading and
 * TagLibReading fill the same structure from one path and ExpectSameReading compares them. The MP4
 * test opens one file twice through TagLib, once by path and once through the stream of
 * OpenReadStream. The ID3 test compares a reading at an offset in a file with a parse of the same
 * tag bytes in memory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include <filesystem>

#include "base/filedescriptor.h"
#include "coverart.h"
#include "formatfiles.h"
#include "formats/flacreading.h"
#include "formats/id3v2.h"
#include "formats/id3v2tags.h"
#include "formats/oggreading.h"
#include "formats/songtags.h"
#include "formats/taglibfile.h"
#include "id3v2bytes.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

// What TagLib itself reads of a file, as ReadSongFile would take it from TagLib.
SongFileReading TagLibReading(const std::string& path, SongFormat format, bool opus) {
    SongFileReading reading;
    reading.size = std::filesystem::file_size(path);
    if (format == SongFormat::Flac) {
        TagLib::FLAC::File file(path.c_str());
        reading.recognised = file.isValid();
        // An unrecognised file returns here with just its size and the flag, before its tag or
        // audio properties are touched.
        if (!reading.recognised) return reading;
        // A FLAC file may have no Xiph comment at all; the tag then stays empty and tagPresent
        // becomes false.
        if (file.hasXiphComment()) reading.tag = ReadTagTexts(*file.xiphComment());
        reading.tagPresent = reading.tag != SongTag{};
        const auto* audio = file.audioProperties();
        // The length is worked out from the sample count in whole milliseconds, multiplying before
        // dividing so that part seconds survive: 66150 frames at 44100 Hz give 1500.
        reading.lengthMs = static_cast<std::int64_t>(audio->sampleFrames() * 1000 /
                                                     static_cast<unsigned>(audio->sampleRate()));
        // TagLib gives kilobits per second, while the reading holds bits per second.
        reading.bitrate = audio->bitrate() * 1000;
        reading.lossless = true;
        return reading;
    }
    // The class follows the stream inside, not the file's extension, because an .ogg file may hold
    // Opus as well as Vorbis.
    std::unique_ptr<TagLib::Ogg::File> file;
    if (opus)
        file = std::make_unique<TagLib::Ogg::Opus::File>(path.c_str());
    else
        file = std::make_unique<TagLib::Vorbis::File>(path.c_str());
    reading.recognised = file->isValid();
    if (!reading.recognised) return reading;
    reading.tag = ReadTagTexts(*file->tag());
    reading.tagPresent = reading.tag != SongTag{};
    reading.lengthMs = file->audioProperties()->lengthInMilliseconds();
    reading.bitrate = file->audioProperties()->bitrate() * 1000;
    if (!opus) {
        // The nominal bitrate of a Vorbis header is already in bits per second, so it is not
        // multiplied. It replaces the average set above only when the header states one. The cast
        // is valid only for Vorbis, which is why Opus is kept out.
        const int nominal =
            static_cast<TagLib::Vorbis::Properties*>(file->audioProperties())->bitrateNominal();
        if (nominal > 0) reading.bitrate = nominal;
    }
    return reading;
}

// An empty result means that our reader leaves the file to TagLib. The descriptor is declared
// before the stream that reads through it, so it is destroyed after the stream.
std::optional<SongFileReading> OwnReading(const std::string& path, SongFormat format) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto size = std::filesystem::file_size(path);
    const auto stream = OpenReadStream(fd.get(), size, format);
    if (format == SongFormat::Flac) return ReadPicturedFlacFile(*stream, size, true, true);
    return ReadPicturedOggFile(*stream, size, format, true, true);
}

void ExpectSameReading(const SongFileReading& own, const SongFileReading& taglib) {
    EXPECT_TRUE(own.recognised);
    EXPECT_EQ(own.size, taglib.size);
    EXPECT_EQ(own.tag, taglib.tag);
    EXPECT_EQ(own.tagPresent, taglib.tagPresent);
    EXPECT_EQ(own.lengthMs, taglib.lengthMs);
    EXPECT_EQ(own.bitrate, taglib.bitrate);
    EXPECT_EQ(own.lossless, taglib.lossless);
}

TEST(CoveredSongs, OurReadingOfAFileWithAPictureIsTagLibsWithoutThePicture) {
    TempDir dir;
    const testing::TagTexts tags = {{"artist", "Ärtist"},   {"title", "Song"}, {"album", "Album"},
                                    {"date", "2003-05-01"}, {"genre", "Jazz"}, {"comment", "Said"},
                                    {"track", "3/12"}};
    ASSERT_TRUE(testing::MakeFormatFile(dir.File("made.ogg"), ".ogg", tags));
    ASSERT_TRUE(testing::MakeFormatFile(dir.File("made.opus"), ".opus", tags));
    // An Opus stream under the .ogg extension, to check that the reader looks at the stream and
    // not at the name.
    ASSERT_TRUE(testing::MakeFormatFile(dir.File("opus inside.ogg"), ".opus", tags));
    ASSERT_TRUE(testing::MakeFormatFile(dir.File("made.flac"), ".flac", tags));
    for (const char* name : {"lowercase-fields.ogg", "correctness_gain_silent_output.opus",
                             "multiple-vc.flac", "zero-sized-padding.flac"})
        std::filesystem::copy_file(std::string(TRACKFOLD_TEST_DATA) + "/" + name, dir.File(name));

    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const SongFormat format = *SongFormatOf(path);
        // The Opus stream in an .ogg file is recognised by its test name, so TagLibReading opens
        // it with the Opus class whatever SongFormatOf says.
        const bool opus = format == SongFormat::Opus || path.ends_with("opus inside.ogg");
        // A comment without a picture is left to TagLib.
        if (path.find("made") != std::string::npos) {
            EXPECT_FALSE(OwnReading(path, format));
        }
        // The cover goes into the file itself, so both readings below see the same bytes and the
        // same size.
        ASSERT_TRUE(testing::AddCover(path, testing::CoverBytes(100'000)));
        const auto own = OwnReading(path, format);
        ASSERT_TRUE(own);
        ExpectSameReading(*own, TagLibReading(path, format, opus));
    }
}

TEST(CoveredSongs, TagLibReadsAnMp4TagListWithoutItsCover) {
    TempDir dir;
    const std::string path = dir.File("covered.m4a");
    ASSERT_TRUE(testing::MakeFormatFile(path, ".m4a",
                                        {{"artist", "Ärtist"},
                                         {"title", "Song"},
                                         {"album", "A"},
                                         {"date", "1999"},
                                         {"track", "7"},
                                         {"comment", "C"}}));
    ASSERT_TRUE(testing::AddCover(path, testing::CoverBytes(100'000)));
    // A text item behind the cover must still be read.
    {
        // The genre is missing from the tags above, so this item is its only source. The inner
        // scope closes the file before it is opened again below.
        TagLib::MP4::File file(path.c_str());
        file.tag()->setItem("\251gen", TagLib::StringList("Jazz"));
        ASSERT_TRUE(file.save());
    }
    TagLib::MP4::File whole(path.c_str());
    // Makes sure the file does hold a cover; otherwise its absence from the second reading would
    // prove nothing.
    ASSERT_TRUE(whole.tag()->item("covr").isValid());

    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto size = std::filesystem::file_size(path);
    auto opened =
        OpenTagLibFile(OpenReadStream(fd.get(), size, SongFormat::Mp4), SongFormat::Mp4, true);
    ASSERT_TRUE(opened);
    auto* tag = static_cast<TagLib::MP4::Tag*>(OwnTag(*opened, false));
    EXPECT_FALSE(tag->item("covr").isValid());
    EXPECT_EQ(ReadTagTexts(*tag), ReadTagTexts(*whole.tag()));
    // Equal tags alone would also pass if both readings had lost the genre, so its value is
    // checked as well.
    EXPECT_EQ(ReadTagTexts(*tag).fields.Genre, "Jazz");
    EXPECT_EQ(opened->file->audioProperties()->lengthInMilliseconds(),
              whole.audioProperties()->lengthInMilliseconds());
    EXPECT_EQ(opened->file->audioProperties()->bitrate(), whole.audioProperties()->bitrate());
}

// The ID3 chunk of a WAV or AIFF file is read where it lies, its picture stepped over: a chunk
// whose picture runs past the end of the file still gives the texts before it.
TEST(CoveredSongs, AnId3ChunkIsReadInPlaceWithoutItsPicture) {
    TempDir dir;
    testing::Id3v2TagParts parts;
    // The picture lies between the two texts, so the artist is found only if the reader steps over
    // exactly the picture's length. The APIC header has zero bytes in it, so its length of 14 is
    // given: encoding 1, MIME type 10, its end 1, picture type 1, empty description 1.
    parts.frames = {testing::TextFrame("TIT2", testing::Id3Text::Utf8, "Title"),
                    {"APIC", std::string("\0image/jpeg\0\x03\0", 14) + std::string(100'000, 'p')},
                    testing::TextFrame("TPE1", testing::Id3Text::Latin1, "Artist")};
    const std::string tag = testing::Id3v2TagBytes(parts);
    // Bytes in front of the tag and behind it make the reader depend on the offset and length it
    // is given, not on the file's start and end.
    const std::string prefix(100, 'x');
    testing::WriteFileBytes(dir.File("chunk"), prefix + tag + "after");
    FileDescriptor fd(::open(dir.File("chunk").c_str(), O_RDONLY | O_CLOEXEC));
    const TagReadResult read = ReadId3v2TagsAt(fd.get(), prefix.size(), tag.size());
    EXPECT_EQ(read.fields, ParseId3v2Tags(ByteSpan(tag)).fields);
    EXPECT_EQ(read.fields.Songname, "Title");
    EXPECT_EQ(read.fields.Artist, "Artist");
}

}  // namespace
}  // namespace trackfold
