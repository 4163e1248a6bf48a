/*
 * Builds a frameless modal prompt from a Layout and runs it through the caller's DialogRunner. OK
 * and Enter both go through the OK button's click to accept, Cancel goes to reject, and Run turns
 * the dialog's result into the edit text or nothing. The label, edit box and buttons are children
 * of the panel, so Qt deletes them with the dialog.
 */
#include "dialogs/promptdialog.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace trackfold {

namespace {

constexpr int kMargin = 6;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 18;

QFont PromptFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

}  // namespace

PromptDialog::PromptDialog(const Layout& layout, DialogRunner runDialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), runDialog_(std::move(runDialog)) {
    setFixedSize(layout.client);
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(0, 0, layout.client.width(), layout.client.height());

    label_ = new QLabel(layout.label, panel);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setFont(PromptFont());
    label_->setGeometry(kMargin, 2, layout.editWidth, 14);

    edit_ = new QLineEdit(panel);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setGeometry(kMargin, layout.client.height() - 21 - 4, layout.editWidth, 21);

    // In a client 258 by 43 with an edit width of 162, the buttons start at 258 - 6 - 72 = 180,
    // twelve pixels right of the edit box's end at 168.
    const int buttonsLeft = layout.client.width() - kMargin - kButtonWidth;
    ok_ = new QPushButton(layout.okText, panel);
    ok_->setObjectName(QStringLiteral("Button1"));
    QFont bold = ok_->font();
    bold.setBold(true);
    ok_->setFont(bold);
    ok_->setGeometry(buttonsLeft, 3, kButtonWidth, kButtonHeight);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), panel);
    cancel_->setObjectName(QStringLiteral("Button2"));
    cancel_->setGeometry(buttonsLeft, layout.client.height() - kButtonHeight - 3, kButtonWidth,
                         kButtonHeight);
    // Enter is handled by the edit box alone; a default button would be clicked a second time.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QLineEdit::returnPressed, ok_, &QPushButton::click);
}

std::optional<std::string> PromptDialog::Run(std::optional<Placement> where) {
    if (where) move(where->left, where->top);
    // The box is reused, so the Accepted of an earlier question must not linger if the runner ends
    // without an answer.
    setResult(QDialog::Rejected);
    edit_->setFocus();
    edit_->selectAll();
    if (runDialog_(*this) != QDialog::Accepted) return std::nullopt;
    return edit_->text().toStdString();
}

void PromptDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape; the key is taken here before the base class sees it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace trackfold
