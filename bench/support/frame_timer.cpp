#include "frame_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace korvanta::bench {

FrameStats summarizeFrames(std::vector<double> frameMs) {
    FrameStats stats;
    stats.frames = static_cast<int>(frameMs.size());
    if (frameMs.empty()) return stats;
    std::sort(frameMs.begin(), frameMs.end());
    const auto rank = [&](double p) {
        const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(frameMs.size()))) - 1;
        return frameMs[std::min(index, frameMs.size() - 1)];
    };
    stats.medianMs = rank(0.5);
    stats.p95Ms = rank(0.95);
    stats.p99Ms = rank(0.99);
    stats.maxMs = frameMs.back();
    return stats;
}

void prepareFrameTiming() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
}

FrameTimer::FrameTimer(QQuickWindow& window) : window_(window) {
    sinceLastFrame_.start();
}

void FrameTimer::restart() {
    sinceLastFrame_.restart();
}

double FrameTimer::frame() {
    // Bindings and delegate creation queued by the step run first; like the
    // step itself, they are this frame's work.
    QCoreApplication::processEvents();
    // Frames run outside an event loop, which is what deletes the items a
    // view lets go; without this they pile up and every garbage collection
    // walks them, a cost the app never pays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A grab of a shown window polishes, syncs and renders one whole frame
    // synchronously (the offscreen platform draws with the software renderer).
    const QImage image = window_.grabWindow();
    Q_UNUSED(image);
    const double ms = static_cast<double>(sinceLastFrame_.nsecsElapsed()) / 1e6;
    sinceLastFrame_.restart();
    return ms;
}

std::vector<double> FrameTimer::run(int frames, const std::function<void(int)>& step) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (step) step(i);
        times.push_back(frame());
    }
    return times;
}

}  // namespace korvanta::bench
