// The ID3 tag editor: its boxes, and what "Save" and "Remove" do to the file.

#include "dialogs/id3editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "database/rowprimitives.h"
#include "formats/genres.h"
#include "formats/id3v1.h"
#include "formats/tagview.h"
#include "qtapp.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// 300 bytes of audio, tagged or not.
std::string Mp3Bytes(bool tagged) {
    std::string bytes(300, '\xff');
    if (tagged) {
        // The style comes fourth here, before comment and year, whereas TagFields lists it after
        // them. Mixing up the two orders would compile, as all are texts.
        auto tag = RenderId3v1Tag("Old song", "Old artist", "Old album", "Pop", "old", "1980");
        bytes.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    }
    return bytes;
}

// Two tagged files, a file list that shows them, and the editor under test. ShowFor fills the
// boxes from ws.tagFields and remembers the file, so a test sets the fields first and shows the
// editor next.
class Id3EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        song = dir.File("song.mp3");
        other = dir.File("other.mp3");
        WriteFileBytes(song, Mp3Bytes(true));
        WriteFileBytes(other, Mp3Bytes(true));
        list.directory = dir.path().string();
        // Index 0 is other.mp3 and index 1 is song.mp3, both unselected; tests that use "Remove"
        // select them by these numbers.
        list.entries = {{"other.mp3", false}, {"song.mp3", false}};
    }

    // Finds a button by its object name: Button1 closes the editor, Button2 saves and Button3
    // removes. An ASSERT in a helper leaves the helper alone, so the test would go on after a
    // missing button.
    void Click(const char* name) {
        auto* button = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // The last 128 bytes of `path`.
    static std::string TagBytes(const std::string& path) {
        // Within these bytes the song name starts at 3, the artist at 33, and the genre is byte
        // 127. A file shorter than a tag gives an empty text.
        const std::string bytes = ReadFileBytes(path);
        return bytes.size() < kId3v1TagSize ? std::string() : bytes.substr(bytes.size() - 128);
    }

    // The widgets below need the application before they are made.
    QApplication& app = EnsureApplication();
    TempDir dir;
    std::string song;
    std::string other;
    Workspace ws;
    RecordingUi ui;
    FileListSelection list;
    // Declared last, so that it is built after the workspace, interface and list it refers to and
    // destroyed before them. The list is handed over through a call, so the editor sees what a
    // test changes in it later.
    Id3Editor editor{ws, ui, [this] { return list; }};
};

TEST_F(Id3EditorTest, IsAnAlwaysOnTopPanelPlacedBelowTheMainWindowOnEachShowing) {
    EXPECT_EQ(editor.objectName(), "TForm8");
    EXPECT_EQ(editor.size(), QSize(245, 244));
    EXPECT_TRUE(editor.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowStaysOnTopHint);
    ui.mainWindow = Placement{100, 50};
    editor.ShowFor(song);
    // The offset from the main window is 12 to the right and 97 down: 100 + 12 and 50 + 97.
    EXPECT_EQ(editor.pos(), QPoint(112, 147));
    editor.move(300, 300);
    editor.ShowFor(other);  // already open: stays where the user put it
    EXPECT_EQ(editor.pos(), QPoint(300, 300));
    Click("Button1");
    EXPECT_FALSE(editor.isVisible());
    ui.mainWindow = Placement{0, 0};
    // Hiding ends the user's placing, so the next showing goes by the main window again. A plain
    // show() does this as well as ShowFor.
    editor.show();
    EXPECT_EQ(editor.pos(), QPoint(12, 97));
}

TEST_F(Id3EditorTest, FollowsTheMouseDraggedByALabelOrTheBackground) {
    ui.mainWindow = Placement{100, 100};
    editor.show();
    // Builds the event as Qt would: a move names no button of its own, and `held` tells which
    // buttons are down. The event goes straight to the widget, so the point need not lie within
    // it.
    auto send = [](QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, held,
                          modifiers);
        QApplication::sendEvent(to, &event);
    };
    for (const char* name : {"Label2", "Panel1"}) {
        auto* grip = editor.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(grip, nullptr) << name;
        const QPoint start = editor.pos() + QPoint(10, 20);
        const QPoint before = editor.pos();
        send(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(grip, QEvent::MouseMove, start + QPoint(30, 40), Qt::LeftButton);
        // The window moves by the same distance as the mouse, 30 and 40, whichever of the two
        // widgets was pressed.
        EXPECT_EQ(editor.pos(), before + QPoint(30, 40)) << name;
        // With a modifier key held the window stays.
        send(grip, QEvent::MouseMove, start + QPoint(60, 60), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(editor.pos(), before + QPoint(30, 40)) << name;
        send(grip, QEvent::MouseButtonRelease, start + QPoint(30, 40), Qt::NoButton);
        // With the button up, a mouse move must no longer drag the window.
        send(grip, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
        EXPECT_EQ(editor.pos(), before + QPoint(30, 40)) << name;
    }
}

TEST_F(Id3EditorTest, BoxesHoldTheirLimitsAndTabSkipsTheFileName) {
    // These limits are those of a fresh editor; ShowFor may widen the text boxes, depending on the
    // settings.
    const std::pair<const char*, int> limits[] = {
        {"Edit2", 30}, {"Edit1", 30}, {"Edit3", 30}, {"Edit4", 30}, {"Edit5", 4}};
    for (const auto& [name, limit] : limits) {
        auto* box = editor.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->maxLength(), limit) << name;
    }
    // A fifth character is refused and letters become capitals, so "1999a" ends as "1999" and "7b"
    // as "7B".
    const std::pair<const char*, const char*> years[] = {
        {"1999a", "1999"}, {"abcd", "ABCD"}, {"7b", "7B"}};
    editor.show();
    for (const auto& [typed, kept] : years) {
        editor.YearBox().clear();
        // Sends single key presses, so the text passes through the box's own handling of typing.
        QTest::keyClicks(&editor.YearBox(), QString::fromLatin1(typed));
        EXPECT_EQ(editor.YearBox().text(), kept) << typed;
    }
    EXPECT_TRUE(editor.FileNameBox().isReadOnly());
    EXPECT_FALSE(editor.FileNameBox().focusPolicy() & Qt::TabFocus);

    std::vector<QString> order;
    // In the expected tab order. The file name box, Edit6, is listed last so that the walk would
    // record it if it took the Tab key; the comparison then leaves it out.
    const QStringList named = {"Edit2",     "Edit1",   "Edit3",   "Edit4",   "Edit5",
                               "ComboBox1", "Button1", "Button2", "Button3", "Edit6"};
    QWidget* w = editor.findChild<QWidget*>("Edit2");
    // Follows Qt's focus chain, which is a ring, until nine boxes are found; the limit of 200 ends
    // the loop if some never turn up. Widgets that are not named here or do not accept Tab are
    // passed over.
    for (int steps = 0; steps < 200 && order.size() < 9; ++steps, w = w->nextInFocusChain())
        if (named.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus) &&
            (order.empty() || order.back() != w->objectName()))
            order.push_back(w->objectName());
    EXPECT_EQ(order, (std::vector<QString>(named.begin(), named.end() - 1)));
    EXPECT_EQ(editor.StyleBox().count(), kGenreCount + 1);
}

TEST_F(Id3EditorTest, SaveWritesTheBoxesAsTheFilesTag) {
    ws.settings.tagWriteAddsId3v2 = false;
    // The fields hold Windows-1252 bytes, in which 0xE9 is an accented e; the box must show it as
    // that character.
    ws.tagFields = {"Song", "Caf\xe9", "Album", "Comment", "1999", "Rock"};
    editor.ShowFor(song);
    EXPECT_EQ(editor.ArtistBox().text(), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(editor.FileNameBox().text(), QString::fromStdString(song));
    editor.SongnameBox().setText("New song");
    Click("Button2");

    TagFields read;
    ASSERT_TRUE(ReadId3v1Tag(song, read));
    // The untouched artist keeps its Windows-1252 byte; the typed name is stored as typed.
    EXPECT_EQ(read, (TagFields{"New song", "Caf\xe9", "Album", "Comment", "1999", "Rock"}));
    // The new tag takes the place of the old one: 300 bytes of audio and one tag of 128, not two.
    EXPECT_EQ(ReadFileBytes(song).size(), 300u + 128u);
    EXPECT_EQ(ReadFileBytes(other), Mp3Bytes(true));
}

// Only the ID3v1 tag cuts a text to 30 characters; the ID3v2 tag beside it keeps it whole, and
// the box shows it whole again. Restricted edits keep the boxes to what ID3v1 holds.
TEST_F(Id3EditorTest, TextsLongerThanId3v1KeepTheirWholeInId3v2) {
    const std::string title = "A song name of more than thirty characters";
    ws.tagFields = {};
    editor.ShowFor(song);
    // Long texts are allowed by default once a file is shown, although the ID3v1 field ends at 30.
    EXPECT_GT(editor.SongnameBox().maxLength(), 30);
    editor.SongnameBox().setText(QString::fromStdString(title));
    Click("Button2");
    // The title has 42 characters, so the ID3v1 field ends within a word, at "thirt".
    EXPECT_EQ(TagBytes(song).substr(3, 30), title.substr(0, 30));
    // Reads the tags back from disk into the fields that the next ShowFor puts in the boxes, so
    // the whole title can have come from the file alone.
    ASSERT_TRUE(ReadFileTags(song, false, ws.tagFields));
    editor.ShowFor(song);
    EXPECT_EQ(editor.SongnameBox().text().toStdString(), title);

    ws.settings.editBoxesFitId3v1 = true;
    // The limit is set when a file is shown, so a changed setting needs another ShowFor.
    editor.ShowFor(song);
    EXPECT_EQ(editor.SongnameBox().maxLength(), 30);
}

// The catalogue's rows of the file show what the editor wrote, and lose their tag bit with it.
TEST_F(Id3EditorTest, SaveAndRemoveBringTheFilesRowsInStep) {
    // Without sorting, rows stay in the order they are put in: song.mp3 is row 1 and other.mp3 is
    // row 2.
    ws.SortColumn = kSortNone;
    for (const std::string& path : {song, other}) {
        RowCells cells;
        cells[kArtist] = "Old artist";
        cells[kPath] = path;
        PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, false, false, true);
    }
    // Adding rows may mark the table as changed; cleared here so that the later check speaks of
    // the save.
    ws.Modified = false;
    // Only the ID3v1 tag, so that Remove leaves the file untagged.
    ws.settings.tagWriteAddsId3v2 = false;
    ws.tagFields = {"Old song", "Old artist", "Old album", "old", "1980", "Pop"};
    editor.ShowFor(song);
    editor.ArtistBox().setText("New artist");
    Click("Button2");
    EXPECT_EQ(ws.table.Cell(1, kArtist), "New artist");
    // The row was made without a song name, so this text can only come from the saved boxes.
    EXPECT_EQ(ws.table.Cell(1, kSongname), "Old song");
    EXPECT_EQ(ws.table.Cell(2, kArtist), "Old artist");
    EXPECT_TRUE(ws.Modified);

    // "Remove" goes by the selection in the file list, where index 1 is song.mp3.
    list.entries[1].selected = true;
    list.focused = 1;
    Click("Button3");
    EXPECT_FALSE(ws.table.HasFlag(1, kHasTag));
    // The row loses its tag bit but keeps its texts.
    EXPECT_EQ(ws.table.Cell(1, kArtist), "New artist");
    EXPECT_TRUE(ws.table.HasFlag(2, kHasTag));
}

TEST_F(Id3EditorTest, TheMusicStyleIsStoredByItsGenreNumber) {
    // The name must match exactly: "Rock" gives 17, while "rock", an unknown name and an empty one
    // all give 255, meaning no genre.
    const std::pair<const char*, int> styles[] = {
        {"Rock", 17}, {"Blues", 0}, {"Made up style", 255}, {"rock", 255}, {"", 255}};
    ws.tagFields = {};
    editor.ShowFor(song);
    for (const auto& [typed, number] : styles) {
        editor.StyleBox().setEditText(QString::fromLatin1(typed));
        Click("Button2");
        // Without the cast, 255 would read as -1 where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(TagBytes(song)[127]), number) << typed;
    }
}

// Other tools read ID3v1 as Latin-1: typed text goes in as Windows-1252, one byte a character.
TEST_F(Id3EditorTest, TypedTextIsWrittenInWindows1252) {
    ws.tagFields = {};
    editor.ShowFor(song);
    QString artist;
    for (int i = 0; i < 27; ++i) artist += QChar(0xE9);
    // The text has 30 characters: 27 accented letters, a euro sign, a Polish l with a stroke, and
    // "x". One byte for each just fills the field, whereas in UTF-8 they would take 60.
    editor.ArtistBox().setText(artist + QString::fromUtf8("\xe2\x82\xac\xc5\x82x"));
    Click("Button2");
    // The euro sign is 0x80 in Windows-1252. The Polish letter has no place there and becomes "?",
    // so the "x" after it still fits as byte 30.
    EXPECT_EQ(TagBytes(song).substr(33, 30), std::string(27, '\xE9') + "\x80?x");
}

// The Track box shows the tag's track; Save keeps the file's own unless a number was typed.
TEST_F(Id3EditorTest, TrackBoxKeepsOrSetsTheTrack) {
    // The box is empty at saving in both the second and the last case, yet they differ: a box that
    // was empty from the start keeps the file's track 7, while one the user emptied removes it and
    // gives 0.
    const struct {
        int shown;          // the track of ws.tagFields (0: the tag was not read)
        const char* typed;  // nullptr: the box is left as it was filled
        int written;
    } cases[] = {{7, nullptr, 7}, {0, nullptr, 7}, {7, "12", 12}, {7, "", 0}};
    for (const auto& c : cases) {
        // The file is written anew with track 7 for each case, so no save affects the next one.
        auto tag = RenderId3v1Tag("Song", "Artist", "", "", "", "", 7);
        WriteFileBytes(song, std::string(300, '\xff') + std::string(tag.begin(), tag.end()));
        ws.tagFields = {"Song", "Artist", "", "", "", "", c.shown};
        editor.ShowFor(song);
        EXPECT_EQ(editor.TrackBox().text(), c.shown ? QString::number(c.shown) : QString());
        if (c.typed) editor.TrackBox().setText(QString::fromLatin1(c.typed));
        Click("Button2");
        TagFields read;
        ASSERT_TRUE(ReadId3v1Tag(song, read));
        EXPECT_EQ(read.Track, c.written) << c.shown << " " << (c.typed ? c.typed : "-");
    }
}

TEST_F(Id3EditorTest, RemoveWorksOnTheOneSelectedFileOfTheList) {
    ws.tagFields = {"Song", "Artist", "Album", "Comment", "1999", "Rock"};
    // The boxes are filled for other.mp3, while the file selected further down is song.mp3.
    editor.ShowFor(other);

    // None or two selected: an error, and nothing changes.
    for (bool both : {false, true}) {
        list.entries[0].selected = both;
        list.entries[1].selected = both;
        ui.statuses.clear();
        Click("Button3");
        EXPECT_EQ(ui.statuses, std::vector<std::string>{"Id3 remove error!"});
        // After an error the boxes keep their texts too.
        EXPECT_EQ(editor.ArtistBox().text(), "Artist");
        EXPECT_TRUE(DetectId3v1Tag(song));
        EXPECT_TRUE(DetectId3v1Tag(other));
    }

    // One selected: its tag goes, not that of the file the boxes were filled for.
    list.entries[0].selected = false;
    list.entries[1].selected = true;
    list.focused = 1;
    ui.statuses.clear();
    Click("Button3");
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Id3 tag removed!"});
    // What is left is exactly the audio, without a trace of the tag.
    EXPECT_EQ(ReadFileBytes(song), Mp3Bytes(false));
    EXPECT_TRUE(DetectId3v1Tag(other));
    // The boxes are emptied although they were filled for the other file, which keeps its tag.
    for (QLineEdit* box : {&editor.ArtistBox(), &editor.SongnameBox(), &editor.AlbumBox(),
                           &editor.CommentBox(), &editor.YearBox()})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(editor.StyleBox().currentText().isEmpty());

    // Again on the now untagged file: the boxes empty all the same, and the same message.
    editor.ShowFor(other);
    ui.statuses.clear();
    Click("Button3");
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Id3 tag removed!"});
    EXPECT_TRUE(editor.ArtistBox().text().isEmpty());
}

TEST_F(Id3EditorTest, SaveAndRemoveWaitForARunningCommand) {
    ws.tagFields = {"Song", "Artist", "Album", "Comment", "1999", "Rock"};
    editor.ShowFor(song);
    // Selected so that "Remove" would have a file to work on; the running command alone must hold
    // it back.
    list.entries[1].selected = true;
    ws.commandRunning = true;
    Click("Button2");
    Click("Button3");
    EXPECT_EQ(ReadFileBytes(song), Mp3Bytes(true));
    // The clicks are dropped without a status line, not even the remove error.
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_EQ(editor.ArtistBox().text(), "Artist");
    // The flag is the running command's, so a refused click must not clear it.
    EXPECT_TRUE(ws.commandRunning);
}

}  // namespace
}  // namespace trackfold::testing
