#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace korvanta::testing {

// The outcome of a task started without waiting for it: tests drive the
// fakes (release a held reply, advance the clock) and then look here.
template <class T>
struct TaskOutcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;

    // The error's text, or "" when the task succeeded or is still running.
    std::string errorText() const {
        if (!error) return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
    }
    template <class E>
    bool failedWith() const {
        if (!error) return false;
        try {
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

struct Unit {};

namespace detail {
template <class T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out) {
    try {
        out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::shared_ptr<TaskOutcome<Unit>> out) {
    try {
        co_await std::move(task);
        out->value = Unit{};
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
}  // namespace detail

template <class T>
std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task) {
    auto out = std::make_shared<TaskOutcome<T>>();
    detail::drive(std::move(task), out);
    return out;
}

inline std::shared_ptr<TaskOutcome<Unit>> start(QCoro::Task<> task) {
    auto out = std::make_shared<TaskOutcome<Unit>>();
    detail::driveVoid(std::move(task), out);
    return out;
}

// Runs a task to its end on the event loop and rethrows what it threw.
// Only for tasks that finish on real events (a store, a socket); a task
// waiting for virtual time must be driven by the fake clock instead.
template <class T>
T awaitTask(QCoro::Task<T> task) {
    auto out = start(std::move(task));
    while (!out->done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (out->error) std::rethrow_exception(out->error);
    return std::move(*out->value);
}

inline void awaitTask(QCoro::Task<> task) {
    auto out = start(std::move(task));
    while (!out->done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (out->error) std::rethrow_exception(out->error);
}

}  // namespace korvanta::testing
