#include "database/cellchanges.h"

#include <gtest/gtest.h>

#include "tablerows.h"

namespace trackfold {
namespace {

// The cells that hold their value already are no change; the others change in one step, which
// one undo takes back whole and one redo makes again.
TEST(CellChanges, AreOneStepOfTheHistory) {
    Workspace ws;
    testing::FillTable(ws.table, {{"Beatles", "Help"}, {"The Beatles", "Yesterday"}, {"Abba"}});
    const std::vector<CellChange> changes =
        ChangesOfWriting(ws.table, {1, 2}, {{kArtist, "The Beatles"}, {kAlbum, "Best of"}});
    ASSERT_EQ(changes.size(), 3u);  // row 2's artist is right already
    EXPECT_EQ(changes[0].before, "Beatles");
    MakeCellChanges(ws, changes, "modify of 3 cells in 2 rows");
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "The Beatles");
    EXPECT_EQ(ws.table.Cell(2, kAlbum), "Best of");
    EXPECT_EQ(ws.undo.UndoDescription(), "modify of 3 cells in 2 rows");

    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Beatles");
    EXPECT_EQ(ws.table.Cell(1, kAlbum), "");
    EXPECT_EQ(ws.table.Cell(2, kAlbum), "");
    EXPECT_EQ(ws.table.Cell(2, kArtist), "The Beatles");
    ASSERT_TRUE(ws.undo.Redo(ws));
    EXPECT_EQ(ws.table.Cell(1, kArtist), "The Beatles");
    EXPECT_EQ(ws.table.Cell(3, kArtist), "Abba");
}

}  // namespace
}  // namespace trackfold
