#pragma once

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct mpv_handle;
struct mpv_event;

namespace korvanta {

template <class T>
class Completion;

// An AudioDeck on its own libmpv handle. libmpv calls back from its own
// thread only to say "events are waiting"; the events themselves are read
// here on the UI thread, so nothing below needs a lock.
//
// When the audio output will not open (no sound card, a sound server that
// is not running), the deck stops and says so through failed(): libmpv
// itself would only write it to its log and end the file.
class MpvAudioDeck final : public AudioDeck {
    Q_OBJECT
public:
    // The audio output comes from KORVANTA_AUDIO_OUTPUT when set ("null" in
    // tests and benchmarks), else libmpv's default. Throws AudioDeckError
    // when libmpv cannot start (it needs LC_NUMERIC=C).
    explicit MpvAudioDeck(Clock& clock, QObject* parent = nullptr);
    // The same on the named libmpv audio output; empty means libmpv's
    // default.
    MpvAudioDeck(Clock& clock, const QByteArray& audioOutput, QObject* parent = nullptr);
    // Shutting libmpv down waits for its threads (an audio driver draining,
    // a stalled stream), so it happens on a thread of its own.
    ~MpvAudioDeck() override;

    QCoro::Task<std::optional<std::int64_t>> open(QString source) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::int64_t positionMs) override;
    void setVolume(double volume) override;
    void setSpeed(double speed) override;

    double volume() const override { return volume_; }
    double speed() const override { return speed_; }
    // Read from the engine while it plays (a report should say where the
    // music is now, not at the last poll); the last known position otherwise.
    std::int64_t positionMs() const override;
    std::optional<std::int64_t> durationMs() const override { return durationMs_; }
    bool isPlaying() const override { return playing_; }
    bool hasCompleted() const override { return completed_; }

    // libmpv's volume is a cubic curve over 0…100; this maps a linear volume
    // onto it, so a fade sounds as linear as it is written.
    static double mpvVolumeFor(double linear);
    // A numeric property as libmpv holds it ("volume", "speed", "time-pos"),
    // so callers can check what reached the engine.
    std::optional<double> engineProperty(const char* name) const;
    // The libmpv handle itself, for tests that watch the engine from a
    // client of their own.
    mpv_handle* engineHandle() const { return handle_; }

private:
    using OpenOutcome = std::variant<std::optional<std::int64_t>, QString>;

    void drainEvents();
    void handleEvent(const mpv_event& event);
    void noteLogMessage(const mpv_event& event);
    // The current source cannot sound: stop and report it once.
    void failOutput();
    void finishOpen(OpenOutcome outcome);
    void setPlaying(bool playing);
    void pollPosition();
    void syncPoll();

    Clock& clock_;
    mpv_handle* handle_ = nullptr;
    TimerHandle poll_;
    std::shared_ptr<Completion<OpenOutcome>> pendingOpen_;
    // The playlist entry of the last open; libmpv tags every end of a file
    // with its entry, so the end of a replaced file is told apart.
    std::int64_t currentEntry_ = -1;
    // What the audio output said when it would not open, for the report.
    QString outputError_;
    // The output failed during this batch of events; told once it is read.
    bool outputFailed_ = false;
    bool loaded_ = false;
    bool playing_ = false;
    bool completed_ = false;
    double volume_ = 1.0;
    double speed_ = 1.0;
    std::int64_t positionMs_ = 0;
    std::optional<std::int64_t> durationMs_;
};

}  // namespace korvanta
