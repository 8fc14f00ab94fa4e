#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace korvanta {

// A result that arrives once, from a signal or a timer, and that one
// coroutine awaits. Hold it in a shared_ptr shared by the coroutine and the
// callbacks that complete it, so neither outlives it. Later completions are
// ignored: the first of "opened", "failed" and "timed out" wins.
template <class T>
class Completion {
public:
    static std::shared_ptr<Completion> create() { return std::make_shared<Completion>(); }

    bool done() const { return value_.has_value(); }

    void complete(T value) {
        if (value_) return;
        value_ = std::move(value);
        if (waiter_) std::exchange(waiter_, {}).resume();
    }

    auto operator co_await() {
        struct Awaiter {
            Completion* self;
            bool await_ready() const noexcept { return self->value_.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { self->waiter_ = handle; }
            T await_resume() { return std::move(*self->value_); }
        };
        return Awaiter{this};
    }

private:
    std::optional<T> value_;
    std::coroutine_handle<> waiter_;
};

}  // namespace korvanta
