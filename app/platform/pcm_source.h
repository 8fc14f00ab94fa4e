#pragma once

// A microphone as the clap listener sees it: 16 kHz mono signed 16-bit
// little-endian PCM in pieces of any length, with automatic gain, echo
// cancellation and noise suppression left off.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace korvanta {

class PcmSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PcmSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PcmSource() override = default;

    // Starts capturing; throws PcmSourceError when the microphone cannot be
    // used ("microphone permission denied" when it is refused or missing).
    virtual void start() = 0;
    // Stops capturing; safe at any time.
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;

Q_SIGNALS:
    void pcm(const QByteArray& bytes);
    // The capture broke after it had started; nothing more arrives.
    void failed(const QString& message);
};

}  // namespace korvanta
