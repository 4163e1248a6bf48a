/*
 * Runs the commands of the file list (detect, extract, save, load, remove and edit memos and ID3v1
 * tags) on small files in a temporary directory and compares the bytes left on disk. A
 * FileListSelection carries the files, their selection flags and the focused index; a Workspace
 * holds the memo text and tag fields; EditorRecordingUi answers dialogs and records messages,
 * statuses and opened editors. In these files a memo block stands before the audio and a tag after
 * it. Much turns on the difference between selected and focused, so the lists are built to make
 * the two disagree.
 */
#include "songfiles/filelistcommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/id3v1.h"
#include "songfiles/memofile.h"
#include "tagcommandsfixture.h"

namespace trackfold {
namespace {

using testing::Audio;
using testing::EditorRecordingUi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MakeReadOnly;
using testing::MemoBlock;
using testing::ReadFileBytes;
using testing::Tag;
using testing::TempDir;
using testing::WriteFileBytes;

// A list over `dir` of the named files with the given selection; the focus is on `focused`.
FileListSelection List(const TempDir& dir, const std::vector<std::pair<std::string, bool>>& items,
                       int focused = 0) {
    // Entries keep the order given, because `focused` is an index into them. Names stay relative
    // to `directory`.
    FileListSelection list;
    list.directory = dir.path().string();
    for (const auto& [name, selected] : items) list.entries.push_back({name, selected});
    list.focused = focused;
    return list;
}

// The flags alone, in list order, so that a test can compare the whole selection at once.
std::vector<bool> Selection(const FileListSelection& list) {
    std::vector<bool> selected;
    for (const auto& e : list.entries) selected.push_back(e.selected);
    return selected;
}

// The tag and memo detectors share one signature and one behaviour and differ only in the bytes
// they look for and the texts they show, so a single test body serves both.
struct DetectCase {
    // Becomes the end of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores, and it must be unique within the suite.
    const char* name;
    DetectOutcome (*command)(Workspace&, UserInterface&, FileListSelection&);
    std::string passing;  // the bytes of a file that passes
    const char* found;
    // The status for a single file that does not pass; `found` is its counterpart, and `summary`
    // is the message after several files.
    const char* notFound;
    const char* summary;
};

// Stays in the unnamed namespace because DetectCase is declared there too, so argument-dependent
// lookup finds it. Without it a failure would show the raw bytes of the struct.
void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.name;
}

class FileListDetect : public ::testing::TestWithParam<DetectCase> {};

// Three ways of reporting, by the number of selected files: several give one message and a reduced
// selection, one gives a status only, none gives no output.
TEST_P(FileListDetect, OneFileGoesToTheStatusSeveralToAMessageAndDeselection) {
    const DetectCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.File("a.mp3"), Audio());
    WriteFileBytes(dir.File("b.mp3"), c.passing);
    WriteFileBytes(dir.File("c.mp3"), Audio());
    WriteFileBytes(dir.File("d.mp3"), c.passing);
    MakeReadOnly(dir.File("b.mp3"));  // detection needs no write access

    Workspace ws;
    {
        EditorRecordingUi ui;
        // Three files are selected and only "b.mp3" among them passes, hence 3 and 1 in the
        // outcome and the summary. "d.mp3" would pass as well but is not selected, so it must be
        // neither counted nor added to the selection.
        FileListSelection list =
            List(dir, {{"a.mp3", true}, {"b.mp3", true}, {"c.mp3", true}, {"d.mp3", false}});
        const DetectOutcome outcome = c.command(ws, ui, list);
        EXPECT_EQ(outcome.selected, 3);
        EXPECT_EQ(outcome.found, 1);
        EXPECT_THAT(Selection(list), ElementsAre(false, true, false, false));
        EXPECT_THAT(ui.MessageTexts(), ElementsAre(c.summary));
        EXPECT_THAT(ui.statuses, IsEmpty());
        EXPECT_EQ(ui.busyDepth, 0);
    }
    // "b.mp3" is the selected file in both rounds. With the focus on index 1 it is tested and
    // found; with the focus on index 0 the plain "a.mp3" is tested instead, so the answer is
    // negative although the selected file would pass. The selection stays as it was either way.
    for (const auto& [focus, status] : {std::pair{1, c.found}, std::pair{0, c.notFound}}) {
        // With one file selected the focused file is the one tested.
        EditorRecordingUi ui;
        FileListSelection list = List(dir, {{"a.mp3", false}, {"b.mp3", true}}, focus);
        c.command(ws, ui, list);
        EXPECT_THAT(ui.statuses, ElementsAre(status));
        EXPECT_THAT(Selection(list), ElementsAre(false, true));
        EXPECT_THAT(ui.messages, IsEmpty());
    }
    EditorRecordingUi ui;
    FileListSelection none = List(dir, {{"b.mp3", false}});
    EXPECT_EQ(c.command(ws, ui, none).selected, 0);
    EXPECT_THAT(ui.statuses, IsEmpty());
    EXPECT_THAT(ui.messages, IsEmpty());
}

// Each passing file is built the way its format lies on disk: the tag follows the audio, the memo
// block precedes it. The \r in the summaries separates the lines of the message.
INSTANTIATE_TEST_SUITE_P(
    TagAndMemo, FileListDetect,
    ::testing::Values(DetectCase{"Tag", DetectTagsOfSelectedListFiles, Audio() + Tag("x"),
                                 "Id3 detected!", "No id3 tag found!",
                                 "Of 3 selected files,\r1 have id3 tags.\r"
                                 "The file(s) with tags (if any) is now selected."},
                      DetectCase{"Memo", DetectMemosOfSelectedListFiles,
                                 MemoBlock({"memo"}) + Audio(), "Memo detected!",
                                 "No memo found...",
                                 "Of 3 selected files,\r1 have memos.\r"
                                 "The file(s) with memos (if any) is now selected."}),
    [](const auto& info) { return std::string(info.param.name); });

// The number counts memos written, not files visited: "2.mp3" has none, so "3.mp3" gets 001 and
// not 002. Three digits are appended to the complete answer, after its extension, which gives
// "memo.txt000".
TEST(FileListExtract, SeveralFilesGoToNumberedTargetsSkippingFilesWithoutMemo) {
    TempDir dir;
    WriteFileBytes(dir.File("1.mp3"), MemoBlock({"first"}) + Audio());
    WriteFileBytes(dir.File("2.mp3"), Audio());
    WriteFileBytes(dir.File("3.mp3"), MemoBlock({"third"}) + Audio());
    WriteFileBytes(dir.File("4.mp3"), MemoBlock({"fourth", "more"}) + Audio());
    std::filesystem::create_directory(dir.path() / "out");

    Workspace ws;
    ws.currentDirectory = dir.path().string();
    EditorRecordingUi ui;
    // A relative answer, which has to be resolved against the workspace's current directory and
    // not that of the process.
    ui.fileAnswers.push_back("out/memo.txt");
    const FileListSelection list =
        List(dir, {{"1.mp3", true}, {"2.mp3", true}, {"3.mp3", true}, {"4.mp3", true}});
    EXPECT_EQ(ExtractMemosOfSelectedListFiles(ws, ui, list), 3);

    // One question serves all four files.
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].filter, "Text files|*.txt|All files|*.*");
    EXPECT_EQ(ui.dialogs[0].defaultExtension, "txt");
    EXPECT_EQ(ui.dialogs[0].initialFileName, "xtract.txt");
    const std::string out = dir.File("out/memo.txt");
    EXPECT_EQ(ReadFileBytes(out + "000"), MemoBlock({"first"}));
    EXPECT_EQ(ReadFileBytes(out + "001"), MemoBlock({"third"}));
    EXPECT_EQ(ReadFileBytes(out + "002"), MemoBlock({"fourth", "more"}));
    EXPECT_FALSE(std::filesystem::exists(out + "003"));
    // With several files the bare name is only a stem and must not be created itself.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_THAT(ui.messages, IsEmpty());
}

// A single file is written under the answered name without a number. For a file without a memo no
// dialog may open, as there would be nothing to save; the count of dialogs therefore stays at 1
// after the second call.
TEST(FileListExtract, OneFileAsksOnlyWhenItHasAMemo) {
    TempDir dir;
    WriteFileBytes(dir.File("memo.mp3"), MemoBlock({"only"}) + Audio());
    WriteFileBytes(dir.File("plain.mp3"), Audio());

    Workspace ws;
    EditorRecordingUi ui;
    ui.fileAnswers.push_back(dir.File("target"));  // the default extension is added
    EXPECT_EQ(ExtractMemosOfSelectedListFiles(ws, ui, List(dir, {{"memo.mp3", true}})), 1);
    EXPECT_EQ(ReadFileBytes(dir.File("target.txt")), MemoBlock({"only"}));

    EXPECT_EQ(ExtractMemosOfSelectedListFiles(ws, ui, List(dir, {{"plain.mp3", true}})), 0);
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

// Saves and then removes with the same list, so the files must end with exactly the bytes they
// began with. "b.mp3" is unselected and "locked.mp3" is read-only; both have to stay unchanged
// throughout.
TEST(FileListMemo, SaveWritesEverySelectedFileAndRemoveTakesItOff) {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "locked.mp3"})
        WriteFileBytes(dir.File(name), Audio());
    MakeReadOnly(dir.File("locked.mp3"));
    const FileListSelection list =
        List(dir, {{"a.mp3", true}, {"b.mp3", false}, {"c.mp3", true}, {"locked.mp3", true}});

    Workspace ws;
    // A memo with the byte 255 is refused as a whole before any file is touched: one message
    // comes, and "a.mp3" is still plain audio.
    ws.memoText = {"bad \xFF"};
    EditorRecordingUi ui;
    SaveMemoToSelectedListFiles(ws, ui, list);
    EXPECT_EQ(ReadFileBytes(dir.File("a.mp3")), Audio());
    EXPECT_EQ(ui.messages.size(), 1u);  // where the byte 255 stands

    // Drops the message about the refused memo, so that the check at the end speaks only for the
    // calls from here on.
    ui.messages.clear();
    ws.memoText = {"good"};
    SaveMemoToSelectedListFiles(ws, ui, list);
    EXPECT_EQ(ReadFileBytes(dir.File("a.mp3")), MemoBlock({"good"}) + Audio());
    EXPECT_EQ(ReadFileBytes(dir.File("b.mp3")), Audio());
    EXPECT_EQ(ReadFileBytes(dir.File("c.mp3")), MemoBlock({"good"}) + Audio());
    EXPECT_EQ(ReadFileBytes(dir.File("locked.mp3")), Audio());

    RemoveMemosOfSelectedListFiles(ws, ui, list);
    EXPECT_EQ(ReadFileBytes(dir.File("a.mp3")), Audio());
    EXPECT_EQ(ReadFileBytes(dir.File("c.mp3")), Audio());
    EXPECT_THAT(ui.messages, IsEmpty());  // the read-only file goes unmentioned
    EXPECT_EQ(ui.busyDepth, 0);
}

// Loading needs a focused file that is also selected. In the first call it is not, and the editor
// is not shown. In the second, index 1 picks "memo.mp3" out of two selected files.
TEST(FileListMemo, LoadFillsOrClearsTheEditorFromTheFocusedFile) {
    TempDir dir;
    WriteFileBytes(dir.File("memo.mp3"), MemoBlock({"one", "two"}) + Audio());
    WriteFileBytes(dir.File("plain.mp3"), Audio());

    Workspace ws;
    EditorRecordingUi ui;
    LoadMemoOfCurrentListFile(ws, ui, List(dir, {{"memo.mp3", false}}));
    EXPECT_EQ(ui.memoEditorShows, 0);

    LoadMemoOfCurrentListFile(ws, ui, List(dir, {{"plain.mp3", true}, {"memo.mp3", true}}, 1));
    EXPECT_THAT(ws.memoText, ElementsAre("one", "two"));
    // The same workspace still holds "one" and "two", so a file without a memo must clear the
    // text, not leave it standing, and the editor is shown again.
    LoadMemoOfCurrentListFile(ws, ui, List(dir, {{"plain.mp3", true}}));
    EXPECT_THAT(ws.memoText, IsEmpty());
    EXPECT_EQ(ui.memoEditorShows, 2);
}

// One file for each condition: selected and writable loses its tag, unselected keeps it, and
// read-only keeps it without a message.
TEST(FileListTag, RemoveTakesTheTagOffSelectedTaggedFiles) {
    TempDir dir;
    WriteFileBytes(dir.File("tagged.mp3"), Audio() + Tag("x"));
    WriteFileBytes(dir.File("kept.mp3"), Audio() + Tag("x"));
    WriteFileBytes(dir.File("locked.mp3"), Audio() + Tag("x"));
    MakeReadOnly(dir.File("locked.mp3"));

    Workspace ws;
    EditorRecordingUi ui;
    RemoveId3v1TagsOfSelectedListFiles(
        ws, ui, List(dir, {{"tagged.mp3", true}, {"kept.mp3", false}, {"locked.mp3", true}}));
    EXPECT_EQ(ReadFileBytes(dir.File("tagged.mp3")), Audio());
    EXPECT_EQ(ReadFileBytes(dir.File("kept.mp3")), Audio() + Tag("x"));
    EXPECT_EQ(ReadFileBytes(dir.File("locked.mp3")), Audio() + Tag("x"));
    EXPECT_THAT(ui.messages, IsEmpty());
}

// The editor opens on the focused path in every case. Whether the tag is read depends on the
// selection: the third file does have a tag but is not selected, so the fields are empty and no
// status appears.
TEST(FileListTag, EditReadsTheFocusedFileIntoTheTagFields) {
    TempDir dir;
    WriteFileBytes(dir.File("tagged.mp3"), Audio() + Tag("Title"));
    WriteFileBytes(dir.File("plain.mp3"), Audio());

    const struct {
        FileListSelection list;
        std::string songname;
        std::vector<std::string> statuses;
    } cases[] = {
        {List(dir, {{"plain.mp3", true}, {"tagged.mp3", true}}, 1), "Title", {"Id3 read success!"}},
        {List(dir, {{"plain.mp3", true}}), "", {"No id3 tag!"}},
        {List(dir, {{"tagged.mp3", false}}), "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.FocusedPath());
        Workspace ws;
        // A value from an earlier file, which must be gone in all three cases, including the two
        // where no tag is read.
        ws.tagFields.Artist = "left over";
        EditorRecordingUi ui;
        EditMpegTagsOfCurrentListFile(ws, ui, c.list);
        EXPECT_EQ(ws.tagFields, (TagFields{c.songname, "", "", "", "", ""}));
        EXPECT_EQ(ui.statuses, c.statuses);
        EXPECT_THAT(ui.id3Editors, ElementsAre(c.list.FocusedPath()));
    }
}

}  // namespace
}  // namespace trackfold
