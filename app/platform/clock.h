#pragma once

#include <QCoroTask>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace korvanta {

// Shared between a clock and the handle of one timer, so either side can
// outlive the other: a handle whose clock is gone cancels nothing, a clock
// never fires a timer whose handle has cancelled it.
struct TimerSlot {
    bool cancelled = false;
    bool finished = false;
};

// Owns one scheduled timer. Dropping the handle cancels the timer, so a
// component that forgets to stop a timer in its teardown cannot be called
// back after it is gone.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::shared_ptr<TimerSlot> slot, std::function<void()> release)
        : slot_(std::move(slot)), release_(std::move(release)) {}
    TimerHandle(TimerHandle&& other) noexcept { swap(other); }
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            swap(other);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel();
    // True while the timer may still fire: not cancelled, and a one-shot
    // timer that has not fired yet.
    bool active() const { return slot_ && !slot_->cancelled && !slot_->finished; }

private:
    void swap(TimerHandle& other) noexcept {
        std::swap(slot_, other.slot_);
        std::swap(release_, other.release_);
    }

    std::shared_ptr<TimerSlot> slot_;
    std::function<void()> release_;
};

// The only source of time in the app. Production uses QtClock; tests use
// FakeClock and advance virtual time, so nothing ever sleeps in a test.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds; only differences mean anything.
    virtual std::int64_t nowMs() const = 0;
    // Wall-clock milliseconds since the Unix epoch.
    virtual std::int64_t epochMs() const = 0;

    [[nodiscard]] virtual TimerHandle singleShot(std::int64_t delayMs, std::function<void()> callback) = 0;
    [[nodiscard]] virtual TimerHandle periodic(std::int64_t intervalMs, std::function<void()> callback) = 0;

    // Resumes the awaiting coroutine after delayMs. Destroying the coroutine
    // while it waits cancels the timer.
    QCoro::Task<> sleep(std::int64_t delayMs);
};

class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;

    std::int64_t nowMs() const override;
    std::int64_t epochMs() const override;
    TimerHandle singleShot(std::int64_t delayMs, std::function<void()> callback) override;
    TimerHandle periodic(std::int64_t intervalMs, std::function<void()> callback) override;

private:
    TimerHandle start(std::int64_t intervalMs, bool repeat, std::function<void()> callback);

    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace korvanta
