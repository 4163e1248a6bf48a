/*
 * Exercises writing, removing, extracting, loading, detecting and validating memos, which are CR
 * LF text lines kept in an MPEG file after the ID3v2 tag, if there is one, and before the audio
 * frames. Tests build a file from the byte helpers, run a memo call and compare the whole file
 * with the expected concatenation of tag, memo, frames and ID3v1 tag. The fixture's workspace
 * carries the memo text in and out, and its RecordingUi collects messages, beeps and event runs.
 * Two tests write in a child process, so that a file size limit or a fatal signal hits only that
 * child.
 */
#include "songfiles/memofile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/replacementfile.h"
#include "childprocess.h"
#include "database/commandguard.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using namespace std::string_literals;
using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

// Audio frames: a frame header then bytes that hold 255 often, as real audio does. Long enough
// that moving it takes several blocks.
std::string AudioFrames(std::size_t size = 3 * 8192 + 123) {
    std::string audio = "\xFF\xFB\x90\x64"s;
    // Starts after the 4 header bytes, so size counts them too: the default gives 3 * 8192 + 123 =
    // 24699 bytes in all. Each byte depends on its index, so audio that is moved to a wrong offset
    // shows up in a comparison.
    for (std::size_t i = audio.size(); i < size; ++i)
        audio += static_cast<char>((i * 131 + i / 7) & 0xFF);
    return audio;
}

// The fields add up to the fixed 128 bytes of an ID3v1 tag: 3 for "TAG", three times 30, 4 for the
// year, 30 more and 1 last byte.
std::string Id3v1Tag() {
    std::string tag = "TAG" + std::string(30, 'S') + std::string(30, 'A') + std::string(30, 'L');
    tag += "1999" + std::string(30, 'C') + "\x11";
    return tag;
}

// A 42-byte ID3v2.4 tag whose body holds bytes 255, as a picture or an unsynchronised frame does.
std::string Id3v2Tag() {
    // The s suffix keeps the zero bytes; a plain literal would end at the first one. The last four
    // header bytes give the body size, 0x20 = 32, which leaves out the 10-byte header.
    std::string tag = "ID3\x04\x00\x00\x00\x00\x00\x20"s;
    tag += "TIT2\x00\x00\x00\x05\x00\x00\x03Song"s;
    // Bytes 255 inside the tag: a search for audio that began at the start of the file instead of
    // after the tag would stop here.
    tag += "\xFF\xFE\xFF\x00"s;
    // Pads the body to the 32 bytes the header promises: 15 for the TIT2 frame, 4 for the bytes
    // above and 13 zeros. The padding must change with either of them, or the tag would end at the
    // wrong place.
    tag += std::string(0x20 - 15 - 4, '\0');
    return tag;
}

// The stored form of a memo: every line, the last one too, ends in CR LF, and no lines give an
// empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& l : lines) block += l + "\r\n";
    return block;
}

// Compares a whole file without printing megabytes when it differs.
::testing::AssertionResult HasBytes(const std::string& path, const std::string& expected) {
    const std::string actual = ReadFileBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    // When one content is only the beginning of the other, the scan stops at the shorter length,
    // so the reported offset is where the shorter one ends.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << path << " has " << actual.size() << " bytes, expected "
                                         << expected.size() << "; first difference at " << at;
}

// A failed result tests false and holds no status, so it is checked before it is dereferenced.
// Failure and NoMemo both count as not done.
bool Done(const MemoResult& result) {
    return result && *result == MemoStatus::Done;
}

bool NoMemo(const MemoResult& result) {
    return result && *result == MemoStatus::NoMemo;
}

// The code of a failed result; nothing when it succeeded.
std::optional<FailureCode> Code(const MemoResult& result) {
    if (result) return std::nullopt;
    return result.failure().code;
}

// GoogleTest builds a new fixture for each test, so directory, workspace and recorded UI calls are
// not shared between tests. Within one test they persist, and counts and messages add up over its
// calls.
class MemoFileTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Leaves the written lines in ws.memoText. A test that loads a memo afterwards has to tell
    // loaded text from this leftover, which is why some put stale text there first.
    MemoResult Write(const std::string& path, std::vector<std::string> lines) {
        ws.memoText = std::move(lines);
        return WriteMemo(ws, ui, path);
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
};

// A lone file gets a new file beside it; a file with several hard links is edited in place, so
// every name keeps seeing the same bytes.
TEST_F(MemoFileTest, WritingGrowsShrinksAndRemoves) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard-linked, in place" : "new file beside it");
        // Several blocks of the copy, and of the moves in place.
        const std::string original = AudioFrames(3 * kReplacementCopyBlock + 123) + Id3v1Tag();
        const std::string path = Make(linked ? "linked.mp3" : "song.mp3", original);
        const std::string other = dir.File("other name.mp3");
        if (linked) std::filesystem::create_hard_link(path, other);
        // Both passes use the same ui, so the runs of the first pass must not count towards the
        // second.
        ui.pendingEventRuns = 0;

        ASSERT_TRUE(Done(Write(path, {"Hello", "abc"})));
        EXPECT_TRUE(HasBytes(path, "Hello\r\nabc\r\n" + original));
        // The original is three copy blocks plus 123 + 128 bytes, so going through it block by
        // block takes at least four rounds.
        EXPECT_GT(ui.pendingEventRuns, 3);  // the copy or move let events run block by block

        // Both memos take 12 bytes with their line ends, so the audio keeps its offset and only
        // the text changes.
        ASSERT_TRUE(Done(Write(path, {"World", "xyz"})));  // same length
        EXPECT_TRUE(HasBytes(path, "World\r\nxyz\r\n" + original));

        ASSERT_TRUE(Done(Write(path, {"1"})));
        EXPECT_TRUE(HasBytes(path, "1\r\n" + original));

        // Growth of more than one extension piece, and by an amount that is no multiple of a
        // block.
        std::vector<std::string> big;
        // The 97 lines of 200 to 296 letters hold 24056 bytes, and their line ends 194 more, 24250
        // in all. They replace the 3 bytes of "1\r\n", so the audio shifts by 24247 bytes.
        for (int i = 0; i < 97; ++i)
            big.push_back(std::string(200 + i, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(Done(Write(path, big)));
        EXPECT_TRUE(HasBytes(path, Lines(big) + original));

        ASSERT_TRUE(Done(Write(path, {"short again"})));
        EXPECT_TRUE(HasBytes(path, "short again\r\n" + original));
        if (linked) {
            // The second name shows the new bytes only if the file itself was edited; a new file
            // put in place under the first name would leave this one with the old content.
            EXPECT_TRUE(HasBytes(other, "short again\r\n" + original));
        }

        ASSERT_TRUE(Done(RemoveMemo(ws, ui, path)));
        EXPECT_TRUE(HasBytes(path, original));
        ASSERT_TRUE(Done(Write(path, {"again"})));
        ASSERT_TRUE(Done(Write(path, {})));  // no lines: no memo
        EXPECT_TRUE(HasBytes(path, original));
        if (linked) {
            EXPECT_TRUE(HasBytes(other, original));
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(ws.commandRunning);
    }
}

// A write or removal killed at any write leaves the whole old file (the new one was not yet in
// place), and so does a disk that fills.
TEST_F(MemoFileTest, AKillOrAFullDiskMidwayLeavesTheOldFile) {
    // 10 bytes of memo, 40960 of audio and 128 of tag make 41098. The new memo takes 37 bytes, so
    // a write needs 41125 and goes over every limit below, the largest being 41098.
    const std::string original = "Old memo\r\n" + AudioFrames(5 * 8192) + Id3v1Tag();
    const std::string path = Make("killed.mp3", original);
    for (const rlim_t limit :
         {rlim_t{0}, rlim_t{5}, rlim_t{8192 * 2 + 1}, rlim_t{original.size()}}) {
        for (const bool removal : {false, true}) {
            SCOPED_TRACE(std::to_string(limit) + (removal ? " removing" : " writing"));
            const testing::ChildEnd end = testing::RunInChild(
                [&] {
                    Workspace childWs;
                    RecordingUi childUi;
                    childWs.memoText = {"A new memo, longer than the old one"};
                    if (removal)
                        static_cast<void>(RemoveMemo(childWs, childUi, path));
                    else
                        static_cast<void>(WriteMemo(childWs, childUi, path));
                    return 0;
                },
                {.fileSizeLimit = limit, .killAtLimit = true});
            // A removal writes a smaller file: only the smallest limits stop it.
            if (!removal || limit < original.size() - 10) {
                // A removal writes 41098 - 10 = 41088 bytes. The limits 0, 5 and 16385 stop it,
                // while 41098 lets it finish, and then the file has rightly changed and is not
                // compared.
                EXPECT_EQ(end.signal, SIGXFSZ);
            }
            if (end.signal == SIGXFSZ) {
                EXPECT_TRUE(HasBytes(path, original));
            }
            // Puts the old memo back after a removal that ran to its end, so that each round
            // starts from the same file.
            WriteFileBytes(path, original);
        }
    }
}

// By name and by what lies where the audio part would begin: a FLAC file (or one with an MPEG
// name but no MPEG frame) never takes a memo, which would overwrite its header.
TEST_F(MemoFileTest, MemosGoOnlyIntoMpegFiles) {
    const std::string flac = "fLaC\x00\x00\x00\x22"s + std::string(34, '\x12') +
                             "\xFF\xF8\x69\x08"s + std::string(500, '\x01');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three fail by name, two of them although they hold real frames. The last two have
    // an MPEG name but no MPEG frame: in junk.mp3 the byte 255 is followed by 0x12, which lacks
    // the set top bits of a frame sync.
    const Case cases[] = {
        {"x.flac", flac},
        {"song.wav", AudioFrames(500)},
        {"noextension", AudioFrames(500)},
        {"flac.mp3", flac},
        {"junk.mp3", "Memo\r\n\xFF\x12\x34\x56"s + std::string(300, 'j')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, c.bytes);
        const MemoResult written = Write(path, {"note"});
        EXPECT_EQ(Code(written), FailureCode::NotTaggable);
        EXPECT_EQ(
            MemoFailureMessage(written.failure(), path),
            "Not an MPEG audio file: " + path + " (memos go only into MP3, MP2 and MP1 files)");
        // Only says that nothing was removed: a NoMemo status would pass as well as a failure.
        EXPECT_FALSE(Done(RemoveMemo(ws, ui, path)));
        EXPECT_TRUE(HasBytes(path, c.bytes));
    }
}

TEST_F(MemoFileTest, Id3v2TagAndId3v1TagAndFramesSurvive) {
    const std::string v2 = Id3v2Tag();
    const std::string frames = AudioFrames();
    const std::string v1 = Id3v1Tag();
    const std::string original = v2 + frames + v1;
    const std::string path = Make("tagged.mp3", original);
    EXPECT_FALSE(DetectMemo(path));

    ASSERT_TRUE(Done(Write(path, {"Memo after the tag", "second"})));
    const std::string memo = "Memo after the tag\r\nsecond\r\n";
    // The memo goes between the ID3v2 tag and the first frame, so the tag stays at the start of
    // the file, where readers look for it.
    EXPECT_TRUE(HasBytes(path, v2 + memo + frames + v1));
    EXPECT_TRUE(DetectMemo(path));
    ASSERT_TRUE(LoadMemo(ws, path));
    EXPECT_EQ(ws.memoText, (std::vector<std::string>{"Memo after the tag", "second"}));

    const std::string extracted = dir.File("memo.txt");
    // 38 bytes, against 28 of memo: an extraction that wrote over the old file without cutting it
    // would leave 10 old bytes at the end.
    WriteFileBytes(extracted, "an older, longer file that is replaced");
    ASSERT_TRUE(Done(ExtractMemo(path, extracted)));
    EXPECT_TRUE(HasBytes(extracted, memo));

    // The memo grows from 28 to 9002 bytes, so the frames move by more than 8192 bytes while the
    // tag before them must stay where it is.
    ASSERT_TRUE(Done(Write(path, {std::string(9000, 'm')})));
    EXPECT_TRUE(HasBytes(path, v2 + std::string(9000, 'm') + "\r\n" + frames + v1));

    ASSERT_TRUE(Done(RemoveMemo(ws, ui, path)));
    EXPECT_TRUE(HasBytes(path, original));
}

TEST_F(MemoFileTest, LoadingKeeps130LinesOf255Bytes) {
    const std::string original = AudioFrames(1000) + Id3v1Tag();
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
    // This line is longer than the 255 bytes that loading keeps. Writing has no such limit and
    // stores all 300.
    lines[2] = std::string(300, 'w');
    const std::string path = Make("long.mp3", original);

    ASSERT_TRUE(Done(Write(path, lines)));
    EXPECT_TRUE(HasBytes(path, Lines(lines) + original));  // written whole

    ws.memoText = {"stale editor text"};
    ASSERT_TRUE(LoadMemo(ws, path));
    ASSERT_EQ(ws.memoText.size(), 130u);
    EXPECT_EQ(ws.memoText[2], std::string(255, 'w'));
    EXPECT_EQ(ws.memoText[129], "line 129");
}

TEST_F(MemoFileTest, FileStartingWithAudioHasNoMemo) {
    const std::string original = AudioFrames(1000) + Id3v1Tag();
    const std::string path = Make("plain.mp3", original);
    const std::string target = dir.File("memo.txt");

    EXPECT_FALSE(DetectMemo(path));
    EXPECT_TRUE(NoMemo(RemoveMemo(ws, ui, path)));
    EXPECT_TRUE(NoMemo(ExtractMemo(path, target)));
    // Extraction must find out that there is no memo before it creates the target.
    EXPECT_FALSE(std::filesystem::exists(target));
    ws.memoText = {"stale"};
    // Loading a file without a memo is a success with empty text, and it clears what the editor
    // held. Only a file that can't be read makes it fail, as the missing file in the read-only
    // test does.
    EXPECT_TRUE(LoadMemo(ws, path));
    EXPECT_TRUE(ws.memoText.empty());
    EXPECT_TRUE(HasBytes(path, original));
}

TEST_F(MemoFileTest, DetectionNeedsAnMpegNameAndEnoughBytes) {
    const std::string withMemo = "Memo\r\n" + AudioFrames(1000);
    struct Case {
        const char* name;
        std::string bytes;
        bool detected;
    };
    // The names differ only in extension for the first five. The next three pin the smallest size:
    // 6 + 1 + 247 = 254 bytes is too few, 255 is enough, and the byte 255 in them need not start a
    // real frame. After a tag, the first byte behind it decides. The last tag gives its size as
    // 0x10 * 128 = 2048 bytes, far past the end of the 310-byte file.
    const Case cases[] = {
        {"x.mp3", withMemo, true},
        {"x.MP2", withMemo, true},
        {"x.mp1", withMemo, true},
        {"x.wav", withMemo, false},
        {"noextension", withMemo, false},
        {"small.mp3", "Memo\r\n\xFF" + std::string(120, 'a'), false},
        {"254.mp3", "Memo\r\n\xFF" + std::string(247, 'a'), false},
        {"255.mp3", "Memo\r\n\xFF" + std::string(248, 'a'), true},
        {"tagonly.mp3", Id3v2Tag() + std::string(300, '\0'), true},
        {"tagthenaudio.mp3", Id3v2Tag() + AudioFrames(300), false},
        {"tagpastend.mp3", "ID3\x04\x00\x00\x00\x00\x10\x00"s + std::string(300, 'x'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectMemo(Make(c.name, c.bytes)), c.detected) << c.name;
    EXPECT_FALSE(DetectMemo(dir.File("missing.mp3")));
    EXPECT_FALSE(DetectMemo(dir.path().string()));
}

TEST_F(MemoFileTest, FileWithoutAudioIsLeftAlone) {
    const std::string text = "Just text, no audio at all.\r\n" + std::string(400, 't');
    const std::string path = Make("text.mp3", text);
    // The tag's own bytes 255 must not pass for audio, so this file is refused like the one
    // without a tag.
    const std::string tagged =
        Make("tagged.mp3", Id3v2Tag() + "Memo but no frames\r\n" + std::string(300, 't'));

    for (const std::string& p : {path, tagged}) {
        const std::string before = ReadFileBytes(p);
        const MemoResult written = Write(p, {"new memo"});
        EXPECT_EQ(Code(written), FailureCode::Damaged);
        EXPECT_EQ(MemoFailureMessage(written.failure(), p), "No audio data found in " + p + "!");
        // Without audio there is no telling where the memo ends, so an empty write and a removal
        // fail too instead of cutting the file.
        EXPECT_EQ(Code(Write(p, {})), FailureCode::Damaged);
        EXPECT_EQ(Code(RemoveMemo(ws, ui, p)), FailureCode::Damaged);
        EXPECT_TRUE(HasBytes(p, before));
    }
    // Reading is more lenient than writing: the whole text counts as memo. Its last line has no
    // line end but is loaded all the same, cut from 400 to 255 bytes.
    EXPECT_TRUE(DetectMemo(path));
    ASSERT_TRUE(LoadMemo(ws, path));
    EXPECT_EQ(ws.memoText,
              (std::vector<std::string>{"Just text, no audio at all.", std::string(255, 't')}));
}

TEST_F(MemoFileTest, ReadOnlyFileIsReadButNeverWritten) {
    const std::string original = "Old memo\r\n" + AudioFrames(2000) + Id3v1Tag();
    const std::string path = Make("locked.mp3", original);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // refused even to root, who could still open it

    EXPECT_TRUE(DetectMemo(path));
    ASSERT_TRUE(LoadMemo(ws, path));
    EXPECT_EQ(ws.memoText, std::vector<std::string>{"Old memo"});
    const std::string target = dir.File("out.txt");
    ASSERT_TRUE(Done(ExtractMemo(path, target)));
    EXPECT_TRUE(HasBytes(target, "Old memo\r\n"));

    const MemoResult written = Write(path, {"New memo", "longer"});
    EXPECT_EQ(Code(written), FailureCode::ReadOnly);
    EXPECT_EQ(MemoFailureMessage(written.failure(), path), "File " + path + " is READ ONLY!");
    // Writing the text the file already has is refused as well; an unchanged memo is no way round
    // the read-only check.
    EXPECT_EQ(Code(Write(path, {"Old memo"})), FailureCode::ReadOnly);
    EXPECT_EQ(Code(RemoveMemo(ws, ui, path)), FailureCode::ReadOnly);
    EXPECT_TRUE(HasBytes(path, original));

    // A missing file is reported as unreadable, not read-only, and the attempt must not create it.
    EXPECT_EQ(Code(Write(dir.File("missing.mp3"), {"x"})), FailureCode::Unreadable);
    EXPECT_EQ(Code(RemoveMemo(ws, ui, dir.File("missing.mp3"))), FailureCode::Unreadable);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.mp3")));
    EXPECT_FALSE(LoadMemo(ws, dir.File("missing.mp3")));
}

// The file size limit makes the extension stop short, exactly as a full disk does.
TEST_F(MemoFileTest, DiskFullLeavesTheFileAsBefore) {
    const std::string original = "Old\r\n" + AudioFrames() + Id3v1Tag();
    const std::string path = Make("full.mp3", original);
    struct Case {
        const char* name;
        rlim_t room;  // bytes the file may still grow by
    };
    // The new memo takes 20002 bytes and replaces 5, so the file has to grow by 19997. A room of
    // 19996 therefore fails at the very last byte.
    const Case cases[] = {
        {"no room at all", 0}, {"room for one piece", 9000}, {"one byte short", 19996}};
    for (const auto& c : cases) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Going over the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored the write call fails instead, and the code under test gets to handle
            // the error.
            std::signal(SIGXFSZ, SIG_IGN);
            // Set in the child because the limit holds for everything a process writes; in the
            // parent it would also hit later tests.
            const rlimit limit{original.size() + c.room, original.size() + c.room};
            // _exit skips destructors and exit handlers, so the child neither tears down its copy
            // of the fixture nor runs on into the test framework. Status 3 means the limit could
            // not be set, 1 a wrong result or message.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
            RecordingUi childUi;
            Workspace childWs;
            childWs.memoText = {std::string(20000, 'n')};
            const MemoResult result = WriteMemo(childWs, childUi, path);
            const bool told = childUi.messages.size() == 1 &&
                              childUi.messages[0].text == "ERROR: DISK FULL!" &&
                              childUi.messages[0].kind == MessageKind::Error;
            ::_exit(Code(result) == FailureCode::DiskFull && told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        EXPECT_TRUE(HasBytes(path, original)) << c.name;
    }
}

TEST_F(MemoFileTest, ExtractingNeverEmptiesTheSourceNorWritesSpecialFiles) {
    const std::string original = "Memo\r\n" + AudioFrames(1000);
    const std::string path = Make("self.mp3", original);
    const std::string link = dir.File("link.txt");
    // A second name for the same file: comparing paths would not notice that source and target are
    // one, and opening the target for writing would empty the source.
    std::filesystem::create_hard_link(path, link);
    EXPECT_EQ(Code(ExtractMemo(path, path)), FailureCode::WriteFailed);
    EXPECT_EQ(Code(ExtractMemo(path, link)), FailureCode::WriteFailed);
    EXPECT_TRUE(HasBytes(path, original));
    EXPECT_EQ(Code(ExtractMemo(path, dir.File("no/such/dir/memo.txt"))), FailureCode::WriteFailed);

    // Opening a FIFO for writing normally waits for a reader, and there is none here, so the kind
    // of the target has to be checked first or the test would hang. The symbolic link checks that
    // its destination is what counts.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", dir.File("null.txt"));
    for (const char* name : {"fifo", "null.txt"}) {
        const MemoResult result = ExtractMemo(path, dir.File(name));
        EXPECT_EQ(Code(result), FailureCode::WriteFailed) << name;
        EXPECT_EQ(MemoFailureMessage(result.failure(), path),
                  "Cannot create file " + dir.File(name) + ": it is not a regular file");
    }
    // A refused target must not have been replaced by a regular file either.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(MemoFileTest, ValidationReportsTheFirstByte255) {
    ws.memoText = {"first", "second", "abcdef\xFFgh"};
    EXPECT_FALSE(ValidateMemoText(ws, ui));
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    // Line and column count from one: the byte sits in the third string after six letters, hence 3
    // and 7.
    EXPECT_EQ(ui.messages[0].text,
              "Error in text: You have used character number 255!\rWhy is it so? Because the "
              "data of the MP3 file \rbegins with character number 255.\rThe first nr. 255 "
              "character found on line: 3and column: 7.");

    // No lines at all, an empty line and the neighbouring byte 254 are all valid. The beep count
    // below stays at 1, so valid text makes no sound.
    for (const auto& valid : {std::vector<std::string>{}, std::vector<std::string>{"\xFE", ""}}) {
        ws.memoText = valid;
        EXPECT_TRUE(ValidateMemoText(ws, ui));
    }
    EXPECT_EQ(ui.beeps, 1);
}

// The events a memo move lets run may try to start another command or change the editor.
class MeddlingUi : public RecordingUi {
  public:
    explicit MeddlingUi(Workspace& ws) : ws_(ws) {}
    void ProcessPendingEvents() override {
        // Calls the base so that pendingEventRuns still counts; the test needs it to prove that
        // events ran during the move at all.
        RecordingUi::ProcessPendingEvents();
        // Tries to start a command as an event handler would. The guard lives only until this
        // function returns, so an attempt that did succeed would not block the next one.
        CommandGuard other(ws_);
        if (other.Acquired()) ++commandsStarted;
        // Changes the editor text in the middle of a write. The file must still get only the lines
        // that were there when the write began.
        ws_.memoText.push_back("typed meanwhile");
    }
    int commandsStarted = 0;

  private:
    Workspace& ws_;
};

TEST_F(MemoFileTest, NoOtherCommandStartsWhileTheMoveRuns) {
    const std::string original = AudioFrames() + Id3v1Tag();
    const std::string path = Make("busy.mp3", original);
    MeddlingUi meddling(ws);
    ws.memoText = {"Memo"};
    ASSERT_TRUE(Done(WriteMemo(ws, meddling, path)));
    EXPECT_GT(meddling.pendingEventRuns, 0);
    EXPECT_EQ(meddling.commandsStarted, 0);
    // None of the "typed meanwhile" lines that the event runs added to ws.memoText may reach the
    // file.
    EXPECT_TRUE(HasBytes(path, "Memo\r\n" + original));
    ASSERT_TRUE(Done(RemoveMemo(ws, meddling, path)));
    EXPECT_EQ(meddling.commandsStarted, 0);
    EXPECT_TRUE(HasBytes(path, original));
    EXPECT_FALSE(ws.commandRunning);
    // The command slot must be free again after both calls, or no later command could start.
    CommandGuard next(ws);
    EXPECT_TRUE(next.Acquired());
}

}  // namespace
}  // namespace trackfold
