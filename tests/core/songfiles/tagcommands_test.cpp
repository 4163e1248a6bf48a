/*
 * Runs the commands that write or remove tags and memos in the files of table rows, and those that
 * select rows by their stored bits. Tests fill a workspace table, mark rows as selected or set the
 * cursor, run a command, and compare file bytes, outcome counts and what the recording interface
 * was told. With a selection the command works on the selected rows, and without one on the
 * cursor's row. Commands share the workspace's commandRunning flag, and one that finds it set does
 * nothing.
 */
#include "songfiles/tagcommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatfiles.h"
#include "formats/genres.h"
#include "formats/id3v1.h"
#include "formats/songtagwrite.h"
#include "songfiles/investigate.h"
#include "songfiles/savetagscommand.h"
#include "tagcommandsfixture.h"

namespace trackfold {
namespace {

using testing::Audio;
using testing::EditorRecordingUi;
using ::testing::ElementsAre;
using testing::MakeReadOnly;
using testing::MemoBlock;
using testing::ReadFileBytes;
using testing::RowFor;
using testing::SetRows;
using testing::Tag;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(RowFileCommand, CountsReadOnlySelectedFilesAndLeavesTheRowsAlone) {
    TempDir dir;
    const std::string writable = dir.File("writable.mp3");
    const std::string readOnly = dir.File("readonly.mp3");
    const std::string unselected = dir.File("unselected.mp3");
    // The tag stands after the audio, so removing it must leave exactly the bytes of Audio().
    const std::string tagged = Audio() + Tag("Song");
    for (const auto& path : {writable, readOnly, unselected}) WriteFileBytes(path, tagged);
    MakeReadOnly(readOnly);

    Workspace ws;
    // The missing file's row comes first, which shows that the command carries on past it to the
    // files further down.
    SetRows(ws, {RowFor(dir.File("missing.mp3"), kSelected | kHasTag),
                 RowFor(writable, kSelected | kHasTag | kPresent), RowFor(unselected, kHasTag),
                 RowFor(readOnly, kSelected | kHasTag)});
    // Copies taken before the command, to compare whole rows with afterwards.
    const std::vector<SongRow> before = {ws.table.Row(1), ws.table.Row(2), ws.table.Row(3),
                                         ws.table.Row(4)};
    EditorRecordingUi ui;
    const RowFileOutcome outcome = RemoveId3v1TagsOfSelectedRows(ws, ui);

    EXPECT_EQ(ReadFileBytes(writable), Audio());
    EXPECT_EQ(ReadFileBytes(readOnly), tagged);
    EXPECT_EQ(ReadFileBytes(unselected), tagged);
    // The missing file counts as selected but neither as applied nor as read-only: 3 selected, 1
    // written, 1 read-only.
    EXPECT_EQ(outcome.selected, 3);
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(outcome.readOnly, 1);
    EXPECT_FALSE(outcome.ok());
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("Error! 1 files were Read Only"));
    // With a selection, "Done" is reported even when some files were read-only; the message box
    // carries the bad news.
    EXPECT_THAT(ui.statuses, ElementsAre("Done"));
    // Back at 0: each start of the busy state was matched by an end.
    EXPECT_EQ(ui.busyDepth, 0);
    // The rows keep their bits until they are refreshed.
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(ws.table.Row(row), before[row - 1]) << row;
    EXPECT_FALSE(ws.commandRunning);
}

TEST(RowFileCommand, WithoutSelectionWritesTheCurrentRowsTagOnly) {
    TempDir dir;
    const std::string current = dir.File("current.mp3");
    const std::string other = dir.File("other.mp3");
    WriteFileBytes(current, Audio());
    WriteFileBytes(other, Audio());

    Workspace ws;
    SongRow row = RowFor(current, kPresent);
    row.cells[kArtist] = "Artist";
    row.cells[kSongname] = "Title";
    row.cells[kAlbum] = "Album";
    row.cells[kYear] = "1999";
    // A style that is no known genre is stored as the "no genre" number and reads back as an empty
    // text.
    row.cells[kMusicStyle] = "No such style";
    row.cells[kComment] = "Comment";
    SetRows(ws, {RowFor(other, kPresent), row});
    // No row is selected, so the cursor alone decides which file is written.
    ws.cursor.row = 2;
    EditorRecordingUi ui;
    // With the ID3v2 tag switched off, the ID3v1 tag is what the command adds.
    ws.settings.tagWriteAddsId3v2 = false;
    const RowFileOutcome outcome = WriteTagsOfSelectedRows(ws, ui).rows;

    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(ReadFileBytes(other), Audio());
    TagFields fields;
    ASSERT_TRUE(ReadId3v1Tag(current, fields));
    EXPECT_EQ(fields, (TagFields{"Title", "Artist", "Album", "Comment", "1999", ""}));
    // The genre number is the last byte of an ID3v1 tag and so of the file. The cast is needed
    // where char is signed, as 255 would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(ReadFileBytes(current).back()), kNoGenre);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_THAT(ui.statuses, ElementsAre("Done", "written 1, skipped 0"));
    // Writing does not set the row's tag bit, although the file now holds a tag.
    EXPECT_FALSE(ws.table.HasFlag(2, kHasTag));
}

// Each format gets its own tag; what takes none is passed over with its reason.
TEST(RowFileCommand, SaveTagsWritesEachFormatsOwnTag) {
    TempDir dir;
    const std::string flac = dir.File("song.flac");
    const std::string mp3 = dir.File("song.mp3");
    const std::string text = dir.File("notes.txt");
    const std::string broken = dir.File("broken.ogg");
    // The track is put in the file but not set on the row below, so finding "4" again shows that
    // saving keeps a field the row was not given.
    ASSERT_TRUE(testing::MakeFormatFile(flac, ".flac", {{"artist", "Old"}, {"track", "4"}}));
    WriteFileBytes(mp3, Audio());
    WriteFileBytes(text, "notes");
    WriteFileBytes(broken, "no Ogg page");
    Workspace ws;
    SongRow flacRow = RowFor(flac, kPresent | kSelected);
    flacRow.cells[kArtist] = "New";
    SetRows(ws, {flacRow, RowFor(mp3, kPresent | kSelected), RowFor(text, kPresent | kSelected),
                 RowFor(dir.File("gone.mp3"), kSelected), RowFor(broken, kSelected)});
    EditorRecordingUi ui;
    const SaveTagsOutcome outcome = WriteTagsOfSelectedRows(ws, ui);
    EXPECT_EQ(outcome.written, 2);
    // Skipped are the text file, the missing file and the broken Ogg file. The first two give
    // status lines, while the broken one also earns a message.
    EXPECT_EQ(outcome.skipped, 3);
    EXPECT_FALSE(outcome.rows.ok());
    const std::optional<SongTag> tag = ReadSongTag(flac);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->fields.Artist, "New");
    EXPECT_EQ(tag->track, "4");
    EXPECT_TRUE(DetectId3v1Tag(mp3));
    EXPECT_EQ(ReadFileBytes(text), "notes");
    EXPECT_EQ(ReadFileBytes(broken), "no Ogg page");
    EXPECT_THAT(ui.MessageTexts(),
                ElementsAre("Not written: " + broken + ": the file holds no Ogg Vorbis content"));
    // A superset match, since other status lines may come between these.
    EXPECT_THAT(ui.statuses,
                ::testing::IsSupersetOf({"Skipped " + text + ": not a song file",
                                         "Skipped " + dir.File("gone.mp3") + ": no such file",
                                         std::string("written 2, skipped 3")}));
}

TEST(RowFileCommand, ReadOnlyCurrentRowIsReportedAndEndsWithoutDone) {
    TempDir dir;
    const std::string current = dir.File("current.mp3");
    WriteFileBytes(current, Audio());
    MakeReadOnly(current);

    Workspace ws;
    // The row is current but not selected, which takes another path than a selected read-only
    // file: the message names the file, and no "Done" follows.
    SetRows(ws, {RowFor(current, 0)});
    EditorRecordingUi ui;
    const RowFileOutcome outcome = WriteTagsOfSelectedRows(ws, ui).rows;

    EXPECT_TRUE(outcome.currentReadOnly);
    EXPECT_EQ(ReadFileBytes(current), Audio());
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("File " + current + " is READ ONLY!"));
    // The command ends at the message, so no status is set, yet the busy state must still be
    // closed.
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST(RowFileCommand, MissingFilesArePassedOverSilently) {
    TempDir dir;
    Workspace ws;
    // One path leads to no file and the other is empty; both must end as a success without a
    // message.
    SetRows(ws, {RowFor(dir.File("gone.mp3"), 0), RowFor("", 0)});
    for (int current : {1, 2}) {
        ws.cursor.row = current;
        // Made anew for each row, so that the lists checked below hold the output of one command.
        EditorRecordingUi ui;
        EXPECT_TRUE(RemoveId3v1TagsOfSelectedRows(ws, ui).ok());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_THAT(ui.statuses, ElementsAre("Done"));
    }
}

TEST(RowMemoCommands, SaveAndRemoveTheMemoOfSelectedRows) {
    TempDir dir;
    const std::string first = dir.File("first.mp3");
    const std::string second = dir.File("second.mp3");
    const std::string skipped = dir.File("skipped.mp3");
    for (const auto& path : {first, second, skipped}) WriteFileBytes(path, Audio());

    Workspace ws;
    // The unselected row lies between the two selected ones, so a command working on a range
    // instead of on the bits would be noticed.
    SetRows(ws, {RowFor(first, kSelected), RowFor(skipped, 0), RowFor(second, kSelected)});
    // The empty line in the middle has to survive as a line of its own.
    ws.memoText = {"Line one", "", "Line three"};
    EditorRecordingUi ui;
    EXPECT_TRUE(SaveMemoToSelectedRows(ws, ui).ok());
    // The memo block goes in front of the audio, unlike the ID3v1 tag, which goes behind it.
    const std::string withMemo = MemoBlock(ws.memoText) + Audio();
    EXPECT_EQ(ReadFileBytes(first), withMemo);
    EXPECT_EQ(ReadFileBytes(second), withMemo);
    EXPECT_EQ(ReadFileBytes(skipped), Audio());

    // Removing undoes the saving byte for byte, leaving the plain audio.
    EXPECT_TRUE(RemoveMemosOfSelectedRows(ws, ui).ok());
    EXPECT_EQ(ReadFileBytes(first), Audio());
    EXPECT_EQ(ReadFileBytes(second), Audio());
    EXPECT_TRUE(ui.messages.empty());
    // One "Done" for each of the two commands, as both report to the same interface.
    EXPECT_THAT(ui.statuses, ElementsAre("Done", "Done"));
}

TEST(RowMemoCommands, SaveRefusesTextHoldingByte255) {
    TempDir dir;
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, Audio());

    Workspace ws;
    SetRows(ws, {RowFor(song, kSelected)});
    ws.memoText = {"fine", "ab\xFF"};
    EditorRecordingUi ui;
    const RowFileOutcome outcome = SaveMemoToSelectedRows(ws, ui);

    // The text is checked before any file is opened for writing, so the command counts as not run
    // and the song keeps its bytes.
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(ReadFileBytes(song), Audio());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.messages[0].text, ::testing::HasSubstr("line: 2and column: 3."));
    EXPECT_TRUE(ui.statuses.empty());
}

TEST(RowMemoCommands, SaveReportsAFileWithoutAudioAndGoesOn) {
    TempDir dir;
    const std::string noAudio = dir.File("text.mp3");
    const std::string song = dir.File("song.mp3");
    // Text with nothing in it that could pass for audio, so there is no place to put a memo
    // before.
    WriteFileBytes(noAudio, std::string(400, 't'));
    WriteFileBytes(song, Audio());

    Workspace ws;
    SetRows(ws, {RowFor(noAudio, kSelected), RowFor(song, kSelected)});
    ws.memoText = {"memo"};
    EditorRecordingUi ui;
    const RowFileOutcome outcome = SaveMemoToSelectedRows(ws, ui);

    // A failure on one file is counted and reported, and the next selected file still gets its
    // memo.
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(ReadFileBytes(noAudio), std::string(400, 't'));
    EXPECT_EQ(ReadFileBytes(song), MemoBlock({"memo"}) + Audio());
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("No audio data found in " + noAudio + "!"));
    EXPECT_THAT(ui.statuses, ElementsAre("Done"));
}

TEST(EditCurrentMemo, LoadsClearsOrKeepsTheEditorText) {
    TempDir dir;
    const std::string withMemo = dir.File("memo.mp3");
    const std::string without = dir.File("plain.mp3");
    WriteFileBytes(withMemo, MemoBlock({"stored"}) + Audio());
    WriteFileBytes(without, Audio());
    MakeReadOnly(withMemo);  // loading needs no write access

    // A stored memo replaces the text, a file without one empties it, and a missing file leaves
    // what was typed.
    const struct {
        std::string path;
        std::vector<std::string> expected;
    } cases[] = {
        {withMemo, {"stored"}},
        {without, {}},
        {dir.File("missing.mp3"), {"typed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Workspace ws;
        SetRows(ws, {RowFor(c.path, 0)});
        // Set beforehand, because an editor that started empty could not show the difference
        // between clearing the text and keeping it.
        ws.memoText = {"typed"};
        EditorRecordingUi ui;
        LoadMemoOfCurrentRow(ws, ui);
        EXPECT_EQ(ws.memoText, c.expected);
        // The editor is brought up in all three cases, even when there was nothing to load.
        EXPECT_EQ(ui.memoEditorShows, 1);
        EXPECT_THAT(ui.statuses, ElementsAre("Done"));
    }
}

TEST(Investigate, SelectsExactlyTheRowsWithTheStoredBit) {
    Workspace ws;
    // Rows a and c carry the tag bit, b and c the memo bit. Row d is selected without either, so
    // it shows whether an old selection is dropped.
    SetRows(ws, {RowFor("a", kHasTag), RowFor("b", kSelected | kHasMemo),
                 RowFor("c", kHasTag | kHasMemo), RowFor("d", kSelected)});

    EditorRecordingUi ui;
    // The command goes by the stored bits alone; paths such as "a" lead to no file.
    InvestigateOutcome tags = SelectFilesWithTags(ws, ui);
    EXPECT_EQ(tags.count, 2);
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("Of 4 files, 2 had Id3 tags.\r"
                                               "The files with ID3 tags are now selected."));
    std::vector<bool> selected;
    for (int row = 1; row <= 4; ++row) selected.push_back(ws.table.HasFlag(row, kSelected));
    // The selection is replaced, not added to: b and d were selected before and are not now.
    EXPECT_THAT(selected, ElementsAre(true, false, true, false));
    EXPECT_EQ(ui.repaints, 1);
    EXPECT_EQ(ui.busyDepth, 0);

    // The interface gathers messages, so the first one must go before the second command is
    // checked.
    ui.messages.clear();
    // Starts from the selection a, c that the first command left, and must end with b, c.
    InvestigateOutcome memos = SelectFilesWithMemos(ws, ui);
    EXPECT_EQ(memos.count, 2);
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("Of 4 files, 2 had memos.\r"
                                               "The files with memos are now selected."));
    selected.clear();
    for (int row = 1; row <= 4; ++row) selected.push_back(ws.table.HasFlag(row, kSelected));
    EXPECT_THAT(selected, ElementsAre(false, true, true, false));
    // The other bits are untouched.
    EXPECT_EQ(ws.table.Flag(3), kSelected | kHasTag | kHasMemo);
}

// The message appears for an empty table too, with 0 for both numbers.
TEST(Investigate, EmptyDatabaseCountsNoRow) {
    Workspace ws;
    EditorRecordingUi ui;
    SelectFilesWithTags(ws, ui);
    EXPECT_THAT(ui.MessageTexts(), ElementsAre("Of 0 files, 0 had Id3 tags.\r"
                                               "The files with ID3 tags are now selected."));
}

TEST(RowCommands, DoNothingWhileAnotherCommandRuns) {
    TempDir dir;
    const std::string song = dir.File("song.mp3");
    WriteFileBytes(song, Audio() + Tag("Song"));
    Workspace ws;
    SetRows(ws, {RowFor(song, kSelected | kHasTag)});
    // Stands for a command that is still under way.
    ws.commandRunning = true;
    EditorRecordingUi ui;
    EXPECT_FALSE(RemoveId3v1TagsOfSelectedRows(ws, ui).ran);
    EXPECT_FALSE(SelectFilesWithTags(ws, ui).ran);
    EXPECT_EQ(ReadFileBytes(song), Audio() + Tag("Song"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.statuses.empty());
    // A refused command must leave the flag set, since it belongs to the one that is running;
    // clearing it would let a third one start.
    EXPECT_TRUE(ws.commandRunning);
}

}  // namespace
}  // namespace trackfold
