#pragma once

#include "audio/fade_math.h"
#include "audio/player_seams.h"
#include "audio/player_state.h"
#include "platform/audio_deck.h"
#include "protocol/room.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace korvanta {

// The fade of each item toward its end on the master: the volume it sets on
// whatever plays the item (the upload deck or a browser player), the
// lead-in filler it drives, and the one advance once the item has faded out
// (or a browser player reached its last half second).
class FadeController {
public:
    class Host : public PlayerStateHost {
    public:
        // The room whose fade settings count (kept through a rejoin).
        virtual std::shared_ptr<const protocol::Room> fadeRoom() const = 0;
        virtual void advanceQueue() = 0;
        virtual void driveLeadIn(std::int64_t remainingMs, double level) = 0;
    };

    explicit FadeController(Host& host) : host_(host) {}

    // A new item: full volume, not advanced yet.
    void resetForItem();
    // The item has been advanced from (by its fade, its end or a skip):
    // nothing advances or fades it again.
    bool advanced() const { return advanced_; }
    void markAdvanced() { advanced_ = true; }
    // The volume the item's fade last set (1.0 outside a fade).
    double volume() const { return volume_; }

    std::optional<audio::FadeEnvelope> envelope(std::int64_t positionMs,
                                                std::optional<std::int64_t> durationMs) const;
    // A position of the upload playing on `deck`.
    void onUploadPosition(std::int64_t positionMs, AudioDeck& deck);
    // A report of the browser player `driver` that plays the item.
    void onRemoteReport(bool playing, std::int64_t positionMs, RemoteDriver& driver, bool wasPlaying);

private:
    void advanceOnce();

    Host& host_;
    double volume_ = 1.0;
    bool advanced_ = false;
};

}  // namespace korvanta
