/*
 * Shows pieces of the loaded skin as zoomed widgets and passes mouse input on as signals. A part
 * index and a state go through DrawSkinPart to the skin, and the picture found there goes to
 * setPicture, which scales it once so that painting only has to copy it. The create functions set
 * the zoom before a picture arrives, because setPicture scales with the zoom of that moment and a
 * later setZoom rescales nothing.
 */
#include "skin/skinnedimage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/zoom.h"

namespace trackfold {

SkinnedImage::SkinnedImage(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted from the picture; nothing behind needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinnedImage::setPart(int index, int startState) {
    partIndex_ = index;
    startState_ = startState;
}

void SkinnedImage::setPicture(const QImage& picture) {
    picture_ = picture;
    shown_ = ZoomedImage(picture_, zoom_);
    // The picture decides the final size, not the place in the layout table: the off look of part
    // 13 covers rows 11 to 20, so an image placed 11 high shrinks to 10 at zoom 1.
    if (size() != shown_.size()) resize(shown_.size());
    // Long loops that never return to the event loop still show a pressed button.
    repaint();
}

void SkinnedImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With WA_OpaquePaintEvent set, Qt clears nothing beforehand, so the widget must fill itself
    // even without a picture.
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), shown_);
    if (reversedMark_) {
        // Drawn in the colour of the picture's own corner, inverted, so it shows on any skin.
        const int size = std::max(3, std::min(width(), height()) / 3);
        const QPoint corner(width() - 1, height() - 1);
        // The corner is in zoomed pixels but the picture is kept at 1×, hence the clamping: at
        // zoom 2 a picture 12 wide has its corner at x 23, which is read from column 11.
        const QColor ground = picture_.pixelColor(std::min(corner.x(), picture_.width() - 1),
                                                  std::min(corner.y(), picture_.height() - 1));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255 - ground.red(), 255 - ground.green(), 255 - ground.blue()));
        // Two points on top and one at the bottom edge. For a 12 × 12 image the size is 4 and the
        // corner (11, 11), which gives (7, 8), (11, 8) and (9, 11).
        const QPoint arrow[] = {{corner.x() - size, corner.y() - size / 2 - 1},
                                {corner.x(), corner.y() - size / 2 - 1},
                                {corner.x() - size / 2, corner.y()}};
        painter.drawPolygon(arrow, 3);
    }
}

void SkinnedImage::setReversedMark(bool on) {
    if (reversedMark_ == on) return;
    reversedMark_ = on;
    // This repaint waits for the event loop, unlike the immediate one in setPicture.
    update();
}

void SkinnedImage::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button(), event->modifiers(), event->globalPosition().toPoint());
}

void SkinnedImage::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press even when the pointer has since left
    // it, so the position can lie outside.
    const bool inside = rect().contains(event->position().toPoint());
    emit released(event->button(), inside);
    if (inside && event->button() == Qt::LeftButton) emit clicked();
}

// Asks the application's button state rather than the image, because a release taken by another
// window never reaches the image's own mouseReleaseEvent.
bool ReleasedMeanwhile(Qt::MouseButton button) {
    return !(QGuiApplication::mouseButtons() & button);
}

void DrawSkinPart(const Skin& skin, SkinnedImage& image, int index, int state) {
    QImage look = skin.Part(index, state);
    if (look.isNull()) return;
    image.setPicture(look);
}

PartImages CreatePartImages(QWidget* parent, const Skin& skin) {
    PartImages images;
    for (const skin::SkinnedImage& entry : skin::kSkinnedImages) {
        // The parent owns the widget; the array only keeps a plain pointer to it.
        auto* image = new SkinnedImage(parent);
        image->setObjectName(QString::fromLatin1(entry.objectName.data(),
                                                 static_cast<qsizetype>(entry.objectName.size())));
        image->setZoom(skin.Zoom());
        image->setGeometry(ZoomedRect(entry.place, skin.Zoom()));
        image->setPart(entry.part, entry.startState);
        images.images_[static_cast<std::size_t>(entry.image)] = image;
    }
    DrawStartStates(skin, images);
    return images;
}

void DrawStartStates(const Skin& skin, const PartImages& images) {
    if (!skin.IsLoaded()) return;
    // A PartImages that was never filled holds null pointers, and part index 0 marks an image that
    // shows no part.
    for (SkinnedImage* image : images)
        if (image && image->partIndex() > 0)
            DrawSkinPart(skin, *image, image->partIndex(), image->startState());
}

SkinnedImage* CreateTitleImage(QWidget* parent, int zoom) {
    auto* title = new SkinnedImage(parent);
    title->setObjectName(QStringLiteral("Image1"));
    title->setZoom(zoom);
    title->setGeometry(ZoomedRect(skin::kTitleImage, zoom));
    return title;
}

void ShowTitleBar(const Skin& skin, SkinnedImage& title, bool active) {
    if (!skin.IsLoaded()) return;
    // Both looks are 644 × 29, so switching between them does not resize the title bar.
    title.setPicture(active ? skin.ActiveTitle() : skin.StripArea(skin::kInactiveTitle));
}

SkinnedImage* CreateBackgroundImage(QWidget* parent, int zoom) {
    auto* background = new SkinnedImage(parent);
    background->setObjectName(QStringLiteral("Image2"));
    background->setZoom(zoom);
    background->setGeometry(ZoomedRect(0, 0, skin::kFileWidth, skin::kBackgroundHeight, zoom));
    return background;
}

}  // namespace trackfold
