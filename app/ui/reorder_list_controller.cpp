#include "reorder_list_controller.h"

#include "core/logging.h"

namespace korvanta {

namespace {

bool callHook(const std::function<bool()>& hook) {
    return hook && hook();
}

std::function<bool()> wrapJs(const QJSValue& value) {
    if (!value.isCallable()) return {};
    return [value] { return value.call().toBool(); };
}

}  // namespace

ReorderListController::ReorderListController(QObject* parent) : QObject(parent) {}

ReorderListController::~ReorderListController() = default;

void ReorderListController::setItemCount(int count) {
    if (count == itemCount_) return;
    itemCount_ = count;
    // The rows the drag measured may be gone or renumbered.
    if (dragIndex_) reset();
    Q_EMIT itemCountChanged();
}

void ReorderListController::setReorderGapDeferredJs(const QJSValue& hook) {
    gapDeferredJs_ = hook;
    gapDeferred_ = wrapJs(hook);
}

void ReorderListController::setDropConsumedAsMoveJs(const QJSValue& hook) {
    consumedJs_ = hook;
    consumed_ = wrapJs(hook);
}

bool ReorderListController::gapDeferred() const {
    return callHook(gapDeferred_);
}

bool ReorderListController::dropConsumed() const {
    return callHook(consumed_);
}

void ReorderListController::registerRow(int index, QQuickItem* slot) {
    if (!slot) return;
    rows_[index] = slot;
}

void ReorderListController::unregisterRow(int index, QQuickItem* slot) {
    const auto it = rows_.find(index);
    // A recycled delegate may already have registered under this index.
    if (it != rows_.end() && it->second == slot) rows_.erase(it);
}

bool ReorderListController::press(int index, double sceneX, double sceneY) {
    if (dragIndex_) reset();
    const auto it = rows_.find(index);
    if (it == rows_.end() || !it->second) {
        qCWarning(lcApp) << "Attempting to start a drag on a non-visible item";
        return false;
    }
    dragIndex_ = index;
    pointer_ = QPointF(sceneX, sceneY);
    liftPointerY_ = sceneY;
    Q_EMIT dragChanged();
    return true;
}

void ReorderListController::move(double sceneX, double sceneY) {
    if (!dragIndex_ || settling_) return;
    if (!dragging_) {
        startDrag(sceneX, sceneY);
        return;
    }
    // Only the movement along the axis counts.
    Q_UNUSED(sceneX);
    pointer_.setY(sceneY);
    proxy_.setY(pointer_.y() - dragOffset_);
    Q_EMIT proxyMoved();
    updateItems();
}

void ReorderListController::startDrag(double sceneX, double sceneY) {
    const auto it = rows_.find(*dragIndex_);
    if (it == rows_.end() || !it->second) {
        reset();
        return;
    }
    QQuickItem* row = it->second;
    const QPointF rowTop = row->mapToScene(QPointF(0, 0));
    dragOffset_ = pointer_.y() - rowTop.y();
    itemExtent_ = row->height();
    pointer_ = QPointF(sceneX, sceneY);
    proxy_ = QPointF(rowTop.x(), pointer_.y() - dragOffset_);
    dragging_ = true;
    insertIndex_ = *dragIndex_;
    offsets_.clear();
    ++offsetsRevision_;
    Q_EMIT reorderStarted(*dragIndex_);
    Q_EMIT dragChanged();
    Q_EMIT proxyMoved();
    Q_EMIT offsetsChanged();
    updateItems();
}

std::vector<reorder::RowSpan> ReorderListController::rowSpans() const {
    std::vector<reorder::RowSpan> spans;
    for (const auto& [index, row] : rows_) {
        if (!row) continue;
        const double start = rowStart(index);
        spans.push_back({index, start, start + row->height()});
    }
    return spans;
}

double ReorderListController::rowStart(int index) const {
    const auto it = rows_.find(index);
    if (it == rows_.end() || !it->second) return 0;
    return it->second->mapToScene(QPointF(0, 0)).y() + offsetFor(index);
}

double ReorderListController::rowExtent(int index) const {
    const auto it = rows_.find(index);
    return it == rows_.end() || !it->second ? 0 : it->second->height();
}

void ReorderListController::updateItems() {
    if (!dragging_ || gapDeferred()) return;
    const double proxyStart = pointer_.y() - dragOffset_;
    const int next =
        reorder::listInsertIndex(rowSpans(), *dragIndex_, insertIndex_, proxyStart, proxyStart + itemExtent_);
    if (next == insertIndex_) return;
    insertIndex_ = next;
    for (int index = 0; index < itemCount_; ++index) {
        const double offset = reorder::listGapOffset(index, *dragIndex_, next, itemExtent_);
        if (offset == 0) {
            offsets_.erase(index);
        } else {
            offsets_[index] = offset;
        }
    }
    ++offsetsRevision_;
    Q_EMIT dragChanged();
    Q_EMIT offsetsChanged();
}

void ReorderListController::scrolled() {
    updateItems();
}

double ReorderListController::autoScrollSpeed(double viewTop, double viewBottom) const {
    if (!dragging_ || settling_) return 0;
    return reorder::listAutoScrollSpeed(pointer_.y(), liftPointerY_, viewTop, viewBottom);
}

double ReorderListController::offsetFor(int index) const {
    if (dragIndex_ && index == *dragIndex_) return 0;
    const auto it = offsets_.find(index);
    return it == offsets_.end() ? 0 : it->second;
}

void ReorderListController::release() {
    if (!dragIndex_) return;
    if (!dragging_) {
        // Pressed and let go without moving: no drag began.
        reset();
        return;
    }
    const int registered = static_cast<int>(rows_.size());
    const double settleAt = reorder::listSettlePosition(
        *dragIndex_, insertIndex_, itemExtent_, registered, false, [this](int i) { return rowStart(i); },
        [this](int i) { return rowExtent(i); });
    Q_EMIT reorderEnded(insertIndex_);
    if (!dragIndex_) return;  // a listener cancelled
    if (dropConsumed()) {
        completeDrop();
        return;
    }
    settling_ = true;
    Q_EMIT dragChanged();
    Q_EMIT settleRequested(settleAt);
}

void ReorderListController::completeDrop() {
    if (!dragIndex_ || !dragging_) return;
    const int from = *dragIndex_;
    const int to = insertIndex_;
    reset();
    handleReorder(from, to);
}

void ReorderListController::cancel() {
    if (dragIndex_) reset();
}

void ReorderListController::handleReorder(int from, int to) {
    if (const auto move = reorder::listMove(from, to)) Q_EMIT reordered(move->first, move->second);
}

void ReorderListController::reset() {
    dragIndex_.reset();
    dragging_ = false;
    settling_ = false;
    insertIndex_ = -1;
    itemExtent_ = 0;
    offsets_.clear();
    ++offsetsRevision_;
    Q_EMIT dragChanged();
    Q_EMIT offsetsChanged();
}

QStringList ReorderListController::movesFor(int index) const {
    QStringList names;
    for (reorder::RowMove move : reorder::rowMovesFor(index, itemCount_)) {
        switch (move) {
            case reorder::RowMove::toStart:
                names << QStringLiteral("toStart");
                break;
            case reorder::RowMove::up:
                names << QStringLiteral("up");
                break;
            case reorder::RowMove::down:
                names << QStringLiteral("down");
                break;
            case reorder::RowMove::toEnd:
                names << QStringLiteral("toEnd");
                break;
        }
    }
    return names;
}

void ReorderListController::moveRow(int index, const QString& move) {
    if (!movesFor(index).contains(move)) return;
    reorder::RowMove which = reorder::RowMove::toStart;
    if (move == QStringLiteral("up")) which = reorder::RowMove::up;
    if (move == QStringLiteral("down")) which = reorder::RowMove::down;
    if (move == QStringLiteral("toEnd")) which = reorder::RowMove::toEnd;
    handleReorder(index, reorder::rowMoveTarget(which, index, itemCount_));
}

}  // namespace korvanta
