// The options dialog: what it shows, what it takes back, what acts at once, and what reaches
// the settings file.

#include "dialogs/optionsform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/workspace.h"
#include "dialogs/typinglimit.h"
#include "qtapp.h"
#include "recordingui.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// Takes the options dialog through its round trip: settings text goes into a temporary ini file,
// Form() loads it and builds the dialog, show() reads the file again and fills the controls, and
// Save or Cancel (Button2) ends it. Effects outside the dialog, such as loading a skin or setting
// the player's priority, go through the OptionsActions callbacks, which the fixture points at its
// own vectors and counters. Checks thus look at controls, settings in memory, the file or recorded
// calls. Child builds the dialog if there is none yet, so files are written before it is used.
class PanelUi : public RecordingUi {
  public:
    void FilePanelChanged() override { ++filePanelChanges; }
    int filePanelChanges = 0;
};

// The size is what counts: the preview label takes it on, so tests can tell from it which picture
// is shown.
void WriteBitmap(const std::string& path, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(40, 80, 120));
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

// The callbacks capture this and write to the members at the end of the class. The dialog itself
// is not made in SetUp but on first use, which gives a test time to write the file, add skins or
// change a callback.
class OptionsFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ws.programDirectory = dir.path().string() + "/";
        ws.currentDirectory = dir.path().string();
        std::filesystem::create_directories(dir.path() / "skins");
        actions.loadSkin = [this](const std::string& path) {
            loadedSkins.push_back(path);
            return true;
        };
        actions.repaintGrid = [this] { ++repaints; };
        actions.applyEditLimits = [this](bool on) { editLimits.push_back(on); };
        actions.setPlayerPriority = [this](int p) { priority = p; };
        // Getter and setter share one variable, so a priority set through the dialog is what the
        // dialog reads back next.
        actions.playerPriority = [this] { return priority; };
        actions.setWaveDevice = [this](int d) { waveDevice = d; };
        actions.fileInfoChanged = [this](bool on) { fileInfo.push_back(on); };
        actions.killPlayer = [this] { ++kills; };
        actions.optionsButtonNormal = [this] { ++buttonResets; };
        actions.mainWindowFrame = [] { return QRect(100, 200, 645, 519); };
    }

    // The dialog as start-up makes it: the file read, then shown in the controls.
    OptionsForm& Form() {
        // Loading comes before the controls are filled, or they would not show the file's values.
        // Later calls return the same dialog; form.reset() makes the next call load and build
        // again.
        if (!form) {
            LoadSettings(file, ws.settings, ws.programDirectory);
            form = std::make_unique<OptionsForm>(ws, ui, file, actions);
            form->SettingsToControls();
        }
        return *form;
    }
    void WriteSettings(const std::string& text) { WriteFileBytes(file.Path(), text); }
    std::string FileText() const { return ReadFileBytes(file.Path()); }
    Settings ReadBack() const {
        // Starts from defaults, not from ws.settings, so what comes back can only be from the file
        // or a default.
        Settings s;
        LoadSettings(file, s, ws.programDirectory);
        return s;
    }

    template <class T>
    T* Child(const char* name) {
        T* widget = Form().findChild<T*>(QString::fromLatin1(name));
        // ASSERT can't be used in a function that returns a value, so a wrong name is recorded as
        // a failure and null is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool Checked(const char* name) { return Child<QAbstractButton>(name)->isChecked(); }
    void Click(const char* name) { Child<QAbstractButton>(name)->click(); }
    void Save() { Click("Exitandsavebutton"); }

    TempDir dir;
    Workspace ws;
    PanelUi ui;
    IniFile file{dir.File("TRKFOLD.INI")};
    OptionsActions actions;
    std::unique_ptr<OptionsForm> form;

    std::vector<std::string> loadedSkins;
    std::vector<bool> editLimits;
    std::vector<bool> fileInfo;
    int repaints = 0;
    int priority = 6;
    // Empty until the setter is called, which tells a device never set from device 0.
    std::optional<int> waveDevice;
    int kills = 0;
    int buttonResets = 0;
};

TEST_F(OptionsFormTest, BeforeAnySettingTheControlsShowTheirOwnDefaults) {
    // A local dialog, without the load and SettingsToControls that Form() adds, so the state is
    // the constructor's own. It hides the fixture's member of the same name.
    OptionsForm form(ws, ui, file, actions);
    EXPECT_EQ(form.size(), QSize(431, 286));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);

    const auto button = [&](const char* name) {
        auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    for (const char* name :
         {"CheckBox24", "CheckBox37", "CheckBox19", "CheckBox15", "CheckBox7", "CheckBox9",
          "CheckBox21", "CheckBox27", "CheckBox39", "RadioButton2", "RadioButton7", "RadioButton8",
          "RadioButton12", "RadioButton13", "RadioButton14", "RadioButton15"}) {
        EXPECT_FALSE(button(name)->isChecked()) << name;
    }
    for (const char* name : {"RadioButton1", "RadioButton3", "RadioButton9", "RadioButton16"}) {
        EXPECT_TRUE(button(name)->isChecked()) << name;
    }
    for (const char* name : {"CheckBox17", "CheckBox36", "CheckBox13", "CheckBox1", "CheckBox3",
                             "CheckBox20", "RadioButton7", "RadioButton8"}) {
        // isHidden asks about the control itself. isVisible would be false for all of them here,
        // because the dialog has not been shown.
        EXPECT_TRUE(button(name)->isHidden()) << name;
    }
    EXPECT_FALSE(button("CheckBox20")->isEnabled());
    EXPECT_FALSE(button("CheckBox19")->isHidden());

    const auto text = [&](const char* name) {
        return form.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(text("Edit5"), "-1");
    EXPECT_EQ(text("Edit10"), "-1");
    EXPECT_EQ(text("Edit2"), "0");
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBox4")->currentText(), "Normal");
    EXPECT_EQ(button("Button1")->text(), "Stop the player");
    EXPECT_EQ(form.findChild<QLabel*>("Label7")->text(), "MOVE");
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
        auto* combo = form.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr) << name;
        EXPECT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentText(), "");
    }
}

TEST_F(OptionsFormTest, ShowingReadsTheFileAndSaveWritesTheSameValuesBack) {
    // The two keys get opposite values, so controls bound to each other's key would show up.
    WriteSettings("[File]\r\nAutoReadM3U=0\r\nAutoReadQTB=1\r\n");
    Form().show();
    EXPECT_FALSE(Checked("CheckBox38"));
    EXPECT_TRUE(Checked("CheckBox40"));

    Save();
    EXPECT_TRUE(Form().isHidden());
    const Settings back = ReadBack();
    EXPECT_FALSE(back.addReadsM3uWithoutAsking);
    EXPECT_TRUE(back.addReadsDatabasesWithoutAsking);
    EXPECT_EQ(buttonResets, 1);
    EXPECT_EQ(ui.filePanelChanges, 1);
}

TEST_F(OptionsFormTest, EverySettingSurvivesShowingAndSaving) {
    // Every value differs from its default, so a control bound to the wrong key shows up.
    Settings s;
    s.showSplash = s.keepWindowOnScreen = s.snapWindowToScreenEdges = s.dragWindowAnywhere = false;
    s.windowGlidesAfterThrow = s.randomSkinAtStart = true;
    s.minimizeToTaskbar = false;
    s.startSkinPath = "/skins/other.bmp";
    s.externalPlayerBusName = "org.mpris.MediaPlayer2.vlc";
    s.windowZoom = 2;
    s.gridSizePreset = 3;
    s.editBoxesFitId3v1 = true;
    s.addReadsId3Tags = true;  // keeps "An Id3 tag" enabled
    s.addTakesNamesFromFileName = s.addReadsLengthAndSize = s.loadAndSaveDatabase = false;
    s.addReadsBitRate = s.checkForDuplicates = true;
    s.addReadsMemo = true;
    s.databasePath = "/music/all.qtb";
    s.renameToArtistSongname = false;
    // The last piece holds E9 bytes that are not valid UTF-8; they must come through the controls
    // and back unchanged.
    s.fileNamePattern = {"(", "Album", ") ", "Artist", " - ", "Songname", "\xE9t\xE9"};
    s.fileNameExcludedChars = "[]{}";
    s.recentDatabases = {"/a.qtb", "/b.qtb", "", "", ""};
    s.jolietFileNameLength = false;
    s.addRequiresId3Tag = s.addRequiresMemo = s.addRequiresStereo = s.addRequires128kbps = true;
    s.addMaxSizeKb = 9000;
    s.addMinSizeKb = 0x10;
    s.fileListDoubleClickPlays = s.fileListShowsSize = s.gridShowsRowColors = s.totalsKeptUpToDate =
        s.editorReadsId3OnClick = false;
    s.addReadsPlsWithoutAsking = s.addReadsM3uWithoutAsking = false;
    s.dragAndDrop = true;
    s.chosenPlayer = 3;
    s.userPlayerPath = "/usr/bin/player";
    s.volumeSliderDrags = s.clearPlaylistBeforeSending = false;
    s.wavFileOutput = true;
    s.outputDevice = 2;
    s.exportArtist = s.exportSongname = s.exportAlbum = s.exportStyle = false;
    s.exportComment = s.exportYear = s.exportDriveName = s.exportPhysicalDrive = false;
    s.exportFilePath = false;
    s.exportRows = 3;
    s.exportRelativePaths = s.exportSkipsOtherDrives = false;
    s.undoMemoryMB = 64;
    s.readThreads = 3;
    s.playOn = false;
    s.loopStatus = "Playlist";
    s.shuffle = s.addOnOpen = true;
    s.replayGain = "album";
    SaveSettings(file, s, 4);
    const std::string written = FileText();

    // The player's priority is written on save, so it is set to the 4 passed to SaveSettings;
    // another value would make the files differ.
    priority = 4;
    Form().show();
    // Only what no control shows may come from memory; every other value must be the controls'.
    Settings fresh;
    fresh.startSkinPath = s.startSkinPath;
    fresh.databasePath = s.databasePath;
    fresh.recentDatabases = s.recentDatabases;
    fresh.gridSizePreset = s.gridSizePreset;
    // Swapped in after the controls were filled. A setting that Save did not collect from its
    // control would now go out as its default and differ from the text written first.
    ws.settings = fresh;
    Save();
    EXPECT_EQ(FileText(), written);
    EXPECT_EQ(waveDevice, 2);
    EXPECT_EQ(editLimits.back(), true);
}

TEST_F(OptionsFormTest, TheQueueAndUndoChoicesReachTheSettingsOnlyBySave) {
    WriteSettings(
        "[Edit]\r\nUndoMemoryMB=32\r\n[Players]\r\nPlayOn=0\r\nLoopStatus=Track\r\n"
        "Shuffle=1\r\nReplayGain=off\r\nAddOnOpen=1\r\n");
    Form().show();
    auto* undo = Child<QSpinBox>("UndoMemorySpinBox");
    auto* repeat = Child<QComboBox>("RepeatComboBox");
    auto* loudness = Child<QComboBox>("LoudnessComboBox");
    EXPECT_EQ(undo->value(), 32);
    EXPECT_EQ(undo->text(), "32 MB");
    EXPECT_FALSE(Checked("PlayOnCheckBox"));
    EXPECT_TRUE(Checked("ShuffleCheckBox"));
    EXPECT_TRUE(Checked("AddOnOpenCheckBox"));
    EXPECT_EQ(repeat->currentText(), "This song");
    EXPECT_EQ(loudness->currentText(), "Off");

    // The clicks toggle, so the result depends on the start: play on goes from 0 to 1, shuffle and
    // add on open from 1 to 0. The second run gives the same because showing restored the boxes
    // after Cancel.
    const auto change = [&] {
        undo->setValue(512);
        Click("PlayOnCheckBox");
        Click("ShuffleCheckBox");
        Click("AddOnOpenCheckBox");
        repeat->setCurrentIndex(repeat->findText("All songs"));
        loudness->setCurrentIndex(loudness->findText("By album"));
    };
    const std::string before = FileText();
    change();
    Click("Button2");
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(ws.settings.undoMemoryMB, 32);
    EXPECT_EQ(ws.settings.loopStatus, "Track");
    EXPECT_TRUE(ws.settings.shuffle);
    EXPECT_EQ(ws.settings.replayGain, "off");

    Form().show();
    EXPECT_EQ(undo->value(), 32);
    EXPECT_EQ(repeat->currentText(), "This song");
    change();
    Save();
    const Settings back = ReadBack();
    EXPECT_EQ(back.undoMemoryMB, 512);
    EXPECT_TRUE(back.playOn);
    EXPECT_FALSE(back.shuffle);
    EXPECT_FALSE(back.addOnOpen);
    // The list's words differ from the stored ones: "This song" is Track, "All songs" is Playlist,
    // "By album" is album.
    EXPECT_EQ(back.loopStatus, "Playlist");
    EXPECT_EQ(back.replayGain, "album");
    EXPECT_EQ(ws.settings.loopStatus, "Playlist");
}

TEST_F(OptionsFormTest, WordsTheDropDownsDoNotKnowShowAsOff) {
    WriteSettings("[Players]\r\nLoopStatus=forever\r\nReplayGain=loud\r\n");
    Form().show();
    EXPECT_EQ(Child<QComboBox>("RepeatComboBox")->currentText(), "Off");
    EXPECT_EQ(Child<QComboBox>("LoudnessComboBox")->currentText(), "Off");
    Save();
    // Saving then overwrites the unknown words: "forever" becomes None and "loud" becomes off.
    EXPECT_EQ(ReadBack().loopStatus, "None");
    EXPECT_EQ(ReadBack().replayGain, "off");
}

TEST_F(OptionsFormTest, ShowingKeepsTheRepeatAndShuffleSetWhileRunning) {
    WriteSettings("[Players]\r\nLoopStatus=None\r\nShuffle=0\r\n");
    // Makes the first reading happen now, so that the changes below stand against the second
    // reading, which show does.
    Form();
    // As a desktop client sets them over the bus.
    ws.settings.loopStatus = "Playlist";
    ws.settings.shuffle = true;
    // And as a second click on the sort button turns the order round.
    ws.settings.sortDescending = true;
    Form().show();
    // The file still says None and 0, yet the running values win and the controls follow them.
    EXPECT_EQ(ws.settings.loopStatus, "Playlist");
    EXPECT_TRUE(ws.settings.shuffle);
    EXPECT_TRUE(ws.settings.sortDescending);
    EXPECT_EQ(Child<QComboBox>("RepeatComboBox")->currentText(), "All songs");
    EXPECT_TRUE(Checked("ShuffleCheckBox"));
}

// No control reaches below its page or out of its group, and no two shown side by side overlap
// (rows 16 pixels apart share their edge line).
TEST_F(OptionsFormTest, NoControlOverlapsAnotherOnAnyPage) {
    Form().show();
    auto* pages = Form().findChild<QTabWidget*>("TabbedNotebook1");
    ASSERT_NE(pages, nullptr);
    const auto label = [](const QWidget* w) {
        return (w->objectName() + " " + w->property("text").toString()).toStdString();
    };
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        QWidget* page = pages->widget(index);
        // Direct children are compared per container, so a group box is set against its neighbours
        // on the page and its contents among themselves, never against the box around them.
        std::vector<QWidget*> containers = {page};
        for (QWidget* group : page->findChildren<QGroupBox*>()) containers.push_back(group);
        for (QWidget* container : containers) {
            std::vector<QWidget*> shown;
            for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(page)) shown.push_back(child);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                SCOPED_TRACE(pages->tabText(index).toStdString() + ": " + label(shown[i]));
                const QRect place = shown[i]->geometry();
                // On the page itself the lower edge is the one checked; inside a group the control
                // must fit on all four sides.
                EXPECT_LE(place.bottom(), container->rect().bottom());
                if (container != page) {
                    EXPECT_TRUE(container->rect().contains(place));
                }
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    // Rectangles that don't meet give an empty one with sides of 0, which passes.
                    // Two controls 17 high in one column at y 0 and y 16 share one row of pixels
                    // and pass too; at y 15 they would share two and fail.
                    const QRect shared = place.intersected(shown[j]->geometry());
                    EXPECT_TRUE(shared.height() <= 1 || shared.width() <= 1) << label(shown[j]);
                }
            }
        }
    }
}

struct IntegerField {
    const char* name;
    const char* text;
};

TEST_F(OptionsFormTest, ANonNumberStopsSaveAndKeepsTheDialogOpen) {
    WriteSettings("[Players]\r\nDeviceID=1\r\n[File]\r\nMaxSize=5\r\nMinSize=3\r\n");
    // Letters, a number with something after it, and nothing at all; none of them may be read as 0
    // or 12.
    const IntegerField cases[] = {{"Edit2", "abc"}, {"Edit5", "12 kB"}, {"Edit10", ""}};
    for (const IntegerField& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing reads the file again, so the bad text of the round before is gone and the
        // message can only come from this box.
        Form().show();
        const std::string before = FileText();
        ui.messages.clear();
        Child<QLineEdit>(c.name)->setText(QString::fromLatin1(c.text));
        Save();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  std::string("'") + c.text + "' is not a valid integer value");
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(Form().isVisible());
        EXPECT_EQ(FileText(), before);
        // A stopped save doesn't set the options button back. Hiding the dialog from outside, as
        // below, doesn't either, or the later rounds would fail here.
        EXPECT_EQ(buttonResets, 0);
        Form().hide();
    }
    EXPECT_EQ(ws.settings.addMinSizeKb, 3);
    EXPECT_EQ(ws.settings.addMaxSizeKb, 5);
}

TEST_F(OptionsFormTest, TheWaveDeviceErrorLeavesTheDeviceAlone) {
    Form().show();
    Child<QLineEdit>("Edit2")->setText("abc");
    Save();
    EXPECT_FALSE(waveDevice.has_value());
    EXPECT_EQ(ws.settings.outputDevice, 0);
    // There was no file to begin with, so its absence proves that neither showing nor the stopped
    // save wrote one.
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
}

TEST_F(OptionsFormTest, CancelWritesNothingAndKeepsTheSettings) {
    WriteSettings("[File]\r\nAutoReadM3U=1\r\n");
    Form().show();
    const std::string before = FileText();
    // A snapshot of what would be written from memory. Both calls pass the same 2, so a difference
    // could only come from the settings.
    const auto writes = SettingsWrites(ws.settings, 2);
    Click("CheckBox38");
    Child<QLineEdit>("Edit5")->setText("77");
    Click("Button2");
    EXPECT_TRUE(Form().isHidden());
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(SettingsWrites(ws.settings, 2), writes);
    EXPECT_EQ(buttonResets, 1);
}

TEST_F(OptionsFormTest, TheUserPlayerPathFollowsThePlayerChoice) {
    WriteSettings("[Players]\r\nPlayerChoice=4\r\n");
    Form().show();
    EXPECT_TRUE(Checked("RadioButton6"));
    EXPECT_TRUE(Child<QWidget>("Button3")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("Edit4")->isEnabled());

    // The choice acts at once and outlives Cancel, until the file is read at the next showing.
    Click("RadioButton3");
    EXPECT_EQ(ws.settings.chosenPlayer, 1);
    EXPECT_FALSE(Child<QWidget>("Button3")->isEnabled());
    EXPECT_FALSE(Child<QWidget>("Edit4")->isEnabled());
    Click("Button2");
    EXPECT_EQ(ws.settings.chosenPlayer, 1);
    Form().show();
    EXPECT_EQ(ws.settings.chosenPlayer, 4);
    EXPECT_TRUE(Checked("RadioButton6"));

    // A value no button stands for chooses none.
    ws.settings.chosenPlayer = 9;
    // Called directly because show would read the file again and put 4 in place of the 9.
    Form().SettingsToControls();
    for (const char* name : {"RadioButton3", "RadioButton4", "RadioButton5", "RadioButton6"}) {
        EXPECT_FALSE(Checked(name)) << name;
    }
}

TEST_F(OptionsFormTest, AFilterNeedsItsDetectionTicked) {
    // Both filters are on in the file but memo detection is off, so the memo filter shows unticked
    // and greyed although its stored value is 1.
    WriteSettings("[Edit]\r\nAutoID3=1\r\nAutoMemo=0\r\n[File]\r\nID3=1\r\nMemo=1\r\n");
    Form().show();
    EXPECT_TRUE(Checked("CheckBox4"));
    EXPECT_TRUE(Child<QWidget>("CheckBox4")->isEnabled());
    EXPECT_FALSE(Checked("CheckBox5"));
    EXPECT_FALSE(Child<QWidget>("CheckBox5")->isEnabled());

    // Turning detection off also unticks the filter; turning it on again frees the box but does
    // not bring the tick back.
    Click("CheckBox15");
    EXPECT_FALSE(Checked("CheckBox4"));
    EXPECT_FALSE(Child<QWidget>("CheckBox4")->isEnabled());
    Click("CheckBox15");
    EXPECT_FALSE(Checked("CheckBox4"));
    EXPECT_TRUE(Child<QWidget>("CheckBox4")->isEnabled());
    // Showing alone changed no setting.
    EXPECT_TRUE(ws.settings.addRequiresId3Tag);
    EXPECT_TRUE(ws.settings.addRequiresMemo);
}

TEST_F(OptionsFormTest, TheStandardNameLocksThePatternControls) {
    WriteSettings("[Edit]\r\nStandardEnabled=1\r\n");
    Form().show();
    const char* const pattern[] = {"Edit1",     "Edit6", "ComboBox1", "Edit7",
                                   "ComboBox2", "Edit8", "ComboBox3", "Edit9"};
    for (const char* name : pattern) EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    Click("CheckBox9");
    for (const char* name : pattern) EXPECT_TRUE(Child<QWidget>(name)->isEnabled()) << name;
}

TEST_F(OptionsFormTest, ThePriorityBoxShowsThePriorityInUse) {
    const char* const names[] = {"Idle",         "Lowest", "Below normal", "Normal",
                                 "Above normal", "High",   "Realtime"};
    for (int p = 0; p <= 6; ++p) {
        priority = p;
        Form().SettingsToControls();
        EXPECT_EQ(Child<QComboBox>("ComboBox4")->currentText(), names[p]);
    }
    // Without a player to ask, the stored value.
    actions.playerPriority = nullptr;
    // Drops the old dialog so that Child builds a new one, which loads the priority written on the
    // next line.
    form.reset();
    WriteSettings("[Players]\r\nPriority=1\r\n");
    EXPECT_EQ(Child<QComboBox>("ComboBox4")->currentText(), "Lowest");
}

TEST_F(OptionsFormTest, ThePriorityItemSetsThePlayersPriorityAtOnce) {
    struct Case {
        const char* text;
        int expected;
    };
    // The name must match in case too: "realtime" finds no priority, so the setter is not called
    // and the -1 set below stays.
    const Case cases[] = {{"Realtime", 6}, {"Idle", 0}, {"Below normal", 2}, {"realtime", -1}};
    auto* combo = Child<QComboBox>("ComboBox4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        priority = -1;
        combo->setCurrentText(QString::fromLatin1(c.text));
        // Qt sends activated only for a choice by the user, not for setCurrentText, so the test
        // sends it itself.
        emit combo->activated(combo->currentIndex());
        EXPECT_EQ(priority, c.expected);
    }
    // What the player runs at is what the file gets.
    combo->setCurrentText("High");
    emit combo->activated(combo->currentIndex());
    Form().show();
    Save();
    EXPECT_EQ(ReadBack().decodingPriority, 5);
}

TEST_F(OptionsFormTest, TheBoxesThatActAtOnce) {
    WriteSettings("[File]\r\nFileSInfo=1\r\nViewColorsInGrid=1\r\n");
    Form().show();
    // Both boxes start ticked from the file, so the first click switches off. No Save follows:
    // settings and callbacks must have changed already.
    Click("CheckBox41");
    EXPECT_FALSE(ws.settings.gridShowsRowColors);
    EXPECT_EQ(repaints, 1);
    Click("CheckBox7");
    EXPECT_FALSE(ws.settings.fileListShowsSize);
    Click("CheckBox7");
    EXPECT_TRUE(ws.settings.fileListShowsSize);
    EXPECT_EQ(fileInfo, (std::vector<bool>{false, true}));

    Click("Button1");
    EXPECT_EQ(kills, 1);
    ui.fileAnswers.push_back("/usr/bin/player");
    // Button3 is enabled only with this choice, and click does nothing on a disabled button.
    Click("RadioButton6");
    Click("Button3");
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(Child<QLineEdit>("Edit4")->text(), "/usr/bin/player");
}

TEST_F(OptionsFormTest, ShowingPlacesTheDialogAndKeepsTheCurrentDatabase) {
    WriteSettings("[Edit]\r\nDBFile=/old.qtb\r\nRecent1=/old.qtb\r\n");
    Form();
    // The file still holds /old.qtb, which show reads again; the path set in memory since then
    // must not be replaced by it.
    ws.settings.databasePath = "/new.qtb";
    ws.settings.recentDatabases[0] = "/new.qtb";
    Form().show();
    // The left edge is 100 + 150. The top is 428, so the dialog, 286 high, ends at 714, 5 pixels
    // above the main window's lower edge at 719.
    EXPECT_EQ(Form().pos(), QPoint(250, 200 + 519 - 286 - 5));
    EXPECT_EQ(ws.settings.databasePath, "/new.qtb");
    EXPECT_EQ(ws.settings.recentDatabases[0], "/new.qtb");
}

TEST_F(OptionsFormTest, DraggingTheMoveHandleMovesTheDialog) {
    Form().show();
    Form().move(300, 300);
    QWidget* handle = Child<QWidget>("Label7");
    const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // The position within the handle stays at 5, 5 throughout, so the dialog has to follow the
        // global positions.
        QMouseEvent event(type, QPointF(5, 5), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, {500, 500}, Qt::LeftButton);
    send(QEvent::MouseMove, {520, 510}, Qt::LeftButton);
    send(QEvent::MouseMove, {530, 505}, Qt::LeftButton);
    // The pointer is now 30 right of and 5 below the press, and the dialog is the same distance
    // from 300, 300.
    EXPECT_EQ(Form().pos(), QPoint(330, 305));
    // With the right button held as well, the move is no drag and is ignored.
    send(QEvent::MouseMove, {600, 600}, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(Form().pos(), QPoint(330, 305));
}

TEST_F(OptionsFormTest, TheSkinListShowsTheBitmapsOfTheSkinsFolder) {
    // The ending counts in either case. The dot file and the text file are left out; broken.bmp is
    // listed although it holds no picture, and is refused only when picked.
    WriteBitmap(dir.File("skins/b.BMP"), {20, 10});
    WriteBitmap(dir.File("skins/a.bmp"), {30, 15});
    WriteBitmap(dir.File("skins/.hidden.bmp"), {5, 5});
    WriteFileBytes(dir.File("skins/notes.txt"), "x");
    WriteFileBytes(dir.File("skins/broken.bmp"), "no picture");
    auto* list = Child<QListWidget>("FileListBox1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "a.bmp");
    EXPECT_EQ(list->item(1)->text(), "b.BMP");
    EXPECT_EQ(list->item(2)->text(), "broken.bmp");
    Form().show();

    // Without "Init immediately" a pick is only previewed; Save makes it the skin.
    list->setCurrentRow(0);
    EXPECT_TRUE(loadedSkins.empty());
    EXPECT_EQ(Child<QLabel>("Image1")->size(), QSize(30, 15));
    const std::string picked = dir.File("skins/a.bmp");
    // The setting takes the pick at once, before Save; what waits for Save is loading the skin.
    EXPECT_EQ(ws.settings.startSkinPath, picked);
    Save();
    EXPECT_EQ(loadedSkins, std::vector<std::string>{picked});
    EXPECT_EQ(ReadBack().startSkinPath, picked);

    // With it the skin changes at once, and Save loads nothing more.
    loadedSkins.clear();
    Form().show();
    Click("CheckBox37");
    list->setCurrentRow(1);
    EXPECT_EQ(loadedSkins, std::vector<std::string>{dir.File("skins/b.BMP")});
    Save();
    EXPECT_EQ(loadedSkins.size(), 1u);

    // A file that is no picture is reported and not taken.
    Form().show();
    Click("CheckBox37");
    const std::string before = ws.settings.startSkinPath;
    list->setCurrentRow(2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ws.settings.startSkinPath, before);
}

TEST_F(OptionsFormTest, OpeningTheDialogMarksTheSkinInUseAndPreviewsIt) {
    WriteBitmap(dir.File("skins/a.bmp"), {30, 15});
    WriteBitmap(dir.File("skins/b.BMP"), {20, 10});
    WriteBitmap(dir.File("elsewhere.bmp"), {12, 6});
    struct Case {
        std::string inUse;
        int markedRow;
        QSize preview;
    };
    const Case cases[] = {
        {dir.File("skins/./b.BMP"), 1, {20, 10}},  // however the path is spelled
        {dir.File("elsewhere.bmp"), -1, {12, 6}},  // not in the list: previewed only
    };
    for (const Case& c : cases) {
        actions.skinInUse = [&c] { return c.inUse; };
        form.reset();
        Form();
        // Taken after Form() has loaded the file and before show, to catch a change made by
        // showing.
        const std::string picked = ws.settings.startSkinPath;
        Form().show();
        EXPECT_EQ(Child<QListWidget>("FileListBox1")->currentRow(), c.markedRow) << c.inUse;
        EXPECT_EQ(Child<QLabel>("Image1")->size(), c.preview) << c.inUse;
        // Showing what is in use picks nothing.
        EXPECT_FALSE(Form().SkinChangedInDialog()) << c.inUse;
        EXPECT_EQ(ws.settings.startSkinPath, picked) << c.inUse;
        EXPECT_TRUE(loadedSkins.empty()) << c.inUse;
        EXPECT_TRUE(ui.messages.empty()) << c.inUse;
    }
}

TEST_F(OptionsFormTest, TheStartupSkinComesFromTheSkinList) {
    WriteBitmap(dir.File("skins/a.bmp"), {4, 4});
    WriteBitmap(dir.File("skins/b.bmp"), {4, 4});
    WriteSettings("[Visual]\r\nRandomizeSkins=1\r\n");
    std::size_t offered = 0;
    // The chooser gets the number of skins and returns an index into the sorted list; 1 is the
    // second, b.bmp. A fixed answer makes the random choice repeatable.
    const std::string path = Form().StartupSkinPath([&](std::size_t count) {
        offered = count;
        return std::size_t{1};
    });
    EXPECT_EQ(offered, 2u);
    EXPECT_EQ(path, dir.File("skins/b.bmp"));
}

TEST(FieldEditLimits, RestrictingFollowsTheTagFieldLengths) {
    EnsureApplication();
    // The window owns the edits as their parent and deletes them at the end.
    QWidget window;
    std::array<QLineEdit*, 7> edits{};
    for (QLineEdit*& edit : edits) edit = new QLineEdit(&window);
    ApplyFieldEditLimits(edits, true);
    // The lengths are those of an ID3v1 tag, 30 for text and 4 for the year; 0 means no limit. The
    // edit at index 5 gets no limit but is disabled instead.
    const int restricted[] = {30, 30, 30, 0, 4, 0, 30};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(TypingLimitOf(*edits[i]), restricted[i]) << i;
        EXPECT_EQ(edits[i]->isEnabled(), i != 5) << i;
    }
    // Lifting must undo both: all limits go back to 0 and the edit at index 5 is usable again.
    ApplyFieldEditLimits(edits, false);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(TypingLimitOf(*edits[i]), 0) << i;
        EXPECT_TRUE(edits[i]->isEnabled()) << i;
    }
}

}  // namespace
}  // namespace trackfold::testing
