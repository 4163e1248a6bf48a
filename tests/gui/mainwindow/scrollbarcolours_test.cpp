// The scroll bars of the grid and the file panel take the colours of the skin in use.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <memory>

#include "grid/songgrid.h"
#include "mainwindow/mainwindow.h"
#include "panel/filemanagerpanel.h"
#include "panel/panelitems.h"
#include "qtapp.h"
#include "skin/skingeometry.h"
#include "skin/skinloader.h"
#include "skin/widgetlook.h"

namespace trackfold::testing {
namespace {

// One flat colour over the whole file, so whichever pixels the background is cut from, its tint
// can come out as nothing else.
QImage PlainSkin(QColor colour) {
    QImage file(skin::kFileWidth, skin::kFileHeight, QImage::Format_RGB32);
    file.fill(colour);
    return file;
}

TEST(ScrollBarColours, FollowTheSkin) {
    EnsureApplication();
    Workspace ws;
    Decoder decoder;
    MainWindow window(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
    // Reads the four sheets afresh at each call, since a QString taken before recolour() would
    // still hold the old text.
    auto sheets = [&] {
        return std::vector<QString>{
            window.Grid().verticalScrollBar()->styleSheet(),
            window.Grid().horizontalScrollBar()->styleSheet(),
            window.Panel().FileList()->verticalScrollBar()->styleSheet(),
            window.Panel().DirectoryList()->verticalScrollBar()->styleSheet()};
    };
    std::vector<QString> looks;
    // QColor::name() gives #8c1e14 for the first colour and #14785a for the second, the text
    // looked for in the sheets.
    for (QColor colour : {QColor(140, 30, 20), QColor(20, 120, 90)}) {
        window.CurrentSkin().Assign(PlainSkin(colour));
        EXPECT_EQ(SkinTint(window.CurrentSkin().Background()), colour);
        // Comes after Assign, so that the bars are coloured from the new skin and not from the one
        // before it.
        window.Surfaces().recolour();
        const std::vector<QString> now = sheets();
        for (const QString& sheet : now) {
            // Four equal sheets let the first one stand for this skin in looks.
            EXPECT_EQ(sheet, now.front());
            // The handle is drawn in the skin's own colour.
            EXPECT_TRUE(sheet.contains(colour.name())) << sheet.toStdString();
        }
        looks.push_back(now.front());
    }
    EXPECT_NE(looks[0], looks[1]);
}

}  // namespace
}  // namespace trackfold::testing
