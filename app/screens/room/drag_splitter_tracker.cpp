#include "screens/room/drag_splitter_tracker.h"

namespace korvanta {

void DragSplitterTracker::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    Q_EMIT stateChanged();
}

void DragSplitterTracker::begin(double sceneX) {
    lastX_ = sceneX;
    if (!dragging_) {
        dragging_ = true;
        Q_EMIT stateChanged();
    }
}

void DragSplitterTracker::move(double sceneX) {
    // An update after a cancel, or before any start, has nothing to measure from.
    if (!lastX_) return;
    const double dx = sceneX - *lastX_;
    lastX_ = sceneX;
    if (dx != 0) Q_EMIT dragged(dx);
}

void DragSplitterTracker::end() {
    lastX_.reset();
    if (dragging_) {
        dragging_ = false;
        Q_EMIT stateChanged();
    }
}

}  // namespace korvanta
