#include "fake_clock.h"

#include <algorithm>

namespace korvanta::testing {

TimerHandle FakeClock::singleShot(std::int64_t delayMs, std::function<void()> callback) {
    return schedule(delayMs, 0, std::move(callback));
}

TimerHandle FakeClock::periodic(std::int64_t intervalMs, std::function<void()> callback) {
    return schedule(intervalMs, std::max<std::int64_t>(1, intervalMs), std::move(callback));
}

TimerHandle FakeClock::schedule(std::int64_t delayMs, std::int64_t intervalMs,
                                std::function<void()> callback) {
    auto slot = std::make_shared<TimerSlot>();
    timers_.emplace(std::make_pair(now_ + std::max<std::int64_t>(0, delayMs), sequence_++),
                    Entry{slot, intervalMs, std::make_shared<std::function<void()>>(std::move(callback))});
    return TimerHandle(slot, nullptr);
}

void FakeClock::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        auto it = timers_.begin();
        while (it != timers_.end() && it->second.slot->cancelled) it = timers_.erase(it);
        if (it == timers_.end() || it->first.first > target) break;
        Entry entry = std::move(it->second);
        now_ = it->first.first;
        timers_.erase(it);
        if (entry.intervalMs > 0) {
            timers_.emplace(std::make_pair(now_ + entry.intervalMs, sequence_++), entry);
        } else {
            entry.slot->finished = true;
        }
        (*entry.callback)();
    }
    now_ = target;
}

std::size_t FakeClock::pendingTimers() const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(),
                                                  [](const auto& e) { return !e.second.slot->cancelled; }));
}

}  // namespace korvanta::testing
