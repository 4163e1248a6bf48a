/*
 * Builds a fixed-size window with a picture and two centred text lines over it, and ends it with a
 * one-shot timer. The timer starts in the constructor; when it fires, Free sets freed_ and hides
 * the window, and from then on ShowSplash returns at once. The text setters still store their text
 * after that, but repaint only while the window is visible.
 */
#include "dialogs/splashwindow.h"

#include <QImage>
#include <QLabel>
#include <QPalette>

#include "skin/skinnedimage.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

constexpr QSize kClientSize(397, 297);
constexpr int kStatusTop = 271;
// The status label covers rows 271 to 283 and this one 283 to 295, so they share a row and both
// end inside the 297-pixel height.
constexpr int kProgressTop = 283;
constexpr int kLabelHeight = 13;

QLabel* CreateLine(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(0, top, kClientSize.width(), kLabelHeight);
    return label;
}

}  // namespace

SplashWindow::SplashWindow(const QString& picturePath, int lifetimeMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm3"));
    setFixedSize(kClientSize);

    picture_ = new SkinnedImage(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setGeometry(0, 0, kClientSize.width(), kClientSize.height());
    const QImage image(picturePath);
    if (!image.isNull()) picture_->setPicture(image.convertToFormat(QImage::Format_RGB32));
    // Later children stack above earlier ones, so the text lines must be made after picture_ or it
    // would cover them.
    status_ = CreateLine(this, QStringLiteral("Loading"), kStatusTop);
    status_->setObjectName(QStringLiteral("Label1"));
    progress_ = CreateLine(this, QString(), kProgressTop);
    progress_->setObjectName(QStringLiteral("Label2"));

    lifetime_.setObjectName(QStringLiteral("Timer1"));
    lifetime_.setSingleShot(true);
    lifetime_.setInterval(lifetimeMs);
    connect(&lifetime_, &QTimer::timeout, this, &SplashWindow::Free);
    // The event loop delivers the timeout, so a load that blocks the loop keeps the window up
    // beyond lifetimeMs.
    lifetime_.start();
}

void SplashWindow::ShowSplash() {
    if (freed_) return;
    CentreOnScreen(*this);
    show();
    raise();
    picture_->repaint();
}

void SplashWindow::SetStatus(const QString& text) {
    status_->setText(text);
    if (isVisible()) status_->repaint();
}

void SplashWindow::SetProgress(const QString& text) {
    progress_->setText(text);
    if (isVisible()) progress_->repaint();
}

void SplashWindow::Free() {
    if (freed_) return;
    freed_ = true;
    hide();
}

}  // namespace trackfold
