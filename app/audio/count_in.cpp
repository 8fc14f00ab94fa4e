#include "audio/count_in.h"

#include <algorithm>

namespace korvanta::audio {

std::int64_t countInBeepIntervalMs(std::int64_t beeps, std::int64_t gapMs) {
    if (beeps <= 0 || gapMs >= (beeps + 1) * kBeepIntervalMs) return kBeepIntervalMs;
    return std::clamp<std::int64_t>(gapMs / (beeps + 1), 50, kBeepIntervalMs);
}

std::int64_t countInBeepsAlreadyFired(std::int64_t beeps, std::int64_t totalMs, std::int64_t elapsedMs,
                                      std::int64_t intervalMs) {
    if (beeps <= 0) return 0;
    // Beep k is due once (beeps - k + 1) intervals cover what is left of the
    // gap, so the count follows from the time left alone: no walk over beeps.
    const std::int64_t leftMs = totalMs - elapsedMs;
    if (leftMs <= 0) return beeps;
    if (intervalMs <= 0) return 0;
    const std::int64_t intervalsLeft = leftMs / intervalMs + (leftMs % intervalMs != 0 ? 1 : 0);
    if (intervalsLeft > beeps) return 0;
    return beeps + 1 - intervalsLeft;
}

}  // namespace korvanta::audio
