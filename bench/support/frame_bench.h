#pragma once

// What the views' frame benchmarks share besides the timer: a scroll that
// sweeps a list back and forth in fixed steps, and the counters each one
// reports.

#include "support/frame_timer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace korvanta::bench {

// Back and forth over [0, maxY] in fixed steps (24 px a frame is about
// 1,400 px/s at 60 Hz, a brisk flick).
class ScrollSweep {
public:
    explicit ScrollSweep(double maxY, double step = 24) : maxY_(maxY), step_(step) {}

    double next() {
        y_ += direction_ * step_;
        if (y_ > maxY_ || y_ < 0) {
            direction_ = -direction_;
            y_ += 2 * direction_ * step_;
        }
        return y_;
    }

private:
    double maxY_;
    double step_;
    double y_ = 0;
    double direction_ = 1;
};

// Times one frame as the benchmark's iteration and keeps it for the counters.
inline void timeFrame(benchmark::State& state, FrameTimer& timer, std::vector<double>& frames) {
    const double ms = timer.frame();
    frames.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
}

inline void reportFrames(benchmark::State& state, std::vector<double> frames) {
    const FrameStats stats = summarizeFrames(std::move(frames));
    state.counters["median_ms"] = stats.medianMs;
    state.counters["p95_ms"] = stats.p95Ms;
    state.counters["p99_ms"] = stats.p99Ms;
    state.counters["max_ms"] = stats.maxMs;
    state.counters["frames"] = stats.frames;
}

}  // namespace korvanta::bench
