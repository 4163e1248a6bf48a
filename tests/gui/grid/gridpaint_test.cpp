/*
 * Grabs the grid and its title row as images and compares single pixels with the expected colours.
 * The row flags choose the stripe's colour, and the stripe is combined by XOR with whatever lies
 * under it: it shows unchanged on black, but mixes with the cursor cell and the grid lines. Pixel
 * positions are taken from the cell rectangles, so the tests depend on the 16-pixel row height and
 * on the stripe's place within it. Settings and cursor must be in place before the grab, since the
 * image does not follow later changes.
 */
#include <QHeaderView>
#include <QImage>

#include "database/songrow.h"
#include "grid/gridlook.h"
#include "gridfixture.h"

namespace trackfold::testing {
namespace {

class GridPaintTest : public GridTest {
  protected:
    QImage Viewport() { return grid->viewport()->grab().toImage(); }

    // A pixel of the empty Path cell of `row`, away from text and borders.
    QColor PathPixel(const QImage& image, int row, int offset) {
        // Rows built from the short form have no path, so no text gets in the way; `offset` counts
        // pixel lines down from the top of the cell.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, kPath));
        return image.pixelColor(cell.left() + cell.width() / 2, cell.top() + offset);
    }
};

TEST_F(GridPaintTest, EachRowCarriesItsFlagColourAsAFourLineStripe) {
    struct Case {
        std::uint8_t flag;
        QColor colour;
    };
    const Case cases[] = {
        {kPresent | kSelected, {119, 119, 119}},
        {kSelected | kHasMemo, {119, 119, 119}},
        {kPresent | kHasMemo, {17, 17, 119}},
        {kPresent | kHasTag, {34, 119, 34}},
        {kPresent, {17, 17, 85}},
        {kHasMemo | kHasTag, {119, 17, 34}},
        {kHasTag, {119, 34, 17}},
        {0, {119, 17, 17}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) rows.push_back({"x", "", "", c.flag});
    Build(rows);
    // The cursor is kept out of the Path column, because its own background would mix with the
    // stripe being measured.
    SetCursor(1, 0);
    const QImage image = Viewport();
    for (int r = 1; r <= static_cast<int>(std::size(cases)); ++r) {
        SCOPED_TRACE(r);
        const QColor colour = cases[r - 1].colour;
        // No channel in the table is below 17, so the subtraction cannot go negative.
        const QColor darker(colour.red() - 17, colour.green() - 17, colour.blue() - 17);
        EXPECT_EQ(PathPixel(image, r, 5), QColor(Qt::black));
        EXPECT_EQ(PathPixel(image, r, 6), darker);
        EXPECT_EQ(PathPixel(image, r, 7), colour);
        EXPECT_EQ(PathPixel(image, r, 8), colour);
        EXPECT_EQ(PathPixel(image, r, 9), darker);
        EXPECT_EQ(PathPixel(image, r, 10), QColor(Qt::black));
    }
}

TEST_F(GridPaintTest, StripeIsXoredOverTheCursorCell) {
    Build({{"x", "", "", kPresent | kSelected}});
    SetCursor(1, kPath);
    const QImage image = Viewport();
    // The cursor cell is navy (0, 0, 128); the grey stripe mixes with it instead of covering it.
    EXPECT_EQ(PathPixel(image, 1, 5), QColor(0, 0, 128));
    // XOR changes just the blue channel here, as navy has no red or green: 102 ^ 128 is 230, and
    // 119 ^ 128 in the next check is 247.
    EXPECT_EQ(PathPixel(image, 1, 6), QColor(102, 102, 102 ^ 128));
    EXPECT_EQ(PathPixel(image, 1, 7), QColor(119, 119, 119 ^ 128));
}

TEST_F(GridPaintTest, NoStripesWithoutGridColoursAndNeverOnTheTitleRow) {
    ws.settings.gridShowsRowColors = false;
    Build({{"x", "", "", 0}});
    SetCursor(1, 0);
    const QImage image = Viewport();
    // Sixteen offsets cover the full height of a row, so a stripe at any height would be found.
    for (int offset = 0; offset < 16; ++offset)
        EXPECT_EQ(PathPixel(image, 1, offset), QColor(Qt::black)) << offset;

    // The colours are switched on again before the title row is grabbed, so a missing stripe there
    // is not just the result of the setting.
    ws.settings.gridShowsRowColors = true;
    QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(header->height(), 22);
    EXPECT_EQ(grid->rowHeight(0), 16);
    const QImage title = header->viewport()->grab().toImage();
    // Ten pixels in from the right edge of the title, inside the frame line that runs along that
    // edge.
    const int x = header->sectionViewportPosition(kPath) + header->sectionSize(kPath) - 10;
    for (int y = 3; y < 20; ++y) EXPECT_EQ(title.pixelColor(x, y), QColor(0x30, 0x30, 0x30)) << y;
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

// The grid line runs each cell's whole height and the stripe the cell's whole width, crossing the
// line; the title row's cells are framed at their right and bottom.
TEST_F(GridPaintTest, TheLinesFrameEveryCellAndTheStripeSpansIt) {
    Build({{"x", "", "", 0}, {"y", "", "", 0}});
    SetCursor(1, 0);
    const QImage image = Viewport();
    // This is the second row, while the cursor sits in the first, so no cursor colour reaches the
    // pixels tested.
    const QRect cell = grid->visualRect(grid->model()->index(1, kPath));
    const QColor stripe(119, 17, 17);
    // Where the stripe meets the vertical line, both colours are combined by XOR, so the pixel
    // matches neither of them.
    const QColor crossed(stripe.red() ^ kGridLine.red(), stripe.green() ^ kGridLine.green(),
                         stripe.blue() ^ kGridLine.blue());
    const struct {
        int x, y;
        QColor colour;
    } pixels[] = {
        {cell.left(), cell.top() + 7, stripe},          {cell.right() - 1, cell.top() + 8, stripe},
        {cell.right(), cell.top() + 7, crossed},        {cell.right(), cell.top(), kGridLine},
        {cell.right(), cell.top() + 4, kGridLine},      {cell.right(), cell.bottom(), kGridLine},
        {cell.left(), cell.top() + 4, kGridBackground},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour)
            << p.x - cell.left() << "," << p.y - cell.top();

    QHeaderView* titles = grid->horizontalHeader();
    const QImage header = titles->viewport()->grab().toImage();
    // The last pixel column that belongs to the section, which is where its frame line is drawn.
    const int right = titles->sectionViewportPosition(kPath) + titles->sectionSize(kPath) - 1;
    const int bottom = header.height() - 1;
    // The points marked false lie one pixel inside the right or bottom line, so they would fail if
    // a line were two pixels thick.
    const struct {
        int x, y;
        bool line;
    } titlePixels[] = {{right, 0, true},
                       {right, bottom / 2, true},
                       {right - 3, bottom, true},
                       {right - 1, 2, false},
                       {right - 3, bottom - 1, false}};
    for (const auto& p : titlePixels)
        EXPECT_EQ(header.pixelColor(p.x, p.y) == kGridLine, p.line) << p.x << "," << p.y;
}

}  // namespace
}  // namespace trackfold::testing
