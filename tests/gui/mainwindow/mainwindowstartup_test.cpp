// Start and quit of the desktop program: the settings and the database of the last run come
// back, and quitting keeps them. Each test runs from a program directory of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/shutdown.h"
#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "dialogs/optionsform.h"
#include "dialogs/splashwindow.h"
#include "dialogs/typinglimit.h"
#include "mainwindow/application.h"
#include "mainwindow/fieldboxes.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/singleprogram.h"
#include "panel/filemanagerpanel.h"
#include "privatebus.h"
#include "qtapp.h"
#include "recordingui.h"
#include "settings/inifile.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using skin::SkinPart;

// Makes a temporary directory serve as the program directory, with a skin file in it. A test
// writes its settings, calls Started and then FirstActivation, and can start again from the same
// files to see what was kept.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        // The slash at the end matters: the paths of the skin and the settings are made by plain
        // appending.
        program = dir.path().string() + "/";
        // Saving an image does not create directories, so this one has to exist first.
        std::filesystem::create_directories(dir.path() / "skins");
        // Every pixel differs from its neighbours, so each look of a part is told apart.
        QImage skin(skin::kFileWidth, skin::kFileHeight, QImage::Format_RGB32);
        // Red and green hold x and y modulo 256, and blue holds which block of 256 the pixel is
        // in. A pixel at x 300 and y 270 gets red 44, green 14 and blue 64 + 16 = 80.
        for (int y = 0; y < skin.height(); ++y)
            for (int x = 0; x < skin.width(); ++x)
                skin.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
        ASSERT_TRUE(skin.save(QString::fromStdString(program + "skins/mainskin.bmp"), "BMP"));
        // Just the name is set. The file does not exist until a test or the program saves it, and
        // several tests check for that.
        database = dir.File("songs.qtb");
    }

    // The text is written as it stands, so callers put in the \r\n line ends themselves. Call it
    // before Started, which makes the program that reads the file.
    void WriteSettings(const std::string& text) { WriteFileBytes(program + "TRKFOLD.INI", text); }

    // The dialog runner looks up runDialog each time a dialog is run, so a test can exchange the
    // answers even after the start.
    std::unique_ptr<Application> Started(std::vector<std::string> named = {}) {
        auto app = std::make_unique<Application>(StartupOptions{
            program, dir.path().string(), [this](QDialog& dialog) { return runDialog(dialog); },
            std::move(named)});
        // The ASSERT macros need a function returning void, so a failed start is recorded here and
        // the application is still returned.
        EXPECT_TRUE(app->Start());
        return app;
    }

    TempDir dir;
    std::string program;
    std::string database;
    // By default each dialog is answered with 0, QDialog::Rejected, as if the user had cancelled
    // it.
    std::function<int(QDialog&)> runDialog = [](QDialog&) { return 0; };
};

TEST_F(StartupTest, QuitWithAutoSaveLoadKeepsTheDatabaseForTheNextStart) {
    WriteSettings(
        "[Visual]\r\nYpos=40\r\nLeftPos=30\r\n0ColWidth=77\r\n[Edit]\r\nAutoSaveLoad=1\r\n"
        "DBFile=" +
        database + "\r\n");
    {
        // The block ends the first application before the second is made, so what the second one
        // knows must come from the files.
        auto app = Started();
        EXPECT_EQ(app->Window().pos(), QPoint(30, 40));
        EXPECT_EQ(app->Window().CurrentLayout().columnWidths[0], 77);
        app->FirstActivation();  // the file does not exist yet
        Workspace& ws = app->Space();
        EXPECT_FALSE(ws.FirstActivation);
        ws.table.SetCell(1, kArtist, "Abba");
        // Marked by hand, since auto save on quitting writes the database when it has changes and
        // leaves it alone otherwise.
        ws.Modified = true;
        app->Window().move(50, 60);
        app->Quit();
        app->Finish();
    }
    ASSERT_TRUE(std::filesystem::exists(database));
    // Read back from disk, so the values are those the quit wrote: LeftPos is 50 from the move, no
    // longer the 30 of the first settings.
    IniFile settings(program + "TRKFOLD.INI");
    EXPECT_EQ(settings.ReadString("Visual", "LeftPos"), "50");
    EXPECT_EQ(settings.ReadString("Edit", "DBFile"), database);

    auto again = Started();
    again->FirstActivation();
    EXPECT_EQ(again->Space().table.Cell(1, kArtist), "Abba");
    EXPECT_EQ(again->Window().pos(), QPoint(50, 60));
}

TEST_F(StartupTest, WithoutAutoSaveLoadTheDatabaseNameIsForgotten) {
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\nDBFile=" + database + "\r\n");
    auto app = Started();
    // The name is dropped at the start already, before FirstActivation could load anything from
    // it.
    EXPECT_TRUE(app->Space().settings.databasePath.empty());
    EXPECT_FALSE(app->Space().Modified);
    EXPECT_EQ(app->Space().SortColumn, 0);
    app->FirstActivation();
    EXPECT_EQ(app->Space().table.Cell(1, kArtist), "");
}

// trackfold FILE.qtb: the named database comes instead of the last run's, as Load brings it.
TEST_F(StartupTest, ADatabaseNamedOnTheCommandLineIsLoaded) {
    // The file is made by a separate workspace and the ordinary save, so the program under test
    // meets its content for the first time when it loads it.
    const std::string other = dir.File("other.qtb");
    {
        Workspace ws;
        RecordingUi ui;
        ws.table.SetCell(1, kArtist, "Named");
        ASSERT_TRUE(SaveDatabase(ws, ui, other));
    }
    WriteSettings("[Edit]\r\nAutoSaveLoad=1\r\nDBFile=" + database + "\r\n");
    auto app = Started({other});
    app->FirstActivation();
    EXPECT_EQ(app->Space().table.Cell(1, kArtist), "Named");
    // The named file also goes to the head of the recent databases.
    EXPECT_EQ(app->Space().settings.recentDatabases[0], other);
}

// trackfold SONG.mp3 (the desktop's "Open with"): the song joins the last run's catalogue.
TEST_F(StartupTest, ASongNamedOnTheCommandLineIsAdded) {
    const std::string song = WriteSong(dir.File("Abba - SOS.mp3"));
    WriteSettings("[Edit]\r\nAutoSaveLoad=1\r\n");
    auto app = Started({song});
    app->FirstActivation();
    const SongTable& table = app->Space().table;
    // An empty table still counts one data row, so one added song makes two.
    ASSERT_EQ(table.DataRowCount(), 2);
    bool found = false;
    // All rows are searched, as the test does not depend on where the song is placed.
    for (int r = 1; r <= table.LastRow(); ++r) found |= table.Cell(r, kPath) == song;
    EXPECT_TRUE(found);
}

// "Open with" while the program runs: the second trackfold, on the session bus of the test's own,
// gives its files to the running program and ends; the running program adds them.
TEST_F(StartupTest, ASecondStartHandsItsFilesToTheRunningProgram) {
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    const std::string song = WriteSong(dir.File("Abba - SOS.mp3"));
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\n");
    auto app = Started();
    app->FirstActivation();
    SingleProgram holder(QDBusConnection::connectToBus(bus.Address(), "holder"));
    // The claim comes before the second process starts, so that process finds a running program to
    // hand its files to.
    ASSERT_TRUE(holder.Claim());
    app->ReceiveHandedOverFiles(holder);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the second process to the test's own bus. On the user's session bus it could meet a
    // real running program, or none.
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    // Lets the second process run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    // A name relative to the second start's own directory.
    second.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    second.start(QStringLiteral(TRACKFOLD_BUILD_DIR "/trackfold"), {"Abba - SOS.mp3"});
    ASSERT_TRUE(second.waitForStarted(5000));
    QDeadlineTimer deadline(30000);
    // Events are handled while waiting because the receiver lives in this process: a blocking wait
    // would keep it from answering the second start. The deadline ends the loop if that process
    // hangs.
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const SongTable& table = app->Space().table;
    // Compares with the full path, so the relative name given to the second start must have been
    // resolved against its own directory.
    auto added = [&] {
        for (int r = 1; r <= table.LastRow(); ++r)
            if (table.Cell(r, kPath) == song) return true;
        return false;
    };
    // The second process may end before the song is in the table, so the adding gets a wait of its
    // own.
    QDeadlineTimer opened(5000);
    while (!added() && !opened.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(added());
    EXPECT_EQ(table.DataRowCount(), 2);
    // Qt keeps a named connection until it is closed by that name.
    QDBusConnection::disconnectFromBus("holder");
}

// One row of the quit table: the settings and the scripted answers first, then what must come of
// them.
struct QuitCase {
    const char* name;
    bool autoSaveLoad;
    const char* file;  // DBFile inside the test directory, or "" for none
    bool modified;
    // Answers to the Yes/No questions, in the order they are asked; true is Yes.
    std::deque<bool> answers;
    std::size_t questions;
    std::size_t saveDialogs;
    // Whether songs.qtb is there afterwards. It is removed before each case, so an unchanged
    // database leaves no file.
    bool saved;
    // The result expected from SaveDatabaseOnQuit: false keeps the program running.
    bool mayEnd;
};

TEST_F(StartupTest, QuitSavesOrAsksAsTheSettingsSay) {
    // Auto save writes to a known file without asking. With no file and changes present it asks,
    // and Yes leads on to the name dialog. The path in "missing" fails because that directory is
    // never made.
    const QuitCase cases[] = {
        {"auto save", true, "songs.qtb", true, {}, 0, 0, true, true},
        // The file may hold what another program added meanwhile.
        {"auto save, unchanged", true, "songs.qtb", false, {}, 0, 0, false, true},
        {"auto save without a file, Yes", true, "", true, {true}, 1, 1, true, true},
        {"auto save without a file, No", true, "", true, {false}, 1, 0, false, true},
        {"auto save without a file, unchanged", true, "", false, {}, 0, 0, false, true},
        {"auto save that fails", true, "missing/songs.qtb", true, {}, 0, 0, false, false},
        {"unchanged", false, "songs.qtb", false, {}, 0, 0, false, true},
        {"changed, No", false, "songs.qtb", true, {false}, 1, 0, false, true},
        {"changed, Yes", false, "songs.qtb", true, {true}, 1, 0, true, true},
        {"changed, Yes, save fails", false, "missing/songs.qtb", true, {true}, 1, 0, false, false},
        {"never saved, Yes", false, "", true, {true}, 1, 1, true, true},
    };
    for (const QuitCase& c : cases) {
        // Each case starts without the file, so its presence at the end is the work of that case.
        std::filesystem::remove(database);
        Workspace ws;
        ws.currentDirectory = dir.path().string();
        ws.settings.loadAndSaveDatabase = c.autoSaveLoad;
        // An empty name must stay empty: joined with the directory it would give a path, and the
        // case would no longer mean "never saved".
        ws.settings.databasePath = *c.file ? dir.File(c.file) : "";
        ws.Modified = c.modified;
        RecordingUi ui;
        ui.mainWindow = Placement{100, 200};
        ui.yesNoAnswers = c.answers;
        ui.fileAnswers = {database};
        EXPECT_EQ(SaveDatabaseOnQuit(ws, ui), c.mayEnd) << c.name;
        // Stops here on a wrong count, because the code below reads the first question.
        ASSERT_EQ(ui.questions.size(), c.questions) << c.name;
        if (c.questions) {
            // The question shows the file name without its directory, so "missing/songs.qtb" also
            // reads "songs.qtb". With no file the name is empty and the text ends in "to ?".
            const std::string file = *c.file ? "songs.qtb" : "";
            EXPECT_EQ(ui.questions[0].text, "Do you want to save changes to " + file + "?");
            // The question is placed relative to the main window: 100 + 125 = 225 across and 200 +
            // 25 = 225 down.
            EXPECT_EQ(ui.questions[0].where, (Placement{225, 225})) << c.name;
        }
        EXPECT_EQ(ui.dialogs.size(), c.saveDialogs) << c.name;
        EXPECT_EQ(std::filesystem::exists(database), c.saved) << c.name;
        // A quit that cannot save keeps the changes marked.
        if (!c.mayEnd) {
            EXPECT_TRUE(ws.Modified) << c.name;
        }
    }
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(StartupTest, EveryWindowExistsOnceAndTheSplashSaysWhatTheFirstActivationDoes) {
    WriteSettings("[Visual]\r\nViewSplash=1\r\n");
    auto app = Started();
    for (const char* name :
         {"TForm3", "TOptionsForm", "TForm8", "TForm2", "TForm4", "TAboutForm", "TDriveAskForm"}) {
        QWidget* window = nullptr;
        // The search covers all widgets of the process, hidden ones too. Non-windows with the same
        // name are skipped, and a second window with it is reported.
        for (QWidget* top : QApplication::allWidgets())
            if (top->objectName() == QLatin1String(name) && top->isWindow()) {
                EXPECT_EQ(window, nullptr) << name << " made twice";
                window = top;
            }
        ASSERT_NE(window, nullptr) << name;
        // The windows are made at the start but stay hidden until a command shows them.
        EXPECT_FALSE(window->isVisible()) << name;
    }
    EXPECT_TRUE(app->Window().isVisible());

    app->FirstActivation();
    EXPECT_TRUE(app->Splash().isVisible());
    EXPECT_EQ(app->Splash().StatusLabel()->text(), "Initializing...");
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(StartupTest, TheOptionsDialogActsOnTheRunningProgram) {
    auto app = Started();
    MainWindow& window = app->Window();
    OptionsForm& options = app->Options();
    SkinnedImage* o = window.PartImage(SkinPart::OptionsButton);
    ASSERT_NE(o, nullptr);
    // States count from 1 here: look(1) is the button at rest, and look(2) the one shown while the
    // options are open.
    auto look = [&](int state) { return window.CurrentSkin().Part(o->partIndex(), state); };

    // The argument is not the wanted state: false still opens the closed dialog, as the next check
    // shows.
    window.ToggleOptions(false);
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(o->picture(), look(2));
    options.CancelAndClose();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(o->picture(), look(1));

    // "View File info" fills and empties the file manager's size label.
    QLabel* info = window.Panel().InfoLabel();
    app->Space().settings.fileListShowsSize = false;
    // The form's own handler is called, and its effect has to arrive both in the shared settings
    // and in the label of another window.
    options.ToggleFileInfo();
    EXPECT_TRUE(app->Space().settings.fileListShowsSize);
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("SIZE: "))) << info->text().toStdString();
    options.ToggleFileInfo();
    EXPECT_FALSE(app->Space().settings.fileListShowsSize);
    EXPECT_EQ(info->text(), QString());

    app->Space().settings.editBoxesFitId3v1 = true;
    options.ApplyEditLimits();
    // An ID3v1 tag has 30 bytes for the artist, so the box must stop typing there.
    EXPECT_EQ(TypingLimitOf(*window.Fields().Edits()[kArtist]), 30);

    auto* priority = options.findChild<QComboBox*>(QStringLiteral("ComboBox4"));
    ASSERT_NE(priority, nullptr);
    // Choosing the entry is one step and applying it another, so the handler is called below.
    priority->setCurrentText(QStringLiteral("Realtime"));
    options.ApplyPlayerPriority();
    EXPECT_EQ(app->Player().PlayerPriority(), 6);
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(StartupTest, TheCommandsReachTheWindowsMadeAtStart) {
    std::vector<std::pair<QString, QPoint>> asked;
    // Writes down which dialog was run and where it stood, then cancels it. That is why both
    // questions below return false.
    runDialog = [&](QDialog& dialog) {
        asked.emplace_back(dialog.objectName(), dialog.pos());
        return 0;
    };
    auto app = Started();
    MainWindow& window = app->Window();
    // Off the origin, so that a position relative to the window differs from one on the screen.
    window.move(40, 30);
    QtUserInterface& ui = window.Ui();
    auto shown = [](const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name)) return top->isVisible();
        return false;
    };

    EXPECT_FALSE(ui.AskValue(Placement{190, 130}));
    EXPECT_FALSE(ui.AskDriveName("BACKUP"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(QStringLiteral("TForm4"), QPoint(190, 130)));
    const QPoint corner = window.frameGeometry().topLeft();
    // The value dialog stands exactly where the caller says, while this one is placed from the
    // window's corner: with the window at (40, 30) it comes to (240, 130).
    EXPECT_EQ(asked[1], std::make_pair(QStringLiteral("TDriveAskForm"), corner + QPoint(200, 100)));

    ui.ShowId3Editor(dir.File("song.mp3"));
    EXPECT_TRUE(shown("TForm8"));
    // The signal is sent directly, which tests its connection to the window without going through
    // a menu.
    emit window.aboutRequested();
    EXPECT_TRUE(shown("TAboutForm"));

    // A memo load shows the editor and checks its item; the editor's own close undoes both.
    SkinnedImage* m = window.PartImage(SkinPart::MemoEditorButton);
    ASSERT_NE(m, nullptr);
    ui.ShowMemoEditor();
    EXPECT_TRUE(shown("TForm2"));
    EXPECT_TRUE(window.MemoEditorChecked());
    EXPECT_EQ(m->picture(), window.CurrentSkin().Part(m->partIndex(), 2));
    // Closes the editor itself and not through the main window, so the checked item and the
    // button's look must follow the editor.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("TForm2")) top->close();
    EXPECT_FALSE(shown("TForm2"));
    EXPECT_FALSE(window.MemoEditorChecked());
    EXPECT_EQ(m->picture(), window.CurrentSkin().Part(m->partIndex(), 1));
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(StartupTest, AQuitRequestedWhileQuittingAsksNothingMore) {
    int questions = 0;
    runDialog = [&](QDialog&) {
        ++questions;
        return 0;  // No
    };
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\n");
    auto app = Started();
    app->Space().Modified = true;
    // The quit's own event pass delivers a second click of the close button.
    QMetaObject::invokeMethod(
        &app->Window(), [&] { emit app->Window().quitRequested(); }, Qt::QueuedConnection);
    app->Quit();
    // Delivers the queued request now if the quit has not done so, so the count below includes its
    // effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, 1);
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

// Answers the quit's question with Yes and its save dialog with `database`, or cancels the
// dialog; writes down the question's text.
struct QuitAnswers {
    std::string database;
    // False makes the save dialog count as cancelled. A test can change it between two quits.
    bool chooseFile = true;
    std::vector<std::string> questions = {};
    int fileDialogs = 0;

    int operator()(QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            questions.push_back(box->text().toStdString());
            // A box without a Yes button is a plain message and gets Ok. Its text is recorded too,
            // so an unexpected message breaks the comparison of the questions.
            return box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            ++fileDialogs;
            if (!chooseFile) return QDialog::Rejected;
            // The path must be in the dialog before Accepted is returned, since the caller reads
            // the chosen file from it afterwards.
            files->selectFile(QString::fromStdString(database));
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

// Types key by key because a line edit reports typing differently from setText, which does not
// emit textEdited. The focus stays in the box, so the later close meets an edit still in progress.
void TypeArtist(Application& app, const char* text) {
    QLineEdit* artist = app.Window().findChild<QLineEdit*>(QStringLiteral("ArtistEdit"));
    artist->setFocus();
    QTest::keyClicks(artist, QString::fromLatin1(text));
}

TEST_F(StartupTest, EveryWayOfClosingTheWindowRunsTheQuitCommandAndSavesTheEdit) {
    struct Route {
        const char* name;
        std::function<void(MainWindow&)> close;
    };
    // Four ways to close, and the same outcome for each: one question, one save dialog, a hidden
    // window and a file holding the typed text.
    const Route routes[] = {
        // A log-out closes the windows the same way and goes on once the close is accepted.
        {"window manager", [](MainWindow& window) { EXPECT_TRUE(window.close()); }},
        {"Alt+F4",
         [](MainWindow& window) { QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier); }},
        {"quit command",
         [](MainWindow& window) { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); }},
        {"close button",
         [](MainWindow& window) {
             SkinnedImage* close = window.PartImage(SkinPart::CloseButton);
             QTest::mouseClick(close, Qt::LeftButton, {}, {2, 2});
         }},
    };
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\n");
    for (const Route& route : routes) {
        std::filesystem::remove(database);
        // Shared, because std::function keeps a copy of its callable: with a plain object the
        // counts would go up in that copy and the test would read zeros.
        auto answers = std::make_shared<QuitAnswers>(QuitAnswers{database, true});
        runDialog = [answers](QDialog& dialog) { return (*answers)(dialog); };
        auto app = Started();
        app->FirstActivation();
        MainWindow& window = app->Window();
        window.activateWindow();
        // Alt+F4 and Ctrl+Q are sent as keys, so the window has to be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << route.name;
        TypeArtist(*app, "Zappa");
        ASSERT_TRUE(app->Space().Modified) << route.name;

        route.close(window);
        // No database has a name yet, so the place for it in the question is empty.
        EXPECT_EQ(answers->questions, std::vector<std::string>{"Do you want to save changes to ?"})
            << route.name;
        EXPECT_EQ(answers->fileDialogs, 1) << route.name;
        EXPECT_FALSE(window.isVisible()) << route.name;
        ASSERT_TRUE(std::filesystem::exists(database)) << route.name;
        EXPECT_EQ(app->Space().table.Cell(1, kArtist), "Zappa") << route.name;
        // The file must equal a fresh rendering of the table, which the line above shows to
        // contain the typed artist.
        EXPECT_EQ(ReadFileBytes(database), RenderQtb(app->Space().table)) << route.name;
    }
}

TEST_F(StartupTest, AQuitWhoseSaveIsCancelledKeepsTheProgramAndTheEdit) {
    auto answers = std::make_shared<QuitAnswers>(QuitAnswers{database, false});
    runDialog = [answers](QDialog& dialog) { return (*answers)(dialog); };
    WriteSettings("[Edit]\r\nAutoSaveLoad=0\r\n");
    auto app = Started();
    app->FirstActivation();
    TypeArtist(*app, "Zappa");
    // A refused close event makes close() return false, which tells the caller, such as a session
    // ending, that the window stays.
    EXPECT_FALSE(app->Window().close());
    EXPECT_EQ(answers->fileDialogs, 1);
    EXPECT_TRUE(app->Window().isVisible());
    EXPECT_TRUE(app->Space().Modified);
    EXPECT_FALSE(std::filesystem::exists(database));

    // The next quit asks again, and this time the edit is saved.
    answers->chooseFile = true;
    EXPECT_TRUE(app->Window().close());
    // The count runs over both quits: the second asks again because the cancelled one left the
    // changes marked.
    EXPECT_EQ(answers->questions.size(), 2u);
    EXPECT_FALSE(app->Window().isVisible());
    EXPECT_EQ(ReadFileBytes(database), RenderQtb(app->Space().table));
}

}  // namespace
}  // namespace trackfold::testing
