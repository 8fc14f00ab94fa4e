#pragma once

#include "audio/player_seams.h"
#include "audio/player_state.h"
#include "platform/clock.h"
#include "protocol/room.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

class BeepPlayer;

// The gaps between dances on the master: the countdown and its hold, the
// wait for a clap, the count-in beeps before the next dance, and the filler
// music under a gap (and leading into one at the end of a track).
class SpacerRunner final : public QObject {
    Q_OBJECT
public:
    // What the runner needs of the player that owns it.
    class Host : public PlayerStateHost {
    public:
        // This device plays the room's music.
        virtual bool playsHere() const = 0;
        virtual void reportState() = 0;
        // The gap is over: on to what the play mode picks.
        virtual void advanceQueue() = 0;
        // The gap a linear advance would reach next, if any (for the lead-in).
        virtual std::optional<protocol::QueueItem> upcomingGap() const = 0;
    };

    struct Dependencies {
        // Made on first use; null means no filler music.
        std::function<std::unique_ptr<FillerEngine>()> fillerFactory;
        // Made on first use; null means no microphone.
        std::function<std::unique_ptr<ClapListener>(ClapCallbacks)> clapFactory;
        std::shared_ptr<BeepPlayer> beeps;
    };

    SpacerRunner(Clock& clock, Host& host, Dependencies dependencies, QObject* parent = nullptr);
    ~SpacerRunner() override;

    // Starts the gap `item` as its state already shows it: the clap wait, or
    // the countdown from `offsetMs` with its filler; a lead-in that plays
    // for this gap carries on as its filler when `keepLeadIn`.
    void begin(const protocol::QueueItem& item, std::int64_t offsetMs, bool keepLeadIn);
    // A paused room loaded the gap: the countdown stands at `offsetMs`.
    void prepare(std::int64_t totalMs, std::int64_t offsetMs);

    void startCountdown(std::int64_t totalMs, std::int64_t offsetMs);
    void stopCountdown();
    // Moves a countdown to `positionMs`; a paused one resumes from there.
    void moveTo(std::int64_t positionMs);
    std::int64_t remainingMs() const;
    // Ends the gap now: the filler's tail-out, then the advance.
    void finish();

    void hold();
    void resumeHold();
    void toggleHold();
    // The role or the item moved on: no hold stands.
    void clearHold();

    void stopClapWait();
    // Play and pause of a gap.
    void resume();
    void pause();

    // The filler engine, made on first use; `currentFiller` never makes it.
    FillerEngine* filler();
    FillerEngine* currentFiller() const { return filler_.get(); }
    void stopFiller();
    // The volume of the item that ends decides the lead-in's: the filler of
    // the gap after it fades in as the item fades out.
    void driveLeadIn(std::int64_t remainingMs, double level);
    void forgetLeadIn() { leadInArmedItemId_.reset(); }
    void syncFlags();

    // Stops the countdown, the clap wait, the beeps and the filler; the
    // filler engine itself goes with releaseFiller(), after the player's deck.
    void dispose();
    void releaseFiller();

    static constexpr std::int64_t kTickMs = 100;

private:
    ClapListener* clap();
    // Waits for the clap that ends `item`, `offsetMs` into the wait (a
    // wait resumed or taken over keeps what passed of its longest wait).
    void startClapWait(const protocol::QueueItem& item, std::int64_t maxWaitMs, std::int64_t offsetMs);
    void tickClapWait();
    std::int64_t clapElapsedMs() const;
    static QCoro::Task<> startClapListener(QPointer<SpacerRunner> self, std::string itemId);
    void onClapDetected();
    void onClapUnavailable(const QString& error);
    void runCountInThenAdvance();
    void countInStep();
    std::int64_t pauseCountdown();
    void tick();
    void setupCountdownBeeps(std::int64_t totalMs, std::int64_t offsetMs);
    void maybeFireCountdownBeeps(std::int64_t elapsedMs);
    void beep();
    std::int64_t now() const { return clock_.nowMs(); }

    Clock& clock_;
    Host& host_;
    Dependencies d_;
    bool disposed_ = false;
    std::unique_ptr<FillerEngine> filler_;
    bool fillerMade_ = false;
    std::unique_ptr<ClapListener> clap_;
    bool clapMade_ = false;
    TimerHandle timer_;
    std::int64_t startedAtMs_ = 0;
    std::int64_t offsetMs_ = 0;
    std::int64_t totalMs_ = 0;
    bool held_ = false;
    TimerHandle clapMaxWaitTimer_;
    // The time a clap wait has run, shown as the gap's position (and so
    // reported, and kept by a device that takes the music over).
    TimerHandle clapTimer_;
    std::int64_t clapStartedAtMs_ = 0;
    std::int64_t clapOffsetMs_ = 0;
    std::int64_t clapMaxWaitMs_ = 0;
    TimerHandle countInTimer_;
    std::int64_t countInBeepsLeft_ = 0;
    std::int64_t beepCount_ = 0;
    std::int64_t beepsFired_ = 0;
    std::int64_t beepIntervalMs_ = 800;
    std::optional<std::string> leadInArmedItemId_;
};

}  // namespace korvanta
