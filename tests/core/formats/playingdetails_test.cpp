// The track number and cover a sound applet is shown of the playing song, from every format's
// own place for pictures.

#include "formats/playingdetails.h"

#include <gtest/gtest.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <string>

#include "formatfiles.h"
#include "id3v2bytes.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::Id3Frame;
using testing::Id3Text;
using testing::TempDir;

// The literal is split because f is a hex digit: joined, \xE0 and the f of front would be read as
// one escape. The length is 4 + 5 bytes.
const std::string kFront(
    "\xFF\xD8\xFF\xE0"
    "front",
    9);
// Starts with the eight-byte PNG signature, so the two covers differ from their first byte and
// cannot be mistaken for each other.
const std::string kBack(
    "\x89PNG\r\n\x1A\n"
    "back",
    12);

// Follows one recipe through a tag with two pictures and a tag with one, then tries a file without
// a tag and paths that are no file at all.
TEST(PlayingDetails, AnMp3GivesItsFrontCoverBeforeOtherPictures) {
    TempDir dir;
    // Lays out the frame by hand: a zero encoding byte and the zero-ended MIME type make 1 + 7 + 1
    // = 9 bytes, then come the picture type, an empty description's closing zero and the image.
    const auto picture = [](char type, const std::string& bytes) {
        return Id3Frame{"APIC",
                        std::string("\0image/x\0", 9) + type + std::string(1, '\0') + bytes};
    };
    testing::SongRecipe recipe;
    // The other picture comes first in the tag, so a reader that merely takes the first one fails.
    // Type 3 is the front cover in ID3v2.
    recipe.id3v2 = testing::Id3v2TagBytes(
        {3,
         {picture('\x04', kBack), testing::TextFrame("TRCK", Id3Text::Latin1, "3/12"),
          picture('\x03', kFront)}});
    const std::string tagged = testing::WriteSong(dir.File("tagged.mp3"), recipe);
    const auto details = ReadPlayingDetails(tagged);
    ASSERT_TRUE(details);
    // The total behind the slash is dropped: 3/12 gives 3.
    EXPECT_EQ(details->track, 3u);
    EXPECT_EQ(details->cover, kFront);

    // Only another kind of picture: that one.
    recipe.id3v2 = testing::Id3v2TagBytes({3, {picture('\x04', kBack)}});
    EXPECT_EQ(ReadPlayingDetails(testing::WriteSong(dir.File("back.mp3"), recipe))->cover, kBack);

    // A readable song without a tag still gives a result, with track 0 and no cover.
    const auto plain = ReadPlayingDetails(testing::WriteSong(dir.File("plain.mp3")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->track, 0u);
    EXPECT_EQ(plain->cover, "");
    // No value at all means that the path could not be read as a file; a directory counts as such.
    EXPECT_FALSE(ReadPlayingDetails(dir.File("missing.mp3")));
    EXPECT_FALSE(ReadPlayingDetails(dir.path()));
}

// The frame is allocated without an owner because TagLib's addFrame takes it over and deletes it
// with the tag. A frame that is not handed on would leak.
TagLib::ID3v2::AttachedPictureFrame* Id3Picture(const std::string& bytes) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType("image/jpeg");
    frame->setPicture(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())));
    return frame;
}

// FLAC files and the comments of Ogg Vorbis and Opus share this picture type. As with Id3Picture,
// the addPicture that receives it becomes its owner.
TagLib::FLAC::Picture* FlacPicture(const std::string& bytes) {
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType("image/jpeg");
    picture->setData(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())));
    return picture;
}

// Puts `bytes` where each format's taggers put a cover.
void AddCover(const std::string& path, const std::string& ext, const std::string& bytes) {
    const TagLib::ByteVector data(bytes.data(), static_cast<unsigned>(bytes.size()));
    // A format without a branch here would get no picture, and the cover check of the test would
    // then fail.
    if (ext == ".flac") {
        TagLib::FLAC::File file(path.c_str());
        file.addPicture(FlacPicture(bytes));
        ASSERT_TRUE(file.save());
    } else if (ext == ".ogg") {
        TagLib::Vorbis::File file(path.c_str());
        // Ogg has no picture blocks of its own, so the picture goes into the comment.
        file.tag()->addPicture(FlacPicture(bytes));
        ASSERT_TRUE(file.save());
    } else if (ext == ".opus") {
        TagLib::Ogg::Opus::File file(path.c_str());
        file.tag()->addPicture(FlacPicture(bytes));
        ASSERT_TRUE(file.save());
    } else if (ext == ".m4a") {
        TagLib::MP4::File file(path.c_str());
        // MP4 keeps its covers as a list under one item, even when there is one.
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, data));
        file.tag()->setItem("covr", covers);
        ASSERT_TRUE(file.save());
    } else if (ext == ".wav") {
        // ffmpeg's track number went into the RIFF INFO list, which states none TagLib reads.
        TagLib::RIFF::WAV::File file(path.c_str());
        file.ID3v2Tag()->addFrame(Id3Picture(bytes));
        // The same number the test gives the other formats, so that one expectation serves for the
        // six of them.
        file.ID3v2Tag()->setTrack(7);
        ASSERT_TRUE(file.save());
    } else if (ext == ".aiff") {
        TagLib::RIFF::AIFF::File file(path.c_str());
        // The tag of an AIFF file is itself ID3v2, so the frame is added to it directly, while a
        // WAV has to be asked for its ID3v2 tag by name.
        file.tag()->addFrame(Id3Picture(bytes));
        ASSERT_TRUE(file.save());
    }
}

// Adds nothing to the base class; it exists to carry the file extension as the test's parameter.
class PlayingDetailsFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayingDetailsFormats, GiveTheCoverAndTrackTheirTagsHold) {
    TempDir dir;
    const std::string ext = GetParam();
    const std::string plain = dir.File("plain" + ext);
    ASSERT_TRUE(testing::MakeFormatFile(plain, ext));
    // The plain file comes first, to show that a cover found later is the one added and not
    // something the maker put there. Its track is not checked.
    const auto none = ReadPlayingDetails(plain);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->cover, "");

    const std::string covered = dir.File("covered" + ext);
    ASSERT_TRUE(testing::MakeFormatFile(covered, ext, {{"track", "7"}}));
    AddCover(covered, ext, kFront);
    const auto details = ReadPlayingDetails(covered);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->cover, kFront);
    EXPECT_EQ(details->track, 7u);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayingDetailsFormats,
                         ::testing::Values(".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
}  // namespace trackfold
