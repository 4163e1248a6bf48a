/*
 * Puts a song grid into a shown, focused window over rows the test supplies, so that keys, clicks
 * and screen grabs pass through Qt's normal event handling. A test calls Build first, then moves
 * the cursor or sends events, and reads the outcome from the shared workspace, the recorded
 * statuses or the grid's model. Table and cursor rows count from 1, while model rows count from 0.
 */
#pragma once

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "database/workspace.h"
#include "grid/songgrid.h"
#include "grid/songtablemodel.h"
#include "qtapp.h"
#include "recordingui.h"
#include "tablerows.h"

namespace trackfold::testing {

// A shown, active window holding one grid over a workspace of hand-made rows.
class GridTest : public ::testing::Test {
  protected:
    using Row = TestRow;

    void SetUp() override { EnsureApplication(); }

    // Can be called again within a test: the new window replaces the old one, which deletes its
    // grid as a child, and `grid` then points to the new one.
    void Build(const std::vector<Row>& rows,
               ColumnWidths widths = {60, 60, 60, 60, 60, 60, 60, 100, 50}) {
        FillTable(ws.table, rows);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new SongGrid(ws, ui, widths, window.get());
        layout->addWidget(grid);
        window->resize(700, 200);
        window->show();
        window->activateWindow();
        // Keyboard focus takes effect in an active window, so the wait comes before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
    }

    void SetCursor(int row, int column) {
        // The cursor is stored before the grid is told, because CursorMoved is given no position.
        ws.cursor = {row, column};
        grid->CursorMoved();
    }

    // Opens the editor of the cursor cell and returns it.
    QLineEdit* OpenEditor() {
        grid->edit(grid->currentIndex());
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            cells.emplace_back(ws.table.Cell(r, static_cast<trackfold::Column>(column)));
        return cells;
    }

    Workspace ws;
    RecordingUi ui;
    // Declared after the workspace and the recorder, so it is destroyed before them, along with
    // the grid that was built on both.
    std::unique_ptr<QWidget> window;
    SongGrid* grid = nullptr;
};

}  // namespace trackfold::testing
