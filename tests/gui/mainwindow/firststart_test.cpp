// A first start: the empty grid says how to fill the catalogue, and takes folders dropped onto
// it.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "grid/emptycataloguehint.h"
#include "grid/songgrid.h"
#include "grid/songtablemodel.h"
#include "mainwindow/mainwindow.h"
#include "qtapp.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// Starts a window on an empty catalogue, with three song files waiting in a temporary directory:
// two inside "album" and one beside it.
class FirstStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        decoder.Load();
        std::filesystem::create_directories(dir.File("album"));
        WriteSong(dir.File("album/01.mp3"));
        WriteSong(dir.File("album/02.mp3"));
        WriteSong(dir.File("single.mp3"));
        // The callback looks at answerDialog on each call, so a test can set or swap it after the
        // window exists. Unset, it gives 0, the value of QDialog::Rejected.
        window = std::make_unique<MainWindow>(ws, decoder, WindowLayout{}, [this](QDialog& d) {
            return answerDialog ? answerDialog(d) : 0;
        });
        window->show();
    }

    EmptyCatalogueHint& Hint() { return window->EmptyHint(); }
    QWidget* Rows() { return window->Grid().viewport(); }
    int Songs() const { return ws.table.CatalogueRowCount(); }

    // Drags `data` over the grid and lets it go; true when the grid took it.
    bool Drop(QMimeData& data) {
        const QPoint at = Rows()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Rows(), &enter);
        // Qt sends no drop to a widget that refused the drag, so the helper stops here too and
        // reports the refusal.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Rows(), &drop);
        // The adding follows once the drop has returned.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    // Members are destroyed in reverse, so the window goes before the answer callback, the
    // workspace and the decoder it was built with, and the files go last.
    TempDir dir;
    Workspace ws;
    Decoder decoder;
    std::function<int(QDialog&)> answerDialog;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FirstStartTest, AnEmptyCatalogueSaysHowToFillIt) {
    ASSERT_TRUE(Hint().isVisible());
    const QLabel* text = Hint().findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("No songs yet \u2014 drop folders here, or"));
    EXPECT_EQ(Hint().AddFolderButton()->text(), QStringLiteral("Add folder\u2026"));
    EXPECT_TRUE(Rows()->rect().contains(Hint().geometry()));
    // Both centres are rounded to whole pixels, so a distance of up to two still counts as
    // centred.
    EXPECT_LE((Hint().geometry().center() - Rows()->rect().center()).manhattanLength(), 2);
    // Beside the file manager the grid is narrow: the hint wraps and stays inside it.
    window->FlipFileManager();
    EXPECT_TRUE(Rows()->rect().contains(Hint().geometry()));
    // More than two button heights means that text and button no longer share one line.
    EXPECT_GT(Hint().height(), Hint().AddFolderButton()->height() * 2);
    window->FlipFileManager();

    // The button's folder dialog: a cancelled one adds nothing, a chosen folder is added.
    QString asked;
    // The directory is set even though the dialog is rejected, which shows that the answer decides
    // and not the directory. The recorded mode also proves that a dialog opened, since asked would
    // otherwise stay empty.
    answerDialog = [&](QDialog& dialog) {
        auto& folders = dynamic_cast<QFileDialog&>(dialog);
        asked = QString::number(folders.fileMode());
        folders.setDirectory(QString::fromStdString(dir.File("album")));
        return static_cast<int>(QDialog::Rejected);
    };
    QTest::mouseClick(Hint().AddFolderButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QString::number(QFileDialog::Directory));
    EXPECT_EQ(Songs(), 0);
    answerDialog = [&](QDialog& dialog) {
        dynamic_cast<QFileDialog&>(dialog).setDirectory(QString::fromStdString(dir.File("album")));
        return static_cast<int>(QDialog::Accepted);
    };
    QTest::mouseClick(Hint().AddFolderButton(), Qt::LeftButton);
    // The two files in "album"; single.mp3 lies outside the chosen folder.
    EXPECT_EQ(Songs(), 2);
    EXPECT_TRUE(Hint().isHidden());
}

TEST_F(FirstStartTest, FoldersAndFilesDroppedOnTheGridAreAdded) {
    QMimeData text;
    text.setText(QStringLiteral("no files here"));
    EXPECT_FALSE(Drop(text));

    QMimeData files;
    // The folder brings two songs and the file one, while the web address names no local file and
    // adds nothing: three in all.
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.File("album"))),
                   QUrl::fromLocalFile(QString::fromStdString(dir.File("single.mp3"))),
                   QUrl(QStringLiteral("https://example.org/song.mp3"))});
    EXPECT_TRUE(Drop(files));
    EXPECT_EQ(Songs(), 3);
    EXPECT_TRUE(Hint().isHidden());
    EXPECT_EQ(window->Grid().songModel()->rowCount(), ws.table.DataRowCount());
}

TEST_F(FirstStartTest, ADroppedNameThatIsNotUtf8KeepsItsBytes) {
    // A file manager sends such a name percent-encoded byte by byte.
    const std::string latin1 = dir.File("caf\xe9");
    std::filesystem::create_directories(latin1);
    WriteSong(latin1 + "/\xe9t\xe9.mp3");
    // The literal is split because a hex escape runs on through every hex digit, and the "c" of
    // "ck" would be read as part of it.
    const std::string rock = dir.File(
        "r\xf6"
        "ck.mp3");
    WriteSong(rock);
    QMimeData files;
    // The directory is encoded once and the names are appended by hand, so %E9 stands for the
    // single byte E9 instead of a UTF-8 sequence.
    const QByteArray base =
        QUrl::fromLocalFile(QString::fromStdString(dir.path().string())).toEncoded();
    // And a UTF-8 name with the characters a URL escapes.
    const std::string utf8 = dir.File("\xc3\xbc b%.mp3");
    WriteSong(utf8);
    files.setData(QStringLiteral("text/uri-list"),
                  base + "/caf%E9\r\n" + base + "/r%F6ck.mp3\r\n" +
                      QUrl::fromLocalFile(QString::fromStdString(utf8)).toEncoded() + "\r\n");
    EXPECT_TRUE(Drop(files));
    ASSERT_EQ(Songs(), 3);
    std::vector<std::string> paths;
    for (int row = 1; row <= 3; ++row) paths.emplace_back(ws.table.Cell(row, kPath));
    // Sorting makes the check independent of the order of adding. Bytes compare as unsigned, so
    // after the common directory "c" comes before "r", and the UTF-8 name, starting with C3, comes
    // last.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{latin1 + "/\xe9t\xe9.mp3", rock, utf8}));
}

}  // namespace
}  // namespace trackfold::testing
