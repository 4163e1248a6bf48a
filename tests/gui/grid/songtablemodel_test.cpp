/*
 * Checks how song table cells reach the grid and how edits travel back. One test types lengths
 * into the cell editor, one goes through the model's data and setData with bytes in two encodings,
 * and one tells a model reset from a plain dataChanged. They share the workspace's table, whose
 * rows count from 1 while model rows count from 0. Each test calls Build before it touches the
 * grid.
 */
#include <QSignalSpy>

#include "database/songrow.h"
#include "database/timecell.h"
#include "gridfixture.h"

namespace trackfold::testing {
namespace {

TEST_F(GridTest, TimeCellShowsAsMinutesAndTakesTypedLengths) {
    struct Case {
        const char* typed;
        std::string cell;  // what the cell holds afterwards
        int beeps;
    };
    // 205000 ms is 205 s, or 3 min 25 s, hence the "3:25" expected below; a refused text must
    // leave exactly this cell.
    const std::string before = MakeTimeCell(205000);
    const Case cases[] = {
        {"1:02:03", MakeTimeCell(3723000), 0},
        {"4:05", MakeTimeCell(245000), 0},
        {"61000", MakeTimeCell(61000), 0},
        {"", "", 0},
        {"abc", before, 1},
        {"1:75", before, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ws = Workspace{};
        // A fresh recorder starts the beep count at zero, so a refused case cannot leak into the
        // next.
        ui = RecordingUi{};
        Build({{"A"}});
        ws.table.SetCell(1, kTime, before);
        SetCursor(1, kTime);
        EXPECT_EQ(grid->currentIndex().data().toString(), "3:25");
        QLineEdit* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "3:25");
        editor->clear();
        QTest::keyClicks(editor, c.typed);
        EXPECT_EQ(ws.table.Cell(1, kTime), before) << "half-typed lengths are not stored";
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(ws.table.Cell(1, kTime), c.cell);
        EXPECT_EQ(ui.beeps, c.beeps);
    }
}

TEST_F(GridTest, ModelShowsCellBytesAndStoresTypedTextAsUtf8) {
    // The same name twice, as a Latin-1 byte and as UTF-8; both must read alike on screen.
    Build({{"Caf\xe9", "Caf\xc3\xa9"}, {"B"}});
    SongTableModel* model = grid->songModel();
    const QModelIndex latin = model->index(0, kArtist);
    EXPECT_EQ(latin.data().toString(), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(model->index(0, kSongname).data().toString(), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(model->headerData(kMusicStyle, Qt::Horizontal).toString(), "Music style");

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Putting back what is shown keeps the bytes as they were read.
    EXPECT_TRUE(model->setData(latin, latin.data()));
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Caf\xe9");

    EXPECT_TRUE(model->setData(latin, QString::fromUtf8("Caf\xc3\xa9s")));
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Caf\xc3\xa9s");
    // Two setData calls but one signal: putting back the shown text announced nothing.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), latin);
    EXPECT_EQ(changed[0][1].toModelIndex(), latin);
}

TEST_F(GridTest, TableResetFollowsTheRowCountAndTheCursor) {
    Build({{"A"}, {"B"}});
    SongTableModel* model = grid->songModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    ws.table.Append(SongRow{});
    ws.cursor = {3, kAlbum};
    grid->TableReset();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex(), model->index(2, kAlbum));

    // The row count stays at 3, so this time dataChanged is enough and the reset count must not
    // grow.
    ws.table.SwapRows(1, 2);
    grid->TableReset();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->index(0, kArtist).data().toString(), "B");
}

}  // namespace
}  // namespace trackfold::testing
