// Writing and removing the tags of the formats beside MPEG through a copy of the file.

#include "formats/songtagwrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include <filesystem>

#include "base/filesplice.h"
#include "failuretext.h"
#include "formatfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::FailureText;
using testing::MakeFormatFile;
using testing::TempDir;

// Reads one value through TagLib, without measuring the audio. A file TagLib cannot open gives a
// text of its own, so it is not mistaken for a missing key, which gives an empty string.
std::string Property(const std::string& path, const char* key) {
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull()) return "(unreadable)";
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto found = properties.find(key);
    return found == properties.end() ? "" : found->second.toString().to8Bit(true);
}

// A cover picture, put in by TagLib where the format keeps pictures apart from its texts.
void AddPicture(const std::string& path, const std::string& ext) {
    const TagLib::ByteVector jpeg("\xFF\xD8\xFF\xE0 not really a picture", 26);
    if (ext == ".flac") {
        TagLib::FLAC::File file(path.c_str());
        auto* picture = new TagLib::FLAC::Picture;
        picture->setMimeType("image/jpeg");
        picture->setData(jpeg);
        file.addPicture(picture);
        ASSERT_TRUE(file.save());
    } else if (ext == ".m4a") {
        TagLib::MP4::File file(path.c_str());
        file.tag()->setItem("covr", TagLib::MP4::CoverArtList().append(
                                        TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, jpeg)));
        ASSERT_TRUE(file.save());
    }
}

// Formats other than FLAC and MP4 give 0, since AddPicture adds nothing to them; comparing the
// counts before and after a write then holds without proving anything.
int PictureCount(const std::string& path, const std::string& ext) {
    if (ext == ".flac")
        return static_cast<int>(TagLib::FLAC::File(path.c_str()).pictureList().size());
    if (ext == ".m4a") {
        TagLib::MP4::File file(path.c_str());
        return file.tag()->contains("covr")
                   ? static_cast<int>(file.tag()->item("covr").toCoverArtList().size())
                   : 0;
    }
    return 0;
}

// gtest builds the fixture anew for every format, so each has a directory to itself and the count
// of files in it is reliable.
class SongTagWriteTest : public ::testing::TestWithParam<const char*> {
  protected:
    TempDir dir;
};

// Prepares a file with a picture, a full date, a mode and times of its own, then writes new texts,
// checks what had to stay, and removes the tag again.
TEST_P(SongTagWriteTest, WritesTheTextsAndKeepsEverythingElse) {
    const std::string ext = GetParam();
    const std::string path = dir.File("song" + ext);
    ASSERT_TRUE(MakeFormatFile(path, ext,
                               {{"artist", "Old"}, {"date", "1997-09-22"}, {"composer", "Kept"}}));
    AddPicture(path, ext);
    // Counted after AddPicture, so the later checks compare with what was really stored.
    const int pictures = PictureCount(path, ext);
    ::chmod(path.c_str(), 0640);
    // The first entry is the access time, the second the modification time, and only the second is
    // checked. They are set last because TagLib's save of the picture would change them.
    struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    // The tag is read before it is edited, so that the year, which stays unedited, goes back as it
    // was found.
    SongTag tag = ReadSongTag(path).value_or(SongTag{});
    ASSERT_EQ(tag.fields.Year, "1997");
    tag.fields.Artist = "Sigur Rós";
    tag.fields.Songname = "Hoppípolla – ホッピポッラ";
    tag.fields.Album = "Takk...";
    tag.fields.Comment = "Ünïcödé";
    tag.fields.Genre = "Post-Rock";
    tag.track = "7";
    ASSERT_EQ(FailureText(WriteSongTag(path, tag)), "");

    EXPECT_EQ(ReadSongTag(path), tag);
    // An unchanged year keeps the whole date; fields of no interest here stay.
    EXPECT_EQ(Property(path, "DATE"), ext == ".wav" ? "1997" : "1997-09-22");
    if (ext != ".wav") {
        EXPECT_EQ(Property(path, "COMPOSER"), "Kept");
    }
    EXPECT_EQ(PictureCount(path, ext), pictures);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves out the file type, which st_mode also holds. A write through a copy has to
    // carry the mode and the time over to the new file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    // No copy is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    const auto measured = ReadSongFile(path, *SongFormatOf(path), true, true);
    // The audio must still be recognised and last about one second, 950 to 1050 ms, after the
    // rewrite.
    ASSERT_TRUE(measured && measured->recognised);
    EXPECT_NEAR(static_cast<double>(measured->lengthMs), 1000, 50);

    // Removing clears the texts this program edits; the composer and the pictures are not among
    // them and stay.
    ASSERT_EQ(FailureText(RemoveSongTag(path)), "");
    const auto removed = ReadSongTag(path);
    // A file with no tag and one whose fields are empty both pass.
    EXPECT_EQ(removed.value_or(SongTag{}), SongTag{});
    if (ext != ".wav") {
        EXPECT_EQ(Property(path, "COMPOSER"), "Kept");
    }
    EXPECT_EQ(PictureCount(path, ext), pictures);
}

// The leading dot is skipped, as a test name may not contain one.
INSTANTIATE_TEST_SUITE_P(Formats, SongTagWriteTest,
                         ::testing::Values(".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A file with a second name must stay the same file: a tag that fits the padding is written in
// place, seen by both names; one that needs more room leaves the file as it is.
TEST(SongTagInPlaceTest, LinkedFileIsWrittenInPlaceOnlyWhenItsSizeStays) {
    TempDir dir;
    const std::string path = dir.File("song.flac");
    const std::string second = dir.File("second.flac");
    ASSERT_TRUE(MakeFormatFile(path, ".flac", {{"artist", "Old"}}));
    // TagLib lays the padding out its own way at its first write.
    SongTag tag = ReadSongTag(path).value_or(SongTag{});
    tag.fields.Artist = "Mid";
    ASSERT_EQ(FailureText(WriteSongTag(path, tag)), "");
    // The link is made after the first write, which may replace the file and would then leave the
    // second name on the old one.
    std::filesystem::create_hard_link(path, second);
    const std::string before = testing::ReadFileBytes(path);
    // As long as the artist before it, so the tag keeps its size.
    tag.fields.Artist = "New";
    ASSERT_EQ(FailureText(WriteSongTag(path, tag)), "");
    EXPECT_EQ(testing::ReadFileBytes(path).size(), before.size());
    // Read through the other name: had the write put a new file in place, this one would still say
    // Mid.
    EXPECT_EQ(ReadSongTag(second).value_or(SongTag{}).fields.Artist, "New");

    const std::string written = testing::ReadFileBytes(path);
    // Far more than the padding holds, so the file would have to grow.
    tag.fields.Comment = std::string(40000, 'c');
    EXPECT_EQ(FailureText(WriteSongTag(path, tag)), kNoRoomInPlace);
    EXPECT_EQ(testing::ReadFileBytes(path), written);
    // The two names are the whole content of the directory: the refused write left no copy behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// Three refusals with three reasons: the file's mode, content that does not match its extension,
// and a format without a tag. The first two files are also compared byte for byte.
TEST(SongTagRefusalTest, ReadOnlyFilesWrongContentAndAdtsStreamsAreLeftAlone) {
    TempDir dir;
    const std::string readOnly = dir.File("ro.flac");
    ASSERT_TRUE(MakeFormatFile(readOnly, ".flac", {{"artist", "Old"}}));
    ::chmod(readOnly.c_str(), 0444);
    const std::string before = testing::ReadFileBytes(readOnly);
    SongTag tag;
    tag.fields.Artist = "New";
    EXPECT_EQ(FailureText(WriteSongTag(readOnly, tag)), "the file is read-only");
    EXPECT_EQ(testing::ReadFileBytes(readOnly), before);

    const std::string text = dir.File("text.ogg");
    // The extension promises Ogg Vorbis but the content is plain text, so the refusal has to come
    // from looking inside.
    testing::WriteFileBytes(text, "no Ogg page here");
    EXPECT_EQ(FailureText(WriteSongTag(text, tag)), "the file holds no Ogg Vorbis content");
    EXPECT_EQ(testing::ReadFileBytes(text), "no Ogg page here");

    const std::string adts = dir.File("stream.aac");
    ASSERT_TRUE(MakeFormatFile(adts, ".aac"));
    EXPECT_EQ(FailureText(WriteSongTag(adts, tag)), "AAC streams carry no tag");
    // The three files made here and nothing else, so no refusal left a copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

}  // namespace
}  // namespace trackfold
