#include "platform/qt_microphone.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvanta {

namespace {

constexpr int targetRate = 16000;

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

QByteArray convertToPcm16Mono16k(const QByteArray& bytes, const QAudioFormat& format, double& phase) {
    const int frameBytes = format.bytesPerFrame();
    const int channels = format.channelCount();
    const int rate = format.sampleRate();
    if (frameBytes <= 0 || channels <= 0 || rate <= 0) return {};
    const qsizetype frames = bytes.size() / frameBytes;
    const int sampleBytes = format.bytesPerSample();
    const double step = static_cast<double>(rate) / targetRate;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(static_cast<double>(frames) / step + 2) * 2);
    // Nearest-sample decimation is enough for telling claps from noise.
    while (phase < static_cast<double>(frames)) {
        const qsizetype frame = static_cast<qsizetype>(phase);
        const char* base = bytes.constData() + frame * frameBytes;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += sampleAt(base + c * sampleBytes, format.sampleFormat());
        const float mono = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::clamp(mono * 32768.0f, -32768.0f, 32767.0f));
        out.append(static_cast<char>(value & 0xff));
        out.append(static_cast<char>((value >> 8) & 0xff));
        phase += step;
    }
    phase -= static_cast<double>(frames);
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
    convert_ = !device.isFormatSupported(wanted);
    format_ = convert_ ? device.preferredFormat() : wanted;
    phase_ = 0.0;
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
    if (!convert_) {
        Q_EMIT pcm(bytes);
        return;
    }
    // Whole device frames only; the rest waits for the next piece.
    bytes.prepend(partialFrame_);
    const int frameBytes = std::max(1, format_.bytesPerFrame());
    const qsizetype whole = bytes.size() - bytes.size() % frameBytes;
    partialFrame_ = bytes.mid(whole);
    bytes.truncate(whole);
    const QByteArray converted = convertToPcm16Mono16k(bytes, format_, phase_);
    if (!converted.isEmpty()) Q_EMIT pcm(converted);
}

}  // namespace korvanta
