#pragma once

// Tile zoom by Ctrl/Meta + wheel and by pinch, and the row density the
// toolbar and the rows resolve when the user never chose one. The sizes and
// the density live in their preference notifiers; this only decides when
// and how to change them.

#include "state/preferences.h"

#include <cstdint>
#include <optional>

namespace korvanta {
class Clock;
}

namespace korvanta::library {

class LibraryZoom {
public:
    static constexpr std::int64_t kWheelIntervalMs = 120;

    LibraryZoom(LibraryTileSizeNotifier& tileSize, Clock& clock) : tileSize_(tileSize), clock_(clock) {}

    // True when the event zoomed (the caller then keeps it from the scroll
    // view); otherwise the body scrolls. With Ctrl or Meta: one step up for a
    // wheel turned away from the user (negative delta), one down otherwise,
    // at most one step per 120 ms so a free-spinning wheel does not run
    // through every stop.
    bool wheel(bool zoomModifier, double verticalDelta);

    // Two or more pointers: the size follows the gesture without snapping or
    // storing; the end stores where it was left.
    void pinchStarted(int pointers);
    void pinchUpdated(int pointers, double scale);
    void pinchEnded();
    bool pinching() const { return pinchStartSize_.has_value(); }

private:
    LibraryTileSizeNotifier& tileSize_;
    Clock& clock_;
    std::optional<std::int64_t> lastWheelStepMs_;
    std::optional<double> pinchStartSize_;
};

// The stored density, or when none was chosen, comfortable from 720 px.
LibraryRowDensity resolvedDensity(std::optional<LibraryRowDensity> stored, double width);
// A folder's or a track's row in that density: its 40 px cover between the
// insets, 4 px inside each edge when compact, 1 + 8 px when comfortable.
int rowHeight(LibraryRowDensity density);

// Toolbar sizes: "Smaller tiles" above the first stop, "Bigger tiles" below
// the last.
bool canZoomOut(double tileSize);
bool canZoomIn(double tileSize);

}  // namespace korvanta::library
