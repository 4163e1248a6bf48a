#include "mainwindow/searchfilter.h"

#include <QPainter>
#include <QPixmap>
#include <QShortcut>

#include "database/rowfilter.h"
#include "grid/songgrid.h"

namespace trackfold {

namespace {

// A funnel, drawn in the box's text colour so that it shows on every skin.
QIcon FunnelIcon(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF funnel[] = {{0.5, 1}, {11.5, 1}, {7, 6}, {7, 11}, {5, 10}, {5, 6}};
    painter.drawPolygon(funnel, 6);
    return QIcon(pixmap);
}

}  // namespace

SearchFilter::SearchFilter(Workspace& ws, UserInterface& ui, QLineEdit& box, SongGrid& grid,
                           QWidget& window)
    : QObject(&box), ws_(ws), ui_(ui), box_(box), grid_(grid), normalLook_(box.palette()) {
    toggle_ = box_.addAction(FunnelIcon(box_.palette().color(QPalette::Text)),
                             QLineEdit::TrailingPosition);
    toggle_->setObjectName(QStringLiteral("FilterRows"));
    toggle_->setCheckable(true);
    toggle_->setToolTip(QStringLiteral("Show only the rows that contain the text (Ctrl+F)"));
    connect(toggle_, &QAction::toggled, this, &SearchFilter::SetFiltering);
    connect(&box_, &QLineEdit::textChanged, this, [this] {
        if (Filtering()) Filter();
    });
    auto* keys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &window);
    keys->setContext(Qt::WindowShortcut);
    connect(keys, &QShortcut::activated, this, &SearchFilter::ToggleFromKeyboard);
}

void SearchFilter::ToggleFromKeyboard() {
    if (ws_.commandRunning) return;
    toggle_->setChecked(!toggle_->isChecked());
    if (toggle_->isChecked()) {
        box_.setFocus();
        box_.selectAll();
    }
}

void SearchFilter::Clear() {
    toggle_->setChecked(false);
    box_.clear();
}

void SearchFilter::SetFiltering(bool on) {
    if (on == Filtering()) return;
    grid_.EndCellEdit();
    if (on) {
        // The box is hidden while nothing is sorted; filtering needs it whatever the key.
        box_.setVisible(true);
        Filter();
        return;
    }
    StopFilteringRows(ws_);
    ShowMatchLook(false);
    box_.setVisible(ws_.searchBoxVisible);
    grid_.TableReset();
}

void SearchFilter::Filter() {
    grid_.EndCellEdit();
    FilterRows(ws_, ui_, box_.text().toStdString());
    ShowMatchLook(ws_.rowFilter.matches == 0 && !box_.text().isEmpty());
    grid_.TableReset();
}

void SearchFilter::ShowMatchLook(bool noMatch) {
    QPalette look = normalLook_;
    if (noMatch) {
        look.setColor(QPalette::Base, QColor(0xC0, 0x30, 0x30));
        look.setColor(QPalette::Text, Qt::white);
    }
    box_.setPalette(look);
}

}  // namespace trackfold
