#include "audio/fade_math.h"

#include <algorithm>
#include <cmath>

namespace korvanta::audio {

std::optional<FadeEnvelope> computeFadeEnvelope(std::optional<std::int64_t> durationMs,
                                                std::int64_t fadeDurationMs, std::int64_t fadeStartAtMs,
                                                std::int64_t positionMs) {
    if (!durationMs || *durationMs <= 0 || fadeDurationMs <= 0 || fadeStartAtMs >= *durationMs)
        return std::nullopt;
    const std::int64_t end = fadeStartAtMs + fadeDurationMs;
    double level = 0.0;
    if (positionMs < fadeStartAtMs) {
        level = 1.0;
    } else if (positionMs < end) {
        level = 1.0 - static_cast<double>(positionMs - fadeStartAtMs) / static_cast<double>(fadeDurationMs);
    }
    level = std::clamp(level, 0.0, 1.0);
    const bool done = positionMs >= end;
    return FadeEnvelope{done, done ? 0 : end - positionMs, level, level};
}

double linearFadeOutVolume(std::int64_t elapsedMs) {
    return std::clamp(1.0 - static_cast<double>(elapsedMs) / static_cast<double>(kFadeOutMs), 0.0, 1.0);
}

double snapSpeed(double speed) {
    if (!std::isfinite(speed)) return 1.0;
    const double s = std::clamp(speed, kMinSpeed, kMaxSpeed);
    return std::fabs(s - 1.0) < 0.005 ? 1.0 : s;
}

}  // namespace korvanta::audio
