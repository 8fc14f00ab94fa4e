#include "library_zoom.h"

#include "folder_view.h"
#include "platform/clock.h"

#include <iterator>

namespace korvanta::library {

bool LibraryZoom::wheel(bool zoomModifier, double verticalDelta) {
    if (!zoomModifier) return false;
    const std::int64_t now = clock_.nowMs();
    if (lastWheelStepMs_ && now - *lastWheelStepMs_ < kWheelIntervalMs) return false;
    lastWheelStepMs_ = now;
    tileSize_.step(verticalDelta < 0 ? +1 : -1);
    return true;
}

void LibraryZoom::pinchStarted(int pointers) {
    if (pointers > 1) pinchStartSize_ = tileSize_.value();
}

void LibraryZoom::pinchUpdated(int pointers, double scale) {
    if (pointers > 1 && pinchStartSize_) tileSize_.setContinuous(*pinchStartSize_ * scale);
}

void LibraryZoom::pinchEnded() {
    if (!pinchStartSize_) return;
    pinchStartSize_.reset();
    tileSize_.persist();
}

LibraryRowDensity resolvedDensity(std::optional<LibraryRowDensity> stored, double width) {
    if (stored) return *stored;
    return width >= kGridBreakpoint ? LibraryRowDensity::comfortable : LibraryRowDensity::compact;
}

int rowHeight(LibraryRowDensity density) {
    constexpr int kCover = 40;
    return density == LibraryRowDensity::compact ? kCover + 2 * 4 : kCover + 2 * (1 + 8);
}

bool canZoomOut(double tileSize) {
    return tileSize > LibraryTileSizeNotifier::kStops[0];
}

bool canZoomIn(double tileSize) {
    return tileSize < *std::prev(std::end(LibraryTileSizeNotifier::kStops));
}

}  // namespace korvanta::library
