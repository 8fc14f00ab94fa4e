#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace korvanta::protocol {

// Holds a value the user just asked for (active item, play mode, position,
// play/pause, speed) for a short time, so a report that left the server
// before the change does not undo it on screen. While held, a disagreeing
// report loses to the expected value; an agreeing report, or the end of the
// hold, forgets the expectation.
//
// Times are read from the owner's injected MONOTONIC clock and passed in as
// `nowMs` (Clock::nowMs()). The wall clock is deliberately not used: a clock
// set backwards would otherwise keep an expectation alive for hours. There
// are no timers; the owner calls resolve() whenever it merges a report.
//
// For a T that is itself optional (an active item id that may be absent),
// expecting the absent value is the same as expecting nothing.
template <class T>
class ExpectedField {
public:
    using Equals = std::function<bool(const T& expected, const T& actual)>;

    static constexpr std::int64_t kDefaultHoldMs = 1500;

    explicit ExpectedField(std::int64_t holdMs = kDefaultHoldMs, Equals equals = {})
        : holdMs_(holdMs), equals_(std::move(equals)) {}

    void expect(T value, std::int64_t nowMs) {
        if constexpr (isOptional<T>::value) {
            if (!value.has_value()) {
                clear();
                return;
            }
        }
        expected_ = std::move(value);
        setAtMs_ = nowMs;
    }

    // The value to show given the latest report. Exactly `holdMs` after
    // expect() the expectation still holds.
    T resolve(const T& actual, std::int64_t nowMs) {
        if (!expected_) return actual;
        const std::int64_t elapsed = nowMs - setAtMs_;
        if (elapsed <= holdMs_ && !agrees(*expected_, actual)) return *expected_;
        clear();
        return actual;
    }

    void clear() {
        expected_.reset();
        setAtMs_ = 0;
    }

    bool isExpecting() const { return expected_.has_value(); }
    const std::optional<T>& expected() const { return expected_; }

private:
    template <class U>
    struct isOptional : std::false_type {};
    template <class U>
    struct isOptional<std::optional<U>> : std::true_type {};

    bool agrees(const T& expected, const T& actual) const {
        return equals_ ? equals_(expected, actual) : expected == actual;
    }

    std::int64_t holdMs_;
    Equals equals_;
    std::optional<T> expected_;
    std::int64_t setAtMs_ = 0;
};

// Two positions (in milliseconds) agree when less than two seconds apart.
inline bool positionsAgree(const std::int64_t& expectedMs, const std::int64_t& actualMs) {
    return std::llabs(expectedMs - actualMs) < 2000;
}

// Two speed multipliers agree when less than 0.001 apart.
inline bool speedsAgree(const double& expected, const double& actual) {
    return std::fabs(expected - actual) < 0.001;
}

inline ExpectedField<std::int64_t> expectedPosition() {
    return ExpectedField<std::int64_t>(ExpectedField<std::int64_t>::kDefaultHoldMs, positionsAgree);
}

inline ExpectedField<double> expectedSpeed() {
    return ExpectedField<double>(ExpectedField<double>::kDefaultHoldMs, speedsAgree);
}

}  // namespace korvanta::protocol
