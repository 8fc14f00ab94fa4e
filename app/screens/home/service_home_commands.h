#pragma once

#include "screens/home/home_commands.h"

#include <functional>

namespace korvanta {

class ApiProviders;
class AppUpdateProvider;
class AppleMusicDriver;
class ConnectionController;
class RoomCommands;
class ServerUrlNotifier;
class SessionController;
class SessionStore;
class YouTubeSignIn;

// The home screens' commands over the app's own parts: the room's requests
// go to the room seam, the session's steps to the session, the update to
// the current server's update controller, link calls to the library client
// of whoever is signed in when the call runs.
class ServiceHomeCommands final : public HomeCommands {
public:
    struct Services {
        RoomCommands& room;
        // The session's own steps: clearing its notice, retrying at once.
        ConnectionController& connection;
        SessionController& session;
        SessionStore& store;
        ServerUrlNotifier& serverUrl;
        AppUpdateProvider& update;
        ApiProviders& apis;
        AppleMusicDriver& appleMusic;
        YouTubeSignIn& youtubeSignIn;
        // Opens an address in the system browser; reports whether it could.
        std::function<bool(const QUrl&)> openBrowser;
    };

    explicit ServiceHomeCommands(Services services);

    void clearError() override;
    void retryNow() override;
    void storeServerUrl(const QString& url) override;
    QCoro::Task<std::optional<Session>> loadStoredSession() override;
    QCoro::Task<> signInWithGoogle(QString httpBase) override;
    QCoro::Task<> signInDev(QString displayName) override;
    void createRoom(const std::string& name) override;
    void joinRoom(const std::string& roomId) override;
    void leaveRoom() override;
    QCoro::Task<std::optional<QString>> runUpdate() override;
    void dismissUpdate() override;
    QCoro::Task<QUrl> startSpotifyLink() override;
    QCoro::Task<> unlinkPlatform(QString platform) override;
    bool openBrowser(const QUrl& url) override;
    void openAppleMusicPlayer() override;
    void showYouTubeSignIn() override;

private:
    Services services_;
};

}  // namespace korvanta
