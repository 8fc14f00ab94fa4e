#include "service_account_commands.h"

#include "audio/player_controller.h"
#include "core/logging.h"
#include "services/api/api_providers.h"
#include "services/auth/session_controller.h"
#include "ws/room_commands.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

#include <stdexcept>

namespace korvanta::account {

namespace {

// Each call copies the client it starts with; a call without one (signed
// out meanwhile) fails in the user's words.
template <class Api>
Api clientOf(const ValueNotifier<std::optional<Api>>& api) {
    if (!api.value()) throw std::runtime_error("Sign in first.");
    return *api.value();
}

// Nobody awaits these; a failure is logged, and the session reports its own
// state changes.
QCoro::Task<> signOutQuietly(QPointer<SessionController> session) {
    if (!session) co_return;
    try {
        co_await session->signOut();
    } catch (const std::exception& e) {
        qCWarning(lcApp) << "[profile] sign-out failed:" << e.what();
    }
}

QCoro::Task<> setThemeColorQuietly(QPointer<SessionController> session, std::uint32_t color) {
    if (!session) co_return;
    try {
        co_await session->setThemeColor(color);
    } catch (const std::exception& e) {
        qCWarning(lcApp) << "[profile] theme colour not saved:" << e.what();
    }
}

}  // namespace

ServiceAccountCommands::ServiceAccountCommands(Services services) : services_(std::move(services)) {}

void ServiceAccountCommands::leaveRoom() {
    services_.room.leaveRoom();
}
// The members dialog and the voice command's plan stay open while a dropped
// connection comes back; a request made from them then is not sent, and the
// room's requests say so.
void ServiceAccountCommands::closeRoom() {
    services_.room.closeRoom();
}
void ServiceAccountCommands::disconnectOthers() {
    services_.room.disconnectOthers();
}
void ServiceAccountCommands::disconnectMember(const std::string& connId) {
    services_.room.disconnectMember(connId);
}
void ServiceAccountCommands::promoteMaster(const std::string& deviceId) {
    services_.room.promoteMaster(deviceId);
}
void ServiceAccountCommands::setPlaying(bool playing) {
    services_.room.setPlaying(playing);
}
void ServiceAccountCommands::addToQueue(const std::string& trackId) {
    services_.room.addToQueue(trackId);
}

void ServiceAccountCommands::nextTrack() {
    services_.player.next();
}
void ServiceAccountCommands::previousTrack() {
    services_.player.prev();
}
QCoro::Task<> ServiceAccountCommands::setSpeed(double speed) {
    return services_.player.setSpeed(speed);
}
void ServiceAccountCommands::commitSpeed(double speed) {
    services_.player.commitSpeed(speed);
}

QCoro::Task<VoiceTranscriptionResponse> ServiceAccountCommands::transcribe(QString path) {
    const VoiceApi api = clientOf(services_.apis.voice);
    co_return co_await api.transcribeAudio(path);
}

QCoro::Task<VoiceInterpretResponse> ServiceAccountCommands::interpret(QString transcript,
                                                                      std::optional<QString> roomId,
                                                                      QString screen, std::string summary) {
    const VoiceApi api = clientOf(services_.apis.voice);
    co_return co_await api.interpret(transcript, roomId, screen, summary);
}

QCoro::Task<QString> ServiceAccountCommands::exportData() {
    const AccountApi api = clientOf(services_.apis.account);
    co_return co_await api.exportData();
}

QCoro::Task<> ServiceAccountCommands::signOutEverywhere() {
    const AccountApi api = clientOf(services_.apis.account);
    co_await api.signOutEverywhere();
}

QCoro::Task<> ServiceAccountCommands::deleteAccount() {
    const AccountApi api = clientOf(services_.apis.account);
    co_await api.deleteAccount();
}

QCoro::Task<ProfileShareSettings> ServiceAccountCommands::fetchProfileSharing() {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_return co_await api.fetchProfile();
}

QCoro::Task<> ServiceAccountCommands::setProfileDefault(ShareDefault value) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.setProfileDefault(value);
}

QCoro::Task<> ServiceAccountCommands::setProfileFolderShare(QString folderId, bool write) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.setProfileFolderShare(folderId, write);
}

QCoro::Task<> ServiceAccountCommands::deleteProfileFolderShare(QString folderId) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.deleteProfileFolderShare(folderId);
}

QCoro::Task<RoomShareSettings> ServiceAccountCommands::fetchRoomSharing(QString roomId) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_return co_await api.fetchRoom(roomId);
}

QCoro::Task<> ServiceAccountCommands::setRoomOverride(QString roomId, ShareOverride value) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.setRoomOverride(roomId, value);
}

QCoro::Task<> ServiceAccountCommands::setRoomFolderShare(QString folderId, QString roomId, bool write) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.setRoomFolderShare(folderId, roomId, write);
}

QCoro::Task<> ServiceAccountCommands::deleteRoomFolderShare(QString folderId, QString roomId) {
    const SharingApi api = clientOf(services_.apis.sharing);
    co_await api.deleteRoomFolderShare(folderId, roomId);
}

void ServiceAccountCommands::signOut() {
    signOutQuietly(&services_.session);
}

void ServiceAccountCommands::setThemeColor(std::uint32_t argb) {
    setThemeColorQuietly(&services_.session, argb);
}

void ServiceAccountCommands::copyText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

bool ServiceAccountCommands::openBrowser(const QUrl& url) {
    return services_.openBrowser && services_.openBrowser(url);
}

}  // namespace korvanta::account
