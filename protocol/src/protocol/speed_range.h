#pragma once

namespace korvanta::protocol {

// The range of playback speeds a queue item can carry (1.0 is normal).
inline constexpr double kMinSpeedMultiplier = 0.7;
inline constexpr double kMaxSpeedMultiplier = 1.3;

}  // namespace korvanta::protocol
