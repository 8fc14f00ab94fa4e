#include "api_backends.h"

#include <QClipboard>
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
}  // namespace

QCoro::Task<VoiceTranscriptionResponse> ApiVoiceBackend::transcribe(QString path) {
    const VoiceApi api = clientOf(api_);
    co_return co_await api.transcribeAudio(path);
}

QCoro::Task<VoiceInterpretResponse> ApiVoiceBackend::interpret(QString transcript,
                                                               std::optional<QString> roomId, QString screen,
                                                               std::string summary) {
    const VoiceApi api = clientOf(api_);
    co_return co_await api.interpret(transcript, roomId, screen, summary);
}

QCoro::Task<QString> ApiAccountBackend::exportData() {
    const AccountApi api = clientOf(api_);
    co_return co_await api.exportData();
}

QCoro::Task<> ApiAccountBackend::signOutEverywhere() {
    const AccountApi api = clientOf(api_);
    co_await api.signOutEverywhere();
}

QCoro::Task<> ApiAccountBackend::deleteAccount() {
    const AccountApi api = clientOf(api_);
    co_await api.deleteAccount();
}

QCoro::Task<ProfileShareSettings> ApiSharingBackend::fetchProfile() {
    const SharingApi api = clientOf(api_);
    co_return co_await api.fetchProfile();
}

QCoro::Task<> ApiSharingBackend::setProfileDefault(ShareDefault value) {
    const SharingApi api = clientOf(api_);
    co_await api.setProfileDefault(value);
}

QCoro::Task<> ApiSharingBackend::setProfileFolderShare(QString folderId, bool write) {
    const SharingApi api = clientOf(api_);
    co_await api.setProfileFolderShare(folderId, write);
}

QCoro::Task<> ApiSharingBackend::deleteProfileFolderShare(QString folderId) {
    const SharingApi api = clientOf(api_);
    co_await api.deleteProfileFolderShare(folderId);
}

QCoro::Task<RoomShareSettings> ApiSharingBackend::fetchRoom(QString roomId) {
    const SharingApi api = clientOf(api_);
    co_return co_await api.fetchRoom(roomId);
}

QCoro::Task<> ApiSharingBackend::setRoomOverride(QString roomId, ShareOverride value) {
    const SharingApi api = clientOf(api_);
    co_await api.setRoomOverride(roomId, value);
}

QCoro::Task<> ApiSharingBackend::setRoomFolderShare(QString folderId, QString roomId, bool write) {
    const SharingApi api = clientOf(api_);
    co_await api.setRoomFolderShare(folderId, roomId, write);
}

QCoro::Task<> ApiSharingBackend::deleteRoomFolderShare(QString folderId, QString roomId) {
    const SharingApi api = clientOf(api_);
    co_await api.deleteRoomFolderShare(folderId, roomId);
}

void QtClipboard::setText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace korvanta::account
