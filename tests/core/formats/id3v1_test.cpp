/*
 * Runs the ID3v1 reader, detector, writer and remover over small files built from filler audio and
 * 128-byte tags, and compares the resulting bytes exactly. Detection and reading search slightly
 * different stretches at the end of a file, so the tables give an expected result for each of
 * them. Writing and removing depend on where a marker is found, which is why the cases vary the
 * file size and the bytes behind the tag. Failing writes run in a child process, so that a size
 * limit or a deadly signal does not hit the test itself.
 */
#include "formats/id3v1.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "childprocess.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A field's bytes padded with zero bytes to its width.
std::string Field(std::string text, std::size_t width) {
    // A longer text is cut here as well, so a tag built from these fields keeps its fixed size.
    text.resize(width, '\0');
    return text;
}

// Builds the expected tag independently of the writer: 3 marker bytes, three fields of 30, 4 for
// the year, 30 for the comment and 1 for the genre make 128.
std::string Tag(const std::string& songname, const std::string& artist, const std::string& album,
                const std::string& year, const std::string& comment, unsigned char genre) {
    return "TAG" + Field(songname, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4) +
           Field(comment, 30) + std::string(1, static_cast<char>(genre));
}

// The filler never contains the letters of the marker, so the markers in a test file are just
// those the case puts there.
std::string Audio(std::size_t n) {
    return std::string(n, '\xFF');
}

const std::string kStandardTag = Tag("Song", "Abcd", "Album", "1999", "Comment", 1);
const TagFields kStandardFields{"Song", "Abcd", "Album", "Comment", "1999", "Classic Rock"};
// What a marker with nothing behind it reads as: empty texts, but genre byte 0 is a real number
// and names "Blues".
const TagFields kZeroTail{"", "", "", "", "", "Blues"};

// Detection and reading are expected separately because they can disagree on the same file. An
// empty `read` means that reading returns false and leaves the caller's fields as they were.
struct ReadCase {
    const char* what;
    const char* name;
    std::string bytes;
    bool detected;
    std::optional<TagFields> read;
};

TEST(Id3v1Read, LayoutsTable) {
    // The distance from marker to file end decides most cases. With 127 bytes behind the tag the
    // marker lies 255 bytes before the end and both functions find it; with 128 it lies 256 before
    // the end and only detection does. At the other edge, a marker in the last three bytes is read
    // but not detected. The same distances explain the short files: 255 bytes are enough for
    // reading, while detection needs 256.
    const ReadCase cases[] = {
        {"standard tag", "a.mp3", Audio(300) + kStandardTag, true, kStandardFields},
        {"blank-padded artist keeps leading blanks", "a.mp3",
         Audio(300) +
             Tag("S", "  Abcd" + std::string(24, ' '), std::string("\0 \0 ", 4), "", "", 41),
         true, TagFields{"S", "  Abcd", "", "", "", "Bass"}},
        {"genre beyond the table", "a.mp3", Audio(300) + Tag("S", "", "", "", "", 126), true,
         TagFields{"S", "", "", "", "", ""}},
        {"tag followed by 127 bytes", "a.mp3", Audio(300) + kStandardTag + Audio(127), true,
         kStandardFields},
        // Detection's window reaches one byte further back than reading's.
        {"tag followed by 128 bytes", "a.mp3", Audio(300) + kStandardTag + Audio(128), true,
         std::nullopt},
        {"last marker wins", "a.mp3", Audio(300) + "TAG" + Audio(50) + kStandardTag, true,
         kStandardFields},
        // Missing tag bytes past the end read as zero bytes, so genre 0.
        {"marker in the last three bytes", "a.mp3", Audio(300) + "TAG", false, kZeroTail},
        {"marker four bytes before the end", "a.mp3", Audio(300) + "TAGx", true,
         TagFields{"x", "", "", "", "", "Blues"}},
        {"untagged", "a.mp3", Audio(400), false, std::nullopt},
        {"bare 128-byte tag", "a.mp3", kStandardTag, false, std::nullopt},
        {"126-byte file", "a.mp3", Audio(123) + "TAG", false, std::nullopt},
        // A window that would begin before the file holds nothing.
        {"254-byte file", "a.mp3", Audio(126) + kStandardTag, false, std::nullopt},
        {"255-byte file", "a.mp3", Audio(127) + kStandardTag, false, kStandardFields},
        {"256-byte file", "a.mp3", Audio(128) + kStandardTag, true, kStandardFields},
        {"upper-case extension", "a.MP3", Audio(300) + kStandardTag, true, kStandardFields},
        {".mp1 name", "a.Mp1", Audio(300) + kStandardTag, true, kStandardFields},
        {"other extension is read but not detected", "a.ogg", Audio(300) + kStandardTag, false,
         kStandardFields},
        {"no extension", "mp3", Audio(300) + kStandardTag, false, kStandardFields},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File(c.name);
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(DetectId3v1Tag(path), c.detected);
        // Filled with a marker text so that both outcomes show: a failed read must change none of
        // the fields, and a successful one must replace them all, also with empty texts.
        const TagFields untouched{"keep", "keep", "keep", "keep", "keep", "keep"};
        TagFields fields = untouched;
        EXPECT_EQ(ReadId3v1Tag(path, fields), c.read.has_value());
        EXPECT_EQ(fields, c.read.value_or(untouched));
    }
}

TEST(Id3v1Read, MissingFileAndDirectoryReadAsUntagged) {
    TempDir dir;
    TagFields fields;
    EXPECT_FALSE(ReadId3v1Tag(dir.File("missing.mp3"), fields));
    EXPECT_FALSE(DetectId3v1Tag(dir.File("missing.mp3")));
    // A directory with an .mp3 name gets past a check of the extension, so it has to be turned
    // down when it is opened or read.
    std::filesystem::create_directory(dir.File("folder.mp3"));
    EXPECT_FALSE(DetectId3v1Tag(dir.File("folder.mp3")));
    EXPECT_FALSE(ReadId3v1Tag(dir.File("folder.mp3"), fields));
}

struct WriteCase {
    const char* what;
    std::string before;
    std::string after;
};

// A marker that is found is overwritten where it stands; otherwise the tag is appended, provided
// the file has more than 128 bytes. With a marker 50 bytes before the end, the 350-byte file grows
// by 78 to 428. The 200-byte file is shorter than the search window, so its tag goes unnoticed and
// it grows to 328.
TEST(Id3v1Write, WhereTheTagGoes) {
    const std::string newTag = Tag("New", "Artist", "Album", "2001", "Note", 17);
    const WriteCase cases[] = {
        {"tagged file is overwritten in place", Audio(300) + kStandardTag, Audio(300) + newTag},
        {"untagged file grows by a tag", Audio(300), Audio(300) + newTag},
        {"129-byte file grows by a tag", Audio(129), Audio(129) + newTag},
        {"128-byte file is left alone", Audio(128), Audio(128)},
        {"126-byte file is left alone", Audio(126), Audio(126)},
        {"marker near the end grows the file by the difference", Audio(300) + "TAG" + Audio(47),
         Audio(300) + newTag},
        {"bytes after an early marker stay", Audio(300) + kStandardTag + Audio(20),
         Audio(300) + newTag + Audio(20)},
        // Too short for a whole window, so the old tag is not found.
        {"short file gets a second tag", Audio(72) + kStandardTag,
         Audio(72) + kStandardTag + newTag},
    };
    // A lone file is replaced by a new one; a file with several hard links is written in place.
    for (const bool linked : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (linked ? ", hard-linked" : ""));
            TempDir dir;
            const std::string path = dir.File("a.mp3");
            WriteFileBytes(path, c.before);
            if (linked) std::filesystem::create_hard_link(path, dir.File("b.mp3"));
            // The writer takes the genre fourth and the year last, unlike Tag above. "Rock"
            // becomes the genre byte 17 of newTag. The result is an empty string even for files
            // too short to be given a tag.
            EXPECT_EQ(WriteId3v1Tag(path, "New", "Artist", "Album", "Rock", "Note", "2001"), "");
            EXPECT_EQ(ReadFileBytes(path), c.after);
            // The second name shows the new bytes only if the shared file itself was written;
            // replacing `path` by a new file would leave the old bytes under b.mp3.
            if (linked) {
                EXPECT_EQ(ReadFileBytes(dir.File("b.mp3")), c.after);
            }
        }
    }
}

// The disk fills (or the process is killed) at the tag's write: the old bytes and size stay and
// the failure is told. A hard-linked file, written in place, is cut back to its old size.
TEST(Id3v1Write, AFullDiskOrAKillLeavesTheOldBytesAndSize) {
    struct Case {
        const char* what;
        std::string before;
        bool linked;
        bool killed;
    };
    // The limit is 3100 bytes and a tag placed at 3000 ends at 3128, so the last 28 bytes never
    // fit. That holds for the tagged files too, although they already have their full 3128 bytes,
    // because the limit applies to any write beyond it.
    const Case cases[] = {
        {"untagged, full", Audio(3000), false, false},
        {"tagged, full", Audio(3000) + kStandardTag, false, false},
        {"untagged, killed", Audio(3000), false, true},
        {"tagged, killed", Audio(3000) + kStandardTag, false, true},
        {"untagged hard-linked, full", Audio(3000), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("a.mp3");
        WriteFileBytes(path, c.before);
        if (c.linked) std::filesystem::create_hard_link(path, dir.File("b.mp3"));
        // Room for every byte but the last few of the tag.
        const rlim_t limit = Audio(3000).size() + 100;
        // A file size limit belongs to the process, so setting it in a child leaves the parent
        // free to prepare and check files. Crossing it raises SIGXFSZ, which ends the child in the
        // killed cases; otherwise the write fails with EFBIG.
        const testing::ChildEnd end = testing::RunInChild(
            [&] {
                // The child can report only through its exit code, so the message is compared
                // here, including the path and the system's text for the error.
                const std::string failure =
                    WriteId3v1Tag(path, "New", "Artist", "Album", "Rock", "Note", "2001");
                return failure == "Cannot write " + path + ": " + std::strerror(EFBIG) ? 0 : 1;
            },
            {.fileSizeLimit = limit, .killAtLimit = c.killed});
        if (c.killed)
            EXPECT_EQ(end.signal, SIGXFSZ);
        else
            EXPECT_EQ(end.exitCode, 0);
        // Checked after either ending. A half-written tag would show as changed bytes behind
        // offset 3000 or as a file of another size.
        EXPECT_EQ(ReadFileBytes(path), c.before);
    }
}

TEST(Id3v1Write, FieldsAreCutAndPadded) {
    TempDir dir;
    const std::string path = dir.File("a.txt");  // the writer ignores the name
    WriteFileBytes(path, Audio(300));
    // 35 characters, five more than the field holds, so the stored artist ends with "1234" and has
    // no zero byte behind it. Reading must stop at the field's width and not run on into the
    // album.
    const std::string artist35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
    WriteId3v1Tag(path, "", artist35, "", "", "", "99");
    const std::string tag = ReadFileBytes(path).substr(300);
    // The year is filled up with two zero bytes, and an empty genre name is stored as 255, not as
    // 0, which would read back as "Blues".
    EXPECT_EQ(tag, Tag("", artist35.substr(0, 30), "", "99", "", 255));

    TagFields fields;
    ASSERT_TRUE(ReadId3v1Tag(path, fields));
    EXPECT_EQ(fields.Artist, artist35.substr(0, 30));
    EXPECT_EQ(fields.Year, "99");
}

TEST(Id3v1Write, GenreByteIsTheExactNamesNumber) {
    const std::pair<const char*, int> cases[] = {
        {"Classic Rock", 1}, {"classic rock", 255}, {"Acapella ", 255},
        {"", 255},           {"Acapella", 123},     {"Dance Hall", 125},
    };
    TempDir dir;
    const std::string path = dir.File("a.mp3");
    WriteFileBytes(path, Audio(300));
    // The file is reused from case to case: the first write appends a tag and the later ones must
    // overwrite it. A size other than 428 would mean that tags pile up.
    for (const auto& [name, number] : cases) {
        SCOPED_TRACE(name);
        WriteId3v1Tag(path, "S", "", "", name, "", "");
        const std::string bytes = ReadFileBytes(path);
        ASSERT_EQ(bytes.size(), 428u);
        EXPECT_EQ(static_cast<unsigned char>(bytes.back()), number);
    }
}

// Removal cuts from the marker to the end of the file, so a 448-byte file with 20 bytes behind its
// tag shrinks to 300. Writing, in contrast, keeps such bytes.
TEST(Id3v1Remove, CutsAtTheMarkerOfMpegFilesOnly) {
    const struct {
        const char* what;
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"standard tag", "a.mp3", Audio(300) + kStandardTag, Audio(300)},
        {"trailing bytes go with the tag", "a.MP2", Audio(300) + kStandardTag + Audio(20),
         Audio(300)},
        {"untagged", "a.mp3", Audio(400), Audio(400)},
        {"other extension", "a.ogg", Audio(300) + kStandardTag, Audio(300) + kStandardTag},
        // Detected, but reading's window holds no marker.
        {"tag followed by 128 bytes", "a.mp3", Audio(300) + kStandardTag + Audio(128),
         Audio(300) + kStandardTag + Audio(128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File(c.name);
        WriteFileBytes(path, c.before);
        RemoveId3v1Tag(path);
        EXPECT_EQ(ReadFileBytes(path), c.after);
    }
}

// The second call finds no marker and must not simply cut off another 128 bytes.
TEST(Id3v1Remove, SecondRemovalChangesNothing) {
    TempDir dir;
    const std::string path = dir.File("a.mp3");
    WriteFileBytes(path, Audio(300) + kStandardTag);
    RemoveId3v1Tag(path);
    RemoveId3v1Tag(path);
    EXPECT_EQ(ReadFileBytes(path), Audio(300));
}

// Read-only files are read like any other; writes leave them alone. The mode bits decide, so
// this holds when the tests run as root too.
TEST(Id3v1ReadOnly, ReadButNeverChanged) {
    TempDir dir;
    const std::string path = dir.File("a.mp3");
    const std::string bytes = Audio(300) + kStandardTag;
    WriteFileBytes(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    EXPECT_TRUE(DetectId3v1Tag(path));
    TagFields fields;
    EXPECT_TRUE(ReadId3v1Tag(path, fields));
    EXPECT_EQ(fields, kStandardFields);

    WriteId3v1Tag(path, "New", "", "", "", "", "");
    RemoveId3v1Tag(path);
    EXPECT_EQ(ReadFileBytes(path), bytes);

    // The tagged file above would be overwritten at its marker, whereas this one would have to
    // grow. Both ways of writing must respect the mode.
    const std::string untagged = dir.File("b.mp3");
    WriteFileBytes(untagged, Audio(300));
    ASSERT_EQ(::chmod(untagged.c_str(), 0400), 0);
    WriteId3v1Tag(untagged, "New", "", "", "", "", "");
    EXPECT_EQ(ReadFileBytes(untagged), Audio(300));
}

// Only what follows the last dot of the file name counts, in any case of letters. A dot in a
// directory name does not count, nor does a bare "mp3", while a name that is nothing but the
// extension does.
TEST(Id3v1Names, MpegExtensions) {
    const std::pair<const char*, bool> cases[] = {
        {"/m/a.mp3", true},  {"/m/a.MP3", true},      {"/m/a.mP2", true}, {"/m/a.mp1", true},
        {"/m/a.mp4", false}, {"/m/a.mp3.bak", false}, {"/m/mp3", false},  {"/m.mp3/readme", false},
        {"/m/.mp3", true},   {"/m/a.mp3 ", false},    {"", false},
    };
    for (const auto& [path, mpeg] : cases) EXPECT_EQ(IsMpegFileName(path), mpeg) << path;
}

}  // namespace
}  // namespace trackfold
