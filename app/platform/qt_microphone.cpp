#include "platform/qt_microphone.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace korvanta {

namespace {

constexpr int targetRate = 16000;
// Where the low-pass filter is half way down: below the 8 kHz limit by
// about half its transition, so what folds back into the band is stopped.
constexpr double cutoffHz = 7000.0;

QAudioFormat targetFormat() {
    QAudioFormat format;
    format.setSampleRate(targetRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

float sampleAt(const char* data, QAudioFormat::SampleFormat sampleFormat) {
    switch (sampleFormat) {
        case QAudioFormat::UInt8:
            return (static_cast<float>(static_cast<std::uint8_t>(*data)) - 128.0f) / 128.0f;
        case QAudioFormat::Int16: {
            std::int16_t v;
            std::memcpy(&v, data, sizeof v);
            return static_cast<float>(v) / 32768.0f;
        }
        case QAudioFormat::Int32: {
            std::int32_t v;
            std::memcpy(&v, data, sizeof v);
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
        case QAudioFormat::Float: {
            float v;
            std::memcpy(&v, data, sizeof v);
            return v;
        }
        default:
            return 0.0f;
    }
}

}  // namespace

Pcm16kConverter::Pcm16kConverter(const QAudioFormat& format) : format_(format) {
    const int rate = format.sampleRate();
    step_ = rate > 0 ? static_cast<double>(rate) / targetRate : 1.0;
    if (step_ <= 1.0) {
        // Nothing above 8 kHz to remove: each output picks its nearest input.
        taps_ = {1.0f};
        return;
    }
    // A Blackman-windowed sinc spanning 32 output samples: flat to about
    // 5.5 kHz, some 70 dB down from 8.5 kHz, whatever the device's rate.
    half_ = static_cast<std::size_t>(std::ceil(16.0 * step_));
    const double cutoff = cutoffHz / rate;
    const double span = static_cast<double>(2 * half_);
    std::vector<double> taps(2 * half_ + 1);
    double sum = 0.0;
    for (std::size_t k = 0; k < taps.size(); ++k) {
        const double x = static_cast<double>(k) - static_cast<double>(half_);
        const double sinc =
            x == 0.0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
        const double n = static_cast<double>(k) / span;
        const double window =
            0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * n) + 0.08 * std::cos(4.0 * std::numbers::pi * n);
        taps[k] = sinc * window;
        sum += taps[k];
    }
    taps_.reserve(taps.size());
    for (const double tap : taps) taps_.push_back(static_cast<float>(tap / sum));
}

QByteArray Pcm16kConverter::convert(const QByteArray& bytes) {
    const int frameBytes = format_.bytesPerFrame();
    const int channels = format_.channelCount();
    if (frameBytes <= 0 || channels <= 0 || format_.sampleRate() <= 0) return {};
    const qsizetype frames = bytes.size() / frameBytes;
    const int sampleBytes = format_.bytesPerSample();
    history_.reserve(history_.size() + static_cast<std::size_t>(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const char* base = bytes.constData() + frame * frameBytes;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += sampleAt(base + c * sampleBytes, format_.sampleFormat());
        const float mono = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
        if (!primed_) {
            // The first sample stands for what came before, so the stream
            // does not start with a step up from silence.
            history_.assign(half_, mono);
            position_ = static_cast<double>(half_);
            primed_ = true;
        }
        history_.push_back(mono);
    }

    QByteArray out;
    if (!primed_) return out;
    out.reserve(static_cast<qsizetype>(static_cast<double>(frames) / step_ + 2) * 2);
    for (;;) {
        const auto centre = static_cast<std::size_t>(position_);
        if (centre + half_ >= history_.size()) break;
        const float* window = history_.data() + (centre - half_);
        double filtered = 0.0;
        for (std::size_t k = 0; k < taps_.size(); ++k) filtered += static_cast<double>(taps_[k]) * window[k];
        const auto value =
            static_cast<std::int16_t>(std::clamp<long>(std::lround(filtered * 32768.0), -32768, 32767));
        out.append(static_cast<char>(value & 0xff));
        out.append(static_cast<char>((value >> 8) & 0xff));
        position_ += step_;
    }
    // Keep only what the next output reaches back to.
    const std::size_t used = std::min(static_cast<std::size_t>(position_) - half_, history_.size());
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(used));
    position_ -= static_cast<double>(used);
    return out;
}

QtMicrophone::QtMicrophone(QObject* parent) : PcmSource(parent) {}

QtMicrophone::~QtMicrophone() {
    stop();
}

void QtMicrophone::start() {
    if (isRecording()) return;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) throw PcmSourceError("microphone permission denied");
    QAudioFormat wanted = targetFormat();
    const bool convert = !device.isFormatSupported(wanted);
    format_ = convert ? device.preferredFormat() : wanted;
    converter_ = convert ? std::make_unique<Pcm16kConverter>(format_) : nullptr;
    partialFrame_.clear();
    source_ = std::make_unique<QAudioSource>(device, format_);
    device_ = source_->start();
    if (!device_ || source_->error() != QAudio::NoError) {
        source_.reset();
        device_ = nullptr;
        throw PcmSourceError("microphone permission denied");
    }
    connect(device_, &QIODevice::readyRead, this, &QtMicrophone::readAvailable);
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State) {
        if (!source_ || source_->error() == QAudio::NoError) return;
        const QString message = QStringLiteral("microphone error %1").arg(static_cast<int>(source_->error()));
        stop();
        Q_EMIT failed(message);
    });
}

void QtMicrophone::stop() {
    if (!source_) return;
    // The source may be stopping from inside its own signal.
    std::unique_ptr<QAudioSource> source = std::move(source_);
    source->disconnect(this);
    if (device_) device_->disconnect(this);
    device_ = nullptr;
    source->stop();
    source.release()->deleteLater();
}

bool QtMicrophone::isRecording() const {
    return source_ != nullptr;
}

void QtMicrophone::readAvailable() {
    if (!device_) return;
    QByteArray bytes = device_->readAll();
    if (bytes.isEmpty()) return;
    if (!converter_) {
        Q_EMIT pcm(bytes);
        return;
    }
    // Whole device frames only; the rest waits for the next piece.
    bytes.prepend(partialFrame_);
    const int frameBytes = std::max(1, format_.bytesPerFrame());
    const qsizetype whole = bytes.size() - bytes.size() % frameBytes;
    partialFrame_ = bytes.mid(whole);
    bytes.truncate(whole);
    const QByteArray converted = converter_->convert(bytes);
    if (!converted.isEmpty()) Q_EMIT pcm(converted);
}

}  // namespace korvanta
