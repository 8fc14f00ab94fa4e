#include "state/app_container.h"

#include "audio/audio_cache.h"
#include "audio/player_controller.h"
#include "audio/player_wiring.h"
#include "platform/clock.h"
#include "platform/keychain_key_value_store.h"
#include "platform/process_launcher.h"
#include "services/app_update_downloader.h"
#include "services/app_update_provider.h"
#include "services/app_update_verifier.h"
#include "services/crash_reporter.h"
#include "services/deep_link_bootstrap.h"
#include "services/rest_conventions.h"
#include "services/rest_services.h"
#include "state/app_version.h"
#include "state/device_id_provider.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

#include <QCoreApplication>
#include <QDir>

namespace korvanta {

namespace {

// The service name under which the credential store keeps our secrets.
constexpr auto kCredentialService = "Korvanta";

}  // namespace

AppContainer::AppContainer(Dependencies dependencies, QObject* parent) : QObject(parent) {
    // --- platform -----------------------------------------------------
    clock_ = dependencies.clock ? std::move(dependencies.clock) : std::make_unique<QtClock>();
    store_ = dependencies.store
                 ? std::move(dependencies.store)
                 : std::make_unique<KeychainKeyValueStore>(QString::fromLatin1(kCredentialService));
    transport_ =
        dependencies.transport ? std::move(dependencies.transport) : std::make_unique<QtHttpTransport>();

    // --- session ------------------------------------------------------
    serverUrl_ = std::make_unique<ServerUrlNotifier>(*store_);
    deviceId_ = std::make_unique<DeviceIdProvider>(*store_);
    KeyValueStore* store = store_.get();
    initialSession_ = std::make_unique<AsyncProvider<std::optional<Session>>>(
        [store] { return loadStoredSession(*store); });

    // --- state the server pushes ------------------------------------------
    room_ = std::make_unique<RoomNotifier>(*clock_);
    roomList_ = std::make_unique<RoomListNotifier>();
    library_ = std::make_unique<LibraryNotifier>();
    playlists_ = std::make_unique<PlaylistsNotifier>();
    rounds_ = std::make_unique<RoundsNotifier>();
    heats_ = std::make_unique<HeatsNotifier>();
    socials_ = std::make_unique<SocialsNotifier>();
    linkedAccounts_ = std::make_unique<LinkedAccountsNotifier>();
    roomPlayback_ = std::make_unique<RoomPlaybackNotifier>();
    playbackCommand_ = std::make_unique<PlaybackCommandNotifier>();
    youtubeBridgeState_ = std::make_unique<YouTubeBridgeStateNotifier>();
    appleMusicBridgeState_ = std::make_unique<AppleMusicBridgeStateNotifier>();

    // --- links, preferences and interface signals ----------------------
    pendingJoin_ = std::make_unique<PendingJoinNotifier>();
    pendingImportUrl_ = std::make_unique<PendingImportUrlNotifier>();
    libraryMounted_ = std::make_unique<LibraryMountedNotifier>();
    lastImportFolder_ = std::make_unique<LastImportFolder>(*store_);
    rightPaneWidth_ = std::make_unique<RightPaneWidthNotifier>(*store_, *clock_);
    libraryTileSize_ = std::make_unique<LibraryTileSizeNotifier>(*store_);
    libraryRowDensity_ = std::make_unique<LibraryRowDensityNotifier>(*store_);
    nowPlayingHintDismissed_ = std::make_unique<NowPlayingHintDismissedNotifier>(*store_);
    hiddenAppleMusicPlaylistIds_ =
        std::make_unique<HiddenPlaylistIdsNotifier>(*store_, QStringLiteral("hidden_applemusic_playlists"));
    roomTabIndex_ = std::make_unique<RoomTabIndex>(0);
    desktopPaneIndex_ = std::make_unique<DesktopPaneIndex>(0);
    librarySearchActive_ = std::make_unique<LibrarySearchActive>(false);
    librarySearchFocus_ = std::make_unique<LibrarySearchFocusSignal>(*clock_);
    queuePanelAnchor_ = std::make_unique<QueuePanelAnchor>();

    // --- the connection ---------------------------------------------------
    ConnectionController::Hooks hooks;
    hooks.pendingJoinWaiting = [pending = pendingJoin_.get()] { return pending->value().has_value(); };
    hooks.appVersion = []() -> std::optional<std::string> {
        const auto version = AppVersion::value();
        if (!version) return std::nullopt;
        return version->toStdString();
    };
    hooks.reportError = [](const QString& error) { CrashReporter::instance().report(error); };
    // Sign-in and the profile colour live in the REST services, which are
    // built after the connection (they watch it): looked up when called.
    hooks.signOut = [this]() -> QCoro::Task<> {
        if (rest_) return rest_->auth().signOut();
        return removeStoredSession(*store_);
    };
    hooks.showThemeColor = [this](std::int64_t color) {
        if (rest_) rest_->myThemeColor().set(color);
    };
    connection_ = std::make_unique<ConnectionController>(
        *clock_, *store_, *transport_, *serverUrl_, *deviceId_, *initialSession_,
        ConnectionController::Notifiers{*room_, *roomList_, *library_, *playlists_, *rounds_, *heats_,
                                        *socials_, *linkedAccounts_, *roomPlayback_, *playbackCommand_,
                                        *youtubeBridgeState_, *appleMusicBridgeState_},
        std::move(hooks));
    isMaster_ = std::make_unique<IsMasterNotifier>(*room_, *connection_);

    // --- app update and link bootstraps ------------------------------------
    updateDownloader_ = std::make_unique<QtUpdateDownloader>();
    installerVerifier_ = std::make_unique<SignatureVerifier>(SignatureVerifier::configuredPublisher());
    processLauncher_ = std::make_unique<QtProcessLauncher>();
    appUpdate_ = std::make_unique<AppUpdateProvider>(
        *serverUrl_,
        AppUpdateController::Dependencies{*clock_, *store_, *updateDownloader_, *installerVerifier_,
                                          *processLauncher_, [](int code) { QCoreApplication::exit(code); },
                                          QDir::tempPath()},
        AppUpdateController::platformHasUpdates());
    joinSession_ = std::make_unique<ConnectionJoinSession>(*connection_, *serverUrl_, *room_);
    deepLink_ = std::make_unique<DeepLinkBootstrap>(*pendingJoin_, *joinSession_, *connection_);

    // --- REST clients, sign-in, uploads and the viewed library -----------
    // The GUI hands sign-in its browser opener once it exists.
    rest_ = std::make_unique<RestServices>(*this);

    // --- playback -----------------------------------------------------------
    // Until the browser players exist, streaming items meet stand-ins.
    deckFactory_ = dependencies.deckFactory ? std::move(dependencies.deckFactory) : mpvDeckFactory(*clock_);
    audioCache_ = std::make_unique<AudioCache>(dependencies.audioCacheDirectory.isEmpty()
                                                   ? AudioCache::defaultDirectory()
                                                   : dependencies.audioCacheDirectory,
                                               *transport_, *clock_);
    videoDriver_ = std::make_unique<OfflineRemoteDriver>("video");
    appleMusicDriver_ = std::make_unique<OfflineRemoteDriver>("Apple Music");
    videoResolver_ = std::make_unique<RestVideoResolver>(*transport_, *connection_, *serverUrl_);
    playbackCommands_ = std::make_unique<ConnectionPlaybackCommands>(*connection_);
    ConnectionController* connection = connection_.get();
    ServerUrlNotifier* serverUrl = serverUrl_.get();
    RestServices* rest = rest_.get();
    player_ = std::make_unique<PlayerController>(PlayerController::Dependencies{
        *clock_,
        *room_,
        *roomPlayback_,
        *playbackCommand_,
        *playbackCommands_,
        [connection]() -> std::optional<std::string> {
            if (const auto& id = connection->state().connId) return id->toStdString();
            return std::nullopt;
        },
        [serverUrl] { return wsUrlToHttpBase(serverUrl->value()); },
        [rest] { return rest->appleMusicConfigured().state().value.value_or(false); },
        deckFactory_,
        *videoDriver_,
        *appleMusicDriver_,
        *videoResolver_,
        audioCache_.get(),
        {},
        {},
        nullptr,
        {}});

    wire();
}

AppContainer::~AppContainer() {
    // The player goes first: its disposal still talks to the session.
    player_.reset();
}

void AppContainer::wire() {}

void AppContainer::startSession() {
    connection_->scheduleAutoConnect();
}

void AppContainer::invalidate(Entry entry) {
    switch (entry) {
        case Entry::initialSession:
            initialSession_->invalidate();
            break;
    }
}

}  // namespace korvanta
