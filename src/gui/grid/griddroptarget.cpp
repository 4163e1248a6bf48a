#include "grid/griddroptarget.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace trackfold {

namespace {

// The local files a drag carries, as the bytes of their paths. Names need not be UTF-8: the
// URL carries such bytes percent-encoded, and decoding them into text would lose them.
std::vector<std::string> LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                .toStdString());
    return paths;
}

}  // namespace

GridDropTarget::GridDropTarget(QAbstractScrollArea& grid, DropHandler onDrop)
    : QObject(&grid), onDrop_(std::move(onDrop)) {
    grid.setAcceptDrops(true);
    grid.viewport()->setAcceptDrops(true);
    // The view's own drop handling (moving its rows) never sees these drags.
    grid.viewport()->installEventFilter(this);
}

bool GridDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalPaths(drag->mimeData()).empty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> paths = LocalPaths(drop->mimeData());
            if (paths.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // Adding may take long; the desktop's drag ends first rather than wait for it.
            QMetaObject::invokeMethod(
                this,
                [this, paths] {
                    if (onDrop_) onDrop_(paths);
                },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace trackfold
