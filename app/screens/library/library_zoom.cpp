#include "library_zoom.h"

#include "folder_view.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace korvanta::library {

std::optional<int> LibraryZoom::wheel(bool zoomModifier, double verticalDelta) {
    if (!zoomModifier) return std::nullopt;
    const std::int64_t now = clock_.nowMs();
    if (lastWheelStepMs_ && now - *lastWheelStepMs_ < kWheelIntervalMs) return std::nullopt;
    lastWheelStepMs_ = now;
    return verticalDelta < 0 ? +1 : -1;
}

void LibraryZoom::pinchStarted(int pointers, double size) {
    if (pointers <= 1) return;
    pinchStartSize_ = size;
    pinchSize_ = size;
}

std::optional<double> LibraryZoom::pinchUpdated(int pointers, double scale) {
    if (pointers <= 1 || !pinchStartSize_) return std::nullopt;
    const double size = *pinchStartSize_ * scale;
    pinchSize_ = std::isnan(size) ? size
                                  : std::clamp(size, LibraryTileSizeNotifier::kMin, LibraryTileSizeNotifier::kMax);
    return pinchSize_;
}

std::optional<double> LibraryZoom::pinchEnded() {
    if (!pinchStartSize_) return std::nullopt;
    pinchStartSize_.reset();
    return std::exchange(pinchSize_, std::nullopt);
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
