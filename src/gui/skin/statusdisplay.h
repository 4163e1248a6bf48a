#pragma once

#include <array>
#include <string>

#include "skin/skingeometry.h"

class QLabel;
class QWidget;

namespace trackfold {

// The five status lines IR1 (oldest) … IR5 (newest) on the main window. Each line keeps the
// bytes it was given; only the label shows them converted. The labels let mouse input through
// to the background, so the window is dragged by them like by the background.
class StatusDisplay {
  public:
    explicit StatusDisplay(QWidget* parent, int zoom = 1);

    // Scrolls the lines up by one, writes `text` into the last and repaints at once.
    void ShowStatus(const std::string& text);
    // Writes line `line` (1-5) without scrolling; other numbers are ignored.
    void SetLine(int line, const std::string& text);
    // Paints the five labels now, without waiting for the event loop.
    void RepaintStatus();

    const std::string& Line(int line) const {
        return texts_.at(static_cast<std::size_t>(line - 1));
    }
    QLabel* Label(int line) const { return labels_.at(static_cast<std::size_t>(line - 1)); }

  private:
    void Show(std::size_t at);

    std::array<QLabel*, skin::kStatusLineCount> labels_{};
    std::array<std::string, skin::kStatusLineCount> texts_;
};

}  // namespace trackfold
