// The tag editor on song files of the formats beside MPEG: it edits the format's own tag.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "dialogs/id3editor.h"
#include "formatfiles.h"
#include "formats/songtagwrite.h"
#include "qtapp.h"
#include "recordingui.h"
#include "songfiles/tageditcommand.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// Sets up a temporary FLAC file with an artist, a title and a track, and a file list whose focused
// entry is that file. The test can therefore reach the same song through the list command and
// through the editor.
class TagEditorFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        song = dir.File("song.flac");
        ASSERT_TRUE(MakeFormatFile(
            song, ".flac",
            {{"artist", "Múm"}, {"title", "Green Grass of Tunnel"}, {"track", "5"}}));
        list.directory = dir.path().string();
        list.entries = {{"song.flac", true}};
        list.focused = 0;
    }
    QLineEdit& Box(const char* name) { return *editor.findChild<QLineEdit*>(name); }

    // Members are built in the order they are declared, so the application object exists before
    // the editor, which is a widget and needs one.
    QApplication& app = EnsureApplication();
    TempDir dir;
    std::string song;
    Workspace ws;
    RecordingUi ui;
    FileListSelection list;
    // The lambda copies the list when it is called, so what SetUp puts in after the editor is
    // built is still seen.
    Id3Editor editor{ws, ui, [this] { return list; }};
};

TEST_F(TagEditorFormatTest, SavesLongUnicodeTextsIntoTheVorbisCommentAndKeepsTheTrack) {
    EditTagsOfCurrentListFile(ws, ui, list);
    EXPECT_EQ(ui.statuses.back(), "Tag read success!");
    editor.ShowFor(song);
    EXPECT_EQ(editor.windowTitle(), "Tag editor: Vorbis comment");
    EXPECT_EQ(Box("Edit2").text(), QString::fromUtf8("Múm"));

    // Longer than the 30 bytes of an ID3v1 field, with characters outside Latin-1, so a cut or a
    // narrowing would show in the comparison.
    const QString album =
        QString::fromUtf8("Finally We Are No One – ファイナリー, a long album name");
    Box("Edit3").setText(album);
    editor.findChild<QPushButton*>("Button2")->click();
    EXPECT_TRUE(ui.messages.empty());
    const auto tag = ReadSongTag(song);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->fields.Album, album.toStdString());
    EXPECT_EQ(tag->fields.Artist, "Múm");
    EXPECT_EQ(tag->track, "5");

    editor.findChild<QPushButton*>("Button3")->click();
    EXPECT_EQ(ui.statuses.back(), "Tag removed!");
    EXPECT_FALSE(ReadSongTag(song));
}

}  // namespace
}  // namespace trackfold::testing
