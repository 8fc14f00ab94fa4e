#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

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

// One audio player: the upload deck, a deck retired to the fader, the filler
// and the beeps all go through this. Every call returns at once; only open()
// waits, for the source to be ready. Volume is linear (0…1).
class AudioDeck : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioDeck() override;

    // Replaces whatever was loaded and leaves the new source paused at its
    // start. Completes with the duration (absent when the source has none,
    // e.g. a live stream); throws AudioDeckError when the source cannot play.
    // A later open() supersedes this one, which then fails.
    virtual QCoro::Task<std::optional<std::int64_t>> open(QString source) = 0;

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
    // At most every 50 ms while playing, and after a seek.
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
