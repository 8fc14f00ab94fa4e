#pragma once

// Tile zoom by Ctrl/Meta + wheel and by pinch, and the row density the
// toolbar and the rows resolve when the user never chose one. The stored
// size and density are the app's preferences, changed through the library's
// verbs; this only decides when and to what.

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

    explicit LibraryZoom(Clock& clock) : clock_(clock) {}

    // The step a wheel event zooms by (the caller then keeps it from the
    // scroll view); nothing: the body scrolls. With Ctrl or Meta: one step
    // up (+1) for a wheel turned away from the user (negative delta), one
    // down (-1) otherwise, at most one step per 120 ms so a free-spinning
    // wheel does not run through every stop.
    std::optional<int> wheel(bool zoomModifier, double verticalDelta);

    // Two or more pointers: the size follows the gesture from `size`
    // without snapping or storing; the end answers where it was left, to
    // be stored once.
    void pinchStarted(int pointers, double size);
    // The size to show while the pinch goes on; nothing: no pinch.
    std::optional<double> pinchUpdated(int pointers, double scale);
    std::optional<double> pinchEnded();
    bool pinching() const { return pinchStartSize_.has_value(); }

private:
    Clock& clock_;
    std::optional<std::int64_t> lastWheelStepMs_;
    std::optional<double> pinchStartSize_;
    std::optional<double> pinchSize_;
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
