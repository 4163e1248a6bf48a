/*
 * Shows one song file's tag in a small window and hands the edited texts on to be written or the
 * tag to be removed. ShowFor copies ws_.tagFields into the boxes, so these must be filled
 * beforehand, and remembers for each box both the bytes it got and the text it then showed.
 * SaveTags compares against that memory, so untouched boxes pass on their former bytes and only
 * edited ones are turned into UTF-8. Saving writes to path_, while removal takes the file list's
 * current file; both run under a CommandGuard.
 */
#include "dialogs/id3editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>

#include "base/replacementfile.h"
#include "base/textencoding.h"
#include "collect/rowtags.h"
#include "database/commandguard.h"
#include "formats/genres.h"
#include "formats/songfile.h"
#include "skin/widgetlook.h"
#include "songfiles/filelistcommands.h"
#include "songfiles/tageditcommand.h"

namespace trackfold {

namespace {

// Windows colour values (0x00BBGGRR): the window's 2101253 and the panel's 7824998.
const QColor kWindowColour(0x05, 0x10, 0x20);
const QColor kPanelColour(0x66, 0x66, 0x77);

constexpr int kWidth = 245;
constexpr int kHeight = 244;
constexpr int kLeft = 8;
// 245 - 16 = 229 pixels, which the full-width boxes and the button row share.
constexpr int kBoxWidth = kWidth - 2 * kLeft;
constexpr int kLabelHeight = 13;
constexpr int kBoxHeight = 18;
constexpr int kRowPitch = 32;

constexpr std::size_t kTextWidth = 30;
constexpr std::size_t kYearWidth = 4;
constexpr int kTrackBoxWidth = 36;

// Typed letters become capitals as they are typed, character by character.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Changes the input in place, and the line edit takes the changed text over. QChar::toUpper
    // gives one character for one, so the length and the cursor position stay valid. Nothing is
    // ever refused.
    State validate(QString& input, int&) const override {
        for (QChar& c : input) c = c.toUpper();
        return Acceptable;
    }
};

QFont BoxFont() {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(12);
    return font;
}

// Sets the roles of line edits and of the combo box alike: Text and Base for typed text,
// ButtonText and Button for the combo box's own parts.
void PaintBox(QWidget& box, const QColor& text) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, kWindowColour);
    palette.setColor(QPalette::Button, kWindowColour);
    box.setPalette(palette);
    box.setFont(BoxFont());
}

}  // namespace

Id3Editor::Id3Editor(Workspace& ws, UserInterface& ui, std::function<FileListSelection()> fileList,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ws_(ws),
      ui_(ui),
      fileList_(std::move(fileList)) {
    setObjectName(QStringLiteral("TForm8"));
    setFixedSize(kWidth, kHeight);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, kWindowColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);
    CreateControls();
}

void Id3Editor::CreateControls() {
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setGeometry(0, 0, kWidth, kHeight);
    QPalette panelPalette = panel_->palette();
    panelPalette.setColor(QPalette::Window, kPanelColour);
    panelPalette.setColor(QPalette::WindowText, Qt::black);
    panel_->setPalette(panelPalette);
    panel_->setAutoFillBackground(true);
    // The panel covers the whole window, so the mouse events for dragging arrive there and not at
    // the editor itself.
    panel_->installEventFilter(this);
    // The labels are small dialog text; the desktop's larger default would run them together.
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(11);
    panel_->setFont(labelFont);

    int labelNumber = 0;
    auto label = [&](const char* text, int x, int y) {
        auto* shown = new QLabel(QString::fromLatin1(text), panel_);
        shown->setObjectName(QStringLiteral("Label%1").arg(++labelNumber));
        shown->move(x, y);
        shown->adjustSize();
    };
    // Rows are 32 pixels apart, starting at 4: row 3 has its caption at 100 and its box at 113.
    auto edit = [&](const char* caption, int row, std::size_t width) {
        const int y = 4 + row * kRowPitch;
        label(caption, kLeft, y);
        auto* box = new QLineEdit(panel_);
        box->setGeometry(kLeft, y + kLabelHeight, kBoxWidth, kBoxHeight);
        box->setMaxLength(static_cast<int>(width));
        box->setFrame(false);
        PaintBox(*box, Qt::white);
        return box;
    };
    edits_[kArtist] = edit("Artist:", 0, kTextWidth);
    edits_[kArtist]->setObjectName(QStringLiteral("Edit2"));
    edits_[kSongname] = edit("Song name:", 1, kTextWidth);
    edits_[kSongname]->setObjectName(QStringLiteral("Edit1"));
    edits_[kAlbum] = edit("Album:", 2, kTextWidth);
    edits_[kAlbum]->setObjectName(QStringLiteral("Edit3"));
    edits_[kComment] = edit("Misc info [comment]:", 3, kTextWidth);
    edits_[kComment]->setObjectName(QStringLiteral("Edit4"));
    // The ID3v1.1 track number sits at the comment's end, as it does in the tag.
    const int trackLeft = kLeft + kBoxWidth - kTrackBoxWidth;
    // The box shrinks to 229 - 36 - 6 = 187 pixels and ends at 195, six before the track box at
    // 201.
    edits_[kComment]->resize(kBoxWidth - kTrackBoxWidth - 6, kBoxHeight);
    label("Track:", trackLeft, 4 + 3 * kRowPitch);
    track_ = new QLineEdit(panel_);
    track_->setObjectName(QStringLiteral("EditTrack"));
    track_->setGeometry(trackLeft, 4 + 3 * kRowPitch + kLabelHeight, kTrackBoxWidth, kBoxHeight);
    track_->setMaxLength(3);
    // An ID3v1.1 track number is a single byte, hence 255 as the upper end.
    track_->setValidator(new QIntValidator(0, 255, track_));
    track_->setFrame(false);
    PaintBox(*track_, Qt::white);

    const int yearTop = 4 + 4 * kRowPitch;
    label("Release year:", kLeft, yearTop);
    auto* year = new QLineEdit(panel_);
    year->setObjectName(QStringLiteral("Edit5"));
    year->setGeometry(kLeft, yearTop + kLabelHeight, 64, kBoxHeight + 2);
    year->setMaxLength(static_cast<int>(kYearWidth));
    year->setValidator(new UpperCaseValidator(year));
    year->setFrame(false);
    PaintBox(*year, Qt::white);
    edits_[kYear] = year;

    const int styleLeft = kLeft + 72;
    label("Music style:", styleLeft, yearTop);
    style_ = new QComboBox(panel_);
    style_->setObjectName(QStringLiteral("ComboBox1"));
    style_->setEditable(true);
    // A genre typed by hand stays in the edit field and is not added to the pick list.
    style_->setInsertPolicy(QComboBox::NoInsert);
    style_->setGeometry(styleLeft, yearTop + kLabelHeight, kWidth - kLeft - styleLeft,
                        kBoxHeight + 2);
    for (std::string_view genre : GenrePickList) style_->addItem(ShownText(genre));
    // Adding items to an empty combo box selects the first one; without this reset the editor
    // would start with a genre nobody chose.
    style_->setCurrentIndex(-1);
    style_->setEditText(QString());
    PaintBox(*style_, Qt::white);

    const int fileTop = 4 + 5 * kRowPitch + 2;
    label("File name:", kLeft, fileTop);
    fileName_ = new QLineEdit(panel_);
    fileName_->setObjectName(QStringLiteral("Edit6"));
    fileName_->setGeometry(kLeft, fileTop + kLabelHeight, kBoxWidth, kBoxHeight);
    fileName_->setReadOnly(true);
    fileName_->setFrame(false);
    // Left out of the tab order, but a click still allows the name to be selected and copied.
    fileName_->setFocusPolicy(Qt::ClickFocus);
    PaintBox(*fileName_, Qt::yellow);

    const int buttonTop = fileTop + kLabelHeight + kBoxHeight + 8;
    const std::array<const char*, 3> captions = {"&Close", "&Save", "&Remove"};
    const std::array<void (Id3Editor::*)(), 3> clicks = {
        &Id3Editor::CloseEditor, &Id3Editor::SaveTags, &Id3Editor::RemoveTags};
    // (229 - 16) / 3 = 71, so the buttons start at 8, 87 and 166, and the last one ends at 237, in
    // line with the boxes.
    const int buttonWidth = (kBoxWidth - 2 * 8) / 3;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), panel_);
        button->setGeometry(kLeft + static_cast<int>(i) * (buttonWidth + 8), buttonTop, buttonWidth,
                            24);
        connect(button, &QPushButton::clicked, this, clicks[i]);
        buttons_[i] = button;
    }
    buttons_[0]->setObjectName(QStringLiteral("Button1"));
    buttons_[1]->setObjectName(QStringLiteral("Button2"));
    buttons_[2]->setObjectName(QStringLiteral("Button3"));

    QWidget* order[] = {edits_[kArtist], edits_[kSongname], edits_[kAlbum], edits_[kComment],
                        track_,          edits_[kYear],     style_,         buttons_[0],
                        buttons_[1],     buttons_[2]};
    // setTabOrder links two widgets at a time, so the chain is built pair by pair from the front.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// edits_ ends at kYear, so kStyle must never index it; the style lives in the combo box.
QString Id3Editor::BoxText(Box box) const {
    return box == kStyle ? style_->currentText() : edits_[box]->text();
}

void Id3Editor::Fill(Box box, const std::string& bytes) {
    const QString text = ShownText(bytes);
    if (box == kStyle)
        style_->setEditText(text);
    else
        edits_[box]->setText(text);
    filledBytes_[box] = bytes;
    // Read back from the box and not taken from `text`: a line edit cuts a text at its maximum
    // length. If 40 characters were shown as 30, comparing with the full text would make an
    // untouched box look edited.
    filledText_[box] = BoxText(box);
}

std::string Id3Editor::BoxBytes(Box box) const {
    const QString text = BoxText(box);
    // Only the texts are compared, so a change that was typed and then undone counts as none.
    if (text == filledText_[box]) return filledBytes_[box];
    return text.toStdString();
}

std::optional<int> Id3Editor::TypedTrack() const {
    // With "7" filled in, an untouched box gives nothing, "12" gives 12, and an emptied box gives
    // 0, because toInt() of an empty text is 0.
    if (track_->text() == filledTrack_) return std::nullopt;
    return track_->text().toInt();
}

void Id3Editor::ShowFor(const std::string& path) {
    const TagFields& tag = ws_.tagFields;
    Fill(kSongname, tag.Songname);
    Fill(kArtist, tag.Artist);
    Fill(kAlbum, tag.Album);
    Fill(kComment, tag.Comment);
    Fill(kYear, tag.Year);
    Fill(kStyle, tag.Genre);
    // Track 0 stands for no number and is shown as an empty box.
    filledTrack_ = tag.Track ? QString::number(tag.Track) : QString();
    track_->setText(filledTrack_);
    // Has to be set before ApplyFormat, which derives the format from path_. It keeps the bytes as
    // they came, while the file-name box gets only their shown form.
    path_ = path;
    ApplyFormat();
    fileName_->setText(ShownText(path));
    show();
    raise();
}

void Id3Editor::ApplyFormat() {
    // A path without a known song format is treated like MPEG, in the title as well as in the
    // widths.
    const auto format = SongFormatOf(path_);
    otherFormat_ = format && *format != SongFormat::Mpeg;
    setWindowTitle(QStringLiteral("Tag editor: ") +
                   QString::fromUtf8(EditedTagName(format.value_or(SongFormat::Mpeg))));
    // Unicode tags hold texts of any length; only the ID3v1 tag written beside an ID3v2 tag cuts
    // them to its widths, unless the user restricted edits to what ID3v1 holds.
    const int unlimited = 32767;
    const bool restricted = !otherFormat_ && ws_.settings.editBoxesFitId3v1;
    for (Box box : {kSongname, kArtist, kAlbum, kComment})
        edits_[box]->setMaxLength(restricted ? static_cast<int>(kTextWidth) : unlimited);
    edits_[kYear]->setMaxLength(static_cast<int>(kYearWidth));
}

void Id3Editor::setVisible(bool visible) {
    // Places the window only when it goes from hidden to shown, so calling ShowFor for another
    // file leaves an open, dragged editor where it is. With the main window at 100, 50 it opens at
    // 112, 147; without a known position it is not moved.
    if (visible && !isVisible())
        if (std::optional<Placement> main = ui_.MainWindowPosition())
            move(main->left + 12, main->top + 97);
    QWidget::setVisible(visible);
}

void Id3Editor::CloseEditor() {
    hide();
}

void Id3Editor::SaveTags() {
    // The path is the one the box was filled with: its shown form may differ from the bytes.
    CommandGuard guard(ws_);
    // An empty path_ means that no file has been shown yet, so there is nothing to write to.
    if (!guard.Acquired() || path_.empty()) return;
    // The values are matched by position, so their order must be that of the TagFields members.
    // The track goes separately, because "not typed" has to stay distinct from 0.
    const TagFields texts{BoxBytes(kSongname), BoxBytes(kArtist), BoxBytes(kAlbum),
                          BoxBytes(kComment),  BoxBytes(kYear),   BoxBytes(kStyle)};
    // The catalogue's rows of the file show what it holds now.
    const TagWriteResult result = SaveEditedTagAndReread(ws_, ui_, path_, texts, TypedTrack());
    if (!result) {
        ui_.ShowMessage(NotWrittenMessage(path_, result.failure().text), MessageKind::Error);
        // The window stays open with the typed texts, so the user can try again.
        return;
    }
    if (!result->note.empty()) ui_.ShowStatus(result->note);
}

void Id3Editor::RemoveTags() {
    CommandGuard guard(ws_);
    if (!guard.Acquired()) return;
    // Without a fileList_ function the empty selection counts as no file and ends in the status
    // message below.
    const FileListSelection list = fileList_ ? fileList_() : FileListSelection{};
    if (list.SelectedCount() != 1) {
        ui_.ShowStatus("Id3 remove error!");
        return;
    }
    // Fill with empty bytes also resets what the boxes remember, so a later save does not bring
    // back the old texts from untouched boxes.
    for (int box = 0; box < kBoxCount; ++box) Fill(static_cast<Box>(box), {});
    filledTrack_.clear();
    track_->clear();
    const std::string path = CurrentListFile(list);
    ui_.ShowStatus(RemoveEditedTagAndReread(ws_, ui_, path));
}

// Drags the window by its panel: a left press stores the distance to the window's corner, moves
// keep that distance and the release ends it. Events of other objects go to the base class.
bool Id3Editor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel_) return QWidget::eventFilter(watched, event);
    // Presses on the labels reach the panel too: the labels take no mouse input of their own.
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // Global coordinates are used because the window moves under the mouse. Pressed at
            // 310, 220 with the corner at 300, 200, the offset is 10, 20; a mouse at 350, 260 then
            // puts the corner at 340, 240.
            dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Requires the left button alone and no modifier key. Otherwise the window pauses
            // where it is, but the offset stays until the left button is released.
            if (!dragOffset_ || mouse->buttons() != Qt::LeftButton ||
                mouse->modifiers() != Qt::NoModifier)
                break;
            move(mouse->globalPosition().toPoint() - *dragOffset_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) dragOffset_.reset();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trackfold
