#include "screens/queue/queue_move_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>

namespace korvanta::queue {
namespace {

using Ids = std::vector<std::string>;

TEST(QueueMovePlace, ThePlaceIsTheItemAboveOrBelowAtTheHeadWithTheOtherStandingInWhenGone) {
    const Ids ids{"a", "x", "b", "c"};
    struct Case {
        const char* name;
        MovePlace place;
        std::optional<std::int64_t> index;
    };
    const Case cases[] = {
        {"under the item above", {"b", "c"}, 2},
        {"the item above rules over the one below", {"a", "c"}, 1},
        {"the item above gone: above the one below", {"gone", "c"}, 2},
        {"at the head: above the item below", {std::nullopt, "b"}, 1},
        {"at the head, the item below gone: the head", {std::nullopt, "gone"}, 0},
        {"at the end, the item above gone: the end", {"gone", std::nullopt}, 3},
        {"both neighbours gone: lost", {"gone", "gone too"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexForPlace(ids, "x", c.place), c.index);
        EXPECT_EQ(standsAt(ids, "x", c.place), c.index == 1);
    }
    EXPECT_EQ(placeOf(ids, "x"), (MovePlace{"a", "b"}));
    EXPECT_EQ(placeOf(ids, "a"), (MovePlace{std::nullopt, "x"}));
    EXPECT_EQ(placeOf(ids, "c"), (MovePlace{"b", std::nullopt}));
    EXPECT_EQ(placeOf(ids, "gone"), std::nullopt);
}

// A server as the room's one: it takes requests in the order they reach it
// and pushes its queue after each. The mover's reorders go through a queue
// of their own, so a script decides what reaches the server first.
struct MoveRun {
    explicit MoveRun(Ids ids) : server(std::move(ids)) {}

    Ids server;
    std::deque<MoveVerdict::Reorder> inFlight;
    QueueMoveCheck check;
    std::vector<std::string> told;
    std::vector<std::string> sent;
    std::int64_t now = 0;

    void push() {
        const auto verdict = check.serverState(server, now);
        for (const auto& r : verdict.send) {
            inFlight.push_back(r);
            sent.push_back(r.itemId + "@" + std::to_string(r.toIndex));
        }
        for (const auto& name : verdict.tell) told.push_back(name);
    }
    void move(const std::string& id, std::int64_t to) {
        const auto from = std::find(server.begin(), server.end(), id);
        if (from == server.end()) return;
        server.erase(from);
        to = std::clamp<std::int64_t>(to, 0, static_cast<std::int64_t>(server.size()));
        server.insert(server.begin() + to, id);
    }
    // One step of a script: "mine" (the mover's next reorder reaches the
    // server), "remove r", "add n 0" (at that index), "move x 1" (another
    // member's move), "lost" (the mover's next reorder never reaches
    // the server), "state" (a push that changed nothing, as a play state
    // does), "wait MS".
    void step(const std::string& line) {
        std::istringstream in(line);
        std::string verb, id;
        std::int64_t index = 0;
        in >> verb >> id >> index;
        if (verb == "lost") {
            inFlight.pop_front();
            return;
        }
        if (verb == "mine") {
            const auto r = inFlight.front();
            inFlight.pop_front();
            move(r.itemId, r.toIndex);
        } else if (verb == "remove") {
            std::erase(server, id);
        } else if (verb == "add") {
            server.insert(server.begin() + index, id);
        } else if (verb == "move") {
            move(id, index);
        } else if (verb == "wait") {
            now += std::stoll(id);
            return;
        }
        push();
    }
};

// A move that crosses another member's change ends where the user dropped it
// (one correction at most), or the user is told; another member's move of
// the same item stands. Every case ends with nothing left in flight.
TEST(QueueMoveCheck, AMoveCrossingAnotherChangeEndsWhereItWasDroppedOrIsTold) {
    struct Case {
        const char* name;
        Ids before;
        std::string item;
        std::int64_t to;
        std::vector<std::string> script;
        Ids end;
        std::vector<std::string> sent;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a remove above it lands it after the clap break: put back once",
         {"pool", "r", "uno", "clap", "d"},
         "pool",
         2,
         {"remove r", "mine", "mine"},
         {"uno", "pool", "clap", "d"},
         {"pool@1"},
         {}},
        {"an add above it",
         {"a", "b", "x", "c"},
         "x",
         1,
         {"add n 0", "mine", "mine"},
         {"n", "a", "x", "b", "c"},
         {"x@2"},
         {}},
        {"a remove of the item it was dropped under: under the one below instead",
         {"uno", "r", "clap", "dos"},
         "dos",
         2,
         {"remove r", "mine", "mine"},
         {"uno", "dos", "clap"},
         {"dos@1"},
         {}},
        {"a break dropped between two breaks, a remove above it",
         {"s", "b1", "b2", "r", "b3"},
         "b3",
         2,
         {"remove s", "mine", "mine"},
         {"b1", "b3", "b2", "r"},
         {"b3@1"},
         {}},
        {"states before the server took the move are waited past",
         {"a", "b", "c", "x"},
         "x",
         1,
         {"state", "remove c", "state", "mine"},
         {"a", "x", "b"},
         {},
         {}},
        {"the move taken first and the other change after: nothing to put right",
         {"a", "b", "x", "c"},
         "x",
         1,
         {"mine", "remove a"},
         {"x", "b", "c"},
         {},
         {}},
        {"another member moved the same item first: theirs stands, the mover is told",
         {"a", "b", "c", "x"},
         "x",
         0,
         {"move x 1", "mine", "mine"},
         {"a", "x", "b", "c"},
         {"x@1"},
         {"X"}},
        {"another member moved the same item after the move: theirs stands, nothing said",
         {"a", "b", "c", "x"},
         "x",
         0,
         {"mine", "move x 1"},
         {"a", "x", "b", "c"},
         {},
         {}},
        {"the correction does not stand either: told, nothing more sent",
         {"pool", "r", "s", "uno", "clap", "d"},
         "pool",
         3,
         {"remove r", "mine", "remove s", "mine"},
         {"uno", "clap", "pool", "d"},
         {"pool@2"},
         {"Pool"}},
        {"both neighbours removed before it is answered: told, nothing sent",
         {"a", "b", "c", "x"},
         "x",
         1,
         {"remove a", "remove b", "mine"},
         {"c", "x"},
         {},
         {"X"}},
        {"the item removed meanwhile: nothing sent or said",
         {"a", "b", "x"},
         "x",
         0,
         {"remove x", "mine"},
         {"a", "b"},
         {},
         {}},
        {"a move lost on the way is forgotten: a state long after is no answer to it",
         {"a", "b", "x"},
         "x",
         1,
         {"lost", "wait 30001", "remove a"},
         {"b", "x"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveRun run(c.before);
        std::string name = c.item;
        name[0] = static_cast<char>(std::toupper(name[0]));
        run.check.moved(c.before, c.item, c.to, name, 0);
        run.inFlight.push_back({c.item, c.to});
        for (const auto& line : c.script) run.step(line);
        EXPECT_EQ(run.server, c.end);
        EXPECT_EQ(run.sent, c.sent);
        EXPECT_EQ(run.told, c.told);
        EXPECT_TRUE(run.inFlight.empty());
        EXPECT_FALSE(run.check.waiting());
    }
}

// Whatever comes, a move is put right at most once and said at most once.
TEST(QueueMoveCheck, AMoveIsCorrectedAndToldAtMostOnce) {
    MoveRun run({"a", "b", "c", "d", "x"});
    run.check.moved(run.server, "x", 1, "X", 0);
    run.inFlight.push_back({"x", 1});
    // Every state shows x where neither the move nor the correction put it.
    for (int i = 0; i < 20; ++i) {
        run.server = i % 2 ? Ids{"b", "x", "c", "a", "d"} : Ids{"c", "x", "d", "b", "a"};
        run.push();
    }
    EXPECT_LE(run.sent.size(), 1u);
    EXPECT_LE(run.told.size(), 1u);
}

}  // namespace
}  // namespace korvanta::queue
