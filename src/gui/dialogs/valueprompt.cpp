/*
 * Sets up the shared prompt with its own size, texts and grey edit text, and leaves showing and
 * answering to PromptDialog::Run.
 */
#include "dialogs/valueprompt.h"

#include <QLineEdit>
#include <QPalette>

namespace trackfold {

namespace {

// 8947848 as a Windows colour value.
constexpr QRgb kEditTextColour = qRgb(0x88, 0x88, 0x88);

}  // namespace

ValuePrompt::ValuePrompt(DialogRunner runDialog, QWidget* parent)
    : PromptDialog({QSize(258, 43), QStringLiteral("Enter value:"), QStringLiteral("&OK"), 162},
                   std::move(runDialog), parent) {
    setObjectName(QStringLiteral("TForm4"));
    // Changes a copy of the box's palette, so its other colours stay.
    QPalette palette = Edit()->palette();
    palette.setColor(QPalette::Text, QColor(kEditTextColour));
    Edit()->setPalette(palette);
}

std::optional<std::string> ValuePrompt::Ask(std::optional<Placement> where) {
    return Run(where);
}

}  // namespace trackfold
