#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace korvanta {

// An open that the media engine refused (missing file, unreadable stream,
// unknown format). The text is the engine's own.
class AudioDeckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deck's position as a time: the engine's last report and the moment of
// the deck's clock it came. Engines report a few times a second, so a report
// read as it stands is up to a report's interval old; while the sound plays
// on from it, the position now is that report moved on by the time since, at
// the deck's speed.
class ReportedPosition {
public:
    // The engine said `positionMs` at `atMs`; `moving` when its sound plays
    // on from there.
    void note(std::int64_t positionMs, std::int64_t atMs, bool moving) {
        positionMs_ = positionMs;
        atMs_ = atMs;
        untilMs_ = atMs + kMaxLeadMs;
        moving_ = moving;
    }
    // Where the sound is at `nowMs`. An engine whose reports stop coming
    // (a stream waiting for data) is not moved on further than this lead
    // past its last report.
    std::int64_t at(std::int64_t nowMs, double speed) const {
        if (!moving_ || nowMs <= atMs_) return positionMs_;
        const std::int64_t elapsed = std::max<std::int64_t>(0, std::min(nowMs, untilMs_) - atMs_);
        return positionMs_ + static_cast<std::int64_t>(static_cast<double>(elapsed) * speed + 0.5);
    }
    // The sound stops, or changes pace, at `nowMs`: it stands, or moves on,
    // from where it got to, and still no further past the last report.
    void rebase(std::int64_t nowMs, double speed, bool moving) {
        const std::int64_t until = untilMs_;
        note(at(nowMs, speed), nowMs, moving);
        untilMs_ = std::max(nowMs, until);
    }
    bool moving() const { return moving_; }

    static constexpr std::int64_t kMaxLeadMs = 500;

private:
    std::int64_t positionMs_ = 0;
    std::int64_t atMs_ = 0;
    std::int64_t untilMs_ = 0;
    bool moving_ = false;
};

// One audio player: the upload deck, a deck retired to the fader, the filler
// and the beeps all go through this. Every call returns at once; only open()
// waits, for the source to be ready. Volume is linear (0…1).
class AudioDeck : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioDeck() override;

    // Replaces whatever was loaded and leaves the new source paused at
    // `startAtMs` (its start at 0). The engine reads the source from there
    // at once: a source opened at its start and then moved would be read
    // twice, and a stream asked for twice, before the first sound.
    // Completes with the duration (absent when the source has none, e.g. a
    // live stream); throws AudioDeckError when the source cannot play. A
    // later open() supersedes this one, which then fails.
    virtual QCoro::Task<std::optional<std::int64_t>> open(QString source, std::int64_t startAtMs) = 0;
    QCoro::Task<std::optional<std::int64_t>> open(QString source) { return open(std::move(source), 0); }

    // Told while a source opens, the deck sounds as soon as it is open.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Unloads the source; a stop never reports completion. The engine may
    // take a while to let it go (see stopping()).
    virtual void stop() = 0;
    virtual void seek(std::int64_t positionMs) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setSpeed(double speed) = 0;

    virtual double volume() const = 0;
    virtual double speed() const = 0;
    // Where the sound is at this moment (not where the engine last said it
    // was): what the master reports to the room and fades by.
    virtual std::int64_t positionMs() const = 0;
    virtual std::optional<std::int64_t> durationMs() const = 0;
    virtual bool isPlaying() const = 0;
    // The loaded source played to its end (cleared by the next open).
    virtual bool hasCompleted() const = 0;
    // From stop() until the engine has let the stopped source go (quiet()).
    // An engine that reported the end of a file still plays out what its
    // output holds, and its stop takes effect only after that.
    virtual bool stopping() const { return false; }

    // This deck's next sound waits until `previous` has gone quiet (at once
    // when it is not stopping): the deck that follows a file that just ended
    // would otherwise sound over that file's last moments. It also ends
    // when `previous` goes, and with this deck's own stop() or open().
    void startAfter(AudioDeck& previous);

Q_SIGNALS:
    // While playing every 50 to 100 ms, and after a seek.
    void positionChanged(qint64 positionMs);
    // Only when the value changes.
    void durationChanged(qint64 durationMs);
    void playingChanged(bool playing);
    // The current source played to its end: once per source, never for a
    // source that was replaced or stopped.
    void completed();
    // The engine cannot sound the open source (its audio output would not
    // open, or the stream broke off): the deck has stopped, and the text is
    // the engine's own reason in a sentence.
    void failed(const QString& message);
    // What stop() unloaded no longer sounds (stopping() is false again).
    void quiet();

protected:
    // True while this deck's sound waits for the deck named in startAfter().
    bool heldBack() const { return holding_; }
    // Ends the wait; a deck told to play meanwhile sounds now.
    void endHold();
    // The wait is over: a deck that was told to play starts to sound.
    virtual void holdEnded() {}

private:
    bool holding_ = false;
    QMetaObject::Connection holderQuiet_;
    QMetaObject::Connection holderGone_;
};

// Makes a fresh deck; the controller replaces its deck when it retires one
// to the fader, and the beeps and the filler need decks of their own.
using AudioDeckFactory = std::function<std::unique_ptr<AudioDeck>()>;

}  // namespace korvanta
