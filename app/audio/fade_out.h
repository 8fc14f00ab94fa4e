#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <functional>

namespace korvanta {

// The 3 s linear fade of a replaced track down to silence, in steps on the
// injected clock. What gets quieter (a retired deck, a browser player) and
// what happens at the end (drop the deck, pause the page) belong to the
// owner; this only keeps the time and the ramp.
class FadeOut {
public:
    FadeOut(Clock& clock, std::int64_t stepMs) : clock_(clock), stepMs_(stepMs) {}
    FadeOut(const FadeOut&) = delete;
    FadeOut& operator=(const FadeOut&) = delete;

    // Cuts short a running fade (without its done) and starts over from
    // fromVolume. The first step comes one step after the start; done runs
    // once, after the step that reached silence.
    void start(double fromVolume, std::function<void(double)> setVolume, std::function<void()> done = {});
    // Stops where it is, without done. True when a fade was running.
    bool cancel();
    bool running() const { return timer_.active(); }

private:
    void step();

    Clock& clock_;
    const std::int64_t stepMs_;
    TimerHandle timer_;
    double fromVolume_ = 1.0;
    std::int64_t startedAtMs_ = 0;
    std::function<void(double)> setVolume_;
    std::function<void()> done_;
    // Tells a step whether its own callbacks cancelled or restarted the fade.
    std::uint64_t run_ = 0;
};

}  // namespace korvanta
