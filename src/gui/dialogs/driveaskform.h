#pragma once

#include "dialogs/promptdialog.h"

namespace trackfold {

// The drive-name prompt: offers a volume's label as the name its
// songs are filed under.
class DriveAskForm : public PromptDialog {
    Q_OBJECT

  public:
    // Where the prompt stands relative to the main window's top-left corner.
    static constexpr int kOffsetLeft = 200;
    static constexpr int kOffsetTop = 100;

    explicit DriveAskForm(DialogRunner runDialog = ExecDialog, QWidget* parent = nullptr);

    // Shows `volumeLabel` (bytes as read from the volume) for the user to keep or change; the
    // accepted name (possibly empty), or nothing when cancelled. `mainWindow` is the main
    // window's top-left corner; the prompt places itself beside it.
    std::optional<std::string> Ask(const std::string& volumeLabel,
                                   std::optional<Placement> mainWindow);
};

}  // namespace trackfold
