#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <exception>
#include <optional>

namespace korvanta::testing {

namespace detail {
template <class T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& error, bool& done) {
    try {
        result = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}
inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr& error, bool& done) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}
inline void spinUntil(const bool& done) {
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
}  // namespace detail

// Runs a task to its end on the event loop and rethrows what it threw.
// Only for tasks that finish on real events (a store, a socket); a task
// waiting for virtual time must be driven by the fake clock instead.
template <class T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::capture(std::move(task), result, error, done);
    detail::spinUntil(done);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task) {
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::captureVoid(std::move(task), error, done);
    detail::spinUntil(done);
    if (error) std::rethrow_exception(error);
}

}  // namespace korvanta::testing
