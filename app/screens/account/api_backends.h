#pragma once

// The container's REST clients behind the account screens' ports: each
// finds its client when called, so a sign-out in between is seen.

#include "account_ports.h"
#include "core/notifier.h"

#include <optional>

namespace korvanta::account {

class ApiVoiceBackend final : public VoiceBackend {
public:
    explicit ApiVoiceBackend(const ValueNotifier<std::optional<VoiceApi>>& api) : api_(api) {}
    bool signedIn() const override { return api_.value().has_value(); }
    QCoro::Task<VoiceTranscriptionResponse> transcribe(QString path) override;
    QCoro::Task<VoiceInterpretResponse> interpret(QString transcript, std::optional<QString> roomId,
                                                  QString screen, std::string summary) override;

private:
    const ValueNotifier<std::optional<VoiceApi>>& api_;
};

class ApiAccountBackend final : public AccountBackend {
public:
    explicit ApiAccountBackend(const ValueNotifier<std::optional<AccountApi>>& api) : api_(api) {}
    bool signedIn() const override { return api_.value().has_value(); }
    QCoro::Task<QString> exportData() override;
    QCoro::Task<> signOutEverywhere() override;
    QCoro::Task<> deleteAccount() override;

private:
    const ValueNotifier<std::optional<AccountApi>>& api_;
};

class ApiSharingBackend final : public SharingBackend {
public:
    explicit ApiSharingBackend(const ValueNotifier<std::optional<SharingApi>>& api) : api_(api) {}
    bool signedIn() const override { return api_.value().has_value(); }
    QCoro::Task<ProfileShareSettings> fetchProfile() override;
    QCoro::Task<> setProfileDefault(ShareDefault value) override;
    QCoro::Task<> setProfileFolderShare(QString folderId, bool write) override;
    QCoro::Task<> deleteProfileFolderShare(QString folderId) override;
    QCoro::Task<RoomShareSettings> fetchRoom(QString roomId) override;
    QCoro::Task<> setRoomOverride(QString roomId, ShareOverride value) override;
    QCoro::Task<> setRoomFolderShare(QString folderId, QString roomId, bool write) override;
    QCoro::Task<> deleteRoomFolderShare(QString folderId, QString roomId) override;

private:
    const ValueNotifier<std::optional<SharingApi>>& api_;
};

// The system clipboard.
class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

}  // namespace korvanta::account
