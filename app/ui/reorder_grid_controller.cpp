#include "reorder_grid_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta {

ReorderGridController::ReorderGridController(QObject* parent) : QObject(parent) {}

void ReorderGridController::setViewWidth(double width) {
    if (width == viewWidth_) return;
    viewWidth_ = width;
    Q_EMIT layoutChanged();
}

void ReorderGridController::setTileWidth(double width) {
    if (width == tileWidth_) return;
    tileWidth_ = width;
    Q_EMIT layoutChanged();
}

void ReorderGridController::setTileHeight(double height) {
    if (height == tileHeight_) return;
    tileHeight_ = height;
    Q_EMIT layoutChanged();
}

void ReorderGridController::setSpacing(double spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    Q_EMIT layoutChanged();
}

int ReorderGridController::columns() const {
    return reorder::gridColumns(viewWidth_, tileWidth_, spacing_);
}

void ReorderGridController::setReorderGapDeferredJs(const QJSValue& hook) {
    gapDeferredJs_ = hook;
    gapDeferred_ = hook.isCallable() ? std::function<bool()>([hook] { return hook.call().toBool(); })
                                     : std::function<bool()>();
}

void ReorderGridController::registerCell(int index, QQuickItem* cell) {
    if (!cell) return;
    cells_[index] = cell;
    std::erase(registrationOrder_, index);
    registrationOrder_.push_back(index);
}

void ReorderGridController::unregisterCell(int index, QQuickItem* cell) {
    const auto it = cells_.find(index);
    if (it == cells_.end() || it->second != cell) return;
    cells_.erase(it);
    std::erase(registrationOrder_, index);
}

bool ReorderGridController::press(int index, double sceneX, double sceneY) {
    // A new press while a drag is recorded starts over.
    if (dragIndex_) reset();
    const auto it = cells_.find(index);
    if (it == cells_.end() || !it->second) return false;
    dragIndex_ = index;
    pointer_ = QPointF(sceneX, sceneY);
    Q_EMIT dragChanged();
    return true;
}

void ReorderGridController::move(double sceneX, double sceneY) {
    if (!dragIndex_) return;
    if (!dragging_) {
        startDrag(sceneX, sceneY);
        return;
    }
    pointer_ = QPointF(sceneX, sceneY);
    proxy_ = pointer_ - dragOffset_;
    Q_EMIT proxyMoved();
    updateDragTarget();
}

void ReorderGridController::startDrag(double sceneX, double sceneY) {
    const auto it = cells_.find(*dragIndex_);
    if (it == cells_.end() || !it->second) {
        reset();
        return;
    }
    QQuickItem* cell = it->second;
    dragOffset_ = pointer_ - cell->mapToScene(QPointF(0, 0));
    dragSize_ = cell->size();
    pointer_ = QPointF(sceneX, sceneY);
    proxy_ = pointer_ - dragOffset_;
    dropIndex_ = dragIndex_;
    dragging_ = true;
    Q_EMIT dragChanged();
    Q_EMIT proxyMoved();
    updateDragTarget();
}

void ReorderGridController::updateDragTarget() {
    if (!dragging_ || (gapDeferred_ && gapDeferred_())) return;
    std::vector<reorder::CellBox> boxes;
    for (int index : registrationOrder_) {
        const QQuickItem* cell = cells_[index];
        if (!cell) continue;
        boxes.push_back({index, cell->mapRectToScene(QRectF(QPointF(0, 0), cell->size()))});
    }
    const QPointF centre = pointer_ - dragOffset_ + QPointF(dragSize_.width() / 2, dragSize_.height() / 2);
    const int next = reorder::gridDropIndex(boxes, centre, *dropIndex_);
    if (next == *dropIndex_) return;
    dropIndex_ = next;
    ++offsetsRevision_;
    Q_EMIT dragChanged();
    Q_EMIT offsetsChanged();
}

QPointF ReorderGridController::slotPosition(int index) const {
    return reorder::gridSlotPosition(index, columns(), tileWidth_, tileHeight_, spacing_);
}

QPointF ReorderGridController::offsetFor(int index) const {
    return reorder::gridOffsetInDrag(index, dragIndex_, dropIndex_, [this](int i) -> std::optional<QPointF> {
        const auto it = cells_.find(i);
        if (it == cells_.end() || !it->second) return std::nullopt;
        return slotPosition(i);
    });
}

double ReorderGridController::autoScrollStep(double viewTop, double viewBottom, double offset,
                                             double minOffset, double maxOffset) const {
    if (!dragging_) return std::numeric_limits<double>::quiet_NaN();
    const double tileTop = pointer_.y() - dragOffset_.y();
    const auto step = reorder::gridAutoScrollStep(tileTop, tileTop + dragSize_.height(), viewTop, viewBottom,
                                                  offset, minOffset, maxOffset);
    return step.value_or(std::numeric_limits<double>::quiet_NaN());
}

void ReorderGridController::release() {
    if (!dragIndex_) return;
    if (!dragging_) {
        reset();
        return;
    }
    const int from = *dragIndex_;
    const int to = dropIndex_.value_or(from);
    reset();
    Q_EMIT reordered(from, to);
}

void ReorderGridController::cancel() {
    if (dragIndex_) reset();
}

void ReorderGridController::reset() {
    dragIndex_.reset();
    dropIndex_.reset();
    dragging_ = false;
    ++offsetsRevision_;
    Q_EMIT dragChanged();
    Q_EMIT offsetsChanged();
}

}  // namespace korvanta
