#include "frame_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace korvanta::bench {

namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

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
    logOverMs_ = qEnvironmentVariable("KORVANTA_BENCH_FRAME_LOG").toDouble();
    sinceLastFrame_.start();
    cpuAtLastFrameMs_ = threadCpuMs();
}

FrameTimer::~FrameTimer() {
    if (logOverMs_ <= 0 || cpuMs_.empty()) return;
    const FrameStats cpu = summarizeFrames(cpuMs_);
    std::fprintf(
        stderr,
        "[frame] processor time per frame: median %.2f ms, p95 %.2f, p99 %.2f, max %.2f (%d frames)\n",
        cpu.medianMs, cpu.p95Ms, cpu.p99Ms, cpu.maxMs, cpu.frames);
}

void FrameTimer::restart() {
    sinceLastFrame_.restart();
    cpuAtLastFrameMs_ = threadCpuMs();
    cpuMs_.clear();
}

double FrameTimer::frame() {
    const double stepMs = static_cast<double>(sinceLastFrame_.nsecsElapsed()) / 1e6;
    // Bindings and delegate creation queued by the step run first; like the
    // step itself, they are this frame's work.
    QCoreApplication::processEvents();
    const double eventsMs = static_cast<double>(sinceLastFrame_.nsecsElapsed()) / 1e6;
    // Frames run outside an event loop, which is what deletes the items a
    // view lets go; without this they pile up and every garbage collection
    // walks them, a cost the app never pays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double deletesMs = static_cast<double>(sinceLastFrame_.nsecsElapsed()) / 1e6;
    // A grab of a shown window polishes, syncs and renders one whole frame
    // synchronously (the offscreen platform draws with the software renderer).
    const QImage image = window_.grabWindow();
    Q_UNUSED(image);
    const double ms = static_cast<double>(sinceLastFrame_.nsecsElapsed()) / 1e6;
    sinceLastFrame_.restart();
    const double cpuNow = threadCpuMs();
    const double cpuMs = cpuNow - cpuAtLastFrameMs_;
    cpuAtLastFrameMs_ = cpuNow;
    if (logOverMs_ > 0) {
        cpuMs_.push_back(cpuMs);
        if (ms > logOverMs_) {
            std::fprintf(
                stderr,
                "[frame] #%d %.1f ms (processor %.1f ms): step %.1f, events %.1f, deletes %.1f, draw %.1f\n",
                frameIndex_, ms, cpuMs, stepMs, eventsMs - stepMs, deletesMs - eventsMs, ms - deletesMs);
        }
    }
    ++frameIndex_;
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
