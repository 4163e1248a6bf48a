#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstddef>

#include "skin/skingeometry.h"

namespace trackfold {

class Skin;

// A picture cut from the skin, shown at the window's zoom: each of its pixels a zoom × zoom
// block. Presses and releases leave as signals for the window to bind; `clicked` follows a left
// release over the image.
class SkinnedImage : public QWidget {
    Q_OBJECT

  public:
    explicit SkinnedImage(QWidget* parent = nullptr);

    // The part of the skin this image shows (0 for pictures that are no part) and the state it
    // takes whenever a skin is loaded.
    int partIndex() const { return partIndex_; }
    int startState() const { return startState_; }
    void setPart(int index, int startState);

    int zoom() const { return zoom_; }
    void setZoom(int zoom) { zoom_ = zoom; }

    // The picture at 1×, as the skin holds it.
    const QImage& picture() const { return picture_; }
    // Takes `picture`, resizes to it (zoomed) and repaints at once.
    void setPicture(const QImage& picture);
    // A small downward arrow over the picture's corner: a sort button's key runs backwards.
    bool reversedMark() const { return reversedMark_; }
    void setReversedMark(bool on);

  signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void released(Qt::MouseButton button, bool insideOnRelease);
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    QImage shown_;  // picture_ zoomed
    int zoom_ = 1;
    int partIndex_ = 0;
    int startState_ = 1;
    bool reversedMark_ = false;
};

// Whether `button`, pressed on an image, was let go while the press's command ran: a message box
// the command showed took the release, so the image must come back up by itself.
bool ReleasedMeanwhile(Qt::MouseButton button);

// Shows look `state` of skin part `index` on `image`. A pair the part table lacks leaves the
// image as it is.
void DrawSkinPart(const Skin& skin, SkinnedImage& image, int index, int state);

// The part images of the main window, one for each skin part; empty until made.
class PartImages {
  public:
    SkinnedImage* operator[](skin::SkinPart part) const {
        return images_[static_cast<std::size_t>(part)];
    }
    auto begin() const { return images_.begin(); }
    auto end() const { return images_.end(); }
    std::size_t size() const { return images_.size(); }

  private:
    friend PartImages CreatePartImages(QWidget* parent, const Skin& skin);
    std::array<SkinnedImage*, skin::kSkinPartCount> images_{};
};

// Makes every part image of the main window, named by its control name, at its window place on
// `parent`; when `skin` holds a skin, each shows its start state.
PartImages CreatePartImages(QWidget* parent, const Skin& skin);

// Draws each image in the state it takes after a skin load, whatever the sort column and the
// remember toggles are; their owners redraw them when those change.
void DrawStartStates(const Skin& skin, const PartImages& images);

// The title bar: the active look while the window is active, the strip's inactive
// look otherwise.
SkinnedImage* CreateTitleImage(QWidget* parent, int zoom = 1);
void ShowTitleBar(const Skin& skin, SkinnedImage& title, bool active);

// The full-window background.
SkinnedImage* CreateBackgroundImage(QWidget* parent, int zoom = 1);

}  // namespace trackfold
