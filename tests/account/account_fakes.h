#pragma once

#include "core/completion.h"
#include "core/notifier.h"
#include "core/watched.h"
#include "protocol/api_errors.h"
#include "screens/account/account_commands.h"

#include <QFile>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvanta::testing {

// A value a test sets and a view model follows.
template <class T>
struct Settable {
    explicit Settable(T initial = T{}) : notifier(std::move(initial)) {}
    Watched<T> watched() {
        return {&notifier, [this] { return notifier.value(); }};
    }
    void set(T value) { notifier.set(std::move(value)); }
    ValueNotifier<T> notifier;
};

// Records every command as one line ("set_playing false", "export", …) and
// answers the REST calls from its fields, at once unless `held` is set: a
// held call waits until the test completes it.
class RecordingAccountCommands final : public account::AccountCommands {
public:
    void leaveRoom() override { sent.push_back("leave_room"); }
    void closeRoom() override { sent.push_back("close_room"); }
    void disconnectOthers() override { sent.push_back("disconnect_others"); }
    void disconnectMember(const std::string& connId) override {
        sent.push_back("disconnect_member " + connId);
    }
    void promoteMaster(const std::string& deviceId) override { sent.push_back("promote_master " + deviceId); }
    void setPlaying(bool playing) override {
        sent.push_back(playing ? "set_playing true" : "set_playing false");
    }
    void addToQueue(const std::string& trackId) override { sent.push_back("add_to_queue " + trackId); }

    void nextTrack() override { player.push_back("next"); }
    void previousTrack() override { player.push_back("prev"); }
    QCoro::Task<> setSpeed(double speed) override {
        player.push_back("setSpeed " + QString::number(speed).toStdString());
        if (held) {
            auto waiting = held;
            co_await *waiting;
        }
        if (speedRefusal) throw *speedRefusal;
    }
    void commitSpeed(double speed) override {
        player.push_back("commitSpeed " + QString::number(speed).toStdString());
    }

    QCoro::Task<VoiceTranscriptionResponse> transcribe(QString path) override {
        transcribed.push_back(path);
        fileExistedWhenSent = QFile::exists(path);
        co_return VoiceTranscriptionResponse(transcription);
    }
    QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                  QString screen, std::string summary) override {
        interpreted.push_back(transcript);
        lastRoomId = roomId;
        lastScreen = screen;
        lastSummary = summary;
        if (interpretError) throw std::runtime_error(*interpretError);
        co_return VoiceInterpretResponse(interpretation);
    }

    QCoro::Task<QString> exportData() override {
        calls.push_back("export");
        co_await hold();
        co_return QString(exported);
    }
    QCoro::Task<> signOutEverywhere() override {
        calls.push_back("signOutEverywhere");
        co_await hold();
    }
    QCoro::Task<> deleteAccount() override {
        calls.push_back("delete");
        co_await hold();
    }

    QCoro::Task<ProfileShareSettings> fetchProfileSharing() override {
        calls.push_back("fetchProfile");
        if (sharingFetchFailure) throw std::runtime_error(*sharingFetchFailure);
        co_return ProfileShareSettings(profileSharing);
    }
    QCoro::Task<> setProfileDefault(ShareDefault value) override {
        calls.push_back(std::string("setProfileDefault ") + shareScopeWire(value.scope) +
                        (value.writeDefault ? " write" : ""));
        if (refuseSharing) throw SharingApiException("PUT profile default", 403, "forbidden");
        profileSharing.defaults = value;
        co_return;
    }
    QCoro::Task<> setProfileFolderShare(QString folderId, bool write) override {
        calls.push_back("setProfileFolderShare " + folderId.toStdString() + (write ? " write" : " read"));
        if (refuseSharing) throw SharingApiException("PUT folder share", refusalStatus, refusalBody);
        for (auto& grant : profileSharing.folderGrants)
            if (grant.folderId == folderId.toStdString()) grant.write = write;
        co_return;
    }
    QCoro::Task<> deleteProfileFolderShare(QString folderId) override {
        calls.push_back("deleteProfileFolderShare " + folderId.toStdString());
        std::erase_if(profileSharing.folderGrants,
                      [&](const FolderShareGrant& g) { return g.folderId == folderId.toStdString(); });
        co_return;
    }
    QCoro::Task<RoomShareSettings> fetchRoomSharing(QString roomId) override {
        calls.push_back("fetchRoom " + roomId.toStdString());
        co_return RoomShareSettings(roomSharing);
    }
    QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) override {
        calls.push_back("setRoomOverride " + roomId.toStdString() + " " + shareModeWire(value.mode));
        roomSharing.override_ = value;
        co_return;
    }
    QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) override {
        calls.push_back("setRoomFolderShare " + folderId.toStdString() + " " + roomId.toStdString() +
                        (write ? " write" : " read"));
        co_return;
    }
    QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) override {
        calls.push_back("deleteRoomFolderShare " + folderId.toStdString() + " " + roomId.toStdString());
        co_return;
    }

    void signOut() override { ++signOuts; }
    void setThemeColor(std::uint32_t argb) override { colors.push_back(argb); }
    void copyText(const QString& text) override { copied.push_back(text); }
    bool openBrowser(const QUrl& url) override {
        opened.push_back(url.toString());
        return browserOpens;
    }

    // Room requests, player steps and REST calls, in order, each kind apart.
    std::vector<std::string> sent;
    std::vector<std::string> player;
    std::vector<std::string> calls;
    std::vector<QString> copied;
    std::vector<QString> opened;
    std::vector<std::uint32_t> colors;
    int signOuts = 0;
    bool browserOpens = true;

    // Voice.
    VoiceTranscriptionResponse transcription{true, "  pause the music "};
    VoiceInterpretResponse interpretation;
    std::optional<std::string> interpretError;
    bool fileExistedWhenSent = false;
    std::vector<QString> transcribed;
    std::vector<QString> interpreted;
    std::optional<QString> lastRoomId;
    QString lastScreen;
    std::string lastSummary;

    // Account: the export's text, a failure of the next calls, and a hold.
    QString exported = QStringLiteral("{\"user\":\"demo\"}");
    std::optional<std::string> failure;
    std::shared_ptr<Completion<bool>> held;

    // Sharing.
    std::optional<ApiException> speedRefusal;
    bool refuseSharing = false;
    int refusalStatus = 403;
    std::string refusalBody = "not yours";
    std::optional<std::string> sharingFetchFailure;
    ProfileShareSettings profileSharing{{ShareScope::specific, false}, {{"f1", false}}};
    RoomShareSettings roomSharing;

private:
    // (Each answer above is a copy: QCoro moves from what a coroutine
    // returns, and the field must stay for the next call.)
    QCoro::Task<> hold() {
        if (held) {
            auto waiting = held;
            co_await *waiting;
        }
        if (failure) throw std::runtime_error(*failure);
    }
};

}  // namespace korvanta::testing
