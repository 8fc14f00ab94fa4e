#pragma once

#include <QCoroTask>
#include <QString>

namespace korvanta {

// Records a spoken command to a compressed audio file (AAC in an MPEG-4
// audio file, 64 kbit/s, 16 kHz, mono).
class VoiceRecorder {
public:
    virtual ~VoiceRecorder() = default;
    // Whether a microphone may be used. Qt 6.4 has no permission query, so
    // the Qt recorder answers whether any audio input exists.
    virtual bool microphoneAvailable() = 0;
    // Completes once the recorder writes to `path`; throws with a
    // user-presentable text when it cannot start.
    virtual QCoro::Task<> start(QString path) = 0;
    // Stops a running recording; nothing when none runs.
    virtual void stop() = 0;
};

}  // namespace korvanta
