#pragma once

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace korvanta {
template <class T>
class Completion;
}  // namespace korvanta

namespace korvanta::testing {

// A deck the test drives: opens wait until the test finishes or fails them
// (or finish at once with `autoOpenDurationMs`), and position, completion
// and playing reports are sent by hand. Every call is recorded.
class FakeAudioDeck final : public AudioDeck {
    Q_OBJECT
public:
    using AudioDeck::AudioDeck;
    ~FakeAudioDeck() override;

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
    // In virtual time, the last report moved on as the real deck moves it.
    std::int64_t positionMs() const override;
    std::optional<std::int64_t> durationMs() const override { return durationMs_; }
    bool isPlaying() const override { return playing_; }
    bool hasCompleted() const override { return completed_; }
    bool stopping() const override { return stopsHeld_ > 0; }
    // Told to play, open, and not waiting for another deck to go quiet.
    bool sounding() const { return playing_ && loaded_ && !heldBack(); }

    // --- script ---------------------------------------------------------
    // When set, an open completes at once with this duration.
    std::optional<std::int64_t> autoOpenDurationMs;
    bool openPending() const { return pending_ != nullptr; }
    void finishOpen(std::optional<std::int64_t> durationMs);
    void failOpen(const QString& error);
    // A position report, as the engine would send while playing.
    void reportPosition(std::int64_t positionMs);
    // The end of the loaded file.
    void reportCompleted();
    // When set, a stop leaves the deck stopping (as an engine playing out
    // its output after an end does) until finishStops().
    bool holdStops = false;
    void finishStops();
    // The engine gives up on the loaded source (e.g. no audio output).
    void reportFailure(const QString& message);
    // With a clock the deck plays in virtual time: its position follows the
    // clock (times its speed) while playing, and it completes on its own at
    // its duration, as a real engine would. Without one, only the test moves
    // it.
    void setClock(Clock* clock);
    // How often the engine reports its position in virtual time (libmpv:
    // about every 250 ms).
    std::int64_t reportEveryMs = 50;
    // Where the sound is in virtual time, to the millisecond: what a
    // listener hears now, whenever the engine last reported.
    std::int64_t heardPositionMs() const;

    // --- record -----------------------------------------------------------
    QStringList opened;
    // Where each open asked the source to start, beside `opened`.
    std::vector<std::int64_t> openedAtMs;
    // "play", "pause", "stop", "seek:<ms>", "volume:<v>", "speed:<s>" in order.
    QStringList calls;
    std::vector<double> volumes;
    // Pauses and stops so far, plus one if it is destroyed while playing.
    int stops() const;
    // Told the deck's stops as it is destroyed, so a count over many decks
    // does not shrink when the player lets one go.
    std::function<void(int stops)> onDestroyed;

private:
    using Outcome = std::variant<std::optional<std::int64_t>, QString>;
    void setPlaying(bool playing);
    void holdEnded() override;
    void syncTicker();
    void tick();
    void noteReport();

    Clock* clock_ = nullptr;
    TimerHandle ticker_;
    std::int64_t tickedAtMs_ = 0;
    double carryMs_ = 0;
    ReportedPosition report_;

    std::shared_ptr<Completion<Outcome>> pending_;
    int stopsHeld_ = 0;
    bool loaded_ = false;
    bool playing_ = false;
    bool completed_ = false;
    double volume_ = 1.0;
    double speed_ = 1.0;
    std::int64_t positionMs_ = 0;
    std::optional<std::int64_t> durationMs_;
};

// Hands out fake decks and keeps a pointer to each, newest last, so a test
// reaches the deck a component made for itself.
class FakeAudioDeckFactory {
public:
    AudioDeckFactory factory();
    FakeAudioDeck* last() const { return decks_.empty() ? nullptr : decks_.back().data(); }
    FakeAudioDeck* at(std::size_t i) const { return decks_.at(i).data(); }
    std::size_t count() const { return decks_.size(); }
    // Pauses and stops over every deck handed out, destroyed ones included.
    int stops() const;
    std::optional<std::int64_t> autoOpenDurationMs;
    // Handed to every deck made from now on (see FakeAudioDeck::setClock).
    Clock* clock = nullptr;
    std::int64_t reportEveryMs = 50;

private:
    std::vector<QPointer<FakeAudioDeck>> decks_;
    // Shared with the decks: the player may outlive this factory.
    std::shared_ptr<int> retiredStops_ = std::make_shared<int>(0);
};

}  // namespace korvanta::testing
