#pragma once

#include "core/completion.h"
#include "protocol/errors.h"
#include "screens/home/home_commands.h"
#include "services/auth/auth_service.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvanta::testing {

// Records every command as one line ("join_room r-1", "sign_in_dev Anna",
// …). A call that awaits answers at once from the fields, or waits while
// `held` is set until the test completes it; `failure` makes it throw in
// the user's words.
class RecordingHomeCommands final : public HomeCommands {
public:
    void clearError() override { sent.push_back("clear_error"); }
    void retryNow() override { sent.push_back("retry_now"); }
    void storeServerUrl(const QString& url) override {
        sent.push_back("store_server_url " + url.toStdString());
        if (onStoreServerUrl) onStoreServerUrl(url);
    }
    QCoro::Task<std::optional<Session>> loadStoredSession() override {
        co_return std::optional<Session>(storedSession);
    }
    QCoro::Task<> signInWithGoogle(QString httpBase) override {
        sent.push_back("sign_in_google " + httpBase.toStdString());
        co_await hold();
    }
    QCoro::Task<> signInDev(QString displayName) override {
        sent.push_back("sign_in_dev " + displayName.toStdString());
        co_await hold();
    }
    void createRoom(const std::string& name) override { sent.push_back("create_room " + name); }
    void joinRoom(const std::string& roomId) override { sent.push_back("join_room " + roomId); }
    void leaveRoom() override { sent.push_back("leave_room"); }
    QCoro::Task<std::optional<QString>> runUpdate() override {
        sent.push_back("run_update");
        if (updateGate) {
            auto gate = updateGate;
            co_return co_await *gate;
        }
        co_return std::nullopt;
    }
    void dismissUpdate() override { sent.push_back("dismiss_update"); }
    QCoro::Task<QUrl> startSpotifyLink() override {
        sent.push_back("start_spotify_link");
        co_await hold();
        co_return QUrl(consentUrl);
    }
    QCoro::Task<> unlinkPlatform(QString platform) override {
        sent.push_back("unlink " + platform.toStdString());
        co_await hold();
    }
    bool openBrowser(const QUrl& url) override {
        opened.push_back(url.toString());
        return browserOpens;
    }
    void openAppleMusicPlayer() override { sent.push_back("open_apple_music_player"); }
    void showYouTubeSignIn() override { sent.push_back("show_youtube_sign_in"); }

    std::vector<std::string> sent;
    std::vector<QString> opened;
    std::function<void(const QString&)> onStoreServerUrl;
    std::optional<Session> storedSession;
    std::shared_ptr<Completion<std::optional<QString>>> updateGate;
    QString consentUrl = QStringLiteral("https://accounts.spotify.com/authorize?x=1");
    bool browserOpens = true;
    std::optional<std::string> failure;
    // With `failure`: a sign-in refusal whose message the user reads as this.
    std::optional<std::string> refusalShown;
    std::shared_ptr<Completion<bool>> held;

private:
    QCoro::Task<> hold() {
        if (held) {
            auto waiting = held;
            co_await *waiting;
        }
        if (failure && refusalShown) throw SignInException(*failure, *refusalShown);
        if (failure) throw UserFacingError(*failure);
    }
};

}  // namespace korvanta::testing
