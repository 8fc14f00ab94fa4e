#pragma once

#include <QCoroTask>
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
    ~AudioDeck() override = default;

    // Replaces whatever was loaded and leaves the new source paused at its
    // start. Completes with the duration (absent when the source has none,
    // e.g. a live stream); throws AudioDeckError when the source cannot play.
    // A later open() supersedes this one, which then fails.
    virtual QCoro::Task<std::optional<std::int64_t>> open(QString source) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    // Unloads the source; a stop never reports completion.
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
};

// Makes a fresh deck; the controller replaces its deck when it retires one
// to the fader, and the beeps and the filler need decks of their own.
using AudioDeckFactory = std::function<std::unique_ptr<AudioDeck>()>;

}  // namespace korvanta
