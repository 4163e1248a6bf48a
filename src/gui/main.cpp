#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string>
#include <vector>

#include "app/skinchoice.h"
#include "app/versions.h"
#include "base/paths.h"
#include "mainwindow/application.h"
#include "mainwindow/singleprogram.h"
#include "mainwindow/startarguments.h"

int main(int argc, char* argv[]) {
    using trackfold::StartArguments;
    const StartArguments arguments =
        trackfold::ParseStartArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (arguments.action) {
        case StartArguments::Action::Help:
            std::cout << trackfold::StartHelpText();
            return 0;
        case StartArguments::Action::Version: {
            auto libraries = trackfold::CoreLibraryVersions();
            libraries.push_back({"Qt", qVersion()});
            std::cout << trackfold::VersionText("trackfold", libraries);
            return 0;
        }
        case StartArguments::Action::Error:
            std::cerr << "trackfold: " << arguments.error << '\n' << trackfold::kStartUsage;
            return 2;
        case StartArguments::Action::Run:
            break;
    }

    // A skinned frameless window places itself, which Wayland does not allow.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Our own arguments were read above; Qt is given none of them to interpret.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    // No display name: the window system would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Brumlo Trackfold"));
    QApplication::setDesktopFileName(QStringLiteral("org.trackfold.Trackfold"));

    const std::string startDirectory = trackfold::StartDirectory();
    // One program per session: while one runs, this start gives it the files and ends.
    trackfold::SingleProgram single;
    if (!single.Claim()) {
        std::vector<std::string> paths;
        for (const std::string& file : arguments.files)
            paths.push_back(trackfold::AbsolutePath(startDirectory, file));
        if (single.HandOver(paths)) return 0;
        // The holder was ending, or hung: this start runs, and holds the name once it is free.
        single.Claim();
    }

    const std::string programDirectory = trackfold::ExecutableDirectory();
    QApplication::setWindowIcon(QIcon(
        QString::fromStdString(trackfold::ArtworkPath(programDirectory, "trackfold-64.png"))));
    trackfold::Application app({.programDirectory = programDirectory,
                                .currentDirectory = startDirectory,
                                .files = arguments.files});
    if (!app.Start()) return app.ExitCode();
    app.ReceiveHandedOverFiles(single);
    const int result = QApplication::exec();
    app.Finish();
    return result;
}
