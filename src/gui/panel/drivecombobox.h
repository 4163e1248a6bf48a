#pragma once

#include <QComboBox>
#include <functional>
#include <utility>

namespace trackfold {

// The drive box: it reads the drives again each time its list opens, so that a disk plugged in
// or unplugged, and the rows the catalogue gained meanwhile, show without the reread button.
class DriveComboBox : public QComboBox {
  public:
    DriveComboBox(QWidget* parent, std::function<void()> beforeOpening)
        : QComboBox(parent), beforeOpening_(std::move(beforeOpening)) {}

    void showPopup() override {
        if (beforeOpening_) beforeOpening_();
        QComboBox::showPopup();
    }

  private:
    std::function<void()> beforeOpening_;
};

}  // namespace trackfold
