#pragma once

// The one way a test waits: it runs the real event loop until a condition
// holds, for what only the loop delivers (loopback sockets and HTTP, the
// audio engine's events, a frame of a view). It never waits for a timer:
// timers run on the injected clock, and FakeClock::advance fires them.

#include "run_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::testing {

// The condition is looked at again after every event the loop delivers, so
// the wait ends as soon as it holds; false when it still does not hold at
// the time-out (real time: only a bound, nothing under test runs on it).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    if (condition()) return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the loop every few milliseconds too, for a condition that no
    // event announces (a worker thread's count, a file another thread wrote).
    QTimer nudge;
    nudge.start(2);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Not delivered by a pass of the loop itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) return true;
    } while (!deadline.hasExpired());
    return false;
}

// Runs the event loop until the call has its reply.
template <class T>
std::shared_ptr<TaskOutcome<T>> finish(QCoro::Task<T> task) {
    auto outcome = start(std::move(task));
    EXPECT_TRUE(waitUntil([&] { return outcome->done; })) << "no reply";
    return outcome;
}
inline std::shared_ptr<TaskOutcome<Unit>> finish(QCoro::Task<> task) {
    auto outcome = start(std::move(task));
    EXPECT_TRUE(waitUntil([&] { return outcome->done; })) << "no reply";
    return outcome;
}

}  // namespace korvanta::testing
