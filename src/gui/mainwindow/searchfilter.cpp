#include "mainwindow/searchfilter.h"

#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QShortcut>

#include "database/rowfilter.h"
#include "grid/songgrid.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

// The funnel's size in skin pixels.
constexpr int kFunnelSize = 12;

// A funnel in the box's text colour, so that it shows on every skin; while the grid filters it
// stands out of a filled square. Drawn at the zoom and the screen's density: sharp, and as large
// beside the zoomed text as at 1x.
QIcon FunnelIcon(const QLineEdit& box, int zoom, bool on) {
    const qreal density = box.devicePixelRatioF();
    const int size = Zoomed(kFunnelSize, zoom);
    QPixmap pixmap(QSize(size, size) * density);
    pixmap.setDevicePixelRatio(density);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(zoom, zoom);
    painter.setPen(Qt::NoPen);
    QColor funnel = box.palette().color(QPalette::Text);
    if (on) {
        painter.setBrush(box.palette().color(QPalette::Highlight));
        painter.drawRoundedRect(QRectF(0, 0, kFunnelSize, kFunnelSize), 2, 2);
        funnel = box.palette().color(QPalette::HighlightedText);
    }
    painter.setBrush(funnel);
    const QPointF shape[] = {{1.5, 2}, {10.5, 2}, {7, 6}, {7, 10.5}, {5, 9.5}, {5, 6}};
    painter.drawPolygon(shape, 6);
    return QIcon(pixmap);
}

// The box's buttons are as large as the style's small icons; at a zoom they grow with the box,
// so that the toggle is as easy to hit as at 1x.
class ZoomedSmallIcons : public QProxyStyle {
  public:
    explicit ZoomedSmallIcons(int zoom) : zoom_(zoom) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_SmallIconSize ? Zoomed(size, zoom_) : size;
    }

  private:
    int zoom_;
};

}  // namespace

SearchFilter::SearchFilter(Workspace& ws, UserInterface& ui, QLineEdit& box, SongGrid& grid,
                           QWidget& window)
    : QObject(&box), ws_(ws), ui_(ui), box_(box), grid_(grid), normalLook_(box.palette()) {
    if (grid_.Zoom() > 1) {
        auto* style = new ZoomedSmallIcons(grid_.Zoom());
        style->setParent(&box_);
        box_.setStyle(style);
    }
    toggle_ = box_.addAction(FunnelIcon(box_, grid_.Zoom(), false), QLineEdit::TrailingPosition);
    toggle_->setObjectName(QStringLiteral("FilterRows"));
    toggle_->setCheckable(true);
    toggle_->setToolTip(QStringLiteral("Show only the rows that contain the text (Ctrl+F)"));
    connect(toggle_, &QAction::toggled, this, [this](bool on) {
        toggle_->setIcon(FunnelIcon(box_, grid_.Zoom(), on));
        SetFiltering(on);
    });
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
