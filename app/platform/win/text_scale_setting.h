#pragma once

#include <optional>

namespace korvanta::win {

// The "Make text bigger" setting of the signed-in user, in percent; none when
// it was never set (Windows then uses 100).
std::optional<unsigned long> readTextScalePercent();

// The setting as a factor: 1.0 when it is missing or 0.
double textScaleFromPercent(std::optional<unsigned long> percent);

}  // namespace korvanta::win
