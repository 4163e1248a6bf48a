#pragma once

#include "dialogs/promptdialog.h"

namespace trackfold {

// The value prompt ("Enter value:") that a bulk edit asks its new value
// with.
class ValuePrompt : public PromptDialog {
    Q_OBJECT

  public:
    explicit ValuePrompt(DialogRunner runDialog = ExecDialog, QWidget* parent = nullptr);

    // The typed value, or nothing when cancelled. `where` is the box's top-left corner on the
    // screen, already offset from the main window by the caller.
    std::optional<std::string> Ask(std::optional<Placement> where);
};

}  // namespace trackfold
