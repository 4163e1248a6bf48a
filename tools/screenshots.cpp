// Renders the program's windows to PNG files so their look can be reviewed without a desktop:
//   trackfold-screenshots <artwork directory> <output directory>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <string>
#include <utility>

#include "database/songrow.h"
#include "database/statistics.h"
#include "database/timecell.h"
#include "database/workspace.h"
#include "dialogs/aboutform.h"
#include "dialogs/driveaskform.h"
#include "dialogs/id3editor.h"
#include "dialogs/memoeditor.h"
#include "dialogs/optionsform.h"
#include "dialogs/splashwindow.h"
#include "dialogs/valueprompt.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowmover.h"
#include "playback/decoder.h"
#include "settings/inifile.h"
#include "skin/skinloader.h"

namespace {

using namespace trackfold;

// Thirty rows through every combination of the four flag bits, with texts of every column.
void FillDemoTable(Workspace& ws) {
    const char* artists[] = {"Amber Lane", "Birch Quartet", "Cobalt", "Dune Walkers",
                             "Echo Fields"};
    const char* styles[] = {"Rock", "Jazz", "Ambient", "Folk", "Pop"};
    constexpr int kRows = 30;
    ws.table.ResizeDataRows(kRows);
    // Table rows count from 1, while i counts from 0 for the arithmetic below.
    for (int r = 1; r <= kRows; ++r) {
        const int i = r - 1;
        ws.table.SetCell(r, kArtist, artists[i % 5]);
        ws.table.SetCell(r, kSongname, "Track " + std::to_string(r));
        // Six rows share an album: rows 1 to 6 get "Demo Album 1" and rows 25 to 30 get "Demo
        // Album 5".
        ws.table.SetCell(r, kAlbum, "Demo Album " + std::to_string(i / 6 + 1));
        ws.table.SetCell(r, kDrive, i % 2 ? "CD-07" : "Music");
        ws.table.SetCell(r, kYear, std::to_string(1970 + i));
        ws.table.SetCell(r, kMusicStyle, styles[i % 5]);
        // Every third row, starting with the first, has a comment, so the pictures show both
        // filled and empty cells.
        ws.table.SetCell(r, kComment, i % 3 ? "" : "live");
        ws.table.SetCell(r, kPath, "/music/demo/track" + std::to_string(r) + ".mp3");
        // The argument grows by 7300 a row, from 90000 in row 1 to 301700 in row 30, so no two
        // rows are given the same value.
        ws.table.SetCell(r, kTime, MakeTimeCell(90000 + i * 7300));
        // The flag bits are the upper four of the byte. Row 1 gets 0x00, row 2 gets 0x10 and row
        // 16 gets 0xF0; row 17 starts again at 0x00, so the first sixteen rows already cover each
        // combination.
        ws.table.SetFlag(r, static_cast<std::uint8_t>((i % 16) << 4));
    }
}

// Writes one widget to "<name>.png" in the output directory. A failed write is reported on stderr
// and returned as false, so the caller can carry on with the other pictures and still end with an
// error.
bool Save(QWidget& widget, const QDir& out, const char* name) {
    const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    // grab renders the widget straight into a pixmap, which is why the tool never has to enter the
    // Qt event loop.
    QPixmap picture = widget.grab();
    // A window cut to a shape shows only its shape; the rest stays transparent.
    if (!widget.mask().isEmpty()) {
        QPixmap shaped(picture.size());
        shaped.fill(Qt::transparent);
        QPainter painter(&shaped);
        painter.setClipRegion(widget.mask());
        painter.drawPixmap(0, 0, picture);
        // The painter has to let go of the pixmap before it is copied and saved.
        painter.end();
        picture = shaped;
    }
    if (picture.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The main window with the demo rows in each skin at 1× and 2×.
bool SaveEverySkinAndZoom(const std::string& artwork, const QDir& out) {
    // Stays true only while every picture has been written; a skin that does not load ends the
    // whole round at once.
    bool ok = true;
    for (const char* skin : {"mainskin", "ember", "verdigris"})
        for (int zoom : {1, 2}) {
            // Workspace, decoder and window are made anew for each picture, so no zoom, skin or
            // flipped panel carries over into the next one.
            Workspace ws;
            ws.programDirectory = artwork;
            ws.FirstActivation = false;
            ws.settings.windowZoom = zoom;
            Decoder decoder;
            // The callback that is handed a dialog returns 0 without running it, so no modal
            // dialog can stop the tool to wait for a user.
            MainWindow window(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
            if (LoadSkin(ws, window.Ui(), window.CurrentSkin(), window.Surfaces(),
                         artwork + "skins/" + skin + ".bmp", [](int) {}) != SkinLoadResult::Loaded)
                return false;
            FillDemoTable(ws);
            ws.cursor = {3, 1};
            window.show();
            window.ShowTitle();
            window.ShowWelcome();
            window.Ui().RepaintGrid();
            window.Ui().CursorMoved();
            StatisticsTick(ws, window.Ui());
            RefreshStatistics(ws, window.Ui());
            const std::string name =
                std::string("mainwindow-") + skin + "-" + std::to_string(zoom) + "x";
            // Save stands before "&& ok" so that it still runs after an earlier failure; the other
            // way round, one failed picture would skip the rest. The name comes out as, for
            // example, "mainwindow-ember-2x".
            ok = Save(window, out, name.c_str()) && ok;
            // The file manager is pictured in the main skin only, once per zoom.
            if (std::string(skin) != "mainskin") continue;
            window.FlipFileManager();
            ok = Save(window, out, (name + "-filemanager").c_str()) && ok;
        }
    return ok;
}

}  // namespace

// Exits with 2 on wrong usage, 1 when the output directory, a skin or a picture fails, and 0 when
// everything was written.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trackfold-screenshots ARTWORK-DIRECTORY OUTPUT-DIRECTORY\n");
        return 2;
    }
    // Qt needs the application object before the first widget or pixmap is made.
    QApplication qt(argc, argv);
    // Paths below are joined by plain concatenation, so the directory must end in a slash; a
    // doubled one does no harm.
    const std::string artwork = std::string(argv[1]) + "/";
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path())) return 1;

    Workspace ws;
    ws.programDirectory = artwork;
    ws.FirstActivation = false;
    Decoder decoder;
    MainWindow window(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
    if (LoadSkin(ws, window.Ui(), window.CurrentSkin(), window.Surfaces(),
                 artwork + "skins/mainskin.bmp", [](int) {}) != SkinLoadResult::Loaded)
        return 1;
    window.ShowWelcome();
    window.show();
    window.ShowTitle();
    // Taken before FillDemoTable, as this window and its workspace are reused for the pictures
    // that follow.
    bool ok = Save(window, out, "mainwindow-empty");

    FillDemoTable(ws);
    ws.cursor = {3, 1};
    window.Ui().RepaintGrid();
    window.Ui().CursorMoved();
    // The labels follow the table once a second and on a click; the picture cannot wait.
    StatisticsTick(ws, window.Ui());
    RefreshStatistics(ws, window.Ui());
    window.Ui().ShowStatus("30 rows of demo data");
    ok = Save(window, out, "mainwindow-demo") && ok;
    window.FlipFileManager();
    ok = Save(window, out, "mainwindow-filemanager") && ok;
    // Flips the panel back, so that the next picture shows the grid at its small preset without
    // the file manager.
    window.FlipFileManager();
    window.Mover().ApplyGridPreset(GridPreset::k640x480);
    ok = Save(window, out, "mainwindow-640x480") && ok;
    window.Mover().ApplyGridPreset(GridPreset::kNormal);
    window.clearMask();
    // Hidden but kept alive: the options, memo and tag windows below still use its Ui, and the
    // options window asks it for the current skin.
    window.hide();
    ok = SaveEverySkinAndZoom(artwork, out) && ok;

    SplashWindow splash(QString::fromStdString(artwork + "splash.bmp"));
    splash.SetStatus(QStringLiteral("Loading: demo.qtb"));
    splash.SetProgress(QStringLiteral("12000"));
    splash.show();
    ok = Save(splash, out, "splash") && ok;

    // The options window reads and writes a settings file of its own here, never the user's.
    QTemporaryDir scratch;
    // The file lives in the scratch directory, which is deleted with its contents when main
    // returns. scratch is declared before the form and so outlives it.
    IniFile settings(scratch.filePath(QStringLiteral("TRKFOLD.INI")).toStdString());
    OptionsActions optionsActions;
    // Captures the window by reference, so the window must outlive the options form; it does,
    // being declared earlier in main.
    optionsActions.skinInUse = [&window] { return window.CurrentSkin().Path(); };
    OptionsForm options(ws, window.Ui(), settings, std::move(optionsActions));
    options.SettingsToControls();
    options.show();
    // Finds the form's tab widget by type and saves each page in turn, numbered from 1:
    // "options-page1" and so on.
    if (auto* pages = options.findChild<QTabWidget*>())
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const std::string name = "options-page" + std::to_string(page + 1);
            ok = Save(options, out, name.c_str()) && ok;
        }
    // The export page's inner notebook: its second page holds the playlist path choices.
    const auto notebooks = options.findChildren<QTabWidget*>();
    if (notebooks.size() > 1) {
        // Relies on the outer notebook being found first and the inner one second. The outer is
        // turned to its last page before the inner one is switched, so that the inner one is in
        // view.
        notebooks.front()->setCurrentIndex(notebooks.front()->count() - 1);
        notebooks[1]->setCurrentIndex(1);
        ok = Save(options, out, "options-page5-m3u") && ok;
    }

    // The editor is given the workspace, so the text is put there before the editor is made and
    // shown.
    ws.memoText = {"Recorded live in 1998.", "Remastered from the original tapes."};
    MemoEditor memo(ws, window.Ui());
    memo.show();
    ok = Save(memo, out, "memo-editor") && ok;

    // Apart from the comment, these are the values FillDemoTable gives row 3: with i = 2 that is
    // Cobalt, 1972 and Ambient.
    ws.tagFields = {"Track 3", "Cobalt", "Demo Album 1", "live", "1972", "Ambient"};
    Id3Editor id3(ws, window.Ui(), [] { return FileListSelection{}; });
    id3.ShowFor("/music/demo/track3.mp3");
    ok = Save(id3, out, "id3-editor") && ok;

    // The prompts are opened with show, which returns at once, and their dialog callbacks do
    // nothing but return 0.
    ValuePrompt value([](QDialog&) { return 0; });
    value.show();
    ok = Save(value, out, "value-prompt") && ok;
    DriveAskForm drive([](QDialog&) { return 0; });
    drive.show();
    ok = Save(drive, out, "drive-prompt") && ok;
    AboutForm about([](const QUrl&) {});
    about.ShowAbout();
    ok = Save(about, out, "about") && ok;
    return ok ? 0 : 1;
}
