#include "composition/view_model_factory.h"

#include "composition/library_wiring.h"
#include "composition/playlist_wiring.h"
#include "composition/practice_wiring.h"

#include "audio/apple_music_driver.h"
#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "composition/app_container.h"
#include "core/logging.h"
#include "platform/qt_voice_recorder.h"
#include "screens/nowplaying/expanded_sheet_route.h"
#include "screens/room/console_tint.h"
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
#include "ui/dialog_host.h"
#include "ui/route_stack.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"
#include "ws/not_sent_gate.h"
#include "ws/room_commands.h"

#include <QDebug>
#include <QDesktopServices>
#include <QStandardPaths>

namespace korvanta {

ViewModelFactory::ViewModelFactory(AppContainer& container, Deps deps, QObject* parent)
    : HomeViewModels(parent),
      container_(container),
      snackBars_(deps.snackBars),
      routes_(deps.routes),
      dialogs_(deps.dialogs),
      peaks_(deps.peaks),
      makeRecorder_(std::move(deps.makeRecorder)),
      playerCommands_(container.player(), container.nowPlayingHintDismissed(), container.appleMusicDriver()),
      roomViewCommands_({container.roomCommands(), container.viewedLibraryOwner(),
                         container.desktopPaneIndex(), container.roomTabIndex(), container.rightPaneWidth()}),
      homeCommands_({container.roomCommands(), container.connection(), container.session(),
                     container.sessionStore(), container.serverUrl(), container.appUpdate(), container.apis(),
                     container.appleMusicDriver(), container.youtubeSignIn(),
                     [this](const QUrl& url) { return openBrowser(url); }}),
      accountCommands_({container.roomCommands(), container.player(), container.apis(), container.session(),
                        [this](const QUrl& url) { return openBrowser(url); }}),
      tintMaker_(std::move(deps.tint)),
      openBrowser_(std::move(deps.openBrowser)),
      queuePanels_(deps.queuePanels) {
    // A request of the user's that could not go out is said once, over the
    // room, at the moment it was made.
    container.notSent().setSay([snacks = QPointer<SnackBarController>(deps.snackBars)](const QString& text) {
        if (snacks) snacks->show(text, AppToast::error);
    });
    practice_ = new PracticeWiring(container, deps.snackBars, this);
    playlists_ = new PlaylistWiring(container, deps.snackBars, deps.routes, this);
    library_ = new LibraryWiring(container, deps.snackBars, deps.routes, this);
    library_->setPlaylistViews(playlists_->viewModels());
    library_->setPlaylistCommands(playlists_->commands());
    library_->setDialogs(dialogs_);
    if (dialogs_) addDialogKinds(*dialogs_);
    practice_->viewModels()->setDialogs(dialogs_);
    playlists_->viewModels()->setDialogs(dialogs_);
    // Before any view's model listens: the room's body is loaded on the
    // scope made here.
    connect(&container.room(), &Notifier::changed, this, &ViewModelFactory::followRoom);
    connect(&container.connection(), &Notifier::changed, this, &ViewModelFactory::followRoom);
    followRoom();
}

ViewModelFactory::~ViewModelFactory() {
    delete roomScope_.data();
}

void ViewModelFactory::followRoom() {
    const auto& room = container_.room().value();
    // Away while the session joins the same room again: the room's models
    // stay, with what the user was doing in them.
    if (!room && container_.connection().rejoiningRoom()) return;
    const QString roomId = room ? QString::fromStdString(room->id) : QString();
    if (roomScope_ && roomScope_->roomId() == roomId) return;
    // Nothing of the room left shows in the next: its dialogs go with their
    // models, and what its actions answer later has no one left to tell.
    if (RoomScope* left = roomScope_.data()) {
        roomScope_ = nullptr;
        Q_EMIT roomScopeChanged();
        // Once the views bound to it have let go, later this turn.
        left->deleteLater();
    }
    if (!room) return;
    roomScope_ = makeRoomScope(roomId);
    Q_EMIT roomScopeChanged();
}

RoomScope* ViewModelFactory::makeRoomScope(const QString& roomId) {
    RoomScope::Parts parts;
    parts.room = room(nullptr);
    parts.nowPlaying = nowPlaying(nullptr);
    parts.roomPane = roomPane(nullptr);
    parts.library = library_->screen(nullptr, &avatarDrops_);
    parts.practice = practice_->viewModels()->screen(nullptr);
    // The workspace's panel is made when the workspace first opens.
    if (queuePanels_) parts.queue = queuePanels_->create(false, nullptr);
    parts.practiceViews = practice_->viewModels();
    parts.queuePanels = queuePanels_;
    parts.dialogs = dialogs_;
    parts.avatarDrops = &avatarDrops_;
    return new RoomScope(roomId, parts, this);
}

// The home screen's kinds: each made from its catalogue, each going with the
// home screen that asked (the dialogs' models follow the container's state,
// so nothing a rebuilt room view held is lost with them). The expanded
// player shows the room scope's player and goes with it.
void ViewModelFactory::addDialogKinds(DialogHost& dialogs) {
    const QUrl catalogue(QStringLiteral("qrc:/qt/qml/Korvanta/Home/HomeDialogs.qml"));
    using Keep = DialogHost::Keep;
    const auto add = [&](const char* kind, const char* component,
                         std::function<QObject*(const QVariantMap&)> makeModel = {}) {
        dialogs.addKind(QString::fromLatin1(kind),
                        {catalogue, QString::fromLatin1(component), Keep::withAsker, std::move(makeModel)});
    };
    add("members", "members", [this](const QVariantMap&) { return membersDialog(nullptr); });
    add("room-info", "roomInfo", [this](const QVariantMap&) { return roomInfoDialog(nullptr); });
    add("ai-command", "aiCommand", [this](const QVariantMap&) { return aiCommand(nullptr); });
    add("confirmation", "confirmation", [this](const QVariantMap& args) {
        return confirmation(args.value(QStringLiteral("kind")).toString(),
                            args.value(QStringLiteral("asker")).value<QObject*>(), nullptr);
    });
    add("profile", "profile", [this](const QVariantMap&) { return profile(nullptr); });
    add("message", "message");
    add("update", "update");
    add("room-actions", "roomActions");
    add("member-actions", "memberActions");
    add("export-saved", "exportSaved");
    add("shortcuts", "shortcuts");
    add("delete-account", "deleteAccount");
    add("page", "page");
    // The full pages, pushed on the home screen's page stack (or shown in a
    // "page" popup where there is none).
    const QUrl pages(QStringLiteral("qrc:/qt/qml/Korvanta/Home/RoomPages.qml"));
    dialogs.addKind(QStringLiteral("sharing-page"), {pages, QStringLiteral("sharing"), Keep::withAsker, {}});
    dialogs.addKind(QStringLiteral("linked-accounts-page"),
                    {pages, QStringLiteral("linkedAccounts"), Keep::withAsker, {}});
    add("unlink", "unlink");
    nowplaying::ExpandedSheetRoute::addKind(dialogs, routes_);
}

playlists::PlaylistViewModels* ViewModelFactory::playlists() {
    return playlists_->viewModels();
}

library::LibraryScreenController* ViewModelFactory::libraryScreen(QObject* owner) {
    return library_->screen(owner, &avatarDrops_);
}

practice::PracticeViewModels* ViewModelFactory::practice() {
    return practice_->viewModels();
}

bool ViewModelFactory::openBrowser(const QUrl& url) const {
    return openBrowser_ ? openBrowser_(url) : QDesktopServices::openUrl(url);
}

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
    return new HomeViewModel(std::move(inputs), homeCommands_, snackBars_, owner);
}

ConnectFormViewModel* ViewModelFactory::connectForm(QObject* owner) {
    ServerUrlNotifier& serverUrl = container_.serverUrl();
    return new ConnectFormViewModel({&serverUrl, [&serverUrl] { return serverUrl.value(); }}, homeCommands_,
                                    owner);
}

LobbyViewModel* ViewModelFactory::lobby(QObject* owner) {
    RoomListNotifier& rooms = container_.roomList();
    return new LobbyViewModel({&rooms, [&rooms] { return rooms.value(); }}, homeCommands_, owner);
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
    RightPaneWidthNotifier& paneWidth = c.rightPaneWidth();
    DesktopPaneIndex& pane = c.desktopPaneIndex();
    RoomTabIndex& tab = c.roomTabIndex();
    LibrarySearchActive& search = c.librarySearchActive();
    RoomViewModel::Inputs inputs{
        .room = {&room, [&room] { return room.value(); }},
        .connection = {&connection, [&connection] { return connection.state(); }},
        .isMaster = {&isMaster, [&isMaster] { return isMaster.value(); }},
        .playback = {&playback, [&playback] { return playback.value(); }},
        .player = {&player, [&player] { return player.state(); }},
        .httpBase = {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }},
        .viewedOwner = {&viewed, [&viewed] { return viewed.value(); }},
        .paneWidth = {&paneWidth,
                      [&paneWidth] {
                          return paneWidth.hasExplicitWidth() ? std::optional<double>(paneWidth.value())
                                                              : std::nullopt;
                      }},
        .desktopPaneIndex = {&pane, [&pane] { return pane.value(); }},
        .roomTabIndex = {&tab, [&tab] { return tab.value(); }},
        .librarySearchActive = {&search, [&search] { return search.value(); }},
    };
    ConsoleTint* tint = tintMaker_ ? tintMaker_(owner) : nullptr;
    auto* made = new RoomViewModel(std::move(inputs), roomViewCommands_, c.clock(), tint, owner);
    // A tint made for this model alone goes with it.
    if (tint && !tint->parent()) tint->setParent(made);
    return made;
}

LinkedAccountsViewModel* ViewModelFactory::linkedAccounts(QObject* owner) {
    AppContainer& c = container_;
    LinkedAccountsNotifier& accounts = c.linkedAccounts();
    AppleMusicConfiguredNotifier& apple = c.appleMusicConfigured();
    ApiProviders& apis = c.apis();
    LinkedAccountsViewModel::Inputs inputs{
        {&accounts, [&accounts] { return accounts.value(); }},
        {&apple,
         [&apple]() -> std::optional<bool> {
             return apple.state().finished() ? apple.state().value : std::nullopt;
         }},
        {&apis.library, [&apis] { return apis.library.value().has_value(); }},
        [snacks = snackBars_](const QString& text) {
            if (snacks) snacks->show(text, AppToast::error);
        },
    };
    auto* model = new LinkedAccountsViewModel(std::move(inputs), homeCommands_, routes_, owner);
    model->setDialogs(dialogs_);
    return model;
}

nowplaying::NowPlayingViewModel* ViewModelFactory::nowPlaying(QObject* owner) {
    AppContainer& c = container_;
    PlayerController& player = c.player();
    RoomNotifier& room = c.room();
    NowPlayingHintDismissedNotifier& hint = c.nowPlayingHintDismissed();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    IsMasterNotifier& isMaster = c.isMaster();
    AppleMusicConfiguredNotifier& apple = c.appleMusicConfigured();
    YouTubeDriver& youtube = c.youtubeDriver();
    AppleMusicDriver& appleDriver = c.appleMusicDriver();
    nowplaying::NowPlayingViewModel::Inputs inputs{
        .player = {&player, [&player] { return player.state(); }},
        .room = {&room, [&room] { return room.value(); }},
        .hintDismissed = {&hint, [&hint] { return hint.value(); }},
        .httpBase = {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }},
        .isMaster = {&isMaster, [&isMaster] { return isMaster.value(); }},
        .appleMusicConfigured = {&apple,
                                 [&apple]() -> std::optional<bool> {
                                     return apple.state().finished() ? apple.state().value : std::nullopt;
                                 }},
        .youtube = {&youtube, [&youtube] { return youtube.driverState().availability; }},
        .appleMusic = {&appleDriver, [&appleDriver] { return appleDriver.driverState().availability; }},
        .positionNow = [&player] { return player.mirroredPositionNowMs(); },
        .clock = &c.clock(),
    };
    return new nowplaying::NowPlayingViewModel(std::move(inputs), playerCommands_, peaks_, owner);
}

account::RoomPaneInputs ViewModelFactory::roomPaneInputs() {
    AppContainer& c = container_;
    RoomNotifier& room = c.room();
    ConnectionController& connection = c.connection();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    LanOriginNotifier& lan = c.lanOrigin();
    return {
        {&room, [&room] { return room.value(); }},
        {&connection,
         [&connection]() -> std::optional<std::string> {
             const auto& id = connection.state().connId;
             return id ? std::optional<std::string>(id->toStdString()) : std::nullopt;
         }},
        {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }},
        {&lan,
         [&lan]() -> std::optional<QString> {
             return lan.state().finished() && lan.state().value ? *lan.state().value
                                                                : std::optional<QString>{};
         }},
        {&connection, [&connection] { return connection.rejoiningRoom(); }},
    };
}

account::RoomPaneViewModel* ViewModelFactory::roomPane(QObject* owner) {
    return new account::RoomPaneViewModel(roomPaneInputs(), accountCommands_, container_.clock(), routes_,
                                          owner);
}

account::MembersDialogViewModel* ViewModelFactory::membersDialog(QObject* owner) {
    return new account::MembersDialogViewModel(roomPaneInputs(), accountCommands_, container_.clock(),
                                               routes_, owner);
}

account::RoomInfoDialogModel* ViewModelFactory::roomInfoDialog(QObject* owner) {
    return new account::RoomInfoDialogModel(roomPaneInputs(), accountCommands_, container_.clock(), routes_,
                                            owner);
}

account::ConfirmationModel* ViewModelFactory::confirmation(const QString& kind, QObject* asker,
                                                           QObject* owner) {
    RoomNotifier& room = container_.room();
    ConnectionController& connection = container_.connection();
    return account::makeConfirmation(
        kind, asker, accountCommands_, routes_, owner,
        {&room, [&room, &connection] { return !room.value() && !connection.rejoiningRoom(); }});
}

account::AiCommandViewModel* ViewModelFactory::aiCommand(QObject* owner) {
    AppContainer& c = container_;
    RoomNotifier& room = c.room();
    ApiProviders& apis = c.apis();
    std::shared_ptr<VoiceRecorder> recorder =
        makeRecorder_ ? makeRecorder_() : std::make_shared<QtVoiceRecorder>();
    return new account::AiCommandViewModel(
        {{&room, [&room] { return room.value(); }},
         {&apis.voice, [&apis] { return apis.voice.value().has_value(); }},
         [snacks = snackBars_](const QString& text) {
             if (snacks) snacks->show(text, AppToast::error);
         }},
        accountCommands_, {std::move(recorder), c.clock()}, routes_, owner);
}

account::ProfileViewModel* ViewModelFactory::profile(QObject* owner) {
    AppContainer& c = container_;
    ConnectionController& connection = c.connection();
    MyThemeColorNotifier& color = c.myThemeColor();
    AppUpdateProvider& update = c.appUpdate();
    ServerUrlNotifier& serverUrl = c.serverUrl();
    ApiProviders& apis = c.apis();
    account::ProfileViewModel::Inputs inputs{
        {&connection, [&connection] { return connection.state().user; }},
        {&color, [&color] { return color.value(); }},
        {&update,
         [&update]() -> std::optional<QString> {
             const auto& state = update.controller().value();
             return state.available ? std::optional<QString>(state.available->version) : std::nullopt;
         }},
        {&serverUrl, [&serverUrl] { return wsUrlToHttpBase(serverUrl.value()); }},
        {&apis.account, [&apis] { return apis.account.value().has_value(); }},
        AppVersion::value(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        [snacks = snackBars_](const QString& text, AppToast tone) {
            if (snacks) snacks->show(text, tone);
        },
    };
    return new account::ProfileViewModel(std::move(inputs), accountCommands_, routes_, owner);
}

account::ShareSettingsViewModel* ViewModelFactory::shareSettings(QObject* owner) {
    AppContainer& c = container_;
    ApiProviders& apis = c.apis();
    RoomNotifier& room = c.room();
    LibraryNotifier& library = c.library();
    return new account::ShareSettingsViewModel(
        {{&apis.sharing, [&apis] { return apis.sharing.value().has_value(); }},
         {&room, [&room] { return room.value(); }},
         {&library, [&library] { return library.value(); }},
         [snacks = snackBars_](const QString& text) {
             if (snacks) snacks->show(text, AppToast::error);
         }},
        accountCommands_, owner);
}

DialogRoute* ViewModelFactory::dialogRoute(const QString& name, QObject* owner) {
    return new DialogRoute(routes_, name, owner);
}

}  // namespace korvanta
