#pragma once

// Count-in beeps before the next dance: spread over the last seconds of a
// timed gap so the dance starts on the beat after the last beep.

#include <cstdint>

namespace korvanta::audio {

inline constexpr std::int64_t kBeepIntervalMs = 800;

// 800 ms when the beeps fit the gap at that pace; otherwise squeezed to fit,
// never faster than 50 ms.
std::int64_t countInBeepIntervalMs(std::int64_t beeps, std::int64_t gapMs);

// Beep k of n is due at total − (n − k + 1) × interval; this counts the
// leading beeps already due at `elapsedMs` (a countdown resumed part-way
// must not replay them).
std::int64_t countInBeepsAlreadyFired(std::int64_t beeps, std::int64_t totalMs, std::int64_t elapsedMs,
                                      std::int64_t intervalMs);

}  // namespace korvanta::audio
