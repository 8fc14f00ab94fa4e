#pragma once

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace korvanta {

// An asynchronous value computed on first use and kept until invalidated.
// A load that finishes after an invalidate does not fill the cache: its
// caller still gets the result, the next caller loads again.
template <class T>
class AsyncProvider {
public:
    // The loader must not be a capturing coroutine lambda (its captures
    // dangle after the first suspension); have it call a coroutine function
    // that takes its inputs by value or by a reference that outlives it.
    using Loader = std::function<QCoro::Task<T>()>;

    explicit AsyncProvider(Loader loader) : loader_(std::move(loader)) {}

    // Throws what the loader throws; a failure is not cached.
    QCoro::Task<T> get() { return load(this); }

    void invalidate() {
        cached_.reset();
        ++generation_;
    }

    const std::optional<T>& cached() const { return cached_; }

private:
    static QCoro::Task<T> load(AsyncProvider* self) {
        // A copy: returning the member itself would move the cached value
        // out, and the next reader would get an emptied one.
        if (self->cached_) co_return T(*self->cached_);
        const auto generation = self->generation_;
        T value = co_await self->loader_();
        if (generation == self->generation_) self->cached_ = value;
        co_return value;
    }

    Loader loader_;
    std::optional<T> cached_;
    unsigned generation_ = 0;
};

}  // namespace korvanta
