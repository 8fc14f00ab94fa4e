#pragma once

// The notifiers filled by the server's pushes besides the room and the
// library: whole lists, the master's playback report, commands addressed to
// this device's player and the relayed states of the two browser players.

#include "core/nullable_notifier.h"
#include "state/protocol_messages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta {

using RoomListNotifier = ListNotifier<protocol::RoomSummary>;
using PlaylistsNotifier = ListNotifier<protocol::Playlist>;
using RoundsNotifier = ListNotifier<protocol::RoundTemplate>;
using HeatsNotifier = ListNotifier<protocol::HeatTemplate>;
using SocialsNotifier = ListNotifier<protocol::SocialTemplate>;
using LinkedAccountsNotifier = ListNotifier<protocol::LinkedAccount>;
using YouTubeBridgeStateNotifier = NullableNotifier<protocol::YouTubeBridgeState>;
using AppleMusicBridgeStateNotifier = NullableNotifier<protocol::AppleMusicBridgeState>;

// The master's last playback report as this device keeps it.
struct RoomPlaybackSnapshot {
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> error;
    std::optional<bool> stalled;
    std::optional<std::string> degraded;
    std::optional<bool> loading;
    // When the master made the report (the server's stamp, milliseconds
    // since the epoch): one re-sent on a join is older than its arrival.
    std::optional<std::int64_t> updatedAt;
};

class RoomPlaybackNotifier final : public NullableNotifier<RoomPlaybackSnapshot> {
public:
    using NullableNotifier::NullableNotifier;

    void apply(const protocol::RoomPlaybackState& message) {
        set(RoomPlaybackSnapshot{message.playing, message.positionMs, message.durationMs, message.error,
                                 message.stalled, message.degraded, message.loading, message.updatedAt});
    }
};

// One remote playback command for this device's player. Each delivery is a
// new event, so two identical commands in a row both reach the player.
struct PlaybackCommandEvent {
    protocol::PlaybackCommandKind kind = protocol::PlaybackCommandKind::play;
    std::optional<std::int64_t> positionMs;
};

class PlaybackCommandNotifier final : public NullableNotifier<PlaybackCommandEvent> {
public:
    using NullableNotifier::NullableNotifier;

    void deliver(const protocol::PlaybackCommand& message) {
        set(PlaybackCommandEvent{message.kind, message.positionMs});
    }
};

}  // namespace korvanta
