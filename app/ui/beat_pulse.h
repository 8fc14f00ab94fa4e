#pragma once

#include "platform/clock.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

namespace korvanta {

// The tempi a pulse follows; anything outside is held to the nearest end.
inline constexpr double kBeatPulseMinBpm = 40;
inline constexpr double kBeatPulseMaxBpm = 220;

// The smallest change of the pulse worth drawing. The glow is four rings
// whose opacity falls outwards (at the peak 11, 8, 5.5 and 2.75 % of the
// colour); the two inner rings carry its light and the second reaches 7 px
// further at the peak, so a step moves it by one pixel, the cover's edge by
// under half a pixel and the strongest ring's opacity by about four 255ths.
// Stepping by a pixel of the faint outer ring (1/14) drew twice the frames
// for changes nobody sees.
inline constexpr double kBeatPulseStep = 1.0 / 7;

// The pulse (0 to 1) at a phase of the beat (0 to 1): a quick rise over the
// first 12 % of the beat, then a slow fall over the rest.
double beatPulseForPhase(double phase);

// The phase after `seconds` at `bpm` (held to the range above), wrapped.
double advanceBeatPhase(double phase, double seconds, double bpm);

// Drives one pulse from the injected clock: it runs while active with a
// known tempo (a tempo of 0 or less is unknown). Stopping resets the pulse
// at once; a restart begins from phase 0, the first frame only taking the
// time. The pulse is followed at the rate it visibly changes, not at frame
// rate: the driver wakes when the curve next crosses a step (no sooner than
// a frame after the last wake, except to hit the peak), and rests from its
// last step down until the next beat, so a playing view draws the pulse on
// the beat and nothing between.
class BeatPulseDriver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double bpm READ bpm WRITE setBpm NOTIFY bpmChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double pulse READ pulse NOTIFY pulseChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    static constexpr std::int64_t kFrameMs = 16;

    explicit BeatPulseDriver(QObject* parent = nullptr);
    // Tests hand a fake clock; views use the app's clock.
    explicit BeatPulseDriver(Clock& clock, QObject* parent = nullptr);

    double bpm() const { return bpm_; }
    void setBpm(double bpm);
    bool active() const { return active_; }
    void setActive(bool active);
    double pulse() const { return pulse_; }
    // The phase now, between wakes too.
    double phase() const;
    bool running() const { return running_; }

Q_SIGNALS:
    void bpmChanged();
    void activeChanged();
    void pulseChanged();
    void runningChanged();

private:
    void update();
    void tick();
    void scheduleNext();

    Clock& clock_;
    double bpm_ = 0;
    bool active_ = false;
    double phase_ = 0;
    double pulse_ = 0;
    bool running_ = false;
    std::optional<std::int64_t> lastTickMs_;
    TimerHandle wake_;
};

}  // namespace korvanta
