#pragma once

#include "protocol/room.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvanta {

// How the current item plays. The order matters where the player branches.
enum class PlaybackSupport { uploaded, youtubeRemote, appleMusicRemote, spacer, unsupported };

// What the player shows: the item, how it plays, and where it is. Replaced
// as a whole on every change.
struct PlayerState {
    std::optional<protocol::QueueItem> item;
    PlaybackSupport support = PlaybackSupport::uploaded;
    bool loading = false;
    bool playing = false;
    // The room's playing flag as this device expects it.
    bool playlistPlaying = true;
    // For a gap: the time elapsed in it.
    std::int64_t positionMs = 0;
    // For a gap: its length; absent for a clap gap without a limit.
    std::optional<std::int64_t> durationMs;
    double speed = 1.0;
    std::optional<std::string> error;
    bool fillerActive = false;
    bool spacerHeld = false;
    bool clapListening = false;

    bool canControlTransport() const { return item.has_value() && support != PlaybackSupport::unsupported; }
    std::optional<std::string> itemId() const {
        return item ? std::optional<std::string>(item->id) : std::nullopt;
    }

    bool operator==(const PlayerState&) const = default;
};

// The player's shown state as its parts (the gap runner, the item fade, the
// mirror) read and change it.
class PlayerStateHost {
public:
    virtual ~PlayerStateHost() = default;
    virtual const PlayerState& shownState() const = 0;
    virtual void changeState(const std::function<void(PlayerState&)>& change) = 0;
};

}  // namespace korvanta
