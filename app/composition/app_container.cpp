#include "composition/app_container.h"

#include "audio/apple_music_driver.h"
#include "audio/audio_cache.h"
#include "audio/deck_filler_engine.h"
#include "audio/pcm_clap_listener.h"
#include "audio/player_controller.h"
#include "audio/player_wiring.h"
#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "composition/lost_answers.h"

#include "core/logging.h"
#include "services/account/theme_seed.h"
#include "services/api/server_facts.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/library/queue_upload_run.h"
#include "services/library/upload_queue_controller.h"
#include "services/library/viewed_library.h"
#include "services/library/viewed_playlists.h"
#include "state/last_fade_memory.h"

#include "core/crash_reporter.h"
#include "platform/clock.h"
#include "platform/keychain_key_value_store.h"
#include "platform/process_launcher.h"
#include "platform/qt_microphone.h"
#include "services/links/deep_link_bootstrap.h"
#include "services/update/app_update_downloader.h"
#include "services/update/app_update_provider.h"
#include "services/update/app_update_verifier.h"
#include "state/app_version.h"
#include "state/device_id_provider.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"
#include "ws/not_sent_gate.h"
#include "ws/session_room_commands.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>

#include <set>
#include <string>

namespace korvanta {

namespace {

// The service name under which the credential store keeps our secrets.
constexpr auto kCredentialService = "Korvanta";

// A file dropped on a queue whose answer was lost: once the session is back,
// the room's queue tells whether a new item holds the upload of that
// content. An answer that only came late may mean the server is still at
// it: the queue is watched for it a while longer before it counts as not
// sent.
constexpr std::int64_t kLateQueueUploadMs = 60'000;
constexpr std::int64_t kLateQueueLookMs = 250;

QCoro::Task<bool> queueUploadArrived(QPointer<ConnectionController> connection, QPointer<RoomNotifier> room,
                                     Clock& clock, QString roomId, std::set<std::string> before,
                                     QString contentHash) {
    if (!connection || !room) co_return false;
    const std::string id = roomId.toStdString();
    const std::string hash = contentHash.toStdString();
    const auto holds = [room, id, hash, before] {
        const auto& value = room ? room->value() : nullptr;
        if (!value || value->id != id) return false;
        for (const auto& item : value->queue) {
            if (before.count(item.id) || !item.track) continue;
            const auto* upload = item.track->as<protocol::UploadTrack>();
            if (upload && upload->blobSha == hash) return true;
        }
        return false;
    };
    auto* settling = new ListSettling(
        *connection, room.data(), [room, id] { return room && room->value() && room->value()->id == id; },
        clock, connection.data());
    settling->start();
    if (!settling->isDone()) co_await qCoro(settling, &ListSettling::settled);
    const bool settled = settling->result();
    settling->deleteLater();
    // The session ended meanwhile: nothing can be read.
    if (!settled || !connection || !room) co_return false;
    for (std::int64_t waited = 0;; waited += kLateQueueLookMs) {
        if (!connection || !room) co_return false;
        if (holds()) co_return true;
        if (waited >= kLateQueueUploadMs) co_return false;
        const auto status = connection->state().status;
        if (status == ConnectionState::Status::idle || status == ConnectionState::Status::disconnected)
            co_return false;
        co_await clock.sleep(kLateQueueLookMs);
    }
}

}  // namespace

AppContainer::AppContainer(Dependencies dependencies, QObject* parent) : QObject(parent) {
    // --- platform -----------------------------------------------------
    clock_ = dependencies.clock ? std::move(dependencies.clock) : std::make_unique<QtClock>();
    store_ = dependencies.store
                 ? std::move(dependencies.store)
                 : std::make_unique<KeychainKeyValueStore>(QString::fromLatin1(kCredentialService));
    transport_ =
        dependencies.transport ? std::move(dependencies.transport) : std::make_unique<QtHttpTransport>();
    browserOpener_ = std::move(dependencies.browserOpener);

    // --- session ------------------------------------------------------
    serverUrl_ = std::make_unique<ServerUrlNotifier>(*store_);
    deviceId_ = std::make_unique<DeviceIdProvider>(*store_);
    sessionStore_ = std::make_unique<SessionStore>(*store_, serverUrl_.get());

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
    hooks.forgetStoredSession = [sessions = sessionStore_.get()] { return sessions->forget(); };
    // A new server URL signs out through the one sign-out (built below).
    hooks.signOut = [this] {
        if (session_) session_->signOut();
    };
    connection_ = std::make_unique<ConnectionController>(
        *clock_, *store_, *serverUrl_, *deviceId_, sessionStore_->initial(),
        ConnectionController::Notifiers{*room_, *roomList_, *library_, *playlists_, *rounds_, *heats_,
                                        *socials_, *linkedAccounts_, *roomPlayback_, *playbackCommand_,
                                        *youtubeBridgeState_, *appleMusicBridgeState_},
        std::move(hooks));
    sessionStore_->setOnForeignSessionDropped([connection = connection_.get()] {
        connection->showNotice(QString::fromLatin1(kForeignSessionNotice), AppNoticeTone::info);
    });
    sessionCommands_ = std::make_unique<SessionRoomCommands>(*connection_, *room_, *roomPlayback_);
    roomCommands_ = std::make_unique<NotSentGate>(
        *sessionCommands_, NotSentGate::Connection{[c = connection_.get()] { return c->canSend(); },
                                                   [c = connection_.get()] { return c->rejoiningRoom(); }});
    isMaster_ = std::make_unique<IsMasterNotifier>(*room_, *connection_);
    lostAnswers_ = std::make_unique<LostAnswers>(
        *transport_,
        LostAnswers::Lists{*connection_, *rounds_, *heats_, *socials_, *playlists_, *library_, *room_},
        *clock_);

    // --- app update and link bootstraps ------------------------------------
    updateDownloader_ = dependencies.updateDownloader ? std::move(dependencies.updateDownloader)
                                                      : std::make_unique<QtUpdateDownloader>();
    installerVerifier_ = std::make_unique<SignatureVerifier>(SignatureVerifier::configuredPublisher());
    processLauncher_ = std::make_unique<QtProcessLauncher>();
    appUpdate_ = std::make_unique<AppUpdateProvider>(
        *serverUrl_,
        AppUpdateController::Dependencies{*clock_, *store_, *updateDownloader_, *installerVerifier_,
                                          *processLauncher_, [](int code) { QCoreApplication::exit(code); },
                                          QDir::tempPath()},
        dependencies.updateChecks.value_or(AppUpdateController::platformHasUpdates()));

    // --- REST clients, sign-in, uploads and the viewed library -----------
    // Who watches whom, in one place. Of the session, each value watches only
    // what it is built from, so a notice, a reconnect step or a room push does
    // not reach the server again.
    ConnectionController& connection = *connection_;
    const Watched<ConnectionState> session{&connection, [&connection] { return connection.state(); }};
    ServerUrlNotifier& serverUrl = *serverUrl_;
    const Watched<QString> url{&serverUrl, [&serverUrl] { return serverUrl.value(); }};

    // The viewed owner watches the room's id.
    viewedOwner_ = std::make_unique<ViewedLibraryOwnerNotifier>(*room_);
    // Every client: the server URL, the user and the token; the library client
    // also the viewed owner and the room's id (its owner context).
    apis_ = std::make_unique<ApiProviders>(*lostAnswers_);
    const auto clients = [this] { updateClients(); };
    QObject::connect(&connection, &Notifier::changed, this, clients);
    QObject::connect(&serverUrl, &Notifier::changed, this, clients);
    QObject::connect(viewedOwner_.get(), &Notifier::changed, this, clients);
    QObject::connect(room_.get(), &Notifier::changed, this, clients);
    updateClients();

    auth_ = std::make_unique<AuthService>(*sessionStore_, *clock_, *transport_, browserOpener_);
    // The profile colour watches the session user's colour.
    myThemeColor_ = std::make_unique<MyThemeColorNotifier>(session);
    session_ =
        std::make_unique<SessionController>(*auth_, *sessionStore_, connection, serverUrl, *myThemeColor_,
                                            [apis = apis_.get()] { return apis->account.value(); });
    // Uploads read the library client when each job is queued.
    uploadQueue_ = std::make_unique<UploadQueueController>(
        *clock_, [apis = apis_.get()] { return apis->library.value(); });
    // An upload whose answer the network lost goes again once the session
    // is back; the server keeps it once.
    uploadQueue_->setOnline({connection_.get(), [connection = connection_.get()] {
                                 return connection->state().status == ConnectionState::Status::ready;
                             }});
    // Queue uploads read the library client when a drop or pick starts.
    queueUploads_ = std::make_unique<QueueUploadRun>([apis = apis_.get()] { return apis->library.value(); });
    queueUploads_->setLostAnswerCheck({[room = room_.get()](const QString& roomId) {
                                           std::set<std::string> ids;
                                           const auto& value = room->value();
                                           if (value && value->id == roomId.toStdString())
                                               for (const auto& item : value->queue) ids.insert(item.id);
                                           return ids;
                                       },
                                       [connection = QPointer<ConnectionController>(connection_.get()),
                                        room = QPointer<RoomNotifier>(room_.get()), clock = clock_.get()](
                                           QString roomId, std::set<std::string> before, QString hash) {
                                           return queueUploadArrived(connection, room, *clock,
                                                                     std::move(roomId), std::move(before),
                                                                     std::move(hash));
                                       }});
    QObject::connect(&apis_->library, &Notifier::changed, this,
                     [apis = apis_.get(), uploads = queueUploads_.get(), queue = uploadQueue_.get()] {
                         const auto library = apis->library.value();
                         if (!library) {
                             // Put away at the sign-out already; a session
                             // that ended otherwise sends nothing more either.
                             uploads->putAwayUnsent();
                             return;
                         }
                         // Work put away at this user's sign-out there comes back.
                         queue->signedIn(library->context().userId, library->context().base);
                         uploads->signedIn(library->context().userId, library->context().base);
                     });
    lastFadeMemory_ = std::make_unique<LastFadeMemory>();
    // The viewed library: the user's id and name, the viewed owner, the own
    // library and the whole room (a member's library follows the room).
    viewedLibrary_ = std::make_unique<ViewedLibraryNotifier>(
        session, *viewedOwner_, *library_, *room_, [apis = apis_.get()] { return apis->library.value(); });
    // The viewed playlists: the user's id and the viewed owner; a member's
    // also the playlists client and the room, one's own the pushed list.
    viewedPlaylists_ = std::make_unique<ViewedPlaylistsNotifier>(session, *viewedOwner_, apis_->playlists,
                                                                 *room_, *playlists_);
    // The streaming playlists: the viewed owner and the playlists client; the
    // room only while a member is viewed.
    viewedSpotify_ = std::make_unique<ViewedSpotifyPlaylistsNotifier>(*viewedOwner_, apis_->playlists, *room_,
                                                                      fetchSpotifyPlaylists);
    viewedAppleMusic_ = std::make_unique<ViewedAppleMusicPlaylistsNotifier>(*viewedOwner_, apis_->playlists,
                                                                            *room_, fetchAppleMusicPlaylists);
    // The theme seed: the viewed owner, the user's id, the profile colour and
    // the room's members.
    activeThemeSeed_ =
        std::make_unique<ActiveThemeSeedNotifier>(session, *viewedOwner_, *myThemeColor_, *room_);
    // Apple Music configured: the whole session, read with the server URL.
    appleMusicConfigured_ = std::make_unique<AppleMusicConfiguredNotifier>(session, url, *transport_);
    // The LAN origin: the server URL, the token and the user's id.
    lanOrigin_ = std::make_unique<LanOriginNotifier>(session, url, *transport_, *clock_);

    // --- playback -----------------------------------------------------------
    deckFactory_ = dependencies.deckFactory ? std::move(dependencies.deckFactory) : mpvDeckFactory(*clock_);
    audioCache_ = std::make_unique<AudioCache>(dependencies.audioCacheDirectory.isEmpty()
                                                   ? AudioCache::defaultDirectory()
                                                   : dependencies.audioCacheDirectory,
                                               *transport_, *clock_);
    // Both remote drivers read the session's credentials when they send.
    const auto driverContext = [connection = connection_.get(),
                                serverUrl = serverUrl_.get()]() -> std::optional<RestContext> {
        const ConnectionState& state = connection->state();
        if (!state.user) return std::nullopt;
        RestContext context;
        context.base = wsUrlToHttpBase(serverUrl->value());
        context.userId = QString::fromStdString(state.user->id);
        context.bearerToken = state.bearerToken;
        return context;
    };
    // The video-site driver reads the session when it sends, and reconsiders
    // its interpolation when the connection or the room changes. It is built
    // before the player and outlives it.
    {
        ConnectionController* connection = connection_.get();
        RoomNotifier* room = room_.get();
        const QString origin = qEnvironmentVariable("KORVANTA_VIDEO_SITE_ORIGIN");
        videoSiteOrigin_ = QUrl(origin.isEmpty() ? QStringLiteral("https://www.youtube.com") : origin);
        youtubeSignIn_ = std::make_unique<YouTubeSignIn>();
        auto youtube = std::make_unique<YouTubeDriver>(YouTubeDriver::Dependencies{
            *clock_,
            *transport_,
            *youtubeBridgeState_,
            driverContext,
            [connection, room] {
                const auto& r = room->value();
                const auto& connId = connection->state().connId;
                return r && connId && r->isMaster(connId->toStdString());
            },
            [connection, room] {
                const auto& r = room->value();
                const auto& connId = connection->state().connId;
                if (!connection->state().user || !r || !connId || !r->isMaster(connId->toStdString()) ||
                    !r->activeItemId)
                    return false;
                for (const auto& item : r->queue) {
                    if (item.id != *r->activeItemId || !item.track) continue;
                    return item.track->is<protocol::YouTubeTrack>() ||
                           item.track->is<protocol::SpotifyTrack>() ||
                           item.track->is<protocol::AppleMusicTrack>();
                }
                return false;
            },
            {connection, room},
            [this](const QUrl& url) { return browserOpener_ ? browserOpener_(url) : false; },
            origin.isEmpty() ? QStringLiteral("https://www.youtube.com") : origin});
        youtubeDriver_ = youtube.get();
        videoDriver_ = std::move(youtube);
    }
    // The Apple Music driver: the same session reads; it interpolates only
    // while an Apple Music item is the master's active one.
    {
        ConnectionController* connection = connection_.get();
        RoomNotifier* room = room_.get();
        auto apple = std::make_unique<AppleMusicDriver>(AppleMusicDriver::Dependencies{
            *clock_,
            *transport_,
            *appleMusicBridgeState_,
            driverContext,
            [connection, room] {
                const auto& r = room->value();
                const auto& connId = connection->state().connId;
                if (!connection->state().user || !r || !connId || !r->isMaster(connId->toStdString()) ||
                    !r->activeItemId)
                    return false;
                for (const auto& item : r->queue)
                    if (item.id == *r->activeItemId)
                        return item.track && item.track->is<protocol::AppleMusicTrack>();
                return false;
            },
            {connection, room},
            [this](const QUrl& url) { return browserOpener_ ? browserOpener_(url) : false; }});
        appleMusicDriverImpl_ = apple.get();
        appleMusicDriver_ = std::move(apple);
    }
    videoResolver_ = std::make_unique<RestVideoResolver>(*transport_, *connection_, *serverUrl_);
    playbackCommands_ = std::make_unique<RoomPlaybackCommands>(*roomCommands_);
    ServerUrlNotifier* serverUrlPtr = serverUrl_.get();
    AppleMusicConfiguredNotifier* appleConfigured = appleMusicConfigured_.get();
    ConnectionController* connectionPtr = connection_.get();
    // The filler reads the room, the library and the playlists when a gap
    // starts, and asks the player whether it is the master and how much of
    // the gap is left; the player makes it on first use, so it exists by then.
    auto fillerFactory = [this]() -> std::unique_ptr<FillerEngine> {
        PlayerController* player = player_.get();
        return std::make_unique<DeckFillerEngine>(DeckFillerEngine::Dependencies{
            *clock_,
            deckFactory_,
            // While a dropped master rejoins, the room it plays for is the
            // last one known, as the player's own.
            [player, room = room_.get()] { return player ? player->musicRoom() : room->value(); },
            [library = library_.get()] { return library->value(); },
            [playlists = playlists_.get()] { return playlists->value(); },
            [serverUrl = serverUrl_.get()] { return wsUrlToHttpBase(serverUrl->value()); },
            [player] { return player && player->isMaster(); },
            [player] { return player ? player->spacerRemainingMs() : std::int64_t{0}; },
            {},
            audioCache_.get()});
    };
    auto microphone = dependencies.microphone;
    auto clapFactory = [microphone](ClapCallbacks callbacks) -> std::unique_ptr<ClapListener> {
        std::unique_ptr<PcmSource> source = microphone ? microphone() : std::make_unique<QtMicrophone>();
        return std::make_unique<PcmClapListener>(std::move(source), std::move(callbacks));
    };
    // The player watches the room, the room's playback and the commands to
    // the master; it reads the connection id, the server and Apple Music's
    // configuration when it acts.
    player_ = std::make_unique<PlayerController>(PlayerController::Dependencies{
        *clock_,
        *room_,
        *roomPlayback_,
        *playbackCommand_,
        *playbackCommands_,
        [connectionPtr]() -> std::optional<std::string> {
            if (const auto& id = connectionPtr->state().connId) return id->toStdString();
            return std::nullopt;
        },
        [serverUrlPtr] { return wsUrlToHttpBase(serverUrlPtr->value()); },
        [appleConfigured] { return appleConfigured->state().value.value_or(false); },
        deckFactory_,
        *videoDriver_,
        *appleMusicDriver_,
        *videoResolver_,
        audioCache_.get(),
        fillerFactory,
        clapFactory,
        nullptr,
        {},
        [connectionPtr] { return connectionPtr->rejoiningRoom(); }});
    // A sign-out silences the music before the credentials its pages need
    // are forgotten.
    // Files picked in this session and not uploaded are put away for their
    // user: the next one on the device sees none of them, and they come
    // back, for "Retry", when their user signs in at that server again.
    // Files dropped on a queue and not sent yet are put away the same way,
    // and one sentence says both.
    session_->setBeforeSignOut(
        [player = player_.get(), uploads = uploadQueue_.get(), drops = queueUploads_.get()] {
            player->silence();
            uploads->putAwayUnsent(drops->putAwayUnsent());
        });

    // --- the pending-join bootstrap: the join link and the session ----------
    joinSession_ = std::make_unique<ConnectionJoinSession>(*connection_, *sessionCommands_, *session_,
                                                           *serverUrl_, *room_);
    deepLink_ = std::make_unique<DeepLinkBootstrap>(*pendingJoin_, *joinSession_, *connection_);
    shareIntent_ = std::make_unique<ShareIntentBootstrap>(
        *pendingImportUrl_, *libraryMounted_, apis_->library,
        [apis = apis_.get()] { return apis->library.value().has_value(); });
}

AppContainer::~AppContainer() {
    // The player goes first: its disposal still talks to the session.
    player_.reset();
}

RoomCommands& AppContainer::roomCommands() const {
    return *roomCommands_;
}

NotSentGate& AppContainer::notSent() const {
    return *roomCommands_;
}

void AppContainer::updateClients() {
    const ConnectionState& state = connection_->state();
    ApiInputs inputs;
    inputs.serverUrl = serverUrl_->value();
    if (state.user) inputs.userId = QString::fromStdString(state.user->id);
    inputs.bearerToken = state.bearerToken;
    inputs.viewedOwner = viewedOwner_->value();
    if (room_->value()) inputs.roomId = QString::fromStdString(room_->value()->id);
    apis_->update(inputs);
}

void AppContainer::startSession() {
    start(this);
}

QCoro::Task<> AppContainer::start(QPointer<AppContainer> self) {
    // Everything that talks to the server starts once the stored server URL
    // is in place.
    try {
        co_await self->serverUrl_->load();
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[server-url] could not read the stored server URL:" << error.what();
    }
    if (!self) co_return;
    self->appUpdate_->start();
    self->connection_->scheduleAutoConnect();
}

}  // namespace korvanta
