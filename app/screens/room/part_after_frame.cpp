#include "part_after_frame.h"

namespace korvanta {

namespace {
constexpr int kAfterFrameMs = 1;
// Longer than this past its time, the part had work run ahead of it.
constexpr qint64 kQuietMs = 4;
constexpr int kMostWaits = 2;
}  // namespace

PartAfterFrame::PartAfterFrame(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kAfterFrameMs);
    connect(&timer_, &QTimer::timeout, this, &PartAfterFrame::fire);
}

void PartAfterFrame::ask() {
    asked_.start();
    timer_.start();
}

void PartAfterFrame::fire() {
    if (asked_.elapsed() - kAfterFrameMs > kQuietMs && waits_ < kMostWaits) {
        ++waits_;
        Q_EMIT waitsForFrame();
        return;
    }
    waits_ = 0;
    Q_EMIT due();
}

}  // namespace korvanta
