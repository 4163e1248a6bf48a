/*
 * Feeds hand-built ID3v2 tags to the tag reader and checks the fields it gives. Tags are described
 * as Id3Tag values, turned into bytes by Id3TagBytes and passed to Parse, which works on memory
 * alone. The last test writes such bytes to a file and compares the reader that works from a
 * descriptor with Parse, so the earlier tests also vouch for the reference it uses.
 */
#include "mp3/id3v2tags.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "base/filedescriptor.h"
#include "id3v2bytes.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CommentFrame;
using testing::Id3Frame;
using testing::Id3Tag;
using testing::Id3TagBytes;
using testing::Id3Text;
using testing::PictureFrame;
using testing::TextFrame;

// Passes pointer and length, so zero bytes inside the tag do not end it early.
TagReadResult Parse(const std::string& bytes) {
    return ParseId3v2Tags({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// The tag every case of the table writes, in its own version and encoding.
Id3Tag SongTag(int version, Id3Text e) {
    // Version 2.2 has frame names of three letters, so TextFrame names such as TIT2 do not apply.
    // This tag carries no comment, which is why the test leaves that check out for version 2.
    if (version == 2)
        return {2,
                {{"TT2", testing::Id3TextPayload(e, "Caf\xc3\xa9 song")},
                 {"TP1", testing::Id3TextPayload(e, "Art\xc3\xaflla")},
                 {"TAL", testing::Id3TextPayload(e, "Album")},
                 {"TYE", testing::Id3TextPayload(e, "1999")},
                 {"TRK", testing::Id3TextPayload(e, "7/12")}}};
    // The year moved from TYER to TDRC with 2.4.
    const char* year = version == 3 ? "TYER" : "TDRC";
    return {version,
            {TextFrame("TIT2", e, "Caf\xc3\xa9 song"), TextFrame("TPE1", e, "Art\xc3\xaflla"),
             TextFrame("TALB", e, "Album"), TextFrame(year, e, "1999"),
             TextFrame("TRCK", e, "7/12"), CommentFrame(e, "eng", "Fine")}};
}

struct EncodingCase {
    int version;
    Id3Text encoding;
};

class Id3v2Encodings : public ::testing::TestWithParam<EncodingCase> {};

// The same texts must come out whatever the version and encoding. The accented letters take one
// byte in Latin-1 and two in the other encodings, so a wrong decoder shows at once.
TEST_P(Id3v2Encodings, TextsReadAsUtf8) {
    const auto [version, encoding] = GetParam();
    const TagReadResult read = Parse(Id3TagBytes(SongTag(version, encoding)));
    ASSERT_TRUE(read.found());
    EXPECT_EQ(read.fields.Songname, "Caf\xc3\xa9 song");
    EXPECT_EQ(read.fields.Artist, "Art\xc3\xaflla");
    EXPECT_EQ(read.fields.Album, "Album");
    EXPECT_EQ(read.fields.Year, "1999");
    EXPECT_EQ(read.fields.Track, 7);
    if (version != 2) {
        EXPECT_EQ(read.fields.Comment, "Fine");
    }
}

// Pairs are listed by hand instead of combined, because UTF-16 without a byte order mark and UTF-8
// came with 2.4 and are not valid in older tags.
INSTANTIATE_TEST_SUITE_P(
    AllVersions, Id3v2Encodings,
    ::testing::Values(EncodingCase{2, Id3Text::Latin1}, EncodingCase{2, Id3Text::Utf16Bom},
                      EncodingCase{3, Id3Text::Latin1}, EncodingCase{3, Id3Text::Utf16Bom},
                      EncodingCase{4, Id3Text::Latin1}, EncodingCase{4, Id3Text::Utf16Bom},
                      EncodingCase{4, Id3Text::Utf16Be}, EncodingCase{4, Id3Text::Utf8}));

// A genre can be a number, a number in brackets, a name, or both together. Numbers are looked up,
// so "(17)" and "17" give Rock; a name outside the table, such as Synthwave, passes as it is; a
// number without a name, 200, gives an empty genre and not its digits.
TEST(Id3v2Tags, GenresResolveToTheTableNames) {
    const struct {
        int version;
        const char* tcon;
        const char* genre;
    } cases[] = {
        {3, "(17)", "Rock"},           {3, "17", "Rock"},           {3, "Rock", "Rock"},
        {3, "(17)Rock", "Rock"},       {3, "(9)", "Metal"},         {4, "17", "Rock"},
        {4, "Synthwave", "Synthwave"}, {4, "(31)Trance", "Trance"}, {3, "(200)", ""},
    };
    for (const auto& c : cases) {
        const Id3Tag tag{c.version, {TextFrame("TCON", Id3Text::Latin1, c.tcon)}};
        EXPECT_EQ(Parse(Id3TagBytes(tag)).fields.Genre, c.genre) << c.tcon;
    }
}

TEST(Id3v2Tags, LayoutsOtherTaggersWrite) {
    // The picture comes first and 64 bytes of padding last, so the reader must step over one frame
    // to reach the title and then stop at the zeros.
    const std::string picturedFirst = Id3TagBytes(
        {3, {PictureFrame(), TextFrame("TIT2", Id3Text::Latin1, "Pictured")}, false, 64});
    // 0xFF bytes in the text and the picture are unsynchronised in the whole tag (2.3 style).
    const std::string unsynchronised = Id3TagBytes(
        {3, {PictureFrame(), TextFrame("TIT2", Id3Text::Latin1, "\xc3\xbfy\xc3\xbf")}, true});
    // Two tags in a row: the first one's fields win, the second fills the rest.
    const std::string twoTags = Id3TagBytes({4, {TextFrame("TIT2", Id3Text::Utf8, "First")}}) +
                                Id3TagBytes({3,
                                             {TextFrame("TIT2", Id3Text::Latin1, "Second"),
                                              TextFrame("TPE1", Id3Text::Latin1, "Only here")}});
    EXPECT_EQ(Parse(picturedFirst).fields.Songname, "Pictured");
    EXPECT_EQ(Parse(unsynchronised).fields.Songname, "\xc3\xbfy\xc3\xbf");
    // Both tags have a title, and the first keeps its own. The artist stands in the second alone,
    // so reading must go on past the end of the first tag.
    const TagFields both = Parse(twoTags).fields;
    EXPECT_EQ(both.Songname, "First");
    EXPECT_EQ(both.Artist, "Only here");
}

// TagLib's own parse of a tag stops at the first frame it refuses; a frame it refuses costs only
// itself here.
TEST(Id3v2Tags, FrameTagLibRefusesHidesNothingAfterIt) {
    // An empty song name; a user text frame whose flags promise a data length it has no room for.
    std::string refused = Id3TagBytes(
        {4, {{"TXXX", std::string("\x03x\0y", 4)}, TextFrame("TPE1", Id3Text::Utf8, "Artist")}});
    // Byte 19 is the second flag byte of the first frame: 10 bytes of tag header, then 4 of name,
    // 4 of size and the first flag byte. Its lowest bit announces a 4-byte data length, which
    // would use up the whole 4-byte payload.
    refused[10 + 9] = '\x01';
    const std::string cases[] = {
        Id3TagBytes({3, {{"TIT2", ""}, TextFrame("TPE1", Id3Text::Latin1, "Artist")}}),
        refused,
    };
    for (const std::string& tag : cases) EXPECT_EQ(Parse(tag).fields.Artist, "Artist");
}

TEST(Id3v2Tags, CommentWithoutDescriptionWinsOverOthers) {
    Id3Frame described = CommentFrame(Id3Text::Latin1, "eng", "Normalised");
    // Payload of a comment with a description: encoding byte, language, description, zero, text.
    // The length 4 keeps the leading zero, which would otherwise end the string.
    described.payload = std::string("\0eng", 4) + "iTunNORM" + std::string(1, '\0') + "00 11";
    // The plain comment comes second and in another language, so neither position nor language can
    // be what makes it win.
    const Id3Tag tag{3, {described, CommentFrame(Id3Text::Latin1, "deu", "Gut")}};
    EXPECT_EQ(Parse(Id3TagBytes(tag)).fields.Comment, "Gut");
}

TEST(Id3v2Tags, BytesWithoutHeaderOrCutShortAreSafe) {
    EXPECT_EQ(Parse("").status, TagReadStatus::NoTag);
    // The right letters, but 4 bytes are less than the 10 of a header.
    EXPECT_EQ(Parse("ID3\x03").status, TagReadStatus::NoTag);
    EXPECT_EQ(Parse(std::string(20, '\xFF')).status, TagReadStatus::NoTag);
    std::string cut = Id3TagBytes(SongTag(3, Id3Text::Utf16Bom));
    // The header now promises about twice the bytes there are. Reading must stop at the end of the
    // buffer and still count the tag as found.
    cut.resize(cut.size() / 2);
    EXPECT_TRUE(Parse(cut).found());
}

// The reader of a file reads only the frames it keeps, in windows past the head the caller read;
// whatever it skips or reads, it must read what parsing the whole start of the file reads.
TEST(Id3v2Tags, FileReadInPiecesReadsAsTheWholeBytes) {
    // With 9000 bytes the picture outgrows the larger head of 4096, so frames behind it lie beyond
    // what the caller has read and must be fetched from the file.
    const Id3Frame bigPicture{"APIC",
                              std::string("\0image/png\0\x03\0", 13) + std::string(9000, '\xFF')};
    const Id3Frame texts[] = {TextFrame("TIT2", Id3Text::Utf16Bom, "Title"),
                              TextFrame("TPE1", Id3Text::Latin1, "Artist")};
    // A frame that is kept and is itself longer than the 4096-byte head, so its text cannot come
    // from the head alone.
    const Id3Frame longComment = CommentFrame(Id3Text::Utf8, "eng", std::string(6000, 'c'));
    std::string cutShort = Id3TagBytes({3, {texts[0], bigPicture, texts[1]}});
    // The cut takes the artist frame and the end of the picture, while the header still states the
    // full size. In the file the filler added below stands in that place, and both readers must
    // make the same of it.
    cutShort.resize(cutShort.size() - 100);
    const std::string cases[] = {
        Id3TagBytes({3, {bigPicture, texts[0], texts[1]}, false, 300}),
        Id3TagBytes({4, {texts[0], bigPicture}, false, 1024}) +
            Id3TagBytes({3, {bigPicture, texts[1]}}) + Id3TagBytes({4, {longComment}}),
        Id3TagBytes({4, {bigPicture, longComment, texts[1]}}),
        Id3TagBytes({3, {bigPicture, texts[0], texts[1]}, true}),
        Id3TagBytes({2, {{"PIC", std::string(9000, 'p')}, {"TT2", std::string("\0Two", 4)}}}),
        cutShort,
    };
    testing::TempDir dir;
    for (const std::string& tags : cases) {
        const std::string bytes = tags + std::string(5000, '\xAA');
        const std::string path = dir.File("song.mp3");
        testing::WriteFileBytes(path, bytes);
        const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
        const TagReadResult whole = Parse(bytes);
        ASSERT_TRUE(whole.found());
        // Two empty results would also be equal, so the reference must have read at least a title
        // or an artist.
        EXPECT_FALSE(whole.fields.Songname.empty() && whole.fields.Artist.empty());
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        // The smallest head is the bare 10-byte tag header, which leaves each frame to be read
        // from the file; the larger one already holds some frames.
        for (const std::size_t head : {std::size_t{10}, std::size_t{4096}}) {
            const TagReadResult read =
                ReadId3v2Tags(file.get(), bytes.size(), {start, std::min(head, bytes.size())});
            EXPECT_EQ(read.status, whole.status);
            EXPECT_EQ(read.fields, whole.fields) << "head " << head << ", tags ";
        }
    }
}

}  // namespace
}  // namespace trackfold
