#include "platform/qt_voice_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

#include "core/completion.h"

#include <stdexcept>
#include <utility>

namespace korvanta {

QtVoiceRecorder::QtVoiceRecorder(QObject* parent) : QObject(parent) {}

QtVoiceRecorder::~QtVoiceRecorder() {
    stop();
}

bool QtVoiceRecorder::microphoneAvailable() {
    return !QMediaDevices::audioInputs().isEmpty();
}

QCoro::Task<> QtVoiceRecorder::start(QString path) {
    QPointer<QtVoiceRecorder> self(this);
    session_ = std::make_unique<QMediaCaptureSession>();
    input_ = std::make_unique<QAudioInput>();
    recorder_ = std::make_unique<QMediaRecorder>();
    session_->setAudioInput(input_.get());
    session_->setRecorder(recorder_.get());
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    recorder_->setMediaFormat(format);
    recorder_->setAudioBitRate(64'000);
    recorder_->setAudioSampleRate(16'000);
    recorder_->setAudioChannelCount(1);
    recorder_->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    recorder_->setOutputLocation(QUrl::fromLocalFile(path));

    // Empty on success, else the recorder's error text.
    auto started = Completion<QString>::create();
    QObject::connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, this,
                     [started](QMediaRecorder::RecorderState state) {
                         if (state == QMediaRecorder::RecordingState) started->complete(QString());
                     });
    QObject::connect(
        recorder_.get(), &QMediaRecorder::errorOccurred, this,
        [started](QMediaRecorder::Error, const QString& text) {
            started->complete(text.isEmpty() ? QStringLiteral("Could not start recording.") : text);
        });
    abortStart_ = [started] { started->complete(QStringLiteral("Recording stopped.")); };
    recorder_->record();
    const QString error = co_await *started;
    if (!self) co_return;
    abortStart_ = nullptr;
    if (!error.isEmpty()) {
        stop();
        throw std::runtime_error(error.toStdString());
    }
}

void QtVoiceRecorder::stop() {
    if (auto abort = std::exchange(abortStart_, nullptr)) abort();
    if (recorder_) recorder_->stop();
    recorder_.reset();
    input_.reset();
    session_.reset();
}

}  // namespace korvanta
