#pragma once

#include "account_commands.h"
#include "core/watched.h"
#include "platform/clock.h"
#include "platform/voice_recorder.h"
#include "protocol/room.h"
#include "services/api/voice_api.h"
#include "ui/dialog_route.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta::account {

// The "AI command" dialog: hold to talk, transcribe, interpret, and run a
// plan that is one of the direct playback commands. Its phases follow its
// flags; every step that resumes after a wait first checks the dialog is
// still there. It belongs to the dialog and is its route.
class AiCommandViewModel : public DialogRoute {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view-model factory")
    Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged)
    Q_PROPERTY(bool thinking READ thinking NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ running NOTIFY phaseChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY phaseChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY phaseChanged)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY phaseChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY messageChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY messageChanged)
    Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY planChanged)
    Q_PROPERTY(bool canRunPlan READ canRunPlan NOTIFY planChanged)
    Q_PROPERTY(QStringList planChips READ planChips NOTIFY planChanged)
    Q_PROPERTY(QString planGoal READ planGoal NOTIFY planChanged)
    Q_PROPERTY(QString planReply READ planReply NOTIFY planChanged)
    Q_PROPERTY(QString planAction READ planAction NOTIFY planChanged)
    Q_PROPERTY(QString planParameters READ planParameters NOTIFY planChanged)
    Q_PROPERTY(QString planTools READ planTools NOTIFY planChanged)
    Q_PROPERTY(QString holdLabel READ holdLabel NOTIFY phaseChanged)
    Q_PROPERTY(QString holdAccessibleLabel READ holdAccessibleLabel NOTIFY phaseChanged)
    Q_PROPERTY(bool holdEnabled READ holdEnabled NOTIFY phaseChanged)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY phaseChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY phaseChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY phaseChanged)
    Q_PROPERTY(QString runLabel READ runLabel NOTIFY phaseChanged)
    Q_PROPERTY(bool runEnabled READ runEnabled NOTIFY phaseChanged)
public:
    struct Inputs {
        Watched<std::shared_ptr<const protocol::Room>> room;
        // True while the voice REST client is there.
        Watched<bool> voiceReachable;
        // Says why a plan did not run where the user is, when the dialog
        // has gone by the time it ends; lives with the session.
        std::function<void(const QString& text)> saidElsewhere = {};
    };
    struct Devices {
        std::shared_ptr<VoiceRecorder> recorder;
        Clock& clock;
        // Where recordings are written; the system's temporary folder when empty.
        QString temporaryFolder = {};
    };

    AiCommandViewModel(Inputs inputs, AccountCommands& commands, Devices devices, RouteStack* routes,
                       QObject* dialog = nullptr);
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
    QString sendLabel() const { return thinking_ ? QStringLiteral("Thinking") : QStringLiteral("Send"); }
    QString runLabel() const { return running_ ? QStringLiteral("Running") : QStringLiteral("Run plan"); }
    bool runEnabled() const { return !thinking_ && !running_; }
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
    void transcriptChanged();
    // Thinking, running, recording, starting or transcribing, and the
    // controls that follow them.
    void phaseChanged();
    void messageChanged();
    void planChanged();

private:
    static QCoro::Task<> startRecording(QPointer<AiCommandViewModel> self);
    static QCoro::Task<> stopRecording(QPointer<AiCommandViewModel> self, bool submit);
    static QCoro::Task<> submitText(QPointer<AiCommandViewModel> self);
    static QCoro::Task<> executePlan(QPointer<AiCommandViewModel> self);
    static QCoro::Task<std::optional<QString>> executeVoicePlan(AccountCommands& commands,
                                                                std::shared_ptr<const protocol::Room> room,
                                                                VoicePlan plan);
    static void deleteTempRecording(const QString& path);
    bool busy() const { return thinking_ || running_ || starting_ || recording_ || transcribing_; }

    void announce(bool phase, bool message, bool plan);

    Inputs in_;
    AccountCommands& commands_;
    Devices devices_;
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

}  // namespace korvanta::account
