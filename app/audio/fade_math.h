#pragma once

// The fade of a track toward its end, the fade-out of a replaced track, and
// the speed a user may pick: pure arithmetic shared by the player and its
// drivers.

#include "protocol/speed_range.h"

#include <cstdint>
#include <optional>

namespace korvanta::audio {

struct FadeEnvelope {
    bool done = false;
    std::int64_t remainingMs = 0;  // until the ramp ends; 0 once it is over
    double level = 1.0;            // 0…1; drives the lead-in filler
    double volume = 1.0;           // 0…1; the item's own volume (same as level)

    bool operator==(const FadeEnvelope&) const = default;
};

// Absent when there is no fade: no (or no positive) duration, a fade length
// of 0, or a fade start at or past the end.
std::optional<FadeEnvelope> computeFadeEnvelope(std::optional<std::int64_t> durationMs,
                                                std::int64_t fadeDurationMs, std::int64_t fadeStartAtMs,
                                                std::int64_t positionMs);

// A replaced track falls from full volume to silence over 3 s.
inline constexpr std::int64_t kFadeOutMs = 3000;
double linearFadeOutVolume(std::int64_t elapsedMs);

// The player's speed range; a pick within 0.005 of 1.0 is exactly 1.0.
inline constexpr double kMinSpeed = protocol::kMinSpeedMultiplier;
inline constexpr double kMaxSpeed = protocol::kMaxSpeedMultiplier;
double snapSpeed(double speed);

}  // namespace korvanta::audio
