#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

class QMouseEvent;
class QPushButton;
class QTextEdit;

namespace trackfold {

// Opens a web address; the program's one is the desktop's browser.
using UrlOpener = std::function<void(const QUrl&)>;
void OpenInBrowser(const QUrl& url);

// A label that is a hyperlink as a whole: a left click anywhere on it opens its address.
class UrlLabel : public QLabel {
    Q_OBJECT

  public:
    UrlLabel(const QString& text, const QUrl& url, UrlOpener open, QWidget* parent);
    const QUrl& url() const { return url_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QUrl url_;
    UrlOpener open_;
};

// The about box: the program's web addresses above its credits.
class AboutForm : public QDialog {
    Q_OBJECT

  public:
    explicit AboutForm(UrlOpener open = OpenInBrowser, QWidget* parent = nullptr);

    // Centres the box on the screen and shows it; OK hides it again.
    void ShowAbout();

    // In order: the four websites, then the skin download.
    const std::vector<UrlLabel*>& Links() const { return links_; }

  private:
    std::vector<UrlLabel*> links_;
};

}  // namespace trackfold
