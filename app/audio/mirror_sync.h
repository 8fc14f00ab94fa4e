#pragma once

#include "audio/player_state.h"
#include "platform/clock.h"
#include "protocol/room.h"
#include "state/session_notifiers.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace korvanta {

// What a device that does not play the room's music shows: the master's
// last report, moved on between reports by a ticker at the speed the music
// plays, so the position runs smoothly although reports come once a second.
class MirrorSync {
public:
    class Host : public PlayerStateHost {
    public:
        virtual void showState(PlayerState next) = 0;
        virtual bool playsHere() const = 0;
        // A reported value unless the user just asked for another.
        virtual bool resolvePlaying(bool reported) = 0;
        virtual std::int64_t resolvePosition(std::int64_t reported) = 0;
        // The master's last report; null before the first.
        virtual std::shared_ptr<const RoomPlaybackSnapshot> lastReport() const = 0;
    };

    MirrorSync(Clock& clock, Host& host) : clock_(clock), host_(host) {}

    // The room's active item, shown from the master's last report `report`.
    void show(const protocol::QueueItem& active, const std::shared_ptr<const RoomPlaybackSnapshot>& report);
    // A new report of the master.
    void onReport(const std::shared_ptr<const RoomPlaybackSnapshot>& previous,
                  const RoomPlaybackSnapshot& next);
    // Runs the ticker while a mirrored item plays, stops it otherwise.
    void sync();
    void stop();
    // The user pressed play or pause or sought here: that shows at once, but
    // only while the press is expected. Once the hold is over the master's
    // report stands again, also when no new one came: a master that never
    // answered has not done what was asked, and a device that joined since
    // shows the report too.
    void pressed(std::int64_t holdMs);
    // Where the master's music is at this moment by its last report, moved
    // on as the ticker moves it, and as the user's own press expects it;
    // none while nothing moves it (paused, loading, standing, not anchored).
    std::optional<std::int64_t> musicNowMs();

    static constexpr std::int64_t kTickMs = 250;
    // How long after the room moves on a report may still be of the item
    // before: one already on its way when the master heard of the move.
    static constexpr std::int64_t kLateReportMs = 2'000;
    // Two reports of the same place at least this far apart, both playing:
    // the master's music stands (a held gap, a stalled page).
    static constexpr std::int64_t kStandingAfterMs = 500;

private:
    void tick();
    // The estimate `leadMs` from now, bounded by the item's length.
    std::optional<std::int64_t> musicAtMs(std::int64_t leadMs) const;
    void settle();
    // Anchors the position on `report`, aged by the time since the master
    // made it; the position it gives now, bounded by `lengthMs`.
    std::int64_t anchorOn(const RoomPlaybackSnapshot& report, double speed,
                          std::optional<std::int64_t> lengthMs);

    Clock& clock_;
    Host& host_;
    TimerHandle ticker_;
    TimerHandle settle_;
    std::int64_t anchorMs_ = 0;
    std::int64_t anchorAtMs_ = 0;
    bool anchored_ = false;
    // The master's music stands where it last reported: shown there, not
    // moved on by the ticker.
    bool standing_ = false;
    std::optional<std::int64_t> reportAtMs_;
    // The length of the item shown before the room moved on, while the
    // master's reports may still be of that item: only for a short while,
    // as a song as long as the one before reports that same length.
    std::optional<std::int64_t> staleLengthMs_;
    std::int64_t staleUntilMs_ = 0;
    // The greatest lead of a report's stamp over its arrival on the steady
    // clock so far: the report that came with the least delay.
    std::optional<std::int64_t> freshOffsetMs_;
};

// An item's length as the queue knows it: a gap's own, a track's from the
// library; absent for a clap gap without a limit or a track of unknown length.
std::optional<std::int64_t> ownLengthOf(const protocol::QueueItem& item);

}  // namespace korvanta
