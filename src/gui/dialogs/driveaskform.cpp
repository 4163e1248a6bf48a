/*
 * Asks for the name to file a volume under, in a one-line prompt prefilled with the volume's
 * label.
 */
#include "dialogs/driveaskform.h"

#include <QLineEdit>

#include "skin/widgetlook.h"

namespace trackfold {

DriveAskForm::DriveAskForm(DialogRunner runDialog, QWidget* parent)
    : PromptDialog({QSize(254, 42), QStringLiteral("Drive name:"), QStringLiteral("OK"), 159},
                   std::move(runDialog), parent) {
    setObjectName(QStringLiteral("TDriveAskForm"));
}

std::optional<std::string> DriveAskForm::Ask(const std::string& volumeLabel,
                                             std::optional<Placement> mainWindow) {
    Edit()->setText(ShownText(volumeLabel));
    std::optional<Placement> where;
    // The corner is shifted only when there is one: (50, 80) becomes (250, 180), while none leaves
    // Run without a place.
    if (mainWindow) where = Placement{mainWindow->left + kOffsetLeft, mainWindow->top + kOffsetTop};
    return Run(where);
}

}  // namespace trackfold
