#pragma once

#include "core/async_provider.h"
#include "platform/audio_deck.h"
#include "platform/clock.h"
#include "platform/key_value_store.h"
#include "services/api/api_providers.h"
#include "services/auth/auth_service.h"
#include "services/http/http_transport.h"
#include "services/links/pending_links.h"
#include "services/update/app_update.h"
#include "state/preferences.h"
#include "state/session.h"
#include "state/session_notifiers.h"
#include "state/ui_signals.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace korvanta {

class ServerUrlNotifier;
class DeviceIdProvider;
class ConnectionController;
class RoomCommands;
class SessionRoomCommands;
class NotSentGate;
class LostAnswers;
class IsMasterNotifier;
class RoomNotifier;
class LibraryNotifier;
class RoomPlaybackNotifier;
class PlaybackCommandNotifier;
template <class T>
class ListNotifier;
template <class T>
class NullableNotifier;
class DeepLinkBootstrap;
class ConnectionJoinSession;
class AppUpdateProvider;
class InstallerVerifier;
class ProcessLauncher;
class SessionStore;
class SessionController;
class UploadQueueController;
class QueueUploadRun;
class LastFadeMemory;
class ViewedLibraryOwnerNotifier;
class ViewedLibraryNotifier;
class ViewedPlaylistsNotifier;
template <class T>
class ViewedStreamingPlaylistsNotifier;
class PcmSource;
class YouTubeDriver;
class AppleMusicDriver;
class YouTubeSignIn;
struct SpotifyPlaylistSummary;
struct AppleMusicPlaylistSummary;
class MyThemeColorNotifier;
class ActiveThemeSeedNotifier;
class AppleMusicConfiguredNotifier;
class LanOriginNotifier;
class AudioCache;
class PlayerController;
class RemoteDriver;
class VideoResolver;
class PlaybackCommands;

// The composition root: owns the application's shared state and the objects
// that feed it ("providers"). Members are created in dependency order and
// destroyed in reverse: each section below may use every section above it,
// never one below. To add an entry: declare its unique_ptr in the right
// section, create it in the matching step of the constructor, and add an
// accessor. What each derived value and client watches is stated in the
// constructor, in one place.
class AppContainer final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // Null means the production implementation (QtClock, the
        // credential-store-backed KeyValueStore, QtHttpTransport); tests
        // pass fakes. Callers set members by name, so a new member only
        // needs to be null-safe here.
        std::unique_ptr<Clock> clock;
        std::unique_ptr<KeyValueStore> store;
        std::unique_ptr<HttpTransport> transport;
        std::unique_ptr<UpdateDownloader> updateDownloader;
        // Whether updates are checked; unset means where the platform has them.
        std::optional<bool> updateChecks;
        // Null plays through libmpv; tests pass fake decks so no engine starts.
        AudioDeckFactory deckFactory;
        // Empty means the user's local data folder.
        QString audioCacheDirectory;
        // Null listens to the default microphone.
        std::function<std::unique_ptr<PcmSource>()> microphone;
        // How the sign-in and the remote players open the system browser;
        // null opens nothing (the GUI's start-up hands the desktop's).
        AuthService::BrowserOpener browserOpener;
    };

    explicit AppContainer(Dependencies dependencies = {}, QObject* parent = nullptr);
    ~AppContainer() override;

    // --- platform -----------------------------------------------------
    Clock& clock() const { return *clock_; }
    KeyValueStore& store() const { return *store_; }
    // The one HTTP layer: every REST client and the session's profile call.
    HttpTransport& transport() const { return *transport_; }

    // --- session ------------------------------------------------------
    ServerUrlNotifier& serverUrl() const { return *serverUrl_; }
    DeviceIdProvider& deviceId() const { return *deviceId_; }
    // The session stored by the last sign-in; the one owner of its keys.
    SessionStore& sessionStore() const { return *sessionStore_; }

    // --- state the server pushes (filled and cleared by the session) ------
    RoomNotifier& room() const { return *room_; }
    RoomListNotifier& roomList() const { return *roomList_; }
    LibraryNotifier& library() const { return *library_; }
    PlaylistsNotifier& playlists() const { return *playlists_; }
    RoundsNotifier& rounds() const { return *rounds_; }
    HeatsNotifier& heats() const { return *heats_; }
    SocialsNotifier& socials() const { return *socials_; }
    LinkedAccountsNotifier& linkedAccounts() const { return *linkedAccounts_; }
    RoomPlaybackNotifier& roomPlayback() const { return *roomPlayback_; }
    PlaybackCommandNotifier& playbackCommand() const { return *playbackCommand_; }
    YouTubeBridgeStateNotifier& youtubeBridgeState() const { return *youtubeBridgeState_; }
    AppleMusicBridgeStateNotifier& appleMusicBridgeState() const { return *appleMusicBridgeState_; }

    // --- the connection -------------------------------------------------
    // The room session, and the room and queue requests sent through it.
    // Auto-connect from the stored session is scheduled by startSession(),
    // which start-up calls once the loop runs; it first puts the stored
    // server URL in place.
    ConnectionController& connection() const { return *connection_; }
    // Every request of the user's goes through the one gate that says when
    // it could not go out; start-up tells the gate where to say it.
    RoomCommands& roomCommands() const;
    NotSentGate& notSent() const;
    IsMasterNotifier& isMaster() const { return *isMaster_; }
    void startSession();

    // --- links, preferences and interface signals ----------------------
    PendingJoinNotifier& pendingJoin() const { return *pendingJoin_; }
    PendingImportUrlNotifier& pendingImportUrl() const { return *pendingImportUrl_; }
    LibraryMountedNotifier& libraryMounted() const { return *libraryMounted_; }
    // Asks for the library page when a shared link waits and nobody shows one.
    ShareIntentBootstrap& shareIntent() const { return *shareIntent_; }
    LastImportFolder& lastImportFolder() const { return *lastImportFolder_; }
    RightPaneWidthNotifier& rightPaneWidth() const { return *rightPaneWidth_; }
    LibraryTileSizeNotifier& libraryTileSize() const { return *libraryTileSize_; }
    LibraryRowDensityNotifier& libraryRowDensity() const { return *libraryRowDensity_; }
    NowPlayingHintDismissedNotifier& nowPlayingHintDismissed() const { return *nowPlayingHintDismissed_; }
    HiddenPlaylistIdsNotifier& hiddenAppleMusicPlaylistIds() const { return *hiddenAppleMusicPlaylistIds_; }
    RoomTabIndex& roomTabIndex() const { return *roomTabIndex_; }
    DesktopPaneIndex& desktopPaneIndex() const { return *desktopPaneIndex_; }
    LibrarySearchActive& librarySearchActive() const { return *librarySearchActive_; }
    LibrarySearchFocusSignal& librarySearchFocus() const { return *librarySearchFocus_; }
    QueuePanelAnchor& queuePanelAnchor() const { return *queuePanelAnchor_; }

    // --- app update and link bootstraps ------------------------------------
    AppUpdateProvider& appUpdate() const { return *appUpdate_; }

    // --- REST clients, sign-in, uploads and the viewed library -----------
    ApiProviders& apis() const { return *apis_; }
    AuthService& auth() const { return *auth_; }
    // Sign-in (store, then connect) and sign-out (stop, then forget).
    SessionController& session() const { return *session_; }
    UploadQueueController& uploadQueue() const { return *uploadQueue_; }
    // Files dropped or picked into the room's queue; outlives any queue panel.
    QueueUploadRun& queueUploads() const { return *queueUploads_; }
    // The queue fader's length to restore, shared by every queue panel.
    LastFadeMemory& lastFadeMemory() const { return *lastFadeMemory_; }
    ViewedLibraryOwnerNotifier& viewedLibraryOwner() const { return *viewedOwner_; }
    ViewedLibraryNotifier& viewedLibrary() const { return *viewedLibrary_; }
    ViewedPlaylistsNotifier& viewedPlaylists() const { return *viewedPlaylists_; }
    ViewedStreamingPlaylistsNotifier<SpotifyPlaylistSummary>& viewedSpotifyPlaylists() const {
        return *viewedSpotify_;
    }
    ViewedStreamingPlaylistsNotifier<AppleMusicPlaylistSummary>& viewedAppleMusicPlaylists() const {
        return *viewedAppleMusic_;
    }
    MyThemeColorNotifier& myThemeColor() const { return *myThemeColor_; }
    ActiveThemeSeedNotifier& activeThemeSeed() const { return *activeThemeSeed_; }
    AppleMusicConfiguredNotifier& appleMusicConfigured() const { return *appleMusicConfigured_; }
    LanOriginNotifier& lanOrigin() const { return *lanOrigin_; }
    // The video-site player the screens bind to (its state, openPlayerTab).
    YouTubeDriver& youtubeDriver() const { return *youtubeDriver_; }
    // The video site's sign-in overlay: the account screens show it.
    YouTubeSignIn& youtubeSignIn() const { return *youtubeSignIn_; }
    // The video site's origin (KORVANTA_VIDEO_SITE_ORIGIN, else the site's own).
    QUrl videoSiteOrigin() const { return videoSiteOrigin_; }
    AppleMusicDriver& appleMusicDriver() const { return *appleMusicDriverImpl_; }

    // --- playback -----------------------------------------------------------
    AudioCache& audioCache() const { return *audioCache_; }
    PlayerController& player() const { return *player_; }

private:
    void updateClients();
    static QCoro::Task<> start(QPointer<AppContainer> self);

    // Declaration order is construction order; destruction runs backwards.
    // --- platform -----------------------------------------------------
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<HttpTransport> transport_;
    AuthService::BrowserOpener browserOpener_;

    // --- session ------------------------------------------------------
    std::unique_ptr<ServerUrlNotifier> serverUrl_;
    std::unique_ptr<DeviceIdProvider> deviceId_;
    std::unique_ptr<SessionStore> sessionStore_;

    // --- state the server pushes ------------------------------------------
    std::unique_ptr<RoomNotifier> room_;
    std::unique_ptr<RoomListNotifier> roomList_;
    std::unique_ptr<LibraryNotifier> library_;
    std::unique_ptr<PlaylistsNotifier> playlists_;
    std::unique_ptr<RoundsNotifier> rounds_;
    std::unique_ptr<HeatsNotifier> heats_;
    std::unique_ptr<SocialsNotifier> socials_;
    std::unique_ptr<LinkedAccountsNotifier> linkedAccounts_;
    std::unique_ptr<RoomPlaybackNotifier> roomPlayback_;
    std::unique_ptr<PlaybackCommandNotifier> playbackCommand_;
    std::unique_ptr<YouTubeBridgeStateNotifier> youtubeBridgeState_;
    std::unique_ptr<AppleMusicBridgeStateNotifier> appleMusicBridgeState_;

    // --- links, preferences and interface signals ----------------------
    std::unique_ptr<PendingJoinNotifier> pendingJoin_;
    std::unique_ptr<PendingImportUrlNotifier> pendingImportUrl_;
    std::unique_ptr<LibraryMountedNotifier> libraryMounted_;
    std::unique_ptr<LastImportFolder> lastImportFolder_;
    std::unique_ptr<RightPaneWidthNotifier> rightPaneWidth_;
    std::unique_ptr<LibraryTileSizeNotifier> libraryTileSize_;
    std::unique_ptr<LibraryRowDensityNotifier> libraryRowDensity_;
    std::unique_ptr<NowPlayingHintDismissedNotifier> nowPlayingHintDismissed_;
    std::unique_ptr<HiddenPlaylistIdsNotifier> hiddenAppleMusicPlaylistIds_;
    std::unique_ptr<RoomTabIndex> roomTabIndex_;
    std::unique_ptr<DesktopPaneIndex> desktopPaneIndex_;
    std::unique_ptr<LibrarySearchActive> librarySearchActive_;
    std::unique_ptr<LibrarySearchFocusSignal> librarySearchFocus_;
    std::unique_ptr<QueuePanelAnchor> queuePanelAnchor_;

    // --- the connection ---------------------------------------------------
    std::unique_ptr<ConnectionController> connection_;
    std::unique_ptr<SessionRoomCommands> sessionCommands_;
    std::unique_ptr<NotSentGate> roomCommands_;
    std::unique_ptr<IsMasterNotifier> isMaster_;
    // The REST clients' way to the network: a lost answer is read back from
    // the lists above.
    std::unique_ptr<LostAnswers> lostAnswers_;

    // --- app update and link bootstraps ------------------------------------
    std::unique_ptr<UpdateDownloader> updateDownloader_;
    std::unique_ptr<InstallerVerifier> installerVerifier_;
    std::unique_ptr<ProcessLauncher> processLauncher_;
    std::unique_ptr<AppUpdateProvider> appUpdate_;

    // --- REST clients, sign-in, uploads and the viewed library -----------
    std::unique_ptr<ViewedLibraryOwnerNotifier> viewedOwner_;
    std::unique_ptr<ApiProviders> apis_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<MyThemeColorNotifier> myThemeColor_;
    std::unique_ptr<SessionController> session_;
    std::unique_ptr<UploadQueueController> uploadQueue_;
    std::unique_ptr<QueueUploadRun> queueUploads_;
    std::unique_ptr<LastFadeMemory> lastFadeMemory_;
    std::unique_ptr<ViewedLibraryNotifier> viewedLibrary_;
    std::unique_ptr<ViewedPlaylistsNotifier> viewedPlaylists_;
    std::unique_ptr<ViewedStreamingPlaylistsNotifier<SpotifyPlaylistSummary>> viewedSpotify_;
    std::unique_ptr<ViewedStreamingPlaylistsNotifier<AppleMusicPlaylistSummary>> viewedAppleMusic_;
    std::unique_ptr<ActiveThemeSeedNotifier> activeThemeSeed_;
    std::unique_ptr<AppleMusicConfiguredNotifier> appleMusicConfigured_;
    std::unique_ptr<LanOriginNotifier> lanOrigin_;

    // --- playback -----------------------------------------------------------
    AudioDeckFactory deckFactory_;
    std::unique_ptr<AudioCache> audioCache_;
    std::unique_ptr<RemoteDriver> videoDriver_;
    YouTubeDriver* youtubeDriver_ = nullptr;
    std::unique_ptr<YouTubeSignIn> youtubeSignIn_;
    QUrl videoSiteOrigin_;
    std::unique_ptr<RemoteDriver> appleMusicDriver_;
    AppleMusicDriver* appleMusicDriverImpl_ = nullptr;
    std::unique_ptr<VideoResolver> videoResolver_;
    std::unique_ptr<PlaybackCommands> playbackCommands_;
    std::unique_ptr<PlayerController> player_;

    // --- the pending-join bootstrap -------------------------------------------
    std::unique_ptr<ConnectionJoinSession> joinSession_;
    std::unique_ptr<DeepLinkBootstrap> deepLink_;
    std::unique_ptr<ShareIntentBootstrap> shareIntent_;
};

}  // namespace korvanta
