#pragma once

// What the home screens (the shell, the sign-in form, the lobby and the
// linked-accounts page) ask of the rest of the app, in one interface. The
// composition builds one over the session and its services
// (ServiceHomeCommands); tests record the calls with a fake.

#include "state/session.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

namespace korvanta {

class HomeCommands {
public:
    virtual ~HomeCommands() = default;

    // --- the session
    virtual void clearError() = 0;
    virtual void retryNow() = 0;
    // Stores the URL; an empty text makes the server URL fall back to its default.
    virtual void storeServerUrl(const QString& url) = 0;
    // The stored session, loaded once.
    virtual QCoro::Task<std::optional<Session>> loadStoredSession() = 0;
    // Each signs in, starts the connection and completes once it is ready.
    virtual QCoro::Task<> signInWithGoogle(QString httpBase) = 0;
    virtual QCoro::Task<> signInDev(QString displayName) = 0;

    // --- rooms: each sends one message, or nothing while no socket is open
    virtual void createRoom(const std::string& name) = 0;
    virtual void joinRoom(const std::string& roomId) = 0;
    virtual void leaveRoom() = 0;

    // --- the application update
    // Completes with a message when the update failed.
    virtual QCoro::Task<std::optional<QString>> runUpdate() = 0;
    virtual void dismissUpdate() = 0;

    // --- linked accounts
    // The server's consent address for Spotify; fails in the user's words
    // while signed out.
    virtual QCoro::Task<QUrl> startSpotifyLink() = 0;
    virtual QCoro::Task<> unlinkPlatform(QString platform) = 0;
    // Reports whether the browser opened.
    virtual bool openBrowser(const QUrl& url) = 0;
    virtual void openAppleMusicPlayer() = 0;
    // The sign-in overlay of the video site's watch view.
    virtual void showYouTubeSignIn() = 0;
};

}  // namespace korvanta
