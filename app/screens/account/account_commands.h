#pragma once

// What the account screens (the room pane and its dialogs, the voice
// dialog, the profile sheet, the sharing page) ask of the rest of the app,
// in one interface. The composition builds one over the session and its
// services (ServiceAccountCommands); tests record the calls with a fake.

#include "services/api/sharing_api.h"
#include "services/api/voice_api.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace korvanta::account {

class AccountCommands {
public:
    virtual ~AccountCommands() = default;

    // --- the room: each sends one message, or nothing while no socket is open
    virtual void leaveRoom() = 0;
    // Without a room id: the session also forgets the room it would rejoin.
    virtual void closeRoom() = 0;
    virtual void disconnectOthers() = 0;
    virtual void disconnectMember(const std::string& connId) = 0;
    virtual void promoteMaster(const std::string& deviceId) = 0;
    virtual void setPlaying(bool playing) = 0;
    virtual void addToQueue(const std::string& trackId) = 0;

    // --- this device's player
    virtual void nextTrack() = 0;
    virtual void previousTrack() = 0;
    virtual QCoro::Task<> setSpeed(double speed) = 0;
    virtual void commitSpeed(double speed) = 0;

    // --- the server's REST calls. Each finds the client of the user signed
    // in when it runs and fails in the user's words without one.
    virtual QCoro::Task<VoiceTranscriptionResponse> transcribe(QString path) = 0;
    virtual QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                          QString screen, std::string summary) = 0;
    virtual QCoro::Task<QString> exportData() = 0;
    virtual QCoro::Task<> signOutEverywhere() = 0;
    virtual QCoro::Task<> deleteAccount() = 0;
    virtual QCoro::Task<ProfileShareSettings> fetchProfileSharing() = 0;
    virtual QCoro::Task<> setProfileDefault(ShareDefault value) = 0;
    virtual QCoro::Task<> setProfileFolderShare(QString folderId, bool write) = 0;
    virtual QCoro::Task<> deleteProfileFolderShare(QString folderId) = 0;
    virtual QCoro::Task<RoomShareSettings> fetchRoomSharing(QString roomId) = 0;
    virtual QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) = 0;
    virtual QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) = 0;
    virtual QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) = 0;

    // --- this device
    // Signs this device out; the home screen returns to its sign-in form.
    virtual void signOut() = 0;
    // Shown at once, then saved on the server.
    virtual void setThemeColor(std::uint32_t argb) = 0;
    virtual void copyText(const QString& text) = 0;
    // Reports whether the browser opened.
    virtual bool openBrowser(const QUrl& url) = 0;
};

// One sentence for the user about a failed action: a refused call worded by
// its status (the server's own short message where it gives one), never its
// request, status or reply as they came.
QString failureText(const std::exception_ptr& failure);

}  // namespace korvanta::account
