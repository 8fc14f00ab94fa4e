#include "library_drag_controller.h"

#include "core/logging.h"
#include "ui/library_avatar.h"

#include <QDebug>

#include <cmath>

namespace korvanta::library {

namespace {

std::optional<std::string> crumbKey(const QString& folderId) {
    return folderId.isEmpty() ? std::nullopt : std::optional<std::string>(folderId.toStdString());
}

}  // namespace

LibraryDragController::LibraryDragController(Clock* clock, QObject* parent)
    : QObject(parent), clock_(clock), resolver_(clock) {}

void LibraryDragController::setAvatars(LibraryAvatarDropRegistry* registry) {
    avatars_ = registry;
    resolver_.setAvatars(registry);
}

QString LibraryDragController::armedFolderId() const {
    return armedFolder_ ? QString::fromStdString(*armedFolder_) : QString();
}

QString LibraryDragController::armedCrumbId() const {
    if (!chip_ || chip_->kind != MoveTarget::Kind::toAncestor || !chip_->id) return QString();
    return QString::fromStdString(*chip_->id);
}

void LibraryDragController::begin(bool folder, const QString& id) {
    if (id.isEmpty()) return;
    begin(DragPayload{folder ? DragKind::folder : DragKind::track, id.toStdString()});
}

void LibraryDragController::begin(const DragPayload& payload) {
    // The row's handle and the tile's own start may both report one drag.
    if (payload_ && payload_->id == payload.id) return;
    qCDebug(lcLibrary).noquote() << "[drag] begin" << describePayload(payload);
    endTimer_.cancel();
    clearTargets();
    payload_ = payload;
    target_.reset();
    setGap(-1, -1);
    resolver_.start(payload);
    if (avatars_) avatars_->setDragActive(true);
    Q_EMIT activeChanged();
    Q_EMIT armedChanged();
}

std::optional<ReorderGap> LibraryDragController::gap() const {
    if (!payload_ || gapFrom_ < 0) return std::nullopt;
    return ReorderGap{payload_->kind == DragKind::folder, gapFrom_, gapTo_};
}

void LibraryDragController::setGap(int from, int to) {
    if (from == gapFrom_ && to == gapTo_) return;
    gapFrom_ = from;
    gapTo_ = to;
    Q_EMIT gapChanged();
}

void LibraryDragController::hoverIndex(int index) {
    if (!payload_ || index < 0) return;
    if (gapFrom_ < 0) {
        setGap(index, index);
        return;
    }
    if (resolver_.gapDeferred()) return;
    setGap(gapFrom_, index);
}

void LibraryDragController::pointerMoved(QPointF scenePos) {
    if (!payload_) return;
    lastPointer_ = scenePos;
    const DragResolution resolution = resolver_.resolve(scenePos);
    if (resolution.armedFolderId && resolution.armedFolderId != armedFolder_) {
        qCDebug(lcLibrary).noquote() << QStringLiteral("[drag] folder-target arm %1 pointer=(%2,%3)")
                                            .arg(QString::fromStdString(*resolution.armedFolderId))
                                            .arg(std::lround(scenePos.x()))
                                            .arg(std::lround(scenePos.y()));
    }
    apply(resolution);
}

void LibraryDragController::apply(const DragResolution& resolution) {
    if (resolution.armedChip != chip_) {
        if (resolution.armedChip)
            qCDebug(lcLibrary).noquote() << "[drag] chip-target arm" << describeTarget(resolution.armedChip);
        else
            qCDebug(lcLibrary).noquote() << "[drag] chip-target disarm";
    }
    if (avatars_ && avatars_->hoveredUserId() != resolution.hoveredUserId) {
        if (!resolution.hoveredUserId.isEmpty())
            qCDebug(lcLibrary).noquote() << "[drag] avatar-target arm" << resolution.hoveredUserId;
        else
            qCDebug(lcLibrary).noquote() << "[drag] avatar-target disarm";
        avatars_->setHoveredUserId(resolution.hoveredUserId);
    }
    if (!resolution.armedFolderId && armedFolder_)
        qCDebug(lcLibrary).noquote() << "[drag] folder-target disarm";
    const bool changed = chip_ != resolution.armedChip || armedFolder_ != resolution.armedFolderId ||
                         gapDeferred_ != resolver_.gapDeferred() || target_ != resolution.target;
    chip_ = resolution.armedChip;
    armedFolder_ = resolution.armedFolderId;
    gapDeferred_ = resolver_.gapDeferred();
    target_ = resolution.target;
    if (changed) Q_EMIT armedChanged();
}

void LibraryDragController::clearTargets() {
    const bool changed = chip_ || armedFolder_ || gapDeferred_;
    chip_.reset();
    armedFolder_.reset();
    gapDeferred_ = false;
    resolver_.clear();
    if (avatars_) avatars_->setHoveredUserId(QString());
    if (changed) Q_EMIT armedChanged();
}

void LibraryDragController::scheduleEnd() {
    if (!payload_ || !clock_) return;
    QPointer<LibraryDragController> self(this);
    endTimer_ = clock_->singleShot(kEndDelayMs, [self] {
        if (!self || !self->payload_) return;
        self->finish(self->payload_, self->target_);
    });
}

bool LibraryDragController::consume(const DragPayload& payload) {
    qCDebug(lcLibrary).noquote() << "[drag] consume" << describePayload(payload)
                                 << "target=" << describeTarget(target_);
    const auto target = target_;
    const auto current = payload_;
    finish(current, target);
    return target.has_value();
}

void LibraryDragController::finish(std::optional<DragPayload> payload, std::optional<MoveTarget> target) {
    endTimer_.cancel();
    clearTargets();
    if (avatars_) {
        avatars_->setDragActive(false);
        avatars_->setHoveredUserId(QString());
    }
    if (!payload && !target) return;
    payload_.reset();
    target_.reset();
    if (payload && target && hooks_.hides && hooks_.hides(*payload, *target) && hooks_.setHidden)
        hooks_.setHidden(payload->id);
    Q_EMIT activeChanged();
    // After the drag is over, so the rows close the gap without sliding.
    setGap(-1, -1);
    if (payload && target && hooks_.perform) hooks_.perform(*payload, *target);
}

void LibraryDragController::release(QPointF scenePos, int newIndex) {
    if (!payload_) return;
    lastPointer_ = scenePos;
    const DragPayload payload = *payload_;
    scheduleEnd();
    if (consume(payload)) return;
    if (newIndex >= 0 && hooks_.reorder) hooks_.reorder(payload, newIndex, lastPointer_);
}

void LibraryDragController::cancel() {
    if (!payload_) return;
    qCDebug(lcLibrary).noquote() << "[drag] cancel" << describePayload(*payload_);
    // Nothing to carry out: the end with neither payload nor target.
    finish(std::nullopt, std::nullopt);
    payload_.reset();
    target_.reset();
    Q_EMIT activeChanged();
    setGap(-1, -1);
}

void LibraryDragController::setViewport(QQuickItem* item) {
    viewport_ = item;
    QPointer<QQuickItem> view(item);
    resolver_.setScrollOffset([view]() -> std::optional<double> {
        if (!view) return std::nullopt;
        const QVariant offset = view->property("contentY");
        return offset.isValid() ? std::optional<double>(offset.toDouble()) : std::nullopt;
    });
}

SectionGeometry LibraryDragController::sectionGeometry() const {
    SectionGeometry geometry;
    geometry.viewport = sceneBox(viewport_);
    if (const auto box = sceneBox(foldersHeader_)) geometry.foldersHeaderTop = box->top();
    if (const auto box = sceneBox(tracksHeader_)) geometry.tracksHeaderTop = box->top();
    return geometry;
}

// ---- drop zones ----

LibraryDropZone::LibraryDropZone(QQuickItem* parent) : QQuickItem(parent) {}

LibraryDropZone::~LibraryDropZone() {
    unregister();
}

void LibraryDropZone::setDrag(LibraryDragController* drag) {
    if (drag_ == drag) return;
    drag_ = drag;
    reregister();
    Q_EMIT changed();
}

void LibraryDropZone::setKind(const QString& kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    reregister();
    Q_EMIT changed();
}

void LibraryDropZone::setFolderId(const QString& id) {
    if (folderId_ == id) return;
    folderId_ = id;
    reregister();
    Q_EMIT changed();
}

void LibraryDropZone::componentComplete() {
    QQuickItem::componentComplete();
    complete_ = true;
    reregister();
}

void LibraryDropZone::unregister() {
    if (!registeredIn_) return;
    auto& resolver = registeredIn_->resolver();
    if (registeredKind_ == QLatin1String("folder"))
        resolver.unregisterFolder(registeredId_.toStdString(), this);
    else if (registeredKind_ == QLatin1String("crumb"))
        resolver.unregisterCrumb(crumbKey(registeredId_), this);
    else if (registeredKind_ == QLatin1String("trash"))
        resolver.setTrash(nullptr);
    registeredIn_.clear();
}

void LibraryDropZone::reregister() {
    unregister();
    // Enabled or not: the open folder's crumb is a disabled button that
    // still takes drops.
    if (!complete_ || !drag_) return;
    auto& resolver = drag_->resolver();
    if (kind_ == QLatin1String("folder")) {
        if (folderId_.isEmpty()) return;
        resolver.registerFolder(folderId_.toStdString(), this);
    } else if (kind_ == QLatin1String("crumb")) {
        resolver.registerCrumb(crumbKey(folderId_), this);
    } else if (kind_ == QLatin1String("trash")) {
        resolver.setTrash(this);
    } else {
        return;
    }
    registeredIn_ = drag_;
    registeredKind_ = kind_;
    registeredId_ = folderId_;
}

}  // namespace korvanta::library
