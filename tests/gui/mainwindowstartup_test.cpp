// Start and quit of the desktop program: the settings and the database of the last run come
// back, and quitting keeps them. Each test runs from a program directory of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <memory>

#include "app/shutdown.h"
#include "application.h"
#include "database/databasefile.h"
#include "mainwindow.h"
#include "qtapp.h"
#include "recordingui.h"
#include "settings/inifile.h"
#include "skingeometry.h"
#include "splashwindow.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// A test first writes its settings with WriteSettings(), then calls Started(), because the values
// of the INI file must already apply when Start() returns.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        // The trailing slash is needed because file names are joined to `program` by plain
        // concatenation.
        program = dir.path().string() + "/";
        std::filesystem::create_directories(dir.path() / "skins");
        QImage skin(skin::kFileWidth, skin::kFileHeight, QImage::Format_RGB32);
        skin.fill(qRgb(40, 40, 90));
        ASSERT_TRUE(skin.save(QString::fromStdString(program + "skins/mainskin.bmp"), "BMP"));
        database = dir.File("songs.qtb");
    }

    void WriteSettings(const std::string& text) { WriteFileBytes(program + "TRKFOLD.INI", text); }

    // The dialog handler returns 0 at once, so no modal dialog can hold up a test. EXPECT is used
    // because an ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<Application> Started() {
        auto app = std::make_unique<Application>(
            StartupOptions{program, dir.path().string(), [](QDialog&) { return 0; }});
        EXPECT_TRUE(app->Start());
        return app;
    }

    TempDir dir;
    std::string program;
    std::string database;
};

TEST_F(StartupTest, QuitWithAutoSaveLoadKeepsTheDatabaseForTheNextStart) {
    WriteSettings(
        "[Visual]\r\nYpos=40\r\nLeftPos=30\r\n0ColWidth=77\r\n[Edit]\r\nAutoSaveLoad=1\r\n"
        "DBFile=" +
        database + "\r\n");
    {
        // The inner block destroys this application before the second one starts from the same
        // directory.
        auto app = Started();
        // LeftPos is the x value and Ypos the y value, so 30 and 40 in the settings become
        // QPoint(30, 40).
        EXPECT_EQ(app->Window().pos(), QPoint(30, 40));
        EXPECT_EQ(app->Window().CurrentLayout().ColWidth[0], 77);
        app->FirstActivation();  // the file does not exist yet
        Workspace& ws = app->Space();
        EXPECT_FALSE(ws.FirstActivation);
        ws.table.SetCell(kArtist, 1, "Abba");
        ws.Modified = true;
        // The new place differs from the loaded one, so the 50 read back below can only come from
        // quitting.
        app->Window().move(50, 60);
        app->Quit();
        app->Finish();
    }
    ASSERT_TRUE(std::filesystem::exists(database));
    // The settings are read from disk again, after both Quit() and Finish() have run.
    IniFile settings(program + "TRKFOLD.INI");
    EXPECT_EQ(settings.ReadString("Visual", "LeftPos"), "50");
    EXPECT_EQ(settings.ReadString("Edit", "DBFile"), database);

    auto again = Started();
    again->FirstActivation();
    EXPECT_EQ(again->Space().table.Cell(kArtist, 1), "Abba");
    EXPECT_EQ(again->Window().pos(), QPoint(50, 60));
}

// Start() itself already drops the name that the INI file gives, before the first activation,
// which therefore has nothing to load.
TEST_F(StartupTest, WithoutAutoSaveLoadTheDatabaseNameIsForgotten) {
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\nDBFile=" + database + "\r\n");
    auto app = Started();
    EXPECT_TRUE(app->Space().settings.DBFile.empty());
    EXPECT_FALSE(app->Space().Modified);
    EXPECT_EQ(app->Space().SortColumn, 0);
    app->FirstActivation();
    EXPECT_EQ(app->Space().table.Cell(kArtist, 1), "");
}

// One row of the decision table: the state at quitting, the answer given, and what must follow
// from them.
struct QuitCase {
    const char* name;
    bool autoSaveLoad;
    // Says only whether the settings name a file; the file itself is removed before each case.
    bool withFile;
    bool modified;
    std::deque<bool> answers;
    std::size_t questions;
    std::size_t saveDialogs;
    bool saved;
};

// With AutoSaveLoad on nothing is asked, and an unmodified database is still written if it has a
// file name. With it off, a question comes only after a change.
TEST_F(StartupTest, QuitSavesOrAsksAsTheSettingsSay) {
    const QuitCase cases[] = {
        {"auto save", true, true, false, {}, 0, 0, true},
        {"auto save without a file", true, false, true, {}, 0, 0, false},
        {"unchanged", false, true, false, {}, 0, 0, false},
        {"changed, No", false, true, true, {false}, 1, 0, false},
        {"changed, Yes", false, true, true, {true}, 1, 0, true},
        {"never saved, Yes", false, false, true, {true}, 1, 1, true},
    };
    for (const QuitCase& c : cases) {
        // Without this the file saved by an earlier case would make a later one look saved.
        std::filesystem::remove(database);
        Workspace ws;
        ws.currentDirectory = dir.path().string();
        ws.settings.AutoSaveLoad = c.autoSaveLoad;
        ws.settings.DBFile = c.withFile ? database : "";
        ws.Modified = c.modified;
        RecordingUi ui;
        ui.mainWindow = Placement{100, 200};
        ui.yesNoAnswers = c.answers;
        // This is the path a save dialog answers with; only the case with no file name and a Yes
        // gets that far.
        ui.fileAnswers = {database};
        SaveDatabaseOnQuit(ws, ui);
        // This has to be an ASSERT, since questions[0] is read below.
        ASSERT_EQ(ui.questions.size(), c.questions) << c.name;
        if (c.questions) {
            // The question shows the bare file name, not the path; without a name the text ends in
            // "to ?".
            const std::string file = c.withFile ? "songs.qtb" : "";
            EXPECT_EQ(ui.questions[0].text, "Do you want to save changes to " + file + "?");
            // From the main window's 100 and 200 the expected place is 125 further in the first
            // value and 25 in the second.
            EXPECT_EQ(ui.questions[0].where, (Placement{225, 225})) << c.name;
        }
        EXPECT_EQ(ui.dialogs.size(), c.saveDialogs) << c.name;
        EXPECT_EQ(std::filesystem::exists(database), c.saved) << c.name;
    }
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(StartupTest, EveryWindowExistsOnceAndTheSplashSaysWhatTheFirstActivationDoes) {
    WriteSettings("[Visual]\r\nViewSplash=1\r\n");
    auto app = Started();
    for (const char* name : {"TForm3", "TOptionsForm", "TForm8", "TForm2", "TForm4", "TAboutForm",
                             "TDriveAskForm"}) {
        QWidget* window = nullptr;
        // The search covers all widgets, hidden ones included, and isWindow() leaves out child
        // widgets of the same name.
        for (QWidget* top : QApplication::allWidgets())
            if (top->objectName() == QLatin1String(name) && top->isWindow()) {
                // A second match finds `window` already set and fails here.
                EXPECT_EQ(window, nullptr) << name << " made twice";
                window = top;
            }
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->isVisible()) << name;
    }
    EXPECT_TRUE(app->Window().isVisible());

    app->FirstActivation();
    EXPECT_TRUE(app->Splash().isVisible());
    EXPECT_EQ(app->Splash().StatusLabel()->text(), "Initializing...");
}

}  // namespace
}  // namespace trackfold::testing
