#include "beat_pulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvanta {

namespace {

constexpr double kAttack = 0.12;

double easeOutCubic(double t) {
    const double u = 1 - t;
    return 1 - u * u * u;
}

double easeInOutSine(double t) {
    return -(std::cos(std::numbers::pi * t) - 1) / 2;
}

// One clock for every pulse a view makes; made on first use, after the
// application object.
Clock& viewClock() {
    static QtClock clock;
    return clock;
}

}  // namespace

double beatPulseForPhase(double phase) {
    const double x = std::clamp(phase, 0.0, 1.0);
    if (x < kAttack) return easeOutCubic(x / kAttack);
    return 1 - easeInOutSine((x - kAttack) / (1 - kAttack));
}

double advanceBeatPhase(double phase, double seconds, double bpm) {
    const double tempo = std::clamp(bpm, kBeatPulseMinBpm, kBeatPulseMaxBpm);
    const double next = std::fmod(phase + seconds * tempo / 60.0, 1.0);
    return next < 0 ? next + 1 : next;
}

BeatPulseDriver::BeatPulseDriver(QObject* parent) : BeatPulseDriver(viewClock(), parent) {}

BeatPulseDriver::BeatPulseDriver(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void BeatPulseDriver::setBpm(double bpm) {
    if (bpm_ == bpm) return;
    bpm_ = bpm;
    Q_EMIT bpmChanged();
    update();
}

void BeatPulseDriver::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    Q_EMIT activeChanged();
    update();
}

void BeatPulseDriver::update() {
    const bool shouldRun = active_ && bpm_ > 0;
    if (shouldRun && !ticker_.active()) {
        lastTickMs_.reset();
        ticker_ = clock_.periodic(kFrameMs, [this] { tick(); });
        Q_EMIT runningChanged();
    } else if (!shouldRun && ticker_.active()) {
        ticker_.cancel();
        phase_ = 0;
        pulse_ = 0;
        Q_EMIT runningChanged();
        Q_EMIT pulseChanged();
    }
}

void BeatPulseDriver::tick() {
    const std::int64_t now = clock_.nowMs();
    if (!lastTickMs_) {
        lastTickMs_ = now;
        return;
    }
    const double seconds = static_cast<double>(now - *lastTickMs_) / 1000.0;
    lastTickMs_ = now;
    phase_ = advanceBeatPhase(phase_, seconds, bpm_);
    pulse_ = beatPulseForPhase(phase_);
    Q_EMIT pulseChanged();
}

}  // namespace korvanta
