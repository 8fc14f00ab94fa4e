#pragma once

#include "platform/pcm_source.h"

#include <QAudioFormat>

#include <cstddef>
#include <memory>
#include <vector>

class QAudioSource;
class QIODevice;

namespace korvanta {

// Converts captured audio in `format` to 16 kHz mono signed 16-bit
// little-endian PCM, piece by piece. From a higher rate a low-pass filter
// runs before samples are picked: sound above 8 kHz (hiss, a whistle, the
// bright edge of a dull thump) would otherwise fold down into the band and
// pass for the zero crossings of a clap. The filter's history and the
// resampling position carry over between pieces, so a stream converted
// piece by piece gives what the whole gives, a millisecond behind.
class Pcm16kConverter {
public:
    explicit Pcm16kConverter(const QAudioFormat& format);

    // Whole frames of `format`; a trailing part of a frame is dropped.
    QByteArray convert(const QByteArray& bytes);

private:
    QAudioFormat format_;
    double step_ = 1.0;
    std::vector<float> taps_;
    std::size_t half_ = 0;
    // Mono input not yet behind every later output, and where in it the
    // next output is centred.
    std::vector<float> history_;
    double position_ = 0.0;
    bool primed_ = false;
};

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
    std::unique_ptr<Pcm16kConverter> converter_;
    QByteArray partialFrame_;
};

}  // namespace korvanta
