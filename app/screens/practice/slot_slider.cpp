#include "slot_slider.h"

#include <cmath>

namespace korvanta::practice {

std::int64_t secondsToMs(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

}  // namespace korvanta::practice
