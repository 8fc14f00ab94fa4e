#include "ui/dialog_placement.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

void DialogPlacement::setWindowHeight(qreal height) {
    if (window_ == height) return;
    window_ = height;
    Q_EMIT placed();
}

void DialogPlacement::setNaturalHeight(qreal height) {
    if (natural_ == height) return;
    natural_ = height;
    // A choice made while it still fades in counts.
    if (shown_) tallest_ = std::max(tallest_, natural_);
    Q_EMIT placed();
}

void DialogPlacement::showing() {
    shown_ = true;
    tallest_ = natural_;
    openedTop_ = -1;
    Q_EMIT placed();
}

void DialogPlacement::opened() {
    if (!shown_) showing();
    openedTop_ = geometry().top;
    Q_EMIT placed();
}

void DialogPlacement::hidden() {
    shown_ = false;
    openedTop_ = -1;
    Q_EMIT placed();
}

DialogGeometry DialogPlacement::geometry() const {
    const qreal room = std::max<qreal>(0, window_ - 2 * kEdge);
    const qreal wanted = shown_ ? std::max(natural_, tallest_) : natural_;
    DialogGeometry g;
    g.height = std::min(room, wanted);
    const qreal lowest = std::max(kEdge, window_ - g.height - kEdge);
    if (openedTop_ < 0) {
        g.top = std::max(kEdge, std::round((window_ - g.height) / 3));
    } else {
        g.top = std::clamp(openedTop_, kEdge, lowest);
    }
    return g;
}

}  // namespace korvanta
