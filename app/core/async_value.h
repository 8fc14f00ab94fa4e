#pragma once

#include "core/notifier.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <optional>

namespace korvanta {

// A value computed asynchronously: pending, failed (with the error) or
// finished. The last finished value stays readable while a newer
// computation runs, so a screen keeps showing it.
template <class T>
struct AsyncValue {
    enum class Status { pending, failed, finished };
    Status status = Status::pending;
    std::optional<T> value;  // the latest finished value
    std::exception_ptr error;

    bool pending() const { return status == Status::pending; }
    bool failed() const { return status == Status::failed; }
    bool finished() const { return status == Status::finished; }
};

// A notifier of an AsyncValue whose inputs may change while a computation
// is under way: each recompute starts a new generation, and a result of an
// older one is dropped when it lands.
template <class T>
class AsyncComputation : public Notifier {
public:
    using Notifier::Notifier;

    const AsyncValue<T>& state() const { return state_; }

protected:
    // Starts a new generation and finishes it at once.
    void finishNow(T value) {
        ++generation_;
        finish(std::move(value));
    }

    // Starts a new generation that `task` completes.
    void await(QCoro::Task<T> task) {
        const unsigned generation = ++generation_;
        state_.status = AsyncValue<T>::Status::pending;
        state_.error = nullptr;
        Q_EMIT changed();
        run(QPointer<AsyncComputation>(this), generation, std::move(task));
    }

    // Drops any computation under way without a new value.
    void supersede() { ++generation_; }

private:
    void finish(T value) {
        state_.status = AsyncValue<T>::Status::finished;
        state_.value = std::move(value);
        state_.error = nullptr;
        Q_EMIT changed();
    }

    static QCoro::Task<> run(QPointer<AsyncComputation> self, unsigned generation, QCoro::Task<T> task) {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self || generation != self->generation_) co_return;
        if (error) {
            self->state_.status = AsyncValue<T>::Status::failed;
            self->state_.error = error;
            Q_EMIT self->changed();
        } else {
            self->finish(std::move(*result));
        }
    }

    AsyncValue<T> state_;
    unsigned generation_ = 0;
};

}  // namespace korvanta
