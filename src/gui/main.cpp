#include <QApplication>
#include <QIcon>

#include "app/skinchoice.h"
#include "base/paths.h"
#include "mainwindow/application.h"

int main(int argc, char* argv[]) {
    // A skinned frameless window places itself, which Wayland does not allow.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication qt(argc, argv);
    // No display name: the window system would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Brumlo Trackfold"));

    const std::string programDirectory = trackfold::ExecutableDirectory();
    QApplication::setWindowIcon(QIcon(
        QString::fromStdString(trackfold::ArtworkPath(programDirectory, "trackfold-64.png"))));
    trackfold::Application app({programDirectory, trackfold::StartDirectory()});
    if (!app.Start()) return app.ExitCode();
    const int result = QApplication::exec();
    app.Finish();
    return result;
}
