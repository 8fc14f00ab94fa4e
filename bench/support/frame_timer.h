#pragma once

// Times whole frames of a Qt Quick window offscreen: each frame polishes the
// items, syncs the scene graph and renders it, on the calling thread. A
// frame counts from the end of the frame before it to its own end, so the
// step that led to it (a scroll that refills a list, a pointer move) and the
// events that step left behind are part of it, as they are in the app's
// frame. Screens' benchmarks share it: load the view, restart the timer,
// then step it and take a frame, and report the median and percentiles.

#include <QElapsedTimer>
#include <QQuickWindow>

#include <functional>
#include <vector>

namespace korvanta::bench {

struct FrameStats {
    int frames = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Median, 95th and 99th percentile (nearest rank) of frame times in ms.
FrameStats summarizeFrames(std::vector<double> frameMs);

// Call before the application object exists: the offscreen platform (if no
// other was chosen) and the single-threaded render loop, so a frame's
// polish, sync and render all happen inside frame().
void prepareFrameTiming();

// With KORVANTA_BENCH_FRAME_LOG=<ms> set, every frame longer than that is
// printed with where its time went (the step before it, its events, the
// deletes, the draw) and the processor time the thread spent in it, and the
// timer prints the processor time per frame when it goes: on a shared
// machine a long frame whose processor time is short was waiting for a core,
// not working.
class FrameTimer {
public:
    explicit FrameTimer(QQuickWindow& window);
    ~FrameTimer();

    // Runs pending events (bindings, layout), then draws one frame; returns
    // the time since the previous frame ended (or since restart()), in ms.
    double frame();

    // The next frame is timed from now: what came before (loading the view,
    // the benchmark looking for an item) is no frame's work.
    void restart();

    // `frames` frames, calling step(i) before frame i (a scroll step, a
    // pointer move); returns every frame's time.
    std::vector<double> run(int frames, const std::function<void(int)>& step);

private:
    QQuickWindow& window_;
    QElapsedTimer sinceLastFrame_;
    double logOverMs_ = 0;
    double cpuAtLastFrameMs_ = 0;
    int frameIndex_ = 0;
    std::vector<double> cpuMs_;
};

}  // namespace korvanta::bench
