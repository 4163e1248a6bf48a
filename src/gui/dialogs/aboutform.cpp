/*
 * Builds a modal, frameless about box of fixed size: two lines of captions with links at the top,
 * scrolling credits below and an OK button in the top right corner. The constructor lays
 * everything out once, and ShowAbout and OK then only show and hide it. A click on a link goes
 * through the opener handed to the constructor, so the labels themselves know nothing of the
 * browser.
 */
#include "dialogs/aboutform.h"

#include <QDesktopServices>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "skin/widgetlook.h"

namespace trackfold {

namespace {

constexpr QSize kClientSize(574, 234);
// Leaves 234 - 202 = 32 pixels above the credits; the second link line ends at 16 + 15 = 31.
constexpr int kMemoHeight = 202;
constexpr QSize kOkSize(38, 22);
constexpr int kLineTops[2] = {1, 16};
constexpr int kLineHeight = 15;
constexpr int kLinkGap = 10;
// 16755353 as a Windows colour value.
constexpr QRgb kLinkColour = qRgb(0x99, 0xAA, 0xFF);

struct Link {
    const char* text;
    const char* url;
};
constexpr Link kWebsites[] = {
    {"Home", "https://trackfold.example.org/"},
    {"News", "https://trackfold.example.org/news"},
    {"Forum", "https://forum.trackfold.example.org/"},
    {"Manual", "https://trackfold.example.org/manual"},
};
constexpr Link kSkinDownload{"Skins", "https://trackfold.example.org/skins"};

constexpr const char* kCredits =
    "Trackfold 2.0\n"
    "\n"
    "The catalogue for your MP3 collection:\n"
    "tags, memos, playlists and a player in one skinnable window.\n"
    "\n"
    "Programming, skins and splash picture\n"
    "by the Trackfold team.\n"
    "\n"
    "Thank you to everyone who sent in bug reports,\n"
    "skins and ideas, and who tested the early versions\n"
    "on collections far larger than ours.\n"
    "\n"
    "New skins are always welcome: a skin is one bitmap\n"
    "of 645 x 519 pixels in the skins folder.\n"
    "\n"
    "Trackfold is free to use and to pass on.\n"
    "Use it at your own risk; keep a copy of your database.\n";

}  // namespace

void OpenInBrowser(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

UrlLabel::UrlLabel(const QString& text, const QUrl& url, UrlOpener open, QWidget* parent)
    : QLabel(text, parent), url_(url), open_(std::move(open)) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(url.toString());
    setTextFormat(Qt::PlainText);
    SetTextColours(*this, QColor(kLinkColour), Qt::transparent);
    setAutoFillBackground(false);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the label and released elsewhere opens nothing. An empty open_
    // is skipped, since calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_)
        open_(url_);
    QLabel::mouseReleaseEvent(event);
}

// The child widgets have the dialog as parent and are deleted with it, so links_ holds plain
// pointers that it does not own. Each link label gets its own copy of `open`.
AboutForm::AboutForm(UrlOpener open, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TAboutForm"));
    // The other windows wait while the box is up, without a nested event loop of its own.
    setModal(true);
    setFixedSize(kClientSize);
    SetTextColours(*this, Qt::white, Qt::black);
    setAutoFillBackground(true);

    // Each line: a white caption, then its links side by side.
    auto addLine = [&](int line, const QString& caption, std::initializer_list<Link> links) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label%1").arg(line + 1));
        SetTextColours(*label, Qt::white, Qt::black);
        // Must come before width() is read below: the first link's place is reckoned from the
        // caption's fitted width.
        label->adjustSize();
        label->move(4, kLineTops[line]);
        int x = label->x() + label->width() + kLinkGap;
        for (const Link& link : links) {
            auto* url = new UrlLabel(QString::fromLatin1(link.text),
                                     QUrl(QString::fromLatin1(link.url)), open, this);
            // The numbers run on through both lines: the second line's link finds four in links_
            // and becomes UrlLabel5.
            url->setObjectName(QStringLiteral("UrlLabel%1").arg(links_.size() + 1));
            url->adjustSize();
            url->setGeometry(x, kLineTops[line], url->width(), kLineHeight);
            // Moves on by the link's fitted width and the gap, so a longer text pushes the later
            // links to the right.
            x += url->width() + kLinkGap;
            links_.push_back(url);
        }
    };
    // The order of these two calls is the order of Links().
    addLine(0, QStringLiteral("Visit the following websites:"),
            {kWebsites[0], kWebsites[1], kWebsites[2], kWebsites[3]});
    addLine(1, QStringLiteral("For skin download, click here:"), {kSkinDownload});

    auto* memo = new QTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTextColours(*memo, Qt::white, Qt::black);
    memo->setPlainText(QString::fromLatin1(kCredits));
    // QTextEdit's own setAlignment reaches only the current paragraph, so the format is merged
    // over a selection of the whole document. This has to follow setPlainText, which replaces the
    // paragraphs.
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    memo->setGeometry(0, kClientSize.height() - kMemoHeight, kClientSize.width(), kMemoHeight);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(kClientSize.width() - kOkSize.width(), 0, kOkSize.width(), kOkSize.height());
    // Hiding keeps the box and its children for the next ShowAbout.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void AboutForm::ShowAbout() {
    CentreOnScreen(*this);
    show();
    // Brings the box to the front also when it was already showing, where show() does nothing.
    raise();
    activateWindow();
}

}  // namespace trackfold
