#pragma once

// The seams the account and room screens act through, so their view models
// are built from explicit parts and tested with fakes.

#include "services/api/account_api.h"
#include "services/api/sharing_api.h"
#include "services/api/voice_api.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta {

class RoomCommands;
class SessionController;

namespace account {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

// The room commands these screens send; each sends one message, or nothing
// while no socket is open.
class RoomCommands {
public:
    virtual ~RoomCommands() = default;
    virtual void leaveRoom() = 0;
    virtual void closeRoom() = 0;
    virtual void disconnectOthers() = 0;
    virtual void disconnectMember(const std::string& connId) = 0;
    virtual void promoteMaster(const std::string& deviceId) = 0;
    virtual void setPlaying(bool playing) = 0;
    virtual void addToQueue(const std::string& trackId) = 0;
};

// The room's requests behind the port.
class ConnectionRoomCommands final : public RoomCommands {
public:
    explicit ConnectionRoomCommands(::korvanta::RoomCommands& commands) : commands_(commands) {}
    void leaveRoom() override;
    void closeRoom() override;
    void disconnectOthers() override;
    void disconnectMember(const std::string& connId) override;
    void promoteMaster(const std::string& deviceId) override;
    void setPlaying(bool playing) override;
    void addToQueue(const std::string& trackId) override;

private:
    ::korvanta::RoomCommands& commands_;
};

// What the voice dialog asks of the server; absent while signed out.
class VoiceBackend {
public:
    virtual ~VoiceBackend() = default;
    virtual bool signedIn() const = 0;
    virtual QCoro::Task<VoiceTranscriptionResponse> transcribe(QString path) = 0;
    virtual QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                          QString screen, std::string summary) = 0;
};

// Account actions of the profile sheet; absent while signed out.
class AccountBackend {
public:
    virtual ~AccountBackend() = default;
    virtual bool signedIn() const = 0;
    virtual QCoro::Task<QString> exportData() = 0;
    virtual QCoro::Task<> signOutEverywhere() = 0;
    virtual QCoro::Task<> deleteAccount() = 0;
};

// Sharing calls; absent while signed out.
class SharingBackend {
public:
    virtual ~SharingBackend() = default;
    virtual bool signedIn() const = 0;
    virtual QCoro::Task<ProfileShareSettings> fetchProfile() = 0;
    virtual QCoro::Task<> setProfileDefault(ShareDefault value) = 0;
    virtual QCoro::Task<> setProfileFolderShare(QString folderId, bool write) = 0;
    virtual QCoro::Task<> deleteProfileFolderShare(QString folderId) = 0;
    virtual QCoro::Task<RoomShareSettings> fetchRoom(QString roomId) = 0;
    virtual QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) = 0;
    virtual QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) = 0;
    virtual QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) = 0;
};

}  // namespace account
}  // namespace korvanta

#include <exception>

namespace korvanta::account {

// The failure's own text (what() of an exception), as the failure states it.
QString failureText(const std::exception_ptr& failure);

}  // namespace korvanta::account
