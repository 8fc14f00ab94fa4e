#pragma once

// Every notifier the session fills, as the app has them, for tests and
// benchmarks that drive the push dispatch without a whole container.

#include "platform/clock.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ws/connection_controller.h"

namespace korvanta::testing {

struct SessionNotifiersSet {
    QtClock clock;
    RoomNotifier room{clock};
    RoomListNotifier roomList;
    LibraryNotifier library;
    PlaylistsNotifier playlists;
    RoundsNotifier rounds;
    HeatsNotifier heats;
    SocialsNotifier socials;
    LinkedAccountsNotifier linkedAccounts;
    RoomPlaybackNotifier roomPlayback;
    PlaybackCommandNotifier playbackCommand;
    YouTubeBridgeStateNotifier youtubeBridge;
    AppleMusicBridgeStateNotifier appleMusicBridge;

    ConnectionController::Notifiers refs() {
        return {room,    roomList,       library,      playlists,       rounds,        heats,
                socials, linkedAccounts, roomPlayback, playbackCommand, youtubeBridge, appleMusicBridge};
    }
};

}  // namespace korvanta::testing
