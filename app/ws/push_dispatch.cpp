#include "ws/push_dispatch.h"

#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"

#include <type_traits>
#include <utility>

namespace korvanta {

void deliverPush(const ConnectionController::Notifiers& n, protocol::ServerToClientMessage&& message) {
    using namespace protocol;
    std::visit(
        [&n](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, RoomState>) {
                n.room.apply(std::move(m.room));
            } else if constexpr (std::is_same_v<M, RoomList>) {
                n.roomList.set(std::move(m.rooms));
            } else if constexpr (std::is_same_v<M, LibraryState>) {
                n.library.set(std::move(m.library));
            } else if constexpr (std::is_same_v<M, LibraryDelta>) {
                n.library.applyDelta(std::move(m));
            } else if constexpr (std::is_same_v<M, PlaylistsState>) {
                n.playlists.set(std::move(m.playlists));
            } else if constexpr (std::is_same_v<M, RoundsState>) {
                n.rounds.set(std::move(m.rounds));
            } else if constexpr (std::is_same_v<M, HeatsState>) {
                n.heats.set(std::move(m.heats));
            } else if constexpr (std::is_same_v<M, SocialsState>) {
                n.socials.set(std::move(m.socials));
            } else if constexpr (std::is_same_v<M, LinkedAccountsState>) {
                n.linkedAccounts.set(std::move(m.accounts));
            } else if constexpr (std::is_same_v<M, RoomPlaybackState>) {
                n.roomPlayback.apply(m);
            } else if constexpr (std::is_same_v<M, PlaybackCommand>) {
                n.playbackCommand.deliver(m);
            } else if constexpr (std::is_same_v<M, YouTubeBridgeState>) {
                n.youtubeBridge.set(std::move(m));
            } else if constexpr (std::is_same_v<M, AppleMusicBridgeState>) {
                n.appleMusicBridge.set(std::move(m));
            } else {
                // The session's own messages, and those that need nothing
                // from the client.
                static_assert(std::is_same_v<M, Welcome> || std::is_same_v<M, ErrorMsg> ||
                              std::is_same_v<M, RoomExit> || std::is_same_v<M, Ack> ||
                              std::is_same_v<M, Presence> || std::is_same_v<M, StatePatch>);
            }
        },
        std::move(message).kind());
}

}  // namespace korvanta
