/*
 * Lays a label and a button over the grid's viewport and keeps them in step with the catalogue.
 * Follow alone decides both visibility and place; it runs once at construction, after each model
 * change connected here, and whenever the viewport is resized. A click on the button is only
 * passed on as addFolderRequested, so the owner of the hint does the adding.
 */
#include "grid/emptycataloguehint.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "database/workspace.h"
#include "grid/gridlook.h"
#include "grid/songgrid.h"
#include "grid/songtablemodel.h"

namespace trackfold {

// The zoom is applied to spacing and fonts only here. The grid and the workspace are kept by
// reference and must outlive the hint.
EmptyCatalogueHint::EmptyCatalogueHint(SongGrid& grid, const Workspace& ws, int zoom)
    : QWidget(grid.viewport()), grid_(grid), ws_(ws) {
    setObjectName(QStringLiteral("EmptyCatalogueHint"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Zoomed(4, zoom));
    label_ = new QLabel(QStringLiteral("No songs yet \u2014 drop folders here, or"), this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(GridFont(zoom));
    QPalette text = label_->palette();
    text.setColor(QPalette::WindowText, kGridText);
    label_->setPalette(text);
    button_ = new QPushButton(QStringLiteral("Add folder\u2026"), this);
    button_->setObjectName(QStringLiteral("AddFolderButton"));
    button_->setFont(GridFont(zoom));
    QPalette look = button_->palette();
    look.setColor(QPalette::Button, kTitleBackground);
    look.setColor(QPalette::ButtonText, kCursorText);
    button_->setPalette(look);
    layout->addWidget(label_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    connect(button_, &QPushButton::clicked, this, &EmptyCatalogueHint::addFolderRequested);

    SongTableModel* model = grid_.songModel();
    // A song typed into the input row changes data, not the row count.
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyCatalogueHint::Follow);
    connect(model, &QAbstractItemModel::dataChanged, this, &EmptyCatalogueHint::Follow);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyCatalogueHint::Follow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyCatalogueHint::Follow);
    grid_.viewport()->installEventFilter(this);
    Follow();
}

void EmptyCatalogueHint::Follow() {
    // The table is asked rather than the model's row count, which stays the same when a song is
    // typed into the input row.
    const bool empty = ws_.table.CatalogueRowCount() == 0;
    setVisible(empty);
    if (!empty) return;
    const QRect area = grid_.viewport()->rect();
    // One line where it fits; a narrow grid (the file manager beside it) wraps it.
    label_->setWordWrap(label_->sizeHint().width() > area.width());
    const int width = std::min(area.width(), sizeHint().width());
    // Gives -1 when the layout's height does not depend on its width, as with an unwrapped label;
    // the size hint's height serves then.
    int height = heightForWidth(width);
    if (height < 0) height = sizeHint().height();
    // Never larger than the viewport. A 180 by 50 hint in a 300 by 200 viewport lands at (60, 75).
    QRect place(0, 0, width, std::min(area.height(), height));
    place.moveCenter(area.center());
    setGeometry(place);
}

bool EmptyCatalogueHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_.viewport() && event->type() == QEvent::Resize) Follow();
    return QWidget::eventFilter(watched, event);
}

}  // namespace trackfold
