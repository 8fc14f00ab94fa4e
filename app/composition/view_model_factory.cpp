#include "composition/view_model_factory.h"

#include "audio/apple_music_driver.h"
#include "audio/player_controller.h"
#include "audio/youtube_sign_in.h"
#include "composition/app_container.h"
#include "core/logging.h"
#include "services/api/server_facts.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/library/viewed_library.h"
#include "services/update/app_update_provider.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

#include <QDebug>
#include <QDesktopServices>

namespace korvanta {

namespace {

QCoro::Task<QUrl> startSpotifyLink(LibraryApi api) {
    co_return co_await api.startPlatformLink();
}
QCoro::Task<> unlinkPlatform(LibraryApi api, QString platform) {
    co_await api.unlinkPlatform(std::move(platform));
}
QCoro::Task<std::optional<QString>> runUpdate(QPointer<AppUpdateProvider> provider) {
    if (!provider) co_return std::nullopt;
    co_return co_await provider->controller().run();
}

}  // namespace

ViewModelFactory::ViewModelFactory(AppContainer& container, SnackBarController* snackBars, QObject* parent)
    : QObject(parent), container_(container), snackBars_(snackBars) {}

HomeViewModel* ViewModelFactory::home(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    RoomNotifier& room = c.room();
    AppUpdateProvider& update = c.appUpdate();
    HomeViewModel::Inputs inputs{
        {&connection, [&connection] { return connection.state(); }},
        {&room, [&room] { return room.value(); }},
        {&update, [&update] { return update.controller().value(); }},
    };
    HomeViewModel::Commands commands{
        [&connection] { connection.clearError(); },
        [&connection] { connection.leaveRoom(); },
        [&connection] { connection.retryNow(); },
        [provider = QPointer<AppUpdateProvider>(&update)] { return runUpdate(provider); },
        [&update] { update.controller().dismiss(); },
    };
    return new HomeViewModel(std::move(inputs), std::move(commands), snackBars_, owner);
}

ConnectFormViewModel* ViewModelFactory::connectForm(QObject* owner) {
    AppContainer& c = container_;
    ServerUrlNotifier& serverUrl = c.serverUrl();
    SessionStore& store = c.sessionStore();
    SessionController& session = c.session();
    ConnectFormViewModel::Inputs inputs{
        {&serverUrl, [&serverUrl] { return serverUrl.value(); }},
        [&store] { return store.load(); },
    };
    ConnectFormViewModel::Commands commands{
        [&serverUrl](const QString& url) { serverUrl.update(url); },
        // The session derives the same HTTP base from the URL just stored.
        [&session](QString) { return session.signInWithGoogle(); },
        [&session](QString name) { return session.signInDev(std::move(name)); },
    };
    return new ConnectFormViewModel(std::move(inputs), std::move(commands), owner);
}

LobbyViewModel* ViewModelFactory::lobby(QObject* owner) {
    RoomListNotifier& rooms = container_.roomList();
    ConnectionController& connection = container_.connection();
    return new LobbyViewModel({&rooms, [&rooms] { return rooms.value(); }},
                              {[&connection](const std::string& name) { connection.createRoom(name); },
                               [&connection](const std::string& id) { connection.joinRoom(id); }},
                              owner);
}

RoomViewModel* ViewModelFactory::room(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    RoomNotifier& room = c.room();
    IsMasterNotifier& isMaster = c.isMaster();
    RoomPlaybackNotifier& playback = c.roomPlayback();
    PlayerController& player = c.player();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    ViewedLibraryOwnerNotifier& viewed = c.viewedLibraryOwner();
    RoomViewModel::Inputs inputs;
    inputs.room = {&room, [&room] { return room.value(); }};
    inputs.connection = {&connection, [&connection] { return connection.state(); }};
    inputs.isMaster = {&isMaster, [&isMaster] { return isMaster.value(); }};
    inputs.playback = {&playback, [&playback] { return playback.value(); }};
    inputs.player = {&player, [&player] { return player.state(); }};
    inputs.httpBase = {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }};
    inputs.viewedOwner = {&viewed, [&viewed] { return viewed.value(); }};
    inputs.paneWidth = &c.rightPaneWidth();
    inputs.desktopPaneIndex = &c.desktopPaneIndex();
    inputs.roomTabIndex = &c.roomTabIndex();
    inputs.librarySearchActive = &c.librarySearchActive();
    inputs.clock = &c.clock();
    RoomViewModel::Commands commands{
        [&connection](const std::string& deviceId) { connection.promoteMaster(deviceId); },
        [&viewed](std::optional<QString> owner) { viewed.set(std::move(owner)); },
    };
    return new RoomViewModel(std::move(inputs), std::move(commands), tintMaker_ ? tintMaker_(owner) : nullptr,
                             owner);
}

LinkedAccountsViewModel* ViewModelFactory::linkedAccounts(QObject* owner) {
    AppContainer& c = container_;
    LinkedAccountsNotifier& accounts = c.linkedAccounts();
    AppleMusicConfiguredNotifier& apple = c.appleMusicConfigured();
    ApiProviders& apis = c.apis();
    AppleMusicDriver& appleDriver = c.appleMusicDriver();
    LinkedAccountsViewModel::Inputs inputs{
        {&accounts, [&accounts] { return accounts.value(); }},
        {&apple,
         [&apple]() -> std::optional<bool> {
             return apple.state().finished() ? apple.state().value : std::nullopt;
         }},
    };
    LinkedAccountsViewModel::Commands commands;
    commands.signedIn = [&apis] { return apis.library.value().has_value(); };
    commands.startSpotifyLink = [&apis] { return startSpotifyLink(*apis.library.value()); };
    commands.unlink = [&apis](QString platform) {
        return unlinkPlatform(*apis.library.value(), std::move(platform));
    };
    commands.openBrowser =
        openBrowser_ ? openBrowser_ : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    commands.openAppleMusicPlayer = [&appleDriver] { appleDriver.openPlayerTab(); };
    // The overlay itself is the watch host's; the tile only asks for it.
    commands.showYouTubeSignIn = [&signIn = container_.youtubeSignIn()] { signIn.show(); };
    return new LinkedAccountsViewModel(std::move(inputs), std::move(commands), owner);
}

}  // namespace korvanta
