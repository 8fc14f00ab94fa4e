#pragma once

// One in-library drag at a time: its start, the target under the pointer
// with the highlights it arms, and its end, reached either by the release
// handler or, when none reports, 350 ms after the drag ended; whichever
// comes first carries the drop out, and only once.

#include "library_drag.h"
#include "platform/clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <optional>

namespace korvanta::library {

class LibraryDragController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A drag belongs to its library screen")
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(QString payloadId READ payloadId NOTIFY activeChanged)
    Q_PROPERTY(bool payloadIsFolder READ payloadIsFolder NOTIFY activeChanged)
    Q_PROPERTY(QString armedFolderId READ armedFolderId NOTIFY armedChanged)
    Q_PROPERTY(bool trashArmed READ trashArmed NOTIFY armedChanged)
    // The breadcrumb entry armed: the root's, or a folder's.
    Q_PROPERTY(bool rootCrumbArmed READ rootCrumbArmed NOTIFY armedChanged)
    Q_PROPERTY(QString armedCrumbId READ armedCrumbId NOTIFY armedChanged)
    // While a dragged folder holds over another one, rows keep their place.
    Q_PROPERTY(bool gapDeferred READ gapDeferred NOTIFY armedChanged)
    // A release now would drop on a target rather than reorder.
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY armedChanged)
    // The reorder's gap: the dragged item's place in its section and the
    // place a release without a target gives it; -1 before the first.
    Q_PROPERTY(int gapFrom READ gapFrom NOTIFY gapChanged)
    Q_PROPERTY(int gapTo READ gapTo NOTIFY gapChanged)
    // A drag handle is held down: the body leaves the gesture to it.
    Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)
    // The avatars a drag drops on; the screen's own rail registers there too.
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatars READ avatars CONSTANT)

public:
    struct Hooks {
        // Whether the item leaves the view when dropped there.
        std::function<bool(const DragPayload&, const MoveTarget&)> hides;
        std::function<void(std::optional<std::string>)> setHidden;
        // Carries a drop out; the drag is over by then.
        std::function<void(DragPayload, MoveTarget)> perform;
        // A release with no target: the item takes `newIndex` in its section.
        std::function<void(DragPayload, int newIndex, std::optional<QPointF> release)> reorder;
    };

    static constexpr std::int64_t kEndDelayMs = 350;

    // Without a clock a drag ends only at its release.
    explicit LibraryDragController(Clock* clock, QObject* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setAvatars(LibraryAvatarDropRegistry* registry);
    LibraryAvatarDropRegistry* avatars() const { return avatars_; }
    DragTargetResolver& resolver() { return resolver_; }

    bool active() const { return payload_.has_value(); }
    QString payloadId() const { return payload_ ? QString::fromStdString(payload_->id) : QString(); }
    bool payloadIsFolder() const { return payload_ && payload_->kind == DragKind::folder; }
    QString armedFolderId() const;
    bool trashArmed() const { return chip_ && chip_->kind == MoveTarget::Kind::trash; }
    bool rootCrumbArmed() const { return chip_ && chip_->kind == MoveTarget::Kind::toAncestor && !chip_->id; }
    QString armedCrumbId() const;
    bool gapDeferred() const { return resolver_.gapDeferred(); }
    bool hasTarget() const { return target_.has_value(); }
    bool holding() const { return holding_; }
    Q_INVOKABLE void setHolding(bool holding) {
        if (holding_ == holding) return;
        holding_ = holding;
        Q_EMIT holdingChanged();
    }
    int gapFrom() const { return gapFrom_; }
    int gapTo() const { return gapTo_; }
    std::optional<ReorderGap> gap() const;
    // The pointer is over place `index` of the dragged item's section (-1:
    // none, the gap stays). The first one is where the drag began; the gap
    // moves there unless a folder holding over another defers it.
    Q_INVOKABLE void hoverIndex(int index);
    const std::optional<MoveTarget>& target() const { return target_; }
    std::optional<QPointF> lastPointer() const { return lastPointer_; }

    // A drag of a track or a folder begins; the same item again changes
    // nothing.
    Q_INVOKABLE void begin(bool folder, const QString& id);
    void begin(const DragPayload& payload);
    Q_INVOKABLE void pointerPressed(QPointF scenePos) { lastPointer_ = scenePos; }
    Q_INVOKABLE void pointerMoved(QPointF scenePos);
    // The drag ended: unless a release handler reports first, the drop is
    // carried out after 350 ms.
    Q_INVOKABLE void scheduleEnd();
    // The release handler: true when the release was a drop on a target
    // (carried out now), false when it reorders.
    bool consume(const DragPayload& payload);
    // A release at `scenePos` over the item that sits at `newIndex` of the
    // dragged item's section (-1: none); a drop or a reorder.
    Q_INVOKABLE void release(QPointF scenePos, int newIndex);
    // The drag was taken away (the system cancelled the pointer): it ends
    // where it began, with nothing moved, reordered or pending.
    Q_INVOKABLE void cancel();

    // The section boxes a reorder checks the release against.
    // The body's scroll view: its box bounds a reorder, its scroll moves
    // the folders' boxes taken at the start.
    Q_INVOKABLE void setViewport(QQuickItem* item);
    Q_INVOKABLE void setFoldersHeader(QQuickItem* item) { foldersHeader_ = item; }
    Q_INVOKABLE void setTracksHeader(QQuickItem* item) { tracksHeader_ = item; }
    SectionGeometry sectionGeometry() const;

Q_SIGNALS:
    void activeChanged();
    void armedChanged();
    void holdingChanged();
    void gapChanged();

private:
    void apply(const DragResolution& resolution);
    void clearTargets();
    void setGap(int from, int to);
    void finish(std::optional<DragPayload> payload, std::optional<MoveTarget> target);

    Clock* clock_;
    DragTargetResolver resolver_;
    Hooks hooks_;
    QPointer<LibraryAvatarDropRegistry> avatars_;
    std::optional<DragPayload> payload_;
    std::optional<MoveTarget> target_;
    std::optional<MoveTarget> chip_;
    std::optional<std::string> armedFolder_;
    bool gapDeferred_ = false;
    bool holding_ = false;
    int gapFrom_ = -1;
    int gapTo_ = -1;
    std::optional<QPointF> lastPointer_;
    TimerHandle endTimer_;
    QPointer<QQuickItem> viewport_;
    QPointer<QQuickItem> foldersHeader_;
    QPointer<QQuickItem> tracksHeader_;
};

// Makes the item it fills a drop target of the drag: a
// folder row or tile ("folder"), a breadcrumb entry ("crumb", the root's
// with no folder id) or the trash ("trash").
class LibraryDropZone : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvanta::library::LibraryDragController* drag READ drag WRITE setDrag NOTIFY changed)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY changed)

public:
    explicit LibraryDropZone(QQuickItem* parent = nullptr);
    ~LibraryDropZone() override;

    LibraryDragController* drag() const { return drag_; }
    void setDrag(LibraryDragController* drag);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QString folderId() const { return folderId_; }
    void setFolderId(const QString& id);

Q_SIGNALS:
    void changed();

protected:
    void componentComplete() override;

private:
    void reregister();
    void unregister();

    QPointer<LibraryDragController> drag_;
    QString kind_;
    QString folderId_;
    bool complete_ = false;
    // Where it is registered now.
    QPointer<LibraryDragController> registeredIn_;
    QString registeredKind_;
    QString registeredId_;
};

}  // namespace korvanta::library
