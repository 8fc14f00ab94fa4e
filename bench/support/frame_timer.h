#pragma once

// Times whole frames of a Qt Quick window offscreen: each frame polishes the
// items, syncs the scene graph and renders it, on the calling thread, so a
// benchmark measures what one frame of the view costs and nothing else.
// Screens' benchmarks share it: load the view, step it (scroll, move a
// drag), take a frame, and report the median and 99th percentile.

#include <QQuickWindow>

#include <functional>
#include <vector>

namespace korvanta::bench {

struct FrameStats {
    int frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Median and 99th percentile (nearest rank) of frame times in ms.
FrameStats summarizeFrames(std::vector<double> frameMs);

// Call before the application object exists: the offscreen platform (if no
// other was chosen) and the single-threaded render loop, so a frame's
// polish, sync and render all happen inside frame().
void prepareFrameTiming();

class FrameTimer {
public:
    explicit FrameTimer(QQuickWindow& window) : window_(window) {}

    // Runs pending events (bindings, layout), then draws one frame and
    // returns how long polish + sync + render took, in ms.
    double frame();

    // `frames` frames, calling step(i) before frame i (a scroll step, a
    // pointer move); returns every frame's time.
    std::vector<double> run(int frames, const std::function<void(int)>& step);

private:
    QQuickWindow& window_;
};

}  // namespace korvanta::bench
