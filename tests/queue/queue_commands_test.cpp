#include "screens/queue/queue_commands.h"
#include "fake_clock.h"
#include "queue_items.h"
#include "recording_room_commands.h"
#include "state/room_notifier.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using testing::FakeClock;
using testing::RecordingRoomCommands;
using testing::RoomCommandCall;

std::vector<std::string> queueIds(const RoomNotifier& room) {
    std::vector<std::string> ids;
    for (const auto& item : room.value()->queue) ids.push_back(item.id);
    return ids;
}

// A move shows at once in the local room, before the server answers, with
// the id it was asked for even though the patch replaces the room the id
// was read from. A move that could not go out is not shown as made.
TEST(ConnectionQueueCommands, AReorderThatWentOutPatchesTheLocalRoom) {
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "sent" : "not sent");
        FakeClock clock;
        RoomNotifier room{clock};
        room.apply(testing::queue_items::room({track("a"), track("b"), track("c")}));
        RecordingRoomCommands sent;
        sent.connected = connected;
        ConnectionQueueCommands commands(sent, room);

        commands.reorderQueue(room.value()->queue[2].id, 0);
        EXPECT_EQ(queueIds(room), connected ? (std::vector<std::string>{"c", "a", "b"})
                                            : (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(sent.calls, (std::vector<RoomCommandCall>{{"reorderQueue", {"c", "0"}}}));
    }
}

}  // namespace
}  // namespace korvanta::queue
