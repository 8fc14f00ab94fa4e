#pragma once

#include "platform/pcm_source.h"

#include <QAudioFormat>

#include <memory>

class QAudioSource;
class QIODevice;

namespace korvanta {

// Converts one piece of captured audio in `format` to 16 kHz mono signed
// 16-bit little-endian PCM. `phase` carries the resampling position between
// pieces so a stream converted piece by piece gives what the whole gives.
QByteArray convertToPcm16Mono16k(const QByteArray& bytes, const QAudioFormat& format, double& phase);

// The default input device through Qt Multimedia. Qt 6.4 has no permission
// request, so a missing device and a device that will not open both count as
// a refusal.
class QtMicrophone final : public PcmSource {
    Q_OBJECT
public:
    explicit QtMicrophone(QObject* parent = nullptr);
    ~QtMicrophone() override;

    void start() override;
    void stop() override;
    bool isRecording() const override;

private:
    void readAvailable();

    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
    QAudioFormat format_;
    bool convert_ = false;
    double phase_ = 0.0;
    QByteArray partialFrame_;
};

}  // namespace korvanta
