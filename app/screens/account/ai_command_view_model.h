#pragma once

#include "account_ports.h"
#include "platform/clock.h"
#include "platform/voice_recorder.h"
#include "services/api/voice_api.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta {

class RoomNotifier;

namespace account {

// The "AI command" dialog: hold to talk, transcribe, interpret, and run a
// plan that is one of the direct playback commands. Its phases follow its
// flags; every step that resumes after a wait first checks the dialog is
// still there.
class AiCommandViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY changed)
    Q_PROPERTY(bool thinking READ thinking NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY changed)
    Q_PROPERTY(bool canRunPlan READ canRunPlan NOTIFY changed)
    Q_PROPERTY(QStringList planChips READ planChips NOTIFY changed)
    Q_PROPERTY(QString planGoal READ planGoal NOTIFY changed)
    Q_PROPERTY(QString planReply READ planReply NOTIFY changed)
    Q_PROPERTY(QString planAction READ planAction NOTIFY changed)
    Q_PROPERTY(QString planParameters READ planParameters NOTIFY changed)
    Q_PROPERTY(QString planTools READ planTools NOTIFY changed)
    Q_PROPERTY(QString holdLabel READ holdLabel NOTIFY changed)
    Q_PROPERTY(QString holdAccessibleLabel READ holdAccessibleLabel NOTIFY changed)
    Q_PROPERTY(bool holdEnabled READ holdEnabled NOTIFY changed)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY changed)
public:
    struct Dependencies {
        std::shared_ptr<VoiceRecorder> recorder;
        Clock& clock;
        VoiceBackend& voice;
        RoomNotifier& room;
        RoomCommands& commands;
        std::function<void()> next = {};
        std::function<void()> prev = {};
        std::function<QCoro::Task<>(double)> setSpeed = {};
        std::function<void(double)> commitSpeed = {};
        // Where recordings are written; the system's temporary folder when empty.
        QString temporaryFolder = {};
    };

    explicit AiCommandViewModel(Dependencies dependencies, QObject* parent = nullptr);
    // Stops a recording still under way and deletes its file, so closing
    // the dialog from outside leaves no audio behind.
    ~AiCommandViewModel() override;

    QString transcript() const { return transcript_; }
    void setTranscript(const QString& text);
    bool thinking() const { return thinking_; }
    bool running() const { return running_; }
    bool recording() const { return recording_; }
    bool starting() const { return starting_; }
    bool transcribing() const { return transcribing_; }
    QString errorText() const { return error_.value_or(QString()); }
    QString statusText() const { return status_.value_or(QString()); }
    bool hasResponse() const { return response_.has_value(); }
    bool canRunPlan() const;
    QStringList planChips() const;
    QString planGoal() const;
    QString planReply() const;
    QString planAction() const;
    QString planParameters() const;
    QString planTools() const;
    QString holdLabel() const;
    QString holdAccessibleLabel() const;
    bool holdEnabled() const { return !(thinking_ || running_ || starting_ || transcribing_); }
    bool closeEnabled() const { return !(thinking_ || running_ || recording_ || transcribing_); }
    bool sendEnabled() const { return closeEnabled(); }
    const std::optional<QString>& recordingPath() const { return recordingPath_; }

public Q_SLOTS:
    void pressHold();
    void releaseHold();
    void cancelHold();
    // Assistive activation: stop and send while recording, else start.
    void activateHold();
    void submit();
    void runPlan();

Q_SIGNALS:
    void changed();
    // A plan ran: the dialog closes.
    void closeRequested();

private:
    static QCoro::Task<> startRecording(QPointer<AiCommandViewModel> self);
    static QCoro::Task<> stopRecording(QPointer<AiCommandViewModel> self, bool submit);
    static QCoro::Task<> submitText(QPointer<AiCommandViewModel> self);
    static QCoro::Task<> executePlan(QPointer<AiCommandViewModel> self);
    static QCoro::Task<std::optional<QString>> executeVoicePlan(Dependencies deps, VoicePlan plan);
    static void deleteTempRecording(const QString& path);
    bool busy() const { return thinking_ || running_ || starting_ || recording_ || transcribing_; }

    Dependencies deps_;
    QString transcript_;
    bool thinking_ = false;
    bool running_ = false;
    bool recording_ = false;
    bool starting_ = false;
    bool transcribing_ = false;
    std::optional<QString> error_;
    std::optional<QString> status_;
    std::optional<QString> recordingPath_;
    TimerHandle autoStop_;
    std::optional<VoiceInterpretResponse> response_;
};

}  // namespace account
}  // namespace korvanta
