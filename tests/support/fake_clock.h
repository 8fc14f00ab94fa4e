#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <map>
#include <utility>

namespace korvanta::testing {

// Virtual time for tests. advance() fires every due timer in time order
// (ties in the order they were started), including timers that callbacks
// start on the way, and leaves nowMs() at the target.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t epochAtZeroMs = 1'700'000'000'000) : epochBase_(epochAtZeroMs) {}

    std::int64_t nowMs() const override { return now_; }
    std::int64_t epochMs() const override { return epochBase_ + now_; }
    TimerHandle singleShot(std::int64_t delayMs, std::function<void()> callback) override;
    TimerHandle periodic(std::int64_t intervalMs, std::function<void()> callback) override;

    void advance(std::int64_t ms);
    // Moves the wall clock alone, as a user changing the system time would.
    void shiftWallClock(std::int64_t ms) { epochBase_ += ms; }
    // Timers still waiting to fire.
    std::size_t pendingTimers() const;

private:
    struct Entry {
        std::shared_ptr<TimerSlot> slot;
        std::int64_t intervalMs;  // 0 for one-shot timers
        std::shared_ptr<std::function<void()>> callback;
    };
    TimerHandle schedule(std::int64_t delayMs, std::int64_t intervalMs, std::function<void()> callback);

    std::int64_t now_ = 0;
    std::int64_t epochBase_;
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Entry> timers_;
};

}  // namespace korvanta::testing
