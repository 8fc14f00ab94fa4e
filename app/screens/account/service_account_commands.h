#pragma once

#include "account_commands.h"

#include <QPointer>

#include <functional>

namespace korvanta {

class ApiProviders;
class PlayerController;
class RoomCommands;
class SessionController;

namespace account {

// The account screens' commands over the app's own parts: the room's
// requests go to the room seam, the player's steps to the player, REST
// calls to the client of whoever is signed in when the call runs, and this
// device's sign-out and colour to the session.
class ServiceAccountCommands final : public AccountCommands {
public:
    struct Services {
        RoomCommands& room;
        PlayerController& player;
        ApiProviders& apis;
        SessionController& session;
        // Opens an address in the system browser; reports whether it could.
        std::function<bool(const QUrl&)> openBrowser;
    };

    explicit ServiceAccountCommands(Services services);

    void leaveRoom() override;
    void closeRoom() override;
    void disconnectOthers() override;
    void disconnectMember(const std::string& connId) override;
    void promoteMaster(const std::string& deviceId) override;
    void setPlaying(bool playing) override;
    void addToQueue(const std::string& trackId) override;

    void nextTrack() override;
    void previousTrack() override;
    QCoro::Task<> setSpeed(double speed) override;
    void commitSpeed(double speed) override;

    QCoro::Task<VoiceTranscriptionResponse> transcribe(QString path) override;
    QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                  QString screen, std::string summary) override;
    QCoro::Task<QString> exportData() override;
    QCoro::Task<> signOutEverywhere() override;
    QCoro::Task<> deleteAccount() override;
    QCoro::Task<ProfileShareSettings> fetchProfileSharing() override;
    QCoro::Task<> setProfileDefault(ShareDefault value) override;
    QCoro::Task<> setProfileFolderShare(QString folderId, bool write) override;
    QCoro::Task<> deleteProfileFolderShare(QString folderId) override;
    QCoro::Task<RoomShareSettings> fetchRoomSharing(QString roomId) override;
    QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) override;
    QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) override;
    QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) override;

    void signOut() override;
    void setThemeColor(std::uint32_t argb) override;
    void copyText(const QString& text) override;
    bool openBrowser(const QUrl& url) override;

private:
    Services services_;
};

}  // namespace account
}  // namespace korvanta
