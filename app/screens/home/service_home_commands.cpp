#include "screens/home/service_home_commands.h"

#include "audio/apple_music_driver.h"
#include "audio/youtube_sign_in.h"
#include "services/api/api_providers.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/update/app_update_provider.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <stdexcept>
#include <utility>

namespace korvanta {

namespace {
LibraryApi libraryClient(const ApiProviders& apis) {
    if (!apis.library.value()) throw std::runtime_error("Sign in first.");
    return *apis.library.value();
}
}  // namespace

ServiceHomeCommands::ServiceHomeCommands(Services services) : services_(std::move(services)) {}

void ServiceHomeCommands::clearError() {
    services_.connection.clearError();
}

void ServiceHomeCommands::retryNow() {
    services_.connection.retryNow();
}

void ServiceHomeCommands::storeServerUrl(const QString& url) {
    services_.serverUrl.update(url);
}

QCoro::Task<std::optional<Session>> ServiceHomeCommands::loadStoredSession() {
    return services_.store.load();
}

QCoro::Task<> ServiceHomeCommands::signInWithGoogle(QString) {
    // The session derives the same HTTP base from the URL just stored.
    return services_.session.signInWithGoogle();
}

QCoro::Task<> ServiceHomeCommands::signInDev(QString displayName) {
    return services_.session.signInDev(std::move(displayName));
}

void ServiceHomeCommands::createRoom(const std::string& name) {
    services_.room.createRoom(name);
}

void ServiceHomeCommands::joinRoom(const std::string& roomId) {
    services_.room.joinRoom(roomId);
}

void ServiceHomeCommands::leaveRoom() {
    services_.room.leaveRoom();
}

QCoro::Task<std::optional<QString>> ServiceHomeCommands::runUpdate() {
    return services_.update.controller().run();
}

void ServiceHomeCommands::dismissUpdate() {
    services_.update.controller().dismiss();
}

QCoro::Task<QUrl> ServiceHomeCommands::startSpotifyLink() {
    const LibraryApi api = libraryClient(services_.apis);
    co_return co_await api.startPlatformLink();
}

QCoro::Task<> ServiceHomeCommands::unlinkPlatform(QString platform) {
    const LibraryApi api = libraryClient(services_.apis);
    co_await api.unlinkPlatform(std::move(platform));
}

bool ServiceHomeCommands::openBrowser(const QUrl& url) {
    return services_.openBrowser && services_.openBrowser(url);
}

void ServiceHomeCommands::openAppleMusicPlayer() {
    services_.appleMusic.openPlayerTab();
}

void ServiceHomeCommands::showYouTubeSignIn() {
    services_.youtubeSignIn.show();
}

}  // namespace korvanta
