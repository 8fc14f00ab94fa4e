#include "window_drop_filter.h"

#include "platform/desktop_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace korvanta {

namespace {

// Local files only: a link dragged from a browser is not a file to upload.
// The name is Qt's path, with "/" on every platform.
QStringList localPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

bool WindowDropFilter::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            drag->acceptProposedAction();
            drop_.enteredItems(localPaths(drag->mimeData()));
            drop_.entered(drag->position());
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            drag->acceptProposedAction();
            drop_.updated(drag->position());
            return true;
        }
        case QEvent::DragLeave:
            drop_.exited();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->acceptProposedAction();
            // It lands where the last move reported, as the targets saw it.
            drop_.performOperation(localPaths(drop->mimeData()));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace korvanta
