#pragma once

#include "platform/voice_recorder.h"

#include <QObject>

#include <functional>
#include <memory>

class QMediaCaptureSession;
class QAudioInput;
class QMediaRecorder;

namespace korvanta {

// The Qt Multimedia recorder. Qt 6.4 offers no switches for automatic gain,
// echo cancellation or noise suppression, so the platform's defaults apply.
class QtVoiceRecorder final : public QObject, public VoiceRecorder {
    Q_OBJECT
public:
    explicit QtVoiceRecorder(QObject* parent = nullptr);
    ~QtVoiceRecorder() override;

    bool microphoneAvailable() override;
    QCoro::Task<> start(QString path) override;
    void stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QAudioInput> input_;
    std::unique_ptr<QMediaRecorder> recorder_;
    // Ends a start still waiting for the recorder, so it never waits on a
    // recorder that is gone.
    std::function<void()> abortStart_;
};

}  // namespace korvanta
