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
    // Carry on from where the old tempo brought the phase.
    if (running_ && lastTickMs_) {
        phase_ = phase();
        lastTickMs_ = clock_.nowMs();
    }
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

double BeatPulseDriver::phase() const {
    if (!running_ || !lastTickMs_) return phase_;
    return advanceBeatPhase(phase_, static_cast<double>(clock_.nowMs() - *lastTickMs_) / 1000.0, bpm_);
}

void BeatPulseDriver::update() {
    const bool shouldRun = active_ && bpm_ > 0;
    if (shouldRun && !running_) {
        running_ = true;
        lastTickMs_.reset();
        wake_ = clock_.singleShot(kFrameMs, [this] { tick(); });
        Q_EMIT runningChanged();
    } else if (!shouldRun && running_) {
        running_ = false;
        wake_.cancel();
        phase_ = 0;
        pulse_ = 0;
        Q_EMIT runningChanged();
        Q_EMIT pulseChanged();
    } else if (running_ && lastTickMs_) {
        scheduleNext();  // a new tempo reaches the next step sooner or later
    }
}

void BeatPulseDriver::tick() {
    const std::int64_t now = clock_.nowMs();
    if (lastTickMs_) {
        phase_ = advanceBeatPhase(phase_, static_cast<double>(now - *lastTickMs_) / 1000.0, bpm_);
        const double pulse = beatPulseForPhase(phase_);
        if (pulse != pulse_) {
            pulse_ = pulse;
            Q_EMIT pulseChanged();
        }
    }
    lastTickMs_ = now;
    scheduleNext();
}

void BeatPulseDriver::scheduleNext() {
    // Where on the beat the curve next crosses a step from the pulse shown.
    const double level = pulse_ / kBeatPulseStep;
    double target = 1;  // the next beat
    bool peak = false;
    if (phase_ < kAttack) {
        const double next = std::min(1.0, (std::floor(level + 1e-9) + 1) * kBeatPulseStep);
        peak = next >= 1;
        target = kAttack * (1 - std::cbrt(1 - next));
    } else {
        const double next = (std::ceil(level - 1e-9) - 1) * kBeatPulseStep;
        if (next > 0) target = kAttack + (1 - kAttack) * std::acos(2 * next - 1) / std::numbers::pi;
    }
    const double tempo = std::clamp(bpm_, kBeatPulseMinBpm, kBeatPulseMaxBpm);
    // The beat itself is met on its millisecond or just before it, never
    // after: a wake after it would show the attack's first sliver, less
    // than a step from the rest.
    const double untilTarget = (target - phase_) * 60000.0 / tempo;
    auto delay =
        static_cast<std::int64_t>(target >= 1 && !peak ? std::floor(untilTarget) : std::ceil(untilTarget));
    if (!peak) delay = std::max(delay, kFrameMs);
    wake_ = clock_.singleShot(std::max<std::int64_t>(delay, 1), [this] { tick(); });
}

}  // namespace korvanta
