#pragma once

// The ranges the room's numbers live in: the widest that the app's own
// dialogs let anyone set, and for the rest what a real room can hold. A
// number outside them came from a device that is broken or hostile.

#include "protocol/speed_range.h"

#include <cstdint>

namespace korvanta::protocol {

// Count-in beeps before the next dance.
inline constexpr std::int64_t kMaxCountInBeeps = 8;
// Play time before a fade starts, and the fade's ramp.
inline constexpr std::int64_t kMaxFadeStartMs = 1'200'000;
inline constexpr std::int64_t kMaxFadeDurationMs = 30'000;
// A break's length, or a clap break's longest wait.
inline constexpr std::int64_t kMaxBreakMs = 300'000;
inline constexpr std::int64_t kMaxVolumePercent = 100;
inline constexpr double kMinBpm = 30.0;
inline constexpr double kMaxBpm = 300.0;
// A day: longer than any song, video or mix a dance floor plays.
inline constexpr std::int64_t kMaxTrackLengthMs = 24LL * 60 * 60 * 1000;
// The last millisecond of the year 9999.
inline constexpr std::int64_t kMaxEpochMs = 253'402'300'799'999;
// 32-bit ARGB.
inline constexpr std::int64_t kMaxColorSeed = 0xFFFF'FFFFLL;

}  // namespace korvanta::protocol
