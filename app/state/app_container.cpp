#include "state/app_container.h"

#include "platform/clock.h"
#include "platform/keychain_key_value_store.h"
#include "state/device_id_provider.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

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

    // --- the connection ---------------------------------------------------
    connection_ = std::make_unique<ConnectionController>(
        *clock_, *store_, *serverUrl_, *deviceId_, *initialSession_,
        ConnectionController::Notifiers{*room_, *roomList_, *library_, *playlists_, *rounds_, *heats_,
                                        *socials_, *linkedAccounts_, *roomPlayback_, *playbackCommand_,
                                        *youtubeBridgeState_, *appleMusicBridgeState_},
        ConnectionController::Hooks{});
    isMaster_ = std::make_unique<IsMasterNotifier>(*room_, *connection_);

    wire();
}

AppContainer::~AppContainer() = default;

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
