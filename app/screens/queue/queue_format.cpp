#include "queue_format.h"

#include <cmath>
#include <cstdio>

namespace korvanta::queue {

namespace {

std::string minutesSeconds(std::int64_t wholeSeconds) {
    const bool negative = wholeSeconds < 0;
    const std::int64_t s = negative ? -wholeSeconds : wholeSeconds;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return buffer;
}

std::int64_t roundedSeconds(std::int64_t ms) {
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

}  // namespace

std::string formatDuration(std::int64_t ms) {
    return minutesSeconds(roundedSeconds(ms));
}

std::string formatDurationSec(double seconds) {
    // A slider never hands over NaN on purpose; read it as nothing played.
    if (!std::isfinite(seconds)) return minutesSeconds(0);
    return minutesSeconds(static_cast<std::int64_t>(std::llround(seconds)));
}

std::string formatMSS(std::int64_t ms) {
    return minutesSeconds(ms < 0 ? 0 : ms / 1000);
}

std::string formatShortMs(std::int64_t ms) {
    if (ms >= 60000 && ms % 60000 == 0) return std::to_string(ms / 60000) + "m";
    if (ms < 60000) return std::to_string(roundedSeconds(ms)) + "s";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1fm", static_cast<double>(ms) / 60000.0);
    return buffer;
}

std::string countText(std::int64_t n, std::string_view singular, std::string_view plural) {
    return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string joinParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace korvanta::queue
