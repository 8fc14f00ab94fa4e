#include "platform/clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace korvanta {

void TimerHandle::cancel() {
    if (slot_) {
        slot_->cancelled = true;
        slot_.reset();
    }
    if (release_) {
        auto release = std::move(release_);
        release_ = nullptr;
        release();
    }
}

namespace {

// The timer lives in the coroutine's frame, not in the awaiter: GCC 12 may
// destroy an awaiter temporary before the coroutine resumes, and dropping the
// handle would cancel the wake-up.
struct SleepAwaiter {
    Clock* clock;
    std::int64_t delayMs;
    TimerHandle* timer;

    bool await_ready() const noexcept { return delayMs <= 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        *timer = clock->singleShot(delayMs, [handle] { handle.resume(); });
    }
    void await_resume() noexcept {}
};

}  // namespace

QCoro::Task<> Clock::sleep(std::int64_t delayMs) {
    TimerHandle timer;
    co_await SleepAwaiter{this, delayMs, &timer};
}

struct QtClock::Impl {
    QElapsedTimer elapsed;
    QObject owner;
};

QtClock::QtClock() : d_(std::make_unique<Impl>()) {
    d_->elapsed.start();
}

QtClock::~QtClock() = default;

std::int64_t QtClock::nowMs() const {
    return d_->elapsed.elapsed();
}

std::int64_t QtClock::epochMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

TimerHandle QtClock::singleShot(std::int64_t delayMs, std::function<void()> callback) {
    return start(delayMs, false, std::move(callback));
}

TimerHandle QtClock::periodic(std::int64_t intervalMs, std::function<void()> callback) {
    return start(intervalMs, true, std::move(callback));
}

TimerHandle QtClock::start(std::int64_t intervalMs, bool repeat, std::function<void()> callback) {
    auto slot = std::make_shared<TimerSlot>();
    auto* timer = new QTimer(&d_->owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(std::chrono::milliseconds(std::max<std::int64_t>(0, intervalMs)));
    QPointer<QTimer> guard(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [slot, repeat, timer, cb = std::move(callback)] {
        if (slot->cancelled) return;
        if (!repeat) {
            slot->finished = true;
            timer->deleteLater();
        }
        cb();
    });
    timer->start();
    return TimerHandle(slot, [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    });
}

}  // namespace korvanta
