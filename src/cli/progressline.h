#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

namespace trackfold::cli {

// The one-line counter a long command keeps on a terminal's stderr: "120 files  /music/Abba".
// It appears only once the command has worked for two seconds, is redrawn at most ten times a
// second, and never on anything but a terminal, so logs and pipes stay clean.
class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(std::ostream& err, bool terminal,
                 std::function<Clock::time_point()> now = Clock::now);

    void Show(int done, const std::string& path);
    // Takes the line away (before other text, and at the end).
    void Clear();

  private:
    std::ostream& err_;
    bool terminal_;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_;
    Clock::time_point drawn_{};
    bool shown_ = false;
};

}  // namespace trackfold::cli
