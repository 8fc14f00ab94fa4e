#include "screens/queue/queue_commands.h"
#include "fake_clock.h"
#include "queue_items.h"
#include "recording_room_commands.h"
#include "state/room_notifier.h"

#include <gtest/gtest.h>

#include <map>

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
        ConnectionQueueCommands commands(sent, room, clock);

        commands.reorderQueue(room.value()->queue[2].id, 0);
        EXPECT_EQ(queueIds(room), connected ? (std::vector<std::string>{"c", "a", "b"})
                                            : (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(sent.calls, (std::vector<RoomCommandCall>{{"reorderQueue", {"c", "0"}}}));
    }
}

// The room's server as the mover sees it: the queue it holds, pushed to the
// mover's room after each change it takes.
struct RoomServer {
    RoomNotifier& room;
    std::map<std::string, protocol::QueueItem> items;
    std::vector<std::string> ids;

    RoomServer(RoomNotifier& r, std::vector<protocol::QueueItem> queue) : room(r) {
        for (auto& item : queue) {
            ids.push_back(item.id);
            items[item.id] = std::move(item);
        }
        push();
    }

    void push() {
        std::vector<protocol::QueueItem> queue;
        for (const auto& id : ids) queue.push_back(items.at(id));
        room.apply(testing::queue_items::room(std::move(queue)));
    }
    void remove(const std::string& id) {
        std::erase(ids, id);
        push();
    }
    void insert(protocol::QueueItem item, std::size_t at) {
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), item.id);
        items[item.id] = std::move(item);
        push();
    }
    // A queue_reorder as the server takes it: the index counts in the
    // queue as the server holds it when the request arrives.
    void reorder(const RoomCommandCall& call) {
        const auto& id = call.args.at(0);
        const auto from = std::find(ids.begin(), ids.end(), id);
        if (from != ids.end()) {
            ids.erase(from);
            const auto to = std::clamp<std::int64_t>(std::stoll(call.args.at(1)), 0,
                                                     static_cast<std::int64_t>(ids.size()));
            ids.insert(ids.begin() + to, id);
        }
        push();
    }
};

std::vector<protocol::QueueItem> chaChaQueue() {
    return {titled(track("pool"), "Pool Cha-cha", "", 120), titled(track("r"), "Rumba", "", 100),
            titled(track("uno"), "Cha-cha Uno", "", 120), pause("clap", 0, protocol::SpacerMode::clap),
            titled(track("dos"), "Cha-cha Dos", "", 120)};
}

// One device's queue commands over the simulated server holding
// chaChaQueue(), what it sent and what it said to its user.
struct MovingDevice {
    FakeClock clock;
    RoomNotifier room{clock};
    RoomServer server{room, chaChaQueue()};
    RecordingRoomCommands sent;
    std::vector<QString> said;
    ConnectionQueueCommands commands{sent, room, clock, [this](const QString& text) { said.push_back(text); }};
};

// A move sent as an index, answered after another member's change reached
// the server first: the item ends where it was dropped, under the item that
// stood above it there (above the one below when that one went), with one
// correction; the device's own patches and expectations in between are
// never taken for the server's answer.
TEST(ConnectionQueueCommands, AMoveAnsweredAfterAnotherChangeIsPutRightOnce) {
    struct Case {
        const char* name;
        std::string item;
        std::int64_t to;
        std::function<void(RoomServer&)> other;
        std::vector<std::string> end;
    };
    const Case cases[] = {
        // Lands after the clap break without the correction.
        {"a remove above it",
         "pool",
         2,
         [](RoomServer& s) { s.remove("r"); },
         {"uno", "pool", "clap", "dos"}},
        {"an add above it",
         "dos",
         1,
         [](RoomServer& s) { s.insert(track("new"), 0); },
         {"new", "pool", "dos", "r", "uno", "clap"}},
        // Dropped above the clap break, under "Cha-cha Uno", which goes: a
        // move that comes to nothing without the correction.
        {"a remove of the item it was dropped under",
         "dos",
         3,
         [](RoomServer& s) { s.remove("uno"); },
         {"pool", "r", "dos", "clap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovingDevice device;
        auto& [clock, room, server, sent, said, commands] = device;

        commands.reorderQueue(c.item, c.to);
        ASSERT_EQ(sent.calls.size(), 1u);
        // The user starts another item meanwhile: a local room, no answer.
        room.expectActiveItemId("pool");
        c.other(server);
        server.reorder(sent.calls[0]);
        // Every reorder that went out reaches the server in turn.
        for (std::size_t next = 1; next < sent.calls.size(); ++next) server.reorder(sent.calls[next]);

        EXPECT_EQ(server.ids, c.end);
        EXPECT_EQ(sent.calls.size(), 2u) << "one correction";
        EXPECT_TRUE(said.empty());
        EXPECT_EQ(queueIds(room), c.end);
    }
}

// Another member moved the same item first, or the correction lands
// elsewhere too: the other member's order stands, the mover is told once,
// named as the queue names the item, and nothing loops.
TEST(ConnectionQueueCommands, AMoveThatCannotBePutRightIsSaidOnce) {
    MovingDevice device;
    auto& [clock, room, server, sent, said, commands] = device;

    // Another member moves "Cha-cha Dos" under "Pool Cha-cha" before this
    // device's move of it to the head reaches the server.
    commands.reorderQueue("dos", 0);
    server.reorder({"reorderQueue", {"dos", "1"}});
    EXPECT_EQ(said, (std::vector<QString>{QStringLiteral(
                        "The queue changed while you moved \"Cha-cha Dos\" — check its place.")}));
    for (std::size_t next = 0; next < sent.calls.size(); ++next) server.reorder(sent.calls[next]);
    EXPECT_EQ(server.ids, (std::vector<std::string>{"pool", "dos", "r", "uno", "clap"}));
    EXPECT_EQ(said.size(), 1u);

    // The clap break dropped under "Pool Cha-cha"; an add above the drop
    // reaches the server before the move, a removal before its correction.
    sent.clear();
    said.clear();
    commands.reorderQueue("clap", 1);  // pool, clap, dos, r, uno
    server.insert(track("x"), 0);
    server.reorder(sent.calls[0]);  // x, clap, pool, dos, r, uno: put right
    ASSERT_EQ(sent.calls.size(), 2u);
    server.remove("x");
    server.reorder(sent.calls[1]);
    for (int i = 0; i < 3; ++i) server.push();
    EXPECT_EQ(sent.calls.size(), 2u) << "no second correction";
    EXPECT_EQ(said, (std::vector<QString>{
                        QStringLiteral("The queue changed while you moved the break — check its place.")}));
}

// A dropped connection may have taken the move with it: the rejoined room is
// no answer to it, whatever index the item stands at there.
TEST(ConnectionQueueCommands, AMoveOnItsWayWhenTheConnectionDropsIsForgotten) {
    MovingDevice device;
    auto& [clock, room, server, sent, said, commands] = device;

    commands.reorderQueue("dos", 3);  // above the clap break
    room.clear();
    server.remove("uno");  // the rejoin's room: Cha-cha Dos at index 3 again
    EXPECT_EQ(sent.calls.size(), 1u);
    EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace korvanta::queue
