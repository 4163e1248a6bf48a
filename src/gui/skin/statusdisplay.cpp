/*
 * Keeps a short scrolling log in two parallel arrays, the raw text of each line and the label
 * showing it, where the same index means the same line. Texts are stored first and then passed
 * through Show, which converts them for the label. Callers count lines from 1, the arrays from 0.
 */
#include "skin/statusdisplay.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "skin/widgetlook.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

// 8947848 as a Windows colour value (0x00BBGGRR).
constexpr QRgb kStatusGrey = qRgb(0x88, 0x88, 0x88);
constexpr int kCharacterHeight = 9;

}  // namespace

StatusDisplay::StatusDisplay(QWidget* parent, int zoom) {
    QFont font(QStringLiteral("Arial"));
    SetZoomedPixelSize(font, kCharacterHeight, zoom);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        auto* label = new QLabel(parent);
        label->setObjectName(QStringLiteral("IR%1").arg(i + 1));
        // Each line starts one line height below the one before: at zoom 1 the tops are 33, 44,
        // 55, 66 and 77.
        label->setGeometry(ZoomedRect(
            skin::kStatusLine.x, skin::kStatusLine.y + static_cast<int>(i) * skin::kStatusLine.h,
            skin::kStatusLine.w, skin::kStatusLine.h, zoom));
        // File names and tags are shown as they are, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(kStatusGrey));
        label->setPalette(palette);
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        labels_[i] = label;
    }
}

void StatusDisplay::ShowStatus(const std::string& text) {
    // Runs from the oldest line down, so each text has moved up before its own slot is
    // overwritten.
    for (std::size_t i = 0; i + 1 < texts_.size(); ++i) {
        texts_[i] = std::move(texts_[i + 1]);
        Show(i);
    }
    texts_.back() = text;
    Show(texts_.size() - 1);
    RepaintStatus();
}

void StatusDisplay::SetLine(int line, const std::string& text) {
    if (line < 1 || line > static_cast<int>(texts_.size())) return;
    const auto at = static_cast<std::size_t>(line - 1);
    texts_[at] = text;
    Show(at);
}

void StatusDisplay::RepaintStatus() {
    for (QLabel* label : labels_) label->repaint();
}

void StatusDisplay::Show(std::size_t at) {
    labels_[at]->setText(ShownText(texts_[at]));
}

}  // namespace trackfold
