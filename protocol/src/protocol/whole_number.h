#pragma once

// The one checked way from a real to a whole number. A cast of a real past
// an integer's range is undefined behaviour, and std::llround of one gives
// an unspecified value: a tempo of 1e300 would read as a negative count of
// beats. Reals that came from outside, or were computed from such, take
// this way.

#include <cmath>
#include <cstdint>

namespace korvanta::protocol {

// Far beyond any count, length or tempo, and every whole number up to it is
// exact in a double.
inline constexpr double kMaxWholeNumber = 9'007'199'254'740'992.0;  // 2^53

// The nearest whole number, held within ±kMaxWholeNumber; a NaN is 0.
inline std::int64_t nearestWhole(double value) {
    if (std::isnan(value)) return 0;
    if (value >= kMaxWholeNumber) return static_cast<std::int64_t>(kMaxWholeNumber);
    if (value <= -kMaxWholeNumber) return -static_cast<std::int64_t>(kMaxWholeNumber);
    return static_cast<std::int64_t>(std::llround(value));
}

}  // namespace korvanta::protocol
