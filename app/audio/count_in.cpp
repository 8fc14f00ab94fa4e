#include "audio/count_in.h"

#include <algorithm>

namespace korvanta::audio {

std::int64_t countInBeepIntervalMs(std::int64_t beeps, std::int64_t gapMs) {
    if (beeps <= 0 || gapMs >= (beeps + 1) * kBeepIntervalMs) return kBeepIntervalMs;
    return std::clamp<std::int64_t>(gapMs / (beeps + 1), 50, kBeepIntervalMs);
}

std::int64_t countInBeepsAlreadyFired(std::int64_t beeps, std::int64_t totalMs, std::int64_t elapsedMs,
                                      std::int64_t intervalMs) {
    std::int64_t fired = 0;
    for (std::int64_t k = 1; k <= beeps; ++k) {
        if (elapsedMs < totalMs - (beeps - k + 1) * intervalMs) break;
        fired = k;
    }
    return fired;
}

}  // namespace korvanta::audio
