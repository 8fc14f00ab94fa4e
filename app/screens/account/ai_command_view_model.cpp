#include "ai_command_view_model.h"

#include "protocol/humanize_error.h"
#include "voice_logic.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace korvanta::account {

namespace {
const QString kSignInFirst = QStringLiteral("Sign in before using AI commands.");
}

AiCommandViewModel::AiCommandViewModel(Inputs inputs, AccountCommands& commands, Devices devices,
                                       RouteStack* routes, QObject* dialog)
    : DialogRoute(routes, QStringLiteral("ai-command"), dialog),
      in_(std::move(inputs)),
      commands_(commands),
      devices_(std::move(devices)) {
    if (devices_.temporaryFolder.isEmpty()) devices_.temporaryFolder = QDir::tempPath();
}

AiCommandViewModel::~AiCommandViewModel() {
    autoStop_.cancel();
    if (recordingPath_) {
        if (devices_.recorder) devices_.recorder->stop();
        deleteTempRecording(*recordingPath_);
    }
}

void AiCommandViewModel::announce(bool phase, bool message, bool plan) {
    if (phase) Q_EMIT phaseChanged();
    if (message) Q_EMIT messageChanged();
    if (plan) Q_EMIT planChanged();
}

void AiCommandViewModel::setTranscript(const QString& text) {
    if (text == transcript_) return;
    transcript_ = text;
    Q_EMIT transcriptChanged();
}

bool AiCommandViewModel::canRunPlan() const {
    return response_ && voicePlanExecutable(response_->plan);
}

QStringList AiCommandViewModel::planChips() const {
    return response_ ? planCard(*response_).chips : QStringList();
}
QString AiCommandViewModel::planGoal() const {
    return response_ ? planCard(*response_).goal : QString();
}
QString AiCommandViewModel::planReply() const {
    return response_ ? planCard(*response_).reply : QString();
}
QString AiCommandViewModel::planAction() const {
    return response_ ? planCard(*response_).action : QString();
}
QString AiCommandViewModel::planParameters() const {
    return response_ ? planCard(*response_).parameters : QString();
}
QString AiCommandViewModel::planTools() const {
    return response_ ? planCard(*response_).tools : QString();
}

QString AiCommandViewModel::holdLabel() const {
    if (recording_) return QStringLiteral("Release to send");
    if (transcribing_) return QStringLiteral("Transcribing");
    return QStringLiteral("Hold to talk");
}

QString AiCommandViewModel::holdAccessibleLabel() const {
    return recording_
               ? QStringLiteral("Recording voice command. Activate to send.")
               : QStringLiteral("Voice command. Press and hold to talk, or activate to start recording.");
}

void AiCommandViewModel::pressHold() {
    startRecording(this);
}
void AiCommandViewModel::releaseHold() {
    stopRecording(this, true);
}
void AiCommandViewModel::cancelHold() {
    stopRecording(this, false);
}

void AiCommandViewModel::activateHold() {
    if (recording_) {
        stopRecording(this, true);
    } else {
        startRecording(this);
    }
}

void AiCommandViewModel::submit() {
    submitText(this);
}
void AiCommandViewModel::runPlan() {
    executePlan(this);
}

void AiCommandViewModel::deleteTempRecording(const QString& path) {
    if (QFile::exists(path)) QFile::remove(path);
}

QCoro::Task<> AiCommandViewModel::startRecording(QPointer<AiCommandViewModel> self) {
    if (!self || self->busy()) co_return;
    self->starting_ = true;
    self->error_.reset();
    self->status_ = QStringLiteral("Starting microphone...");
    self->announce(true, true, false);
    // The recorder outlives the dialog for as long as this start runs.
    const std::shared_ptr<VoiceRecorder> recorder = self->devices_.recorder;
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        if (!recorder || !recorder->microphoneAvailable()) {
            self->status_.reset();
            self->error_ = QStringLiteral("Microphone permission was denied.");
        } else {
            const std::int64_t micros = self->devices_.clock.epochMs() * 1000;
            path = QDir(self->devices_.temporaryFolder).filePath(voiceRecordingFileName(micros));
            // Kept from here on so that a dialog closed while the recorder
            // starts still deletes the file.
            self->recordingPath_ = path;
            co_await recorder->start(*path);
            if (!self) {
                recorder->stop();
                deleteTempRecording(*path);
                co_return;
            }
            self->recording_ = true;
            self->status_ = QStringLiteral("Recording...");
            self->autoStop_ = self->devices_.clock.singleShot(kVoiceAutoStopMs, [self] {
                if (self) stopRecording(self, true);
            });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (path) deleteTempRecording(*path);
        if (!self) co_return;
        self->recordingPath_.reset();
        self->error_ = failureText(failure);
        self->status_.reset();
    }
    if (!self) co_return;
    self->starting_ = false;
    self->announce(true, true, false);
}

QCoro::Task<> AiCommandViewModel::stopRecording(QPointer<AiCommandViewModel> self, bool submit) {
    // A quick release while the recorder starts does not stop it.
    if (!self || self->starting_ || self->transcribing_) co_return;
    self->autoStop_.cancel();
    if (self->recording_ && self->devices_.recorder) self->devices_.recorder->stop();
    const std::optional<QString> path = self->recordingPath_;
    self->recording_ = false;
    self->recordingPath_.reset();
    self->status_.reset();
    self->announce(true, true, false);
    if (!submit) {
        if (path) deleteTempRecording(*path);
        co_return;
    }
    if (!path) co_return;
    AccountCommands& commands = self->commands_;
    if (!self->in_.voiceReachable()) {
        deleteTempRecording(*path);
        self->error_ = kSignInFirst;
        self->announce(false, true, false);
        co_return;
    }
    self->transcribing_ = true;
    self->status_ = QStringLiteral("Transcribing...");
    self->error_.reset();
    self->announce(true, true, false);
    std::exception_ptr failure;
    bool interpret = false;
    try {
        const VoiceTranscriptionResponse answer = co_await commands.transcribe(*path);
        if (self) {
            const QString transcript = QString::fromStdString(answer.transcript).trimmed();
            if (!answer.configured) {
                self->error_ = QStringLiteral("OpenAI transcription is not configured on the server.");
            } else if (transcript.isEmpty()) {
                self->error_ = QStringLiteral("I did not catch any speech. Try holding the button longer.");
            } else {
                self->transcript_ = transcript;
                Q_EMIT self->transcriptChanged();
                interpret = true;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (interpret && self) {
        try {
            co_await submitText(self);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure && self) self->error_ = QString::fromStdString(protocol::humanizeError(failure));
    // Whatever happened, the recording goes before the phase ends.
    deleteTempRecording(*path);
    if (!self) co_return;
    self->transcribing_ = false;
    self->status_.reset();
    self->announce(true, true, false);
}

QCoro::Task<> AiCommandViewModel::submitText(QPointer<AiCommandViewModel> self) {
    if (!self) co_return;
    const QString text = self->transcript_.trimmed();
    if (text.isEmpty() || self->thinking_) co_return;
    AccountCommands& commands = self->commands_;
    if (!self->in_.voiceReachable()) {
        self->error_ = kSignInFirst;
        self->announce(false, true, false);
        co_return;
    }
    const auto room = self->in_.room();
    self->thinking_ = true;
    self->error_.reset();
    self->response_.reset();
    self->announce(true, true, true);
    std::exception_ptr failure;
    try {
        // Worked out before the await: GCC 12 mishandles conditionals in
        // the arguments of an awaited call.
        std::optional<QString> roomId;
        QString screen = QStringLiteral("lobby");
        if (room) {
            roomId = QString::fromStdString(room->id);
            screen = QStringLiteral("room");
        }
        std::string summary = voiceAppStateSummary(room.get());
        auto answer = co_await commands.interpret(text, roomId, screen, summary);
        if (!self) co_return;
        self->response_ = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) self->error_ = QString::fromStdString(protocol::humanizeError(failure));
    self->thinking_ = false;
    self->announce(true, true, true);
}

QCoro::Task<> AiCommandViewModel::executePlan(QPointer<AiCommandViewModel> self) {
    if (!self || !self->response_ || self->running_) co_return;
    self->running_ = true;
    self->error_.reset();
    self->announce(true, true, false);
    const auto saidElsewhere = self->in_.saidElsewhere;
    const std::optional<QString> result =
        co_await executeVoicePlan(self->commands_, self->in_.room(), self->response_->plan);
    if (!self) {
        // The plan was the user's: why it stopped is still theirs to hear.
        if (result && saidElsewhere) saidElsewhere(*result);
        co_return;
    }
    self->error_ = result;
    self->running_ = false;
    self->announce(true, true, false);
    if (!result) self->close();
}

QCoro::Task<std::optional<QString>> AiCommandViewModel::executeVoicePlan(
    AccountCommands& commands, std::shared_ptr<const protocol::Room> room, VoicePlan plan) {
    if (!room) co_return QStringLiteral("Join or create a room before running this.");
    const std::string action = plan.suggestedActionName.value_or(std::string());
    try {
        if (action == "play") {
            commands.setPlaying(true);
        } else if (action == "pause") {
            commands.setPlaying(false);
        } else if (action == "play_pause") {
            commands.setPlaying(!room->playing);
        } else if (action == "next_track") {
            commands.nextTrack();
        } else if (action == "previous_track") {
            commands.previousTrack();
        } else if (action == "queue_track" || action == "queue_and_play_track") {
            auto id = voiceStringParam(plan, "trackId");
            if (!id) id = voiceStringParam(plan, "id");
            if (!id) co_return QStringLiteral("The plan did not include a track id.");
            commands.addToQueue(*id);
            if (action == "queue_and_play_track") commands.setPlaying(true);
        } else if (action == "set_speed") {
            const auto speed = voiceSpeed(plan);
            if (!speed) co_return QStringLiteral("The plan did not include a valid speed.");
            co_await commands.setSpeed(*speed);
            commands.commitSpeed(*speed);
        } else {
            co_return QStringLiteral("That voice action is not executable yet.");
        }
    } catch (const std::exception& error) {
        co_return QString::fromStdString(protocol::humanizeError(error));
    }
    co_return std::nullopt;
}

}  // namespace korvanta::account
