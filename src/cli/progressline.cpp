/*
 * Draws a one-line progress display that overwrites itself on a terminal and writes nothing
 * elsewhere. Show limits how often it draws, and Clear erases what is there so that other output
 * can start on an empty line.
 */
#include "progressline.h"

#include <ostream>

#include "base/paths.h"
#include "base/textencoding.h"

namespace trackfold::cli {

namespace {

constexpr auto kQuietTime = std::chrono::seconds(2);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);
// The directory is cut at the front to keep the line within a narrow terminal.
constexpr std::size_t kWidestDirectory = 60;
constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool terminal, std::function<Clock::time_point()> now)
    : err_(err), terminal_(terminal), now_(std::move(now)), start_(now_()) {}

void ProgressLine::Show(int done, const std::string& path) {
    if (!terminal_) return;
    const auto now = now_();
    // The wait between redraws counts only while a line is shown, so the first one, or one after
    // Clear, is not held back by it.
    if (now - start_ < kQuietTime || (shown_ && now - drawn_ < kRedrawTime)) return;
    std::string directory = DisplayUtf8(DirectoryPart(path));
    if (directory.size() > kWidestDirectory) {
        // The width is counted in bytes: for 70 bytes the cut starts at 10, and moves to 12 if
        // bytes 10 and 11 continue a character.
        std::size_t cut = directory.size() - kWidestDirectory;
        // Not inside a character.
        while (cut < directory.size() &&
               (static_cast<unsigned char>(directory[cut]) & 0xC0) == 0x80)
            ++cut;
        directory = "..." + directory.substr(cut);
    }
    err_ << kEraseLine << done << (done == 1 ? " file  " : " files  ") << directory << std::flush;
    drawn_ = now;
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    err_ << kEraseLine << std::flush;
    shown_ = false;
}

}  // namespace trackfold::cli
