#pragma once

// Waiting on real loopback I/O: socket and HTTP events need the real event
// loop, while timers stay virtual. This waits for I/O, never for a timer.

#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::testing {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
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
