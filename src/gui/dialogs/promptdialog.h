#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "base/userinterface.h"
#include "qtuserinterface.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trackfold {

// What the two one-line prompts share: a frameless box with one raised panel holding a label,
// an edit box and the OK and Cancel buttons. Enter in the edit box is OK; Escape does nothing,
// so only Cancel leaves without effect. The box is made once and shown again for every
// question, keeping what was typed last time unless the caller fills it.
class PromptDialog : public QDialog {
    Q_OBJECT

  public:
    QLineEdit* Edit() const { return edit_; }

  protected:
    struct Layout {
        QSize client;
        QString label;
        QString okText;
        int editWidth;
    };
    PromptDialog(const Layout& layout, DialogRunner runDialog, QWidget* parent);

    // Shows the box at `where` (or where the window system puts it) until OK or Cancel; the
    // edit box's text as UTF-8 on OK.
    std::optional<std::string> Run(std::optional<Placement> where);

    void keyPressEvent(QKeyEvent* event) override;

  private:
    DialogRunner runDialog_;
    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace trackfold
