// Starts the desktop program on a database and ends it as soon as the grid has painted rows of
// it: `trackfold-bench-firstpaint FILE.qtb` prints the milliseconds from main to the end of that
// first paint and the peak resident size, for bench/gui_start.py to set beside the CLI's load.
#include <sys/resource.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "mainwindow/application.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGiveUpMs = 120'000;

// Waits for a paint of the grid's viewport while its model holds rows, and ends the program
// from the event loop's next pass, after the paint is done.
class FirstPaintProbe : public QObject {
  public:
    explicit FirstPaintProbe(Clock::time_point start) : start_(start) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_) return false;
        auto* view = qobject_cast<QTableView*>(watched->parent());
        if (!view || view->objectName() != QStringLiteral("StringGrid1") ||
            watched != view->viewport() || view->model()->rowCount() == 0)
            return false;
        done_ = true;
        QTimer::singleShot(0, [this, rows = view->model()->rowCount()] { Report(rows); });
        return false;
    }

  private:
    void Report(int rows) const {
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%d rows painted after %.0f ms, peak resident %.0f MB\n", rows, ms,
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
        // Nothing of the run is to be saved, and the freeing of the table is no part of it.
        std::_Exit(0);
    }

    Clock::time_point start_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    const Clock::time_point start = Clock::now();
    if (argc != 2) {
        std::fprintf(stderr, "usage: trackfold-bench-firstpaint FILE.qtb\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    FirstPaintProbe probe(start);
    qt.installEventFilter(&probe);
    const std::string programDirectory = trackfold::ExecutableDirectory();
    trackfold::Application app({.programDirectory = programDirectory,
                                .currentDirectory = trackfold::StartDirectory(),
                                .files = {argv[1]}});
    if (!app.Start()) return app.ExitCode();
    // A file that does not load leaves the program waiting on the user (or on nothing at all).
    QTimer::singleShot(kGiveUpMs, [] {
        std::fprintf(stderr, "no rows painted within %d s\n", kGiveUpMs / 1000);
        std::_Exit(1);
    });
    QApplication::exec();
    std::fprintf(stderr, "the program ended before the grid painted any row\n");
    return 1;
}
