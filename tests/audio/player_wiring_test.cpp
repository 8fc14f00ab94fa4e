#include "audio/player_wiring.h"
#include "recording_room_commands.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using testing::RecordingRoomCommands;
using testing::RoomCommandCall;

// What the player reports reaches the room as the session's push: the
// position in microseconds, and the flags that are off left out.
TEST(RoomPlaybackCommands, APushTravelsWithOnlyTheFlagsThatAreSet) {
    PlaybackPush playing;
    playing.playing = true;
    playing.positionMs = 1500;
    PlaybackPush everything;
    everything.durationMs = 180000;
    everything.error = "gone";
    everything.stalled = true;
    everything.degraded = "slow";
    everything.loading = true;
    struct Case {
        const char* name;
        PlaybackPush push;
        RoomCommandCall expected;
    };
    const Case cases[] = {
        {"playing, nothing else",
         playing,
         {"pushPlaybackState", {"true", "1500000", "-", "-", "-", "-", "-"}}},
        {"every value set",
         everything,
         {"pushPlaybackState", {"false", "0", "180000000", "gone", "true", "slow", "true"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRoomCommands room;
        RoomPlaybackCommands(room).pushState(c.push);
        EXPECT_EQ(room.calls, std::vector<RoomCommandCall>{c.expected});
    }
}

}  // namespace
}  // namespace korvanta
