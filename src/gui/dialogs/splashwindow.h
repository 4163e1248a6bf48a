#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace trackfold {

class SkinnedImage;

// The splash window: the splash picture with two lines of start-up
// progress. It lives for a fixed time from its creation, shown or not, and then is gone for
// the rest of the run: it hides and never shows again.
class SplashWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kLifetimeMs = 3000;

    // `picturePath` is the splash bitmap; a missing one leaves the window black.
    explicit SplashWindow(const QString& picturePath, int lifetimeMs = kLifetimeMs,
                          QWidget* parent = nullptr);

    // Centres the window on the screen and shows it, unless its time is up.
    void ShowSplash();
    // The first line and the progress line, painted at once: they are
    // written while a long load keeps the event loop from running.
    void SetStatus(const QString& text);
    void SetProgress(const QString& text);

    bool IsFreed() const { return freed_; }
    QLabel* StatusLabel() const { return status_; }
    QLabel* ProgressLabel() const { return progress_; }

  private:
    void Free();

    SkinnedImage* picture_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* progress_ = nullptr;
    QTimer lifetime_;
    bool freed_ = false;
};

}  // namespace trackfold
