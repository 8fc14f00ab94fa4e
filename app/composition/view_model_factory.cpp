#include "composition/view_model_factory.h"

#include "audio/apple_music_driver.h"
#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "composition/app_container.h"
#include "core/logging.h"
#include "platform/qt_voice_recorder.h"
#include "services/account/theme_seed.h"
#include "services/api/api_providers.h"
#include "services/api/server_facts.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/library/viewed_library.h"
#include "services/update/app_update_provider.h"
#include "state/app_version.h"
#include "state/library_notifier.h"
#include "state/preferences.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ui/route_stack.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"
#include "ws/room_commands.h"

#include <QDebug>
#include <QDesktopServices>
#include <QStandardPaths>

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

// Nobody awaits these; a failure is logged, and the session reports its
// own state changes.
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

ViewModelFactory::ViewModelFactory(AppContainer& container, SnackBarController* snackBars, QObject* parent)
    : QObject(parent),
      container_(container),
      snackBars_(snackBars),
      playerPort_(container.player()),
      roomCommands_(container.roomCommands()),
      voice_(container.apis().voice),
      account_(container.apis().account),
      sharing_(container.apis().sharing) {}

HomeViewModel* ViewModelFactory::home(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    RoomCommands& roomCommands = c.roomCommands();
    RoomNotifier& room = c.room();
    AppUpdateProvider& update = c.appUpdate();
    HomeViewModel::Inputs inputs{
        {&connection, [&connection] { return connection.state(); }},
        {&room, [&room] { return room.value(); }},
        {&update, [&update] { return update.controller().value(); }},
    };
    HomeViewModel::Commands commands{
        [&connection] { connection.clearError(); },
        [&roomCommands] { roomCommands.leaveRoom(); },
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
    RoomCommands& commands = container_.roomCommands();
    return new LobbyViewModel({&rooms, [&rooms] { return rooms.value(); }},
                              {[&commands](const std::string& name) { commands.createRoom(name); },
                               [&commands](const std::string& id) { commands.joinRoom(id); }},
                              owner);
}

RoomViewModel* ViewModelFactory::room(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    RoomCommands& roomCommands = c.roomCommands();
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
        [&roomCommands](const std::string& deviceId) { roomCommands.promoteMaster(deviceId); },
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

nowplaying::NowPlayingViewModel* ViewModelFactory::nowPlaying(QObject* owner) {
    AppContainer& c = container_;
    IsMasterNotifier& isMaster = c.isMaster();
    AppleMusicConfiguredNotifier& apple = c.appleMusicConfigured();
    YouTubeDriver& youtube = c.youtubeDriver();
    AppleMusicDriver& appleDriver = c.appleMusicDriver();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    NowPlayingHintDismissedNotifier& hint = c.nowPlayingHintDismissed();
    nowplaying::NowPlayingViewModel::Dependencies deps{playerPort_};
    deps.room = &c.room();
    deps.hintDismissed = &hint;
    deps.dismissHint = [&hint] { hint.dismiss(); };
    deps.httpBase = [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); };
    deps.isMaster = [&isMaster] { return isMaster.value(); };
    deps.appleMusicConfigured = [&apple]() -> std::optional<bool> {
        return apple.state().finished() ? apple.state().value : std::nullopt;
    };
    deps.youtubeAvailability = [&youtube] { return youtube.driverState().availability; };
    deps.appleMusicAvailability = [&appleDriver] { return appleDriver.driverState().availability; };
    deps.openAppleMusicPlayer = [&appleDriver] { appleDriver.openPlayerTab(); };
    deps.peaks = peaks_;
    auto* vm = new nowplaying::NowPlayingViewModel(std::move(deps), owner);
    // The footnote's other inputs: the master flag and the drivers'
    // availability.
    for (Notifier* source : std::initializer_list<Notifier*>{&isMaster, &apple, &youtube, &appleDriver}) {
        connect(source, &Notifier::changed, vm, &nowplaying::NowPlayingViewModel::refreshFootnote);
    }
    return vm;
}

nowplaying::ExpandedSheetRoute* ViewModelFactory::expandedSheet(nowplaying::NowPlayingViewModel* player,
                                                                QObject* owner) {
    if (!player || !routes_) return nullptr;
    return new nowplaying::ExpandedSheetRoute(*player, *routes_, owner);
}

account::RoomPaneViewModel* ViewModelFactory::roomPane(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    LanOriginNotifier& lan = c.lanOrigin();
    account::RoomPaneViewModel::Dependencies deps{.room = c.room(),
                                                  .connId = {},
                                                  .connection = &connection,
                                                  .httpBase = {},
                                                  .lanOrigin = {},
                                                  .lanOriginChanged = &lan,
                                                  .serverUrlChanged = &serverUrl,
                                                  .commands = roomCommands_,
                                                  .clipboard = clipboard_,
                                                  .clock = c.clock()};
    deps.connId = [&connection]() -> std::optional<std::string> {
        const auto& id = connection.state().connId;
        return id ? std::optional<std::string>(id->toStdString()) : std::nullopt;
    };
    deps.httpBase = [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); };
    deps.lanOrigin = [&lan]() -> std::optional<QString> {
        return lan.state().finished() && lan.state().value ? *lan.state().value : std::optional<QString>{};
    };
    return new account::RoomPaneViewModel(std::move(deps), owner);
}

account::AiCommandViewModel* ViewModelFactory::aiCommand(QObject* owner) {
    AppContainer& c = container_;
    PlayerController& player = c.player();
    std::shared_ptr<VoiceRecorder> recorder =
        makeRecorder_ ? makeRecorder_() : std::make_shared<QtVoiceRecorder>();
    account::AiCommandViewModel::Dependencies deps{.recorder = std::move(recorder),
                                                   .clock = c.clock(),
                                                   .voice = voice_,
                                                   .room = c.room(),
                                                   .commands = roomCommands_};
    deps.next = [&player] { player.next(); };
    deps.prev = [&player] { player.prev(); };
    deps.setSpeed = [&player](double speed) { return player.setSpeed(speed); };
    deps.commitSpeed = [&player](double speed) { player.commitSpeed(speed); };
    return new account::AiCommandViewModel(std::move(deps), owner);
}

account::ProfileViewModel* ViewModelFactory::profile(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    MyThemeColorNotifier& color = c.myThemeColor();
    AppUpdateProvider& update = c.appUpdate();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    QPointer<SessionController> session(&c.session());
    account::ProfileViewModel::Dependencies deps;
    deps.user = [&connection] { return connection.state().user; };
    deps.userChanged = &connection;
    deps.themeColor = [&color] { return color.value(); };
    deps.themeColorChanged = &color;
    deps.setThemeColor = [session](std::uint32_t argb) { setThemeColorQuietly(session, argb); };
    deps.availableUpdate = [&update]() -> std::optional<QString> {
        const auto& state = update.controller().value();
        return state.available ? std::optional<QString>(state.available->version) : std::nullopt;
    };
    deps.updateChanged = &update;
    deps.appVersion = AppVersion::value();
    deps.httpBase = [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); };
    deps.openBrowser =
        openBrowser_ ? openBrowser_ : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    deps.documentsFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); };
    deps.account = &account_;
    deps.clipboard = &clipboard_;
    deps.disconnect = [session] { signOutQuietly(session); };
    return new account::ProfileViewModel(std::move(deps), owner);
}

account::ShareSettingsViewModel* ViewModelFactory::shareSettings(QObject* owner) {
    AppContainer& c = container_;
    account::ShareSettingsViewModel::Dependencies deps{
        .sharing = sharing_, .sharingChanged = &c.apis().sharing, .room = c.room(), .library = c.library()};
    return new account::ShareSettingsViewModel(std::move(deps), owner);
}

}  // namespace korvanta
