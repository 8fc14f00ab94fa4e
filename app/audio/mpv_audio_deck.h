#pragma once

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace korvanta {

template <class T>
class Completion;

// An AudioDeck on its own libmpv handle. libmpv calls back from its own
// thread only to say "events are waiting"; the events themselves are read
// here on the UI thread, so nothing below needs a lock.
//
// The UI thread never waits for the engine: every call is sent
// asynchronously, and positions, lengths and ends come from the engine's
// events and observed properties. (A synchronous call waits for the engine's
// core, which after the end of a file is busy playing out what its output
// still holds: hundreds of milliseconds.) The engine itself is made on a
// thread of its own; calls made before it is ready wait for it in order.
//
// When the audio output will not open (no sound card, a sound server that
// is not running), the deck stops and says so through failed(): libmpv
// itself would only write it to its log and end the file.
class MpvAudioDeck final : public AudioDeck {
    Q_OBJECT
public:
    // The audio output comes from KORVANTA_AUDIO_OUTPUT when set ("null" in
    // tests and benchmarks), else libmpv's default. When libmpv cannot start
    // (it needs LC_NUMERIC=C), every open fails with the reason.
    explicit MpvAudioDeck(Clock& clock, QObject* parent = nullptr);
    // The same on the named libmpv audio output; empty means libmpv's
    // default.
    MpvAudioDeck(Clock& clock, const QByteArray& audioOutput, QObject* parent = nullptr);
    // Shutting libmpv down waits for its threads (an audio driver draining,
    // a stalled stream), so it happens on a thread of its own.
    ~MpvAudioDeck() override;

    using AudioDeck::open;
    QCoro::Task<std::optional<std::int64_t>> open(QString source, std::int64_t startAtMs) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::int64_t positionMs) override;
    void setVolume(double volume) override;
    void setSpeed(double speed) override;

    double volume() const override { return volume_; }
    double speed() const override { return speed_; }
    // Where the engine last said it was, moved on by the time since while
    // it plays: libmpv says so only about every 250 ms.
    std::int64_t positionMs() const override;
    std::optional<std::int64_t> durationMs() const override { return durationMs_; }
    bool isPlaying() const override { return playing_; }
    bool hasCompleted() const override { return completed_; }
    bool stopping() const override { return stopsInFlight_ > 0; }

    // libmpv's volume is a cubic curve over 0…100; this maps a linear volume
    // onto it, so a fade sounds as linear as it is written.
    static double mpvVolumeFor(double linear);
    // A numeric property as libmpv holds it ("volume", "speed", "time-pos"),
    // so tests and benchmarks can check what reached the engine. It waits
    // for the engine: never on the app's own paths.
    std::optional<double> engineProperty(const char* name) const;
    // The libmpv handle itself, for tests that watch the engine from a
    // client of their own; null until the engine is ready.
    mpv_handle* engineHandle() const { return handle_; }
    bool engineReady() const { return handle_ != nullptr; }
    // How long a deck told to start after another waits for it at most: an
    // engine that never answers its stop must not keep the music off.
    static constexpr std::int64_t quietWaitMs = 1500;

private:
    using OpenOutcome = std::variant<std::optional<std::int64_t>, QString>;
    struct Birth;

    // Runs `call` on the engine now, or once it is ready.
    void send(std::function<void(mpv_handle*)> call);
    void adoptEngine();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleReply(const mpv_event& event);
    void notePosition(double seconds);
    void emitPosition();
    // The sound stands, or plays on, from where it got to now.
    void rebasePosition(bool moving);
    void syncFreshTimer();
    void syncSoundPoll();
    void noteLogMessage(const mpv_event& event);
    // The current source cannot sound: stop and report it once.
    void failOutput();
    void sendStop();
    void finishOpen(OpenOutcome outcome);
    void setPlaying(bool playing);
    void sendPause(bool paused);
    void holdEnded() override;

    Clock& clock_;
    mpv_handle* handle_ = nullptr;
    // Shared with the thread that makes the engine.
    std::shared_ptr<Birth> birth_;
    std::vector<std::function<void(mpv_handle*)>> backlog_;
    // Why the engine could not start, once that is known.
    QString engineError_;
    std::shared_ptr<Completion<OpenOutcome>> pendingOpen_;
    // Each open has its serial; replies to an older open are dropped.
    std::uint64_t openSerial_ = 0;
    // When the last open was asked for, for the log.
    std::int64_t openAskedAtMs_ = 0;
    // The playlist entry of the last open (from the loadfile's reply);
    // libmpv tags every start and end of a file with its entry, so those of
    // a replaced file are told apart.
    std::int64_t currentEntry_ = -1;
    std::int64_t startedEntry_ = -1;
    bool entryFromStart_ = false;
    int stopsInFlight_ = 0;
    // After a seek the engine still reports the old position for a moment;
    // those reports are dropped until the seek has landed.
    std::uint64_t seekSerial_ = 0;
    bool seekPending_ = false;
    bool seekReplied_ = false;
    std::int64_t seekTargetMs_ = 0;
    // Positions go out at most every 50 ms, and while playing at least
    // every 100 ms (moved on between the engine's reports).
    TimerHandle positionTimer_;
    TimerHandle freshTimer_;
    TimerHandle soundPoll_;
    std::optional<std::int64_t> positionSentAtMs_;
    std::int64_t positionSent_ = -1;
    TimerHandle quietWait_;
    // What the audio output said when it would not open, for the report.
    QString outputError_;
    // The output failed during this batch of events; told once it is read.
    bool outputFailed_ = false;
    bool loaded_ = false;
    bool playing_ = false;
    bool completed_ = false;
    // Told to play and not yet heard moving on.
    bool soundAwaited_ = false;
    std::int64_t soundFromMs_ = 0;
    double volume_ = 1.0;
    double speed_ = 1.0;
    // The engine's last report (or where a seek, a pause or an open put
    // the position) and when it came.
    ReportedPosition position_;
    std::optional<std::int64_t> durationMs_;
};

}  // namespace korvanta
