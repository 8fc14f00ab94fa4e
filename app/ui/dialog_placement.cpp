#include "ui/dialog_placement.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

void DialogPlacement::setWindowHeight(qreal height) {
    if (window_ == height) return;
    window_ = height;
    if (openedTop_ >= 0) top_ = std::clamp(openedTop_, kEdge, lowestTop());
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
    top_ = openedTop_;
    Q_EMIT placed();
}

void DialogPlacement::hidden() {
    shown_ = false;
    openedTop_ = -1;
    top_ = -1;
    Q_EMIT placed();
}

qreal DialogPlacement::fullHeight() const {
    const qreal room = std::max<qreal>(0, window_ - 2 * kEdge);
    const qreal wanted = shown_ ? std::max(natural_, tallest_) : natural_;
    return std::min(room, wanted);
}

qreal DialogPlacement::lowestTop() const { return std::max(kEdge, window_ - fullHeight() - kEdge); }

DialogGeometry DialogPlacement::geometry() const {
    DialogGeometry g;
    g.height = fullHeight();
    if (top_ < 0) {
        g.top = std::max(kEdge, std::round((window_ - g.height) / 3));
    } else {
        // Open, it grows down to the window's bottom edge and no further:
        // past it the body scrolls, so what the user just pressed in it
        // stays where it was.
        g.top = top_;
        g.height = std::min(g.height, std::max<qreal>(0, window_ - kEdge - top_));
    }
    return g;
}

}  // namespace korvanta
