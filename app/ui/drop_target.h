#pragma once

#include "platform/desktop_drop.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace korvanta {

// An area that files dragged from the operating system can be dropped on.
// Every target hears every event and decides by its own box, so targets
// that overlap each react (a QML DropArea would hand the drag to one). The
// points it reports are window coordinates. A target that is not shown
// (itself or a parent hidden) takes nothing.
class DropTarget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Status { enter, update, idle };

    explicit DropTarget(QQuickItem* parent = nullptr);
    // Tests hand their own endpoint.
    explicit DropTarget(DesktopDrop& drop, QQuickItem* parent = nullptr);
    ~DropTarget() override;

    Status status() const { return status_; }
    void handle(const DropEvent& event);

Q_SIGNALS:
    void dragEntered(QPointF point);
    void dragUpdated(QPointF point);
    void dragExited(QPointF point);
    void dropped(const QStringList& paths);

private:
    void moveTo(Status status, QPointF point);

    DesktopDrop& drop_;
    DesktopDrop::ListenerId listener_;
    Status status_ = Status::idle;
};

}  // namespace korvanta
