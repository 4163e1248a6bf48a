/*
 * Hands a file to the desktop's URL opener, or starts a named program with its arguments, after
 * turning each byte string into a QString by file-name decoding. Neither route reports back: the
 * results of openUrl and startDetached are dropped, so a failed start passes silently.
 */
#include "player/desktopplayerlaunch.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace trackfold {

namespace {

// Paths are file-system bytes; the file system's own decoding gets the same bytes back.
QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

void DesktopPlayerLaunch::OpenWithDesktop(const std::string& path, const std::string& directory) {
    (void)directory;
    QDesktopServices::openUrl(QUrl::fromLocalFile(FromPath(path)));
}

void DesktopPlayerLaunch::StartProgram(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& directory) {
    if (program.empty()) return;
    QStringList list;
    for (const std::string& argument : arguments) list << FromPath(argument);
    QProcess::startDetached(FromPath(program), list, FromPath(directory));
}

}  // namespace trackfold
