#include "composition/queue_wiring.h"
#include "queue_fixture.h"
#include "screens/queue/queue_panel_controller.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace korvanta::queue {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::waitUntil;

// Two devices in one room, each with its own queue panel.
class QueueEndToEndTest : public ::testing::Test {
protected:
    struct Device {
        std::unique_ptr<TestClient> client;
        std::unique_ptr<QueueWiring> queue;
        std::unique_ptr<QueuePanelController> panel;

        std::vector<std::string> queueIds() const {
            std::vector<std::string> ids;
            if (const auto& room = client->app->room().value())
                for (const auto& item : room->queue) ids.push_back(item.id);
            return ids;
        }
    };

    void SetUp() override { ASSERT_TRUE(server.start()); }

    Device join(const QString& name) {
        Device d;
        d.client = std::make_unique<TestClient>(server.wsUrl());
        d.client->connectAs(name);
        EXPECT_TRUE(d.client->waitForStatus(ConnectionState::Status::ready));
        return d;
    }
    void openPanel(Device& d) {
        auto& app = *d.client->app;
        // As start-up makes it.
        d.queue = std::make_unique<QueueWiring>(app, nullptr, nullptr);
        d.panel.reset(d.queue->panels()->create(false, nullptr));
        d.panel->setParent(nullptr);
    }

    TestServer server;
};

TEST_F(QueueEndToEndTest, AReorderOnOneDeviceShowsOnTheOtherAndAnIgnoredRemovalComesBack) {
    auto ann = join("ann");
    ann.client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(ann.client->waitForRoom());
    for (int i = 1; i <= 4; ++i) ann.client->roomCommands().addSpacerToQueue(i * 1000);
    ASSERT_TRUE(waitUntil([&] { return ann.queueIds().size() == 4; }));
    const auto roomId = ann.client->app->room().value()->id;

    auto ben = join("ben");
    ben.client->roomCommands().joinRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return ben.queueIds().size() == 4; }));
    openPanel(ann);
    openPanel(ben);
    const auto before = ann.queueIds();

    // b dropped between c and d on ann's panel.
    ann.panel->rows()->moveItem(1, 2);
    const std::vector<std::string> moved{before[0], before[2], before[1], before[3]};
    EXPECT_EQ(ann.queueIds(), moved) << "shown at once on the device that moved it";
    ASSERT_TRUE(waitUntil([&] { return ben.queueIds() == moved; }));

    // A removal the server drops: the row leaves, then comes back.
    testing::ignoreRequests(server, QStringLiteral("queue_remove"));
    const auto victim = QString::fromStdString(moved[3]);
    ann.panel->rows()->removeItem(victim);
    ann.client->clock->advance(QueueRowsController::kExitMs);
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("queue_remove")));
    EXPECT_TRUE(ann.panel->rows()->tracker().exiting().count(victim.toStdString()));
    ann.client->clock->advance(QueueRowsController::kReturnMs);
    EXPECT_FALSE(ann.panel->rows()->tracker().exiting().count(victim.toStdString()));
    EXPECT_EQ(ann.queueIds().size(), 4u);
    EXPECT_EQ(ben.queueIds().size(), 4u);
}

// ann's move reaches the server only after ben's removal above it, which
// ann's copy did not have when she dropped: the server puts the row one
// place too low, and ann's device puts it back under the row she dropped it
// under, with one more reorder.
TEST_F(QueueEndToEndTest, AMoveThatCrossesAnotherMembersRemovalEndsWhereItWasDropped) {
    auto ann = join("ann");
    ann.client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(ann.client->waitForRoom());
    for (int i = 1; i <= 5; ++i) ann.client->roomCommands().addSpacerToQueue(i * 1000);
    ASSERT_TRUE(waitUntil([&] { return ann.queueIds().size() == 5; }));
    const auto roomId = ann.client->app->room().value()->id;
    auto ben = join("ben");
    ben.client->roomCommands().joinRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return ben.queueIds().size() == 5; }));
    openPanel(ann);
    const auto q = ann.queueIds();  // a b c d e
    const auto serverIds = [&] {
        std::vector<std::string> ids;
        for (const auto& item :
             server.roomJson(QString::fromStdString(roomId)).value(QStringLiteral("queue")).toArray())
            ids.push_back(item.toMap().value(QStringLiteral("id")).toString().toStdString());
        return ids;
    };

    // ann's move waits on its way while ben's removal goes first.
    const auto reorder = *server.router().frameHandler(QStringLiteral("queue_reorder"));
    std::vector<std::pair<int, QCborMap>> held;
    server.router().frame(QStringLiteral("queue_reorder"), [&held](int connection, const QCborMap& request) {
        held.emplace_back(connection, request);
    });
    ann.panel->rows()->moveItem(4, 2);  // e dropped between b and c
    ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
    ben.client->roomCommands().removeFromQueue(q[0]);
    ASSERT_TRUE(waitUntil([&] { return ann.queueIds().size() == 4; }));
    server.router().frame(QStringLiteral("queue_reorder"), reorder);
    reorder(held[0].first, held[0].second);

    const std::vector<std::string> dropped{q[1], q[4], q[2], q[3]};
    EXPECT_TRUE(waitUntil([&] { return serverIds() == dropped; }));
    EXPECT_TRUE(waitUntil([&] { return ben.queueIds() == dropped && ann.queueIds() == dropped; }));
    int reorders = 0;
    for (const auto& frame : server.receivedFrames())
        if (frame.type == QLatin1String("queue_reorder")) ++reorders;
    EXPECT_EQ(reorders, 2) << "the move and one correction";
}

// Two devices in a room that starts with the evening's queue: heats,
// rounds with random picks, a live social.
class EveningEndToEndTest : public QueueEndToEndTest {
protected:
    struct Pair {
        Device ann;
        Device ben;
    };

    void SetUp() override {
        QueueEndToEndTest::SetUp();
        fixtureRooms = std::make_unique<testing::QueueFixtureRooms>(server, testing::QueueFixture::evening);
    }

    // A fresh room: ann made it, ben joined, both have a panel open and
    // see the whole fixture.
    Pair eveningRoom() {
        Pair p{join("ann"), join("ben")};
        p.ann.client->roomCommands().createRoom("Evening");
        EXPECT_TRUE(p.ann.client->waitForRoom());
        const auto roomId = QString::fromStdString(p.ann.client->app->room().value()->id);
        const auto serverCount = [&] {
            return server.roomJson(roomId).value(QStringLiteral("queue")).toArray().size();
        };
        EXPECT_TRUE(waitUntil([&] {
            return serverCount() > 20 && static_cast<qsizetype>(p.ann.queueIds().size()) == serverCount();
        }));
        p.ben.client->roomCommands().joinRoom(roomId.toStdString());
        // Settled: the fixture's people and ben are in, so no push of
        // theirs can still arrive with an older queue.
        const auto members = 2 + testing::queueFixtureMembers(testing::QueueFixture::evening).size();
        EXPECT_TRUE(waitUntil([&] {
            return roomOf(p.ann)->members.size() == static_cast<size_t>(members) && roomOf(p.ben) &&
                   roomOf(p.ben)->members.size() == static_cast<size_t>(members) &&
                   p.ben.queueIds() == p.ann.queueIds();
        }));
        openPanel(p.ann);
        openPanel(p.ben);
        return p;
    }

    static std::shared_ptr<const protocol::Room> roomOf(const Device& d) {
        return d.client->app->room().value();
    }

    static std::vector<std::string> idsWhere(const protocol::Room& room,
                                             const std::function<bool(const protocol::QueueItem&)>& test) {
        std::vector<std::string> ids;
        for (const auto& item : room.queue)
            if (test(item)) ids.push_back(item.id);
        return ids;
    }

    int framesOfType(const QString& type) const {
        const auto frames = server.receivedFrames();
        return static_cast<int>(
            std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.type == type; }));
    }

    std::unique_ptr<testing::QueueFixtureRooms> fixtureRooms;
};

// A drag across group borders on one device: the other device's room and
// its panel's rows show the same order, and nothing else moved.
TEST_F(EveningEndToEndTest, AReorderShowsInTheOtherDevicesPanel) {
    auto [ann, ben] = eveningRoom();
    const auto before = ann.queueIds();
    const int from = static_cast<int>(before.size()) - 2;  // the last dance, before the closing break
    const int to = 3;
    ann.panel->rows()->moveItem(from, to);
    auto expected = before;
    const auto moved = expected[from];
    expected.erase(expected.begin() + from);
    expected.insert(expected.begin() + to, moved);
    EXPECT_EQ(ann.queueIds(), expected) << "shown at once on the device that moved it";

    ASSERT_TRUE(waitUntil([&] { return ben.queueIds() == expected; }));
    EXPECT_EQ(ben.panel->rows()->model()->indexOfId(QString::fromStdString(moved)), to);
    EXPECT_EQ(ben.panel->rows()->model()->rowCount(), static_cast<int>(expected.size()));
    // The server's answer agrees with what ann showed before it.
    ASSERT_TRUE(waitUntil([&] {
        return server.roomJson(QString::fromStdString(roomOf(ann)->id))
                   .value(QStringLiteral("queue"))
                   .toArray()
                   .at(to)
                   .toMap()
                   .value(QStringLiteral("id"))
                   .toString()
                   .toStdString() == moved;
    }));
    EXPECT_TRUE(waitUntil([&] { return ann.queueIds() == expected; }));
}

// Removing a row: when the server drops the request the row is back after
// five seconds of virtual time (not a moment before) on the device that
// removed it and was never gone on the other; when the server carries it
// out, both lose the row for good.
TEST_F(EveningEndToEndTest, ARemovalTheServerIgnoresComesBackAfterFiveSeconds) {
    auto [ann, ben] = eveningRoom();
    const auto before = ann.queueIds();
    const auto victim = before[2];  // a heat's first dance
    testing::ignoreRequests(server, QStringLiteral("queue_remove"));
    const int removesBefore = framesOfType(QStringLiteral("queue_remove"));

    ann.panel->rows()->removeItem(QString::fromStdString(victim));
    ann.panel->rows()->removeItem(QString::fromStdString(victim));  // a second press starts nothing new
    ann.client->clock->advance(QueueRowsController::kExitMs);
    ASSERT_TRUE(waitUntil([&] { return framesOfType(QStringLiteral("queue_remove")) > removesBefore; }));
    ann.client->clock->advance(QueueRowsController::kReturnMs - 1);
    EXPECT_TRUE(ann.panel->rows()->tracker().exiting().count(victim)) << "still waiting for the server";
    ann.client->clock->advance(1);
    EXPECT_FALSE(ann.panel->rows()->tracker().exiting().count(victim)) << "back after 5 s";
    EXPECT_EQ(framesOfType(QStringLiteral("queue_remove")), removesBefore + 1);
    EXPECT_EQ(ann.queueIds(), before);
    EXPECT_EQ(ben.queueIds(), before);
}

TEST_F(EveningEndToEndTest, ARemovalTheServerCarriesOutIsGoneOnBothDevices) {
    auto [ann, ben] = eveningRoom();
    const auto victim = ann.queueIds()[2];
    ann.panel->rows()->removeItem(QString::fromStdString(victim));
    ann.client->clock->advance(QueueRowsController::kExitMs);
    const auto gone = [&](const Device& d) {
        const auto ids = d.queueIds();
        return std::find(ids.begin(), ids.end(), victim) == ids.end();
    };
    ASSERT_TRUE(waitUntil([&] { return gone(ann) && gone(ben); }));
    EXPECT_FALSE(ann.panel->rows()->tracker().exiting().count(victim));
    // The return timer finds nothing to bring back.
    ann.client->clock->advance(QueueRowsController::kReturnMs);
    EXPECT_TRUE(gone(ann));
    EXPECT_EQ(ben.panel->rows()->model()->indexOfId(QString::fromStdString(victim)), -1);
}

// Each group command on ann's panel reaches ben's room as the change it
// stands for.
TEST_F(EveningEndToEndTest, GroupCommandsReachTheOtherDevice) {
    using protocol::QueueItem;
    using protocol::Room;
    struct Case {
        const char* name;
        std::function<void(QueuePanelController&, const Room&)> act;
        // Holds once ben's room shows the command's effect.
        std::function<bool(const Room& before, const Room& after)> reached;
    };
    const auto inGroup = [](std::optional<std::string> QueueItem::*field, std::string id) {
        return [field, id](const QueueItem& item) { return item.*field == id; };
    };
    const auto noneLeft = [&](std::optional<std::string> QueueItem::*field, const char* id) {
        return [=](const Room& before, const Room& after) {
            const auto had = idsWhere(before, inGroup(field, id)).size();
            return had > 0 && idsWhere(after, inGroup(field, id)).empty() &&
                   after.queue.size() == before.queue.size() - had;
        };
    };
    const auto randomRound = [](const Room& room) {
        for (const auto& item : room.queue)
            if (item.randomSource && item.roundInstanceId) return *item.roundInstanceId;
        return std::string();
    };
    const auto tracksOf = [](const Room& room) {
        std::vector<std::string> ids;
        for (const auto& item : room.queue) ids.push_back(item.track ? item.track->common().id : item.id);
        return ids;
    };
    const std::vector<Case> cases{
        {"reshuffle round",
         [&](QueuePanelController& panel, const Room& room) {
             panel.rows()->reshuffleRound(QString::fromStdString(randomRound(room)));
         },
         [&](const Room& before, const Room& after) {
             // Fresh songs for the random picks only, in the same places.
             const auto a = tracksOf(before), b = tracksOf(after);
             if (a.size() != b.size()) return false;
             bool changed = false;
             for (size_t i = 0; i < a.size(); ++i) {
                 const bool drawn = before.queue[i].randomSource.has_value();
                 if (!drawn && a[i] != b[i]) return false;
                 changed = changed || (drawn && a[i] != b[i]);
             }
             return changed;
         }},
        {"remove round",
         [](QueuePanelController& panel, const Room&) { panel.rows()->removeGroup("round", "evening-r1"); },
         noneLeft(&QueueItem::roundInstanceId, "evening-r1")},
        {"remove heat",
         [](QueuePanelController& panel, const Room&) {
             panel.rows()->removeGroup("heat", "evening-heat-2");
         },
         noneLeft(&QueueItem::heatInstanceId, "evening-heat-2")},
        {"remove social",
         [](QueuePanelController& panel, const Room&) {
             panel.rows()->removeGroup("social", "evening-social");
         },
         noneLeft(&QueueItem::socialInstanceId, "evening-social")},
        {"toggle fade", [](QueuePanelController& panel, const Room&) { panel.toolbar()->toggleFade(); },
         [](const Room& before, const Room& after) {
             return before.queueDefaults.fadeDurationMs > 0 && after.queueDefaults.fadeDurationMs == 0;
         }},
        {"add break", [](QueuePanelController& panel, const Room&) { panel.toolbar()->addBreak(); },
         [](const Room& before, const Room& after) {
             return after.queue.size() == before.queue.size() + 1 && after.queue.back().spacer &&
                    after.queue.back().spacer->durationMs == before.queueDefaults.defaultSpacerMs;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [ann, ben] = eveningRoom();
        const auto before = roomOf(ben);
        c.act(*ann.panel, *roomOf(ann));
        EXPECT_TRUE(waitUntil([&] { return c.reached(*before, *roomOf(ben)); }));
        EXPECT_TRUE(waitUntil([&] { return ben.queueIds() == ann.queueIds(); }));
        EXPECT_EQ(ben.panel->rows()->queueLength(), static_cast<int>(ben.queueIds().size()));
    }
}

// Fading off and on again: the length ann had is what comes back on
// both devices.
TEST_F(EveningEndToEndTest, FadeToggledOffAndOnComesBackWithItsLength) {
    auto [ann, ben] = eveningRoom();
    const auto length = roomOf(ann)->queueDefaults.fadeDurationMs;
    ASSERT_GT(length, 0);
    ann.panel->toolbar()->toggleFade();
    ASSERT_TRUE(waitUntil([&] { return roomOf(ben)->queueDefaults.fadeDurationMs == 0; }));
    ASSERT_TRUE(waitUntil([&] { return roomOf(ann)->queueDefaults.fadeDurationMs == 0; }));
    ann.panel->toolbar()->toggleFade();
    EXPECT_TRUE(waitUntil([&] { return roomOf(ben)->queueDefaults.fadeDurationMs == length; }));
}

}  // namespace
}  // namespace korvanta::queue
