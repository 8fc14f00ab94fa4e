#pragma once

// The labelled setting slider of the template dialogs: what its track shows,
// where it stops and what its "Less" and "More" buttons give.

#include <cstdint>

namespace korvanta::practice {

struct SliderRange {
    double from = 0.0;
    double to = 1.0;
    int divisions = 0;  // below 1: continuous
    double step = 1.0;  // what "Less" and "More" move by

    // The track snaps to these stops; 0 for a continuous slider.
    double stopSize() const { return divisions >= 1 ? (to - from) / divisions : 0.0; }
    // The track shows a clamped copy; the value text keeps the stored value.
    double clamped(double value) const { return value < from ? from : (value > to ? to : value); }
    bool canLess(double value) const { return value > from; }
    bool canMore(double value) const { return value < to; }
    double less(double value) const { return clamped(value - step); }
    double more(double value) const { return clamped(value + step); }
};

// Seconds as whole milliseconds, halves away from zero.
std::int64_t secondsToMs(double seconds);

}  // namespace korvanta::practice
