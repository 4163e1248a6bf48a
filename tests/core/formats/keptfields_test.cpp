// What a tag write of the formats beside MPEG keeps: both tags of a WAV, ID3v2 chunks TagLib
// reads only in part, track totals, MP4 free-form atoms, FLAC comments behind a short length.

#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <string>

#include "base/replacementfile.h"
#include "failuretext.h"
#include "formatfiles.h"
#include "formats/id3v2frames.h"
#include "formats/songtagwrite.h"
#include "id3v2bytes.h"
#include "songfiles/tageditcommand.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::FailureText;
using testing::Id3Text;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TextFrame;
using testing::WriteFileBytes;

// Builds the number from its most significant byte down, so a little-endian size is read from its
// last byte back: 24 01 00 00 gives 0x124, or 292. The cast keeps bytes above 0x7F from being
// sign-extended into the result. The caller must make sure that four bytes exist at `at`.
std::uint32_t Size32(const std::string& bytes, std::size_t at, bool bigEndian) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(bytes[at + (bigEndian ? i : 3 - i)]);
        v = v << 8 | b;
    }
    return v;
}

// The reverse of Size32: the lowest byte goes first for RIFF and last for FORM, so 292 becomes 24
// 01 00 00 or 00 00 01 24.
std::string Size32Bytes(std::uint32_t v, bool bigEndian) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(bigEndian ? 3 - i : i)] = static_cast<char>(v >> (8 * i));
    return out;
}

// The data of the first top-level chunk `id` of a RIFF or FORM file.
std::string Chunk(const std::string& file, const std::string& id, bool bigEndian) {
    // The first chunk follows twelve bytes: the container's name, its size and its form type. The
    // loop goes on only while a whole eight-byte chunk header is left.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = Size32(file, at + 4, bigEndian);
        if (file.compare(at, 4, id) == 0) return file.substr(at + 8, size);
        // A chunk of odd size is followed by a pad byte that its size does not count: 5 bytes of
        // data take 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // A missing chunk and an empty one look the same to the caller, so a test that compares chunks
    // must first check that it got something.
    return {};
}

// Copies the file chunk by chunk and leaves out those named `id`, however many there are, where
// Chunk stops at the first.
std::string WithoutChunk(const std::string& file, const std::string& id, bool bigEndian) {
    std::string out = file.substr(0, 12);
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = Size32(file, at + 4, bigEndian);
        const std::size_t whole = 8 + size + (size & 1);
        if (file.compare(at, 4, id) != 0) out += file.substr(at, whole);
        at += whole;
    }
    // The container's size leaves out its own first eight bytes, and can be set only once the copy
    // is complete.
    out.replace(4, 4, Size32Bytes(static_cast<std::uint32_t>(out.size() - 8), bigEndian));
    return out;
}

// `file` with a chunk `id` holding `data` appended (or put first), and the container's size made
// right.
std::string WithChunk(std::string file, const std::string& id, const std::string& data,
                      bool bigEndian, bool first = false) {
    // The size is taken before the pad byte is added, since it must state the data alone.
    std::string chunk = id + Size32Bytes(static_cast<std::uint32_t>(data.size()), bigEndian) + data;
    if (data.size() & 1) chunk += '\0';
    file.insert(first ? 12 : file.size(), chunk);
    // Must follow the insertion, so that the size counts the new chunk and its padding.
    file.replace(4, 4, Size32Bytes(static_cast<std::uint32_t>(file.size() - 8), bigEndian));
    return file;
}

std::string Id3(const std::vector<testing::Id3Frame>& frames) {
    return testing::Id3v2TagBytes({3, frames, false, 16});
}

// A write must change the tags a WAV has and add neither kind it lacks. Each case prepares the
// file, saves a new artist and track 7, then opens the result with TagLib itself, so that our own
// reader is not the only witness.
TEST(ChunkTags, WavKeepsItsId3ChunkAndInfoListInStep) {
    TempDir dir;
    const std::string path = dir.File("song.wav");
    ASSERT_TRUE(testing::MakeFormatFile(path, ".wav", {{"artist", "Old"}, {"title", "Song"}}));
    const std::string id3 =
        Id3({TextFrame("TPE1", Id3Text::Latin1, "Old"), TextFrame("TIT2", Id3Text::Latin1, "Song"),
             TextFrame("TCON", Id3Text::Latin1, "(67)"), TextFrame("TRCK", Id3Text::Latin1, "3/12"),
             TextFrame("TCOM", Id3Text::Latin1, "Composer")});
    const struct {
        const char* what;
        bool info;
        bool id3;
    } cases[] = {{"both", true, true}, {"ID3 only", false, true}, {"INFO only", true, false}};
    // The starting point of the three cases; it is written back at the end of each turn.
    const std::string made = ReadFileBytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = made;
        if (!c.info) {
            TagLib::RIFF::WAV::File wav(path.c_str());
            // TagLib takes the INFO list out on disk, so the bytes must be read again before an
            // ID3 chunk is added to them.
            wav.strip(TagLib::RIFF::WAV::File::Info);
            ASSERT_TRUE(wav.save());
            bytes = ReadFileBytes(path);
        }
        if (c.id3) bytes = WithChunk(bytes, "id3 ", id3, false);
        WriteFileBytes(path, bytes);
        // Taken after the preparation, so that a difference later can come only from the save
        // under test.
        const std::string audio = Chunk(bytes, "data", false);
        // Without this, two missing data chunks would compare as equal and the audio check would
        // pass on nothing.
        ASSERT_FALSE(audio.empty());
        const auto before = ReadSongTag(path);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->fields.Artist, "Old");
        // The genre table of MP3 tags, not TagLib's spelling.
        if (c.id3) {
            EXPECT_EQ(before->fields.Genre, "Psychadelic");
        }

        // Starts from what was read, so the artist is the one text that differs; the track number
        // is handed over apart from the texts.
        TagFields texts = before->fields;
        texts.Artist = "New";
        ASSERT_EQ(FailureText(SaveEditedTag(path, texts, 7, Settings{})), "");

        const std::string after = ReadFileBytes(path);
        EXPECT_EQ(Chunk(after, "data", false), audio);
        TagLib::RIFF::WAV::File wav(path.c_str());
        EXPECT_EQ(wav.hasID3v2Tag(), c.id3);
        EXPECT_EQ(wav.hasInfoTag(), c.info);
        if (c.id3) {
            EXPECT_EQ(wav.ID3v2Tag()->artist().to8Bit(true), "New");
            // Only the number before the slash is replaced: 3/12 saved with track 7 becomes 7/12.
            EXPECT_EQ(wav.ID3v2Tag()->frameList("TRCK").front()->toString().to8Bit(true), "7/12");
            EXPECT_FALSE(wav.ID3v2Tag()->frameList("TCOM").isEmpty());
        }
        if (c.info) {
            EXPECT_EQ(wav.InfoTag()->artist().to8Bit(true), "New");
        }
        // The next case strips or reads the file at this same path and must not find this one's
        // edits there.
        WriteFileBytes(path, made);
    }
}

// The frames of the first tag in `tag` as our walk sees them.
std::vector<testing::Id3Frame> FramesOf(const std::string& tag) {
    // A view into `tag`, not a copy, so the string has to outlive the walk.
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(tag.data()), tag.size());
    const Id3v2FrameWalk walk = WalkId3v2Frames(bytes);
    // A walk that broke off early would yield a short list; this tells that apart from frames that
    // were really lost.
    EXPECT_TRUE(walk.whole);
    std::vector<testing::Id3Frame> frames;
    for (const Id3v2FrameSpan& f : walk.frames)
        frames.push_back({f.id, tag.substr(f.offset + f.headerSize, f.dataSize)});
    return frames;
}

// TagLib stops reading at an empty frame and drops the 2.3 frames 2.4 no longer has: an ID3v2
// chunk is rewritten frame by frame, as an MP3's tag is, in AIFF and WAV alike. One whose frames
// cannot all be read is not written.
TEST(ChunkTags, Id3ChunkKeepsEveryFrame) {
    TempDir dir;
    // Put first on purpose: a writer that relies on a reader stopping here would lose the three
    // frames behind it.
    const testing::Id3Frame empty{"TENC", ""};
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    const testing::Id3Frame volume{"RVAD", std::string("\x03\x10\x01\x00\x01\x00", 6)};
    const testing::Id3Frame artist = TextFrame("TPE1", Id3Text::Latin1, "Artist");
    const std::vector<testing::Id3Frame> before = {empty, artist, volume, testing::PictureFrame()};
    // The expected result is the old frames in their old order with the album behind them, so a
    // reordering fails the test too.
    std::vector<testing::Id3Frame> after = before;
    // Longer than the padding: the chunk grows, and what follows it moves.
    const std::string album(100, 'a');
    after.push_back(TextFrame("TALB", Id3Text::Latin1, album));
    // Both positions matter: with the tag chunk first, its growth shifts the audio chunks; with it
    // last, nothing follows.
    for (const auto& [ext, first] : {std::pair{".aiff", false}, std::pair{".aiff", true},
                                     std::pair{".wav", false}, std::pair{".wav", true}}) {
        SCOPED_TRACE(std::string(ext) + (first ? ", the chunk first" : ", the chunk last"));
        // AIFF stores its sizes big-endian and names the chunk in capitals; WAV does neither.
        const bool aiff = std::string(ext) == ".aiff";
        const std::string id = aiff ? "ID3 " : "id3 ";
        const std::string path = dir.File(std::string("song") + ext);
        ASSERT_TRUE(testing::MakeFormatFile(path, ext));
        // Clears away a tag chunk the new file may already have, so that the one put in below is
        // the only one.
        const std::string plain = WithoutChunk(ReadFileBytes(path), id, aiff);
        const std::string md5 = testing::AudioMd5(path);

        const std::string bytes = WithChunk(plain, id, Id3(before), aiff, first);
        WriteFileBytes(path, bytes);
        const auto read = ReadSongTag(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fields.Artist, "Artist");
        TagFields texts = read->fields;
        texts.Album = album;
        ASSERT_EQ(FailureText(SaveEditedTag(path, texts, std::nullopt, Settings{})), "");
        const std::string written = ReadFileBytes(path);
        EXPECT_EQ(FramesOf(Chunk(written, id, aiff)), after);
        // The chunk grew, so the outer size has to grow with it; a stale one would leave the
        // file's end outside the container.
        EXPECT_EQ(Size32(written, 4, aiff), written.size() - 8);
        EXPECT_EQ(testing::AudioMd5(path), md5);

        // A frame that runs past the end of the tag hides what follows it.
        std::string damaged = Id3(before);
        // The tag header takes 10 bytes, the empty TENC 10 more, and TPE1's name 4; 3 further on,
        // at byte 27, is the lowest byte of its size, which becomes 127.
        damaged[10 + 10 + 4 + 3] = '\x7F';  // TPE1's size
        const std::string damagedFile = WithChunk(plain, id, damaged, aiff, first);
        WriteFileBytes(path, damagedFile);
        EXPECT_EQ(NotWrittenMessage(
                      path, FailureText(SaveEditedTag(path, texts, std::nullopt, Settings{}))),
                  "Not written: " + path + ": its tag could not be read whole");
        // A refusal must leave the file byte for byte as it was, damage included.
        EXPECT_EQ(ReadFileBytes(path), damagedFile);
    }
}

// The total can stand behind a slash in one field, in a field of its own, or as the second number
// of an MP4 pair. Saving track 7 must replace the number and leave the 12 wherever it was.
TEST(ChunkTags, TrackTotalsStay) {
    TempDir dir;
    const std::string flac = dir.File("song.flac");
    ASSERT_TRUE(testing::MakeFormatFile(flac, ".flac", {{"track", "3/12"}}));
    const std::string m4a = dir.File("song.m4a");
    ASSERT_TRUE(testing::MakeFormatFile(m4a, ".m4a", {{"track", "3/12"}}));
    const std::string split = dir.File("split.flac");
    ASSERT_TRUE(
        testing::MakeFormatFile(split, ".flac", {{"TRACKNUMBER", "3"}, {"TRACKTOTAL", "12"}}));
    for (const std::string& path : {flac, m4a, split}) {
        SCOPED_TRACE(path);
        TagFields texts = ReadSongTag(path).value_or(SongTag{}).fields;
        ASSERT_EQ(FailureText(SaveEditedTag(path, texts, 7, Settings{})), "");
        // Our reader gives the number without its total in the three layouts; where the total went
        // is checked below through TagLib.
        EXPECT_EQ(ReadSongTag(path).value_or(SongTag{}).track, "7");
    }
    TagLib::FLAC::File flacFile(flac.c_str());
    EXPECT_EQ(flacFile.xiphComment()->fieldListMap()["TRACKNUMBER"].toString().to8Bit(true),
              "7/12");
    TagLib::FLAC::File splitFile(split.c_str());
    // With TRACKTOTAL present, the number must stay bare: 7/12 here would state the total twice.
    EXPECT_EQ(splitFile.xiphComment()->fieldListMap()["TRACKNUMBER"].toString().to8Bit(true), "7");
    EXPECT_EQ(splitFile.xiphComment()->fieldListMap()["TRACKTOTAL"].toString().to8Bit(true), "12");
    TagLib::MP4::File mp4(m4a.c_str());
    EXPECT_EQ(mp4.tag()->item("trkn").toIntPair().first, 7);
    EXPECT_EQ(mp4.tag()->item("trkn").toIntPair().second, 12);
}

// One atom holds raw bytes and one holds text; both must come through a save that changes the
// artist, genre and track.
TEST(Mp4Atoms, FreeFormAtomsSurviveAWrite) {
    TempDir dir;
    const std::string path = dir.File("song.m4a");
    ASSERT_TRUE(testing::MakeFormatFile(path, ".m4a", {{"artist", "Old"}}));
    const TagLib::String binaryKey("----:com.apple.iTunes:MusicBrainz Track Id");
    const TagLib::String textKey("----:com.apple.iTunes:iTunNORM");
    {
        // The block closes TagLib's file before our own code opens the same path.
        TagLib::MP4::File mp4(path.c_str());
        TagLib::ByteVectorList data;
        // Four bytes: 01, 02, i and d. The letter i is no hex digit, so it ends the escape before
        // it.
        data.append(TagLib::ByteVector("\x01\x02id", 4));
        TagLib::MP4::Item binary(data);
        // Marks the value as untyped data, so that it is stored as bytes and not as text.
        binary.setAtomDataType(TagLib::MP4::TypeImplicit);
        mp4.tag()->setItem(binaryKey, binary);
        // The leading space belongs to the value and is checked again after the write.
        mp4.tag()->setItem(textKey, TagLib::StringList(" 0000021A 00000226"));
        ASSERT_TRUE(mp4.save());
    }
    // Taken after TagLib's own save, so it covers just the write under test.
    const std::string md5 = testing::AudioMd5(path);
    TagFields texts = ReadSongTag(path).value_or(SongTag{}).fields;
    texts.Artist = "New";
    texts.Genre = "Jazz";
    ASSERT_EQ(FailureText(SaveEditedTag(path, texts, 4, Settings{})), "");
    TagLib::MP4::File mp4(path.c_str());
    ASSERT_TRUE(mp4.tag()->contains(binaryKey));
    EXPECT_EQ(mp4.tag()->item(binaryKey).toByteVectorList().front(),
              TagLib::ByteVector("\x01\x02id", 4));
    EXPECT_EQ(mp4.tag()->item(textKey).toStringList().front().to8Bit(true), " 0000021A 00000226");
    EXPECT_EQ(mp4.tag()->artist().to8Bit(true), "New");
    EXPECT_EQ(ReadSongTag(path).value_or(SongTag{}).fields.Genre, "Jazz");
    EXPECT_EQ(testing::AudioMd5(path), md5);
}

// Items TagLib reads but cannot write back, or does not read at all: a free-form name with a ':'
// in it, an item of a name TagLib does not know holding a number. Such a tag is not written.
TEST(Mp4Atoms, ItemsTagLibWouldDropAreNotWritten) {
    TempDir dir;
    const std::string path = dir.File("song.m4a");
    ASSERT_TRUE(testing::MakeFormatFile(path, ".m4a", {{"artist", "Old"}}));
    {
        TagLib::MP4::File mp4(path.c_str());
        // The X holds the place of the colon, which is patched in below. Both names have three
        // characters, so no atom size has to change.
        mp4.tag()->setItem("----:com.apple.iTunes:aXb", TagLib::StringList("kept"));
        mp4.tag()->setItem("zzzz", TagLib::StringList("hello"));
        ASSERT_TRUE(mp4.save());
    }
    // Serves as the source of both patched files and, at the end, as the proof that the same file
    // unpatched can be written.
    const std::string made = ReadFileBytes(path);
    std::string colon = made;
    colon.replace(colon.find("aXb"), 3, "a:b");
    std::string number = made;
    // The data atom of "zzzz": its size, "data", then the type, 1 for text; 21 is a number.
    number[number.find("zzzz") + 4 + 4 + 4 + 3] = '\x15';
    for (const std::string& bytes : {colon, number}) {
        WriteFileBytes(path, bytes);
        TagFields texts;
        texts.Artist = "New";
        EXPECT_EQ(NotWrittenMessage(
                      path, FailureText(SaveEditedTag(path, texts, std::nullopt, Settings{}))),
                  "Not written: " + path + ": its tag could not be read whole");
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
    // The control: with neither patch the same edit succeeds, so the refusals above come from the
    // patched bytes and not from the rest of the file.
    WriteFileBytes(path, made);
    TagFields texts;
    texts.Artist = "New";
    EXPECT_EQ(FailureText(SaveEditedTag(path, texts, std::nullopt, Settings{})), "");
}

// One tagger wrote Vorbis comment blocks whose length field is too short; the comment's own counts
// say where it ends, and the next block begins there.
TEST(FlacComment, BlockWhoseLengthIsShortIsReadAndWrittenWhole) {
    TempDir dir;
    const std::string path = dir.File("short.flac");
    ASSERT_TRUE(testing::MakeFormatFile(
        path, ".flac",
        {{"artist", "Old"}, {"title", "Song"}, {"date", "1999-05-01"}, {"genre", "Rock"}}));
    std::string bytes = ReadFileBytes(path);
    const std::string md5 = testing::AudioMd5(path);
    // An empty checksum would make the comparison at the end meaningless.
    ASSERT_FALSE(md5.empty());
    // The blocks after "fLaC": the comment block's length is cut by 20 bytes.
    std::size_t at = 4;
    // The low seven bits of a block's first byte are its type, and 4 is the Vorbis comment.
    while ((bytes[at] & 0x7F) != 4) {
        // The top bit marks the last metadata block. Stopping there keeps the loop from taking
        // audio for block headers.
        ASSERT_FALSE(bytes[at] & 0x80) << "no comment block";
        // A block is a four-byte header and its data; the mask removes the type byte and leaves
        // the 24-bit length.
        at += 4 + (Size32(bytes, at, true) & 0xFFFFFF);
    }
    const std::uint32_t length = Size32(bytes, at, true) & 0xFFFFFF;
    // Dropping the first of the four big-endian bytes leaves the three of the length field, so the
    // type and last-block bit stay untouched. A length of 120 would become 100, or 00 00 64.
    bytes.replace(at + 1, 3, Size32Bytes(length - 20, true).substr(1));
    WriteFileBytes(path, bytes);

    const auto read = ReadSongTag(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fields.Artist, "Old");
    EXPECT_EQ(read->fields.Year, "1999");
    EXPECT_EQ(read->fields.Genre, "Rock");
    TagFields texts = read->fields;
    texts.Artist = "New";
    ASSERT_EQ(FailureText(SaveEditedTag(path, texts, std::nullopt, Settings{})), "");

    TagLib::FLAC::File flac(path.c_str());
    ASSERT_TRUE(flac.isValid());
    const auto fields = flac.xiphComment()->fieldListMap();
    EXPECT_EQ(fields["ARTIST"].toString().to8Bit(true), "New");
    // The edit kept the year 1999, so the full date must stay and not be cut to its year.
    EXPECT_EQ(fields["DATE"].toString().to8Bit(true), "1999-05-01");
    EXPECT_EQ(fields["GENRE"].toString().to8Bit(true), "Rock");
    EXPECT_EQ(fields["TITLE"].toString().to8Bit(true), "Song");
    EXPECT_EQ(testing::AudioMd5(path), md5);
}

}  // namespace
}  // namespace trackfold
