#pragma once

#include "platform/audio_deck.h"
#include "platform/clock.h"
#include "platform/key_value_store.h"
#include "services/http_transport.h"
#include "services/pending_links.h"
#include "state/async_provider.h"
#include "state/preferences.h"
#include "state/session.h"
#include "state/session_notifiers.h"
#include "state/ui_signals.h"

#include <QObject>

#include <memory>
#include <optional>

namespace korvanta {

class ServerUrlNotifier;
class DeviceIdProvider;
class ConnectionController;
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
class UpdateDownloader;
class InstallerVerifier;
class ProcessLauncher;
class RestServices;
class AudioCache;
class PlayerController;
class RemoteDriver;
class VideoResolver;
class PlaybackCommands;

// Owns the application's shared state and the objects that feed it
// ("providers"). Members are created in dependency order and destroyed in
// reverse: each section below may use every section above it, never one
// below. To add an entry: declare its unique_ptr in the right section,
// create it in the matching step of the constructor, and add an accessor.
// Wiring (who listens to whom) happens in wire(), after every entry exists.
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
        // Null plays through libmpv; tests pass fake decks so no engine starts.
        AudioDeckFactory deckFactory;
        // Empty means the user's local data folder.
        QString audioCacheDirectory;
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
    // The session stored by the last sign-in, loaded once and kept until
    // invalidated (sign-out, refused credentials).
    AsyncProvider<std::optional<Session>>& initialSession() const { return *initialSession_; }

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
    // The session: connect after a sign-in, disconnect to sign out; the room
    // and queue commands. Auto-connect from the stored session is scheduled
    // by startSession(), which start-up calls once the loop runs.
    ConnectionController& connection() const { return *connection_; }
    IsMasterNotifier& isMaster() const { return *isMaster_; }
    void startSession();

    // --- links, preferences and interface signals ----------------------
    PendingJoinNotifier& pendingJoin() const { return *pendingJoin_; }
    PendingImportUrlNotifier& pendingImportUrl() const { return *pendingImportUrl_; }
    LibraryMountedNotifier& libraryMounted() const { return *libraryMounted_; }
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
    RestServices& rest() const { return *rest_; }

    // --- playback -----------------------------------------------------------
    AudioCache& audioCache() const { return *audioCache_; }
    PlayerController& player() const { return *player_; }

    // "invalidate": the entry is rebuilt (or reloaded on its next read).
    enum class Entry { initialSession };
    void invalidate(Entry entry);

private:
    void wire();

    // Declaration order is construction order; destruction runs backwards.
    // --- platform -----------------------------------------------------
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<HttpTransport> transport_;

    // --- session ------------------------------------------------------
    std::unique_ptr<ServerUrlNotifier> serverUrl_;
    std::unique_ptr<DeviceIdProvider> deviceId_;
    std::unique_ptr<AsyncProvider<std::optional<Session>>> initialSession_;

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
    std::unique_ptr<IsMasterNotifier> isMaster_;

    // --- app update and link bootstraps ------------------------------------
    std::unique_ptr<UpdateDownloader> updateDownloader_;
    std::unique_ptr<InstallerVerifier> installerVerifier_;
    std::unique_ptr<ProcessLauncher> processLauncher_;
    std::unique_ptr<AppUpdateProvider> appUpdate_;
    std::unique_ptr<ConnectionJoinSession> joinSession_;
    std::unique_ptr<DeepLinkBootstrap> deepLink_;

    // --- REST clients, sign-in, uploads and the viewed library -----------
    std::unique_ptr<RestServices> rest_;

    // --- playback -----------------------------------------------------------
    AudioDeckFactory deckFactory_;
    std::unique_ptr<AudioCache> audioCache_;
    std::unique_ptr<RemoteDriver> videoDriver_;
    std::unique_ptr<RemoteDriver> appleMusicDriver_;
    std::unique_ptr<VideoResolver> videoResolver_;
    std::unique_ptr<PlaybackCommands> playbackCommands_;
    std::unique_ptr<PlayerController> player_;
};

}  // namespace korvanta
