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

// A move shows at once in the local room, before the server answers; the
// request then goes out with the id, even though the patch replaced the
// room the id was read from.
TEST(ConnectionQueueCommands, AReorderPatchesTheLocalRoomThenSendsTheMove) {
    FakeClock clock;
    RoomNotifier room{clock};
    room.apply(testing::queue_items::room({track("a"), track("b"), track("c")}));
    RecordingRoomCommands sent;
    ConnectionQueueCommands commands(sent, room);
    std::vector<std::size_t> requestsAtThePatch;
    QObject::connect(&room, &Notifier::changed, [&] { requestsAtThePatch.push_back(sent.calls.size()); });

    commands.reorderQueue(room.value()->queue[2].id, 0);
    EXPECT_EQ(queueIds(room), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(requestsAtThePatch, std::vector<std::size_t>{0});
    EXPECT_EQ(sent.calls, (std::vector<RoomCommandCall>{{"reorderQueue", {"c", "0"}}}));
}

}  // namespace
}  // namespace korvanta::queue
