#pragma once

// The time and count texts of the queue panel. Three m:ss formatters exist on
// purpose: list lengths round to the nearest second, slider labels take real
// seconds, and the fader's start point truncates so it never reads later than
// the fade actually begins.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::queue {

// Milliseconds rounded to whole seconds (halves away from zero): 1500 -> 0:02.
std::string formatDuration(std::int64_t ms);
// Real seconds rounded to whole seconds.
std::string formatDurationSec(double seconds);
// Milliseconds truncated to whole seconds: 89999 -> 1:29.
std::string formatMSS(std::int64_t ms);
// A short length for button labels: 2m, 45s, 1.7m.
std::string formatShortMs(std::int64_t ms);

// "1 dance", "0 dances": the singular for exactly one.
std::string countText(std::int64_t n, std::string_view singular, std::string_view plural);
std::string joinParts(const std::vector<std::string>& parts, std::string_view separator = " · ");

}  // namespace korvanta::queue
