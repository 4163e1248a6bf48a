/*
 * Checks the INI layer from the bottom up: finding, parsing and replacing values in plain text
 * first, then the file object that reads and writes such text, and last an overlay that answers
 * before the text below it. The text tests need no file and state the format's rules as tables of
 * cases. The file tests work in temporary directories and check what a write does to bytes,
 * permissions, links and neighbouring files. They also check that a refused write raises an error
 * and leaves the old contents in place.
 */
#include "settings/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "base/commanderror.h"
#include "childprocess.h"
#include "settings/profileoverlay.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. In expected, nullopt means that the key was not found, while "" means that it is
// there with an empty value.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Lets gtest show the case's name in its output instead of the raw bytes of the struct. It is
// found through the type's own namespace, so it must stay in the same one.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, FindsTheValue) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(FindProfileString(c.text, c.section, c.key), c.expected);
}

// Letter case is ignored in names, but a blank inside the brackets counts, so "[ Edit]" and
// "[Edit]" are two sections. Only the first section of a name is searched: in FirstSectionWins the
// key stands in the second "[a]" and is not found. Blanks around a value go first and then one
// matching pair of quotes, so "= \" - \" " yields a dash with a blank on each side. Values are cut
// at 1023 bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, ReadTest,
    ::testing::Values(
        ReadCase{"CaseOfNames", "[visual]\r\nVIEWSPLASH=0\r\n", "Visual", "ViewSplash", "0"},
        ReadCase{"BlankSectionIsItsOwn", "[Edit]\r\nJolietOrRomeo=0\r\n", " Edit", "JolietOrRomeo",
                 std::nullopt},
        ReadCase{"BlankSectionFound", "[Edit]\r\nJ=0\r\n[ Edit]\r\nJ=1\r\n", " Edit", "J", "1"},
        ReadCase{"BlankSectionNotEdit", "[ Edit]\r\nJ=1\r\n", "Edit", "J", std::nullopt},
        ReadCase{"BlanksTrimmed", "  [Edit]  \n \t DBFile \t=  /a b.qtb \t\n", "Edit", "DBFile",
                 "/a b.qtb"},
        ReadCase{"EmptyValueIsAValue", "[Edit]\nDBFile=\n", "Edit", "DBFile", ""},
        ReadCase{"LfOnly", "[A]\nx=1\n[B]\nx=2\n", "B", "x", "2"},
        ReadCase{"NoFinalLineEnd", "[A]\nx=last", "A", "x", "last"},
        ReadCase{"CommentIsNoKey", "[A]\n;x=1\nx=2\n", "A", "x", "2"},
        ReadCase{"KeyOfOtherSection", "[A]\nx=1\n[B]\ny=2\n", "B", "x", std::nullopt},
        ReadCase{"KeyBeforeAnySection", "x=1\n[A]\n", "A", "x", std::nullopt},
        ReadCase{"FirstKeyWins", "[A]\nx=1\nX=2\n", "A", "x", "1"},
        ReadCase{"FirstSectionWins", "[A]\ny=1\n[a]\nx=2\n", "A", "x", std::nullopt},
        ReadCase{"EqualsInValue", "[A]\nx=a=b\n", "A", "x", "a=b"},
        ReadCase{"LastBracketEndsName", "[a]b] ; note\nx=1\n", "a]b", "x", "1"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "1"},
        ReadCase{"QuotesRemoved", "[A]\nx= \" - \" \n", "A", "x", " - "},
        ReadCase{"SingleQuotesRemoved", "[A]\ny='a'\n", "A", "y", "a"},
        ReadCase{"UnmatchedQuotesKept", "[A]\nz=\"a'\n", "A", "z", "\"a'"},
        ReadCase{"LoneQuoteKept", "[A]\nw=\"\n", "A", "w", "\""},
        ReadCase{"LongValueCut", "[A]\nx=" + std::string(1500, 'v') + "\n", "A", "x",
                 std::string(1023, 'v')},
        ReadCase{"ExactlyMaxKept", "[A]\nx=" + std::string(1023, 'v'), "A", "x",
                 std::string(1023, 'v')}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

// The whole text must be a number, so even a leading blank or a trailing letter gives nullopt. Hex
// digits are read as a 32-bit pattern, which makes 0xFFFFFFFF equal to -1, while decimal must fit
// the signed range. Leading zeros do no harm: 0x0000000010 is 16, but 0x100000000 needs a 33rd bit
// and is refused.
TEST(ParseProfileInt, DecimalOrPrefixedHex) {
    const IntCase cases[] = {
        {"258", 258},
        {"0", 0},
        {"-1", -1},
        {"+7", 7},
        {"0x2", 2},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"0x0000000010", 16},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"abc", std::nullopt},
        {"yes", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"0x-1", std::nullopt},
        {"5x", std::nullopt},
        {" 5", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const IntCase& c : cases) EXPECT_EQ(ParseProfileInt(c.text), c.expected) << c.text;
}

// Both texts are complete, so a change to any other line shows up as a difference.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, ChangesOnlyThatKey) {
    const WriteCase& c = GetParam();
    // The function edits its argument in place, so the constant test parameter is copied first.
    std::string text = c.before;
    SetProfileString(text, c.section, c.key, c.value);
    EXPECT_EQ(text, c.after);
}

// An existing key is replaced where it stands, spelt as the caller gives it and without its old
// indentation. A new key goes after the last key of the first matching section, ahead of blank
// lines and comments that lead to the next section. A missing section is added at the end. Written
// lines end in CR LF, while other lines keep their own ends. Quotes are added only where reading
// would otherwise strip blanks or quotes from the value, and a value stops at its first line
// break.
INSTANTIATE_TEST_SUITE_P(
    Places, WriteTest,
    ::testing::Values(
        WriteCase{"InPlaceKeepsOtherLines",
                  "; mine\r\n[Edit]\r\nunknown line\r\n  dbfile = old\r\n; note\r\nX=1\r\n", "EDIT",
                  "DBFile", "/new.qtb",
                  "; mine\r\n[Edit]\r\nunknown line\r\ndbfile=/new.qtb\r\n; note\r\nX=1\r\n"},
        WriteCase{"AppendAfterLastKeyOfSection", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n",
                  "a", "z", "3", "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
        WriteCase{"AppendToEmptySection", "[A]\r\n\r\n[B]\r\n", "A", "z", "3",
                  "[A]\r\nz=3\r\n\r\n[B]\r\n"},
        WriteCase{"NewSectionAtEnd", "[A]\r\nx=1\r\n", " Edit", "JolietOrRomeo", "0",
                  "[A]\r\nx=1\r\n[ Edit]\r\nJolietOrRomeo=0\r\n"},
        WriteCase{"NewSectionInEmptyText", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
        WriteCase{"NoFinalLineEnd", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\r\ny=2\r\n"},
        WriteCase{"LfLinesStayLf", "[A]\nx=1\ny=2\n", "A", "x", "5", "[A]\nx=5\r\ny=2\n"},
        WriteCase{"OnlyFirstSectionCounts", "[A]\nx=1\n[B]\n[a]\ny=2\n", "A", "y", "3",
                  "[A]\nx=1\ny=3\r\n[B]\n[a]\ny=2\n"},
        WriteCase{"BlanksKeptByQuotes", "[A]\r\n", "A", "x", " - ", "[A]\r\nx=\" - \"\r\n"},
        WriteCase{"QuotesKeptByQuotes", "[A]\r\n", "A", "x", "'a'", "[A]\r\nx=\"'a'\"\r\n"},
        WriteCase{"InnerQuotesAsTheyAre", "[A]\r\n", "A", "x", "a \"b\"", "[A]\r\nx=a \"b\"\r\n"},
        WriteCase{"ValueCannotAddLines", "[A]\r\n", "A", "x", "one\r\n[B]\r\ny=2",
                  "[A]\r\nx=one\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, MissingFileReadsEmptyAndFirstWriteMakesCrlfFile) {
    TempDir dir;
    IniFile file(dir.File("TRKFOLD.INI"));
    EXPECT_EQ(file.ReadString("Edit", "DBFile"), std::nullopt);
    file.WriteString("Edit", "DBFile", "/a.qtb");
    file.WriteString("Visual", "Ypos", "10");
    // "Edit" is no longer the last section by now, so this line must be inserted above "[Visual]"
    // and not added at the end.
    file.WriteString("Edit", "Recent1", "/b.qtb");
    EXPECT_EQ(ReadFileBytes(file.Path()),
              "[Edit]\r\nDBFile=/a.qtb\r\nRecent1=/b.qtb\r\n[Visual]\r\nYpos=10\r\n");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(IniFile, HandEditIsSeenAtTheNextRead) {
    TempDir dir;
    IniFile file(dir.File("TRKFOLD.INI"));
    file.WriteString("Players", "PlayerChoice", "1");
    EXPECT_EQ(file.ReadString("Players", "PlayerChoice"), "1");
    // Changes the file behind the object's back, as a text editor would.
    WriteFileBytes(file.Path(), "[Players]\nPlayerChoice=3\n");
    EXPECT_EQ(file.ReadString("Players", "PlayerChoice"), "3");
    // The next write starts from the edited text, not from anything remembered.
    file.WriteString("Players", "PlayerPath", "/usr/bin/player");
    EXPECT_EQ(ReadFileBytes(file.Path()),
              "[Players]\nPlayerChoice=3\nPlayerPath=/usr/bin/player\r\n");
}

TEST(IniFile, RewriteKeepsPermissionBits) {
    TempDir dir;
    const std::string path = dir.File("TRKFOLD.INI");
    WriteFileBytes(path, "[A]\r\nx=1\r\n");
    // A new file would usually get 0644, so with 0640 a rewrite that did not carry the old bits
    // over would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    IniFile(path).WriteString("A", "x", "2");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds together with the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=2\r\n");
}

TEST(IniFile, LinkStaysALink) {
    TempDir dir;
    const std::string real = dir.File("real.ini");
    const std::string link = dir.File("TRKFOLD.INI");
    WriteFileBytes(real, "[A]\r\nx=1\r\n");
    std::filesystem::create_symlink(real, link);
    // A new file simply renamed over this path would replace the link itself and leave real.ini
    // with the old value.
    IniFile(link).WriteString("A", "x", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real), "[A]\r\nx=2\r\n");
}

// Fails if the write returns normally or raises a CommandError with another text; any other
// exception escapes and fails the calling test. The file must not already hold x=2 in section A,
// because writing a value that is already there raises nothing.
void ExpectRefused(IniFile& file, const std::string& message) {
    try {
        file.WriteString("A", "x", "2");
        ADD_FAILURE() << "write to " << file.Path() << " was not refused";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(IniFile, RefusedWriteRaisesAndLeavesTheFileWhole) {
    TempDir dir;
    const std::string path = dir.File("TRKFOLD.INI");
    const std::string old = "; kept\r\n[A]\r\nx=1\r\n";
    WriteFileBytes(path, old);
    // Read-only by its permission bits, which holds for root too.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile file(path);
    ExpectRefused(file, "Unable to write to " + path);
    EXPECT_EQ(ReadFileBytes(path), old);
    // The refused value must not be remembered either: reading still gives what the file holds.
    EXPECT_EQ(file.ReadString("A", "x"), "1");
    // Writing what the file already holds changes nothing and so is no failure.
    EXPECT_NO_THROW(file.WriteString("a", "X", "1"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    IniFile nowhere(dir.File("missing/TRKFOLD.INI"));
    ExpectRefused(nowhere, "Unable to write to " + dir.File("missing/TRKFOLD.INI"));
    // The path names the directory itself, which can never be written as a file.
    IniFile directory(dir.path().string());
    ExpectRefused(directory, "Unable to write to " + dir.path().string());
}

// A FIFO is not waited on, a device not read without end, and a file far beyond any settings
// file not read once per key: each reads as empty, and a write replaces none of them.
TEST(IniFile, NonRegularOrHugeFileReadsEmptyAndStays) {
    TempDir dir;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a plain
    // open would hang the test here.
    ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.ini"));
    const std::string head = "[A]\r\nx=1\r\n";
    WriteFileBytes(dir.File("huge.ini"), head);
    // Extends the file to 5 GiB without writing that much data, as the added part is a hole on
    // file systems that support it. The shift is done in off_t because 5 << 30 does not fit a
    // 32-bit int.
    ASSERT_EQ(::truncate(dir.File("huge.ini").c_str(), off_t{5} << 30), 0);
    for (const char* name : {"pipe.ini", "zero.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        IniFile file(path);
        EXPECT_EQ(file.ReadString("A", "x"), std::nullopt);
        ExpectRefused(file, "Unable to write to " + path);
    }
    struct stat st {};
    // lstat looks at the path itself, so a regular file put in the FIFO's place would show.
    ASSERT_EQ(::lstat(dir.File("pipe.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("zero.ini")), "/dev/zero");
    ASSERT_EQ(::stat(dir.File("huge.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t{5} << 30);
    // Only the first bytes are read back, as loading the whole file would need 5 GiB of memory.
    std::string start(head.size(), '\0');
    FILE* huge = std::fopen(dir.File("huge.ini").c_str(), "rb");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(std::fread(start.data(), 1, start.size(), huge), start.size());
    std::fclose(huge);
    EXPECT_EQ(start, head);
}

// Root may write any directory, so the write runs as an unprivileged user.
TEST(IniFile, UnwritableDirectoryIsRefused) {
    TempDir dir;
    const std::string path = dir.File("TRKFOLD.INI");
    WriteFileBytes(path, "[A]\r\nx=1\r\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // The result comes back as an exit code because the write runs in another process: 0 for a
    // refusal with the right text, 1 for one with another text and 2 for a write that was not
    // refused.
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
            IniFile file(path);
            try {
                file.WriteString("A", "x", "2");
            } catch (const CommandError& e) {
                return std::string(e.what()) == "Unable to write to " + path ? 0 : 1;
            }
            return 2;
        },
        {.unprivileged = true});
    // Write permission is put back before the checks, since an ordinary user cannot delete entries
    // from a directory without it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=1\r\n");
}

TEST(IniFile, CreatesItsDirectoryOnlyWhenAsked) {
    TempDir dir;
    const std::string path = dir.File("config/trackfold/TRKFOLD.INI");
    IniFile plain(path);
    EXPECT_THROW(plain.WriteString("A", "x", "1"), CommandError);
    // The second argument allows missing directories to be made, here two levels of them.
    IniFile creating(path, true);
    creating.WriteString("A", "x", "1");
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=1\r\n");
}

TEST(ProfileOverlay, AnswersItsOwnValuesAndFallsBack) {
    const ProfileText below(
        "[Edit]\r\nAutoID3=1\r\nDBFile=/a.qtb\r\n[ Edit]\r\nJolietOrRomeo=1\r\n");
    ProfileOverlay overlay(below);
    // Blanks around the key and the value are dropped and letter case is ignored, so this answers
    // for "AutoID3" with "0". The section's own blanks still count, as the next call shows.
    overlay.Set("edit", " autoid3 ", "  0 ");
    overlay.Set("Edit", "JolietOrRomeo", "0");  // not the section " Edit"
    EXPECT_EQ(overlay.ReadString("Edit", "AutoID3"), "0");
    EXPECT_EQ(overlay.ReadString("EDIT", "DBFile"), "/a.qtb");
    EXPECT_EQ(overlay.ReadString(" Edit", "JolietOrRomeo"), "1");
    EXPECT_EQ(overlay.ReadString("Edit", "JolietOrRomeo"), "0");
    // Neither the overlay nor the text below has this key, so the answer is nullopt and not an
    // empty string.
    EXPECT_EQ(overlay.ReadString("File", "ID3"), std::nullopt);
}

}  // namespace
}  // namespace trackfold
