#pragma once

#include <cstdint>

namespace korvanta {

// The fade length the queue's fader restores when it is switched back on.
// One for the whole app, so every queue panel agrees; kept for the run only.
class LastFadeMemory {
public:
    static constexpr std::int64_t kInitialMs = 5000;

    std::int64_t value() const { return value_; }
    void remember(std::int64_t fadeDurationMs) { value_ = fadeDurationMs; }

private:
    std::int64_t value_ = kInitialMs;
};

}  // namespace korvanta
