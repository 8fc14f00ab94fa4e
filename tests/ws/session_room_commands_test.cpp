#include "state/session_notifiers.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

class SessionRoomCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server->start()); }

    std::unique_ptr<TestClient> readyClient(const QString& name = QStringLiteral("ann")) {
        auto client = std::make_unique<TestClient>(server->wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(Status::ready));
        return client;
    }

    // The frames the server got since the last clearRecords(), each request
    // id written as "ID".
    std::vector<std::string> framesWithoutIds() const {
        std::vector<std::string> got;
        for (const auto& frame : server->receivedFrames()) {
            QString text = frame.text;
            text.replace(frame.object.value(QStringLiteral("id")).toString(), QStringLiteral("ID"));
            got.push_back(text.toStdString());
        }
        return got;
    }

    // Whether a frame of `type` arrived before the client's next request
    // (which the server gets after everything sent before it).
    bool arrivedBeforeTheNextRequest(TestClient& client, const QString& type) {
        client.roomCommands().playbackPause();
        EXPECT_TRUE(server->waitForFrame(QStringLiteral("playback_pause")).has_value());
        for (const auto& frame : server->receivedFrames())
            if (frame.type == type) return true;
        return false;
    }

    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
};

// Each request as the server receives it, from the arguments it was given.
TEST_F(SessionRoomCommandsTest, EveryRequestArrivesAsItsExactFrame) {
    using protocol::SpacerMode;
    auto client = readyClient();
    RoomCommands& c = client->roomCommands();
    ASSERT_TRUE(server->waitForFrame(QStringLiteral("client_info")).has_value());
    struct Case {
        std::function<void(RoomCommands&)> call;
        const char* frame;  // nullptr: nothing is sent
    };
    const protocol::RandomPoolTrack poolTrack{.source = protocol::RandomPoolTrackSource::spotify,
                                              .ref = "sp1",
                                              .title = "Oye",
                                              .artist = std::nullopt,
                                              .durationMs = std::nullopt,
                                              .coverUrl = std::nullopt};
    const std::vector<Case> cases = {
        {[](RoomCommands& c) { c.createRoom("Practice"); },
         R"({"type":"create_room","id":"ID","name":"Practice"})"},
        {[](RoomCommands& c) { c.joinRoom("r1"); }, R"({"type":"join_room","id":"ID","roomId":"r1"})"},
        {[](RoomCommands& c) { c.leaveRoom(); }, R"({"type":"leave_room","id":"ID"})"},
        {[](RoomCommands& c) { c.closeRoom(); }, R"({"type":"close_room","id":"ID"})"},
        {[](RoomCommands& c) { c.closeRoom("r2"); }, R"({"type":"close_room","id":"ID","roomId":"r2"})"},
        {[](RoomCommands& c) { c.disconnectMember("c2"); },
         R"({"type":"disconnect_member","id":"ID","connId":"c2"})"},
        {[](RoomCommands& c) { c.disconnectOthers(); }, R"({"type":"disconnect_others","id":"ID"})"},
        {[](RoomCommands& c) { c.promoteMaster("d2"); },
         R"({"type":"promote_master","id":"ID","deviceId":"d2"})"},
        {[](RoomCommands& c) { c.addToQueue("t1"); }, R"({"type":"queue_add","id":"ID","trackId":"t1"})"},
        {[](RoomCommands& c) { c.addRandomFromFolder(); },
         R"({"type":"queue_add_random","id":"ID","kind":"folder"})"},
        {[](RoomCommands& c) { c.addRandomFromFolder("f1", "Latin", "u2"); },
         R"({"type":"queue_add_random","id":"ID","kind":"folder","folderId":"f1","ownerId":"u2","label":"Latin"})"},
        {[](RoomCommands& c) { c.addRandomFromPlaylist("Warm-up", "p1"); },
         R"({"type":"queue_add_random","id":"ID","kind":"playlist","playlistId":"p1","label":"Warm-up"})"},
        {[](RoomCommands& c) { c.addRandomFromTrackPool("pool", {}); }, nullptr},
        {[poolTrack](RoomCommands& c) { c.addRandomFromTrackPool("Mix", {poolTrack}); },
         R"({"type":"queue_add_random","id":"ID","kind":"trackPool","pool":[{"source":"spotify","ref":"sp1","title":"Oye"}],"label":"Mix"})"},
        {[](RoomCommands& c) { c.rerollRandomItem("q1"); },
         R"({"type":"queue_reroll_random","id":"ID","itemId":"q1"})"},
        {[](RoomCommands& c) { c.addSpacerToQueue(); }, R"({"type":"queue_add_spacer","id":"ID"})"},
        {[](RoomCommands& c) { c.addSpacerToQueue(4000, SpacerMode::clap); },
         R"({"type":"queue_add_spacer","id":"ID","durationMs":4000,"mode":"clap"})"},
        {[](RoomCommands& c) { c.removeFromQueue("q1"); },
         R"({"type":"queue_remove","id":"ID","itemId":"q1"})"},
        {[](RoomCommands& c) { c.removeRoundFromQueue("ri"); },
         R"({"type":"queue_remove_round","id":"ID","roundInstanceId":"ri"})"},
        {[](RoomCommands& c) { c.removeHeatFromQueue("hi"); },
         R"({"type":"queue_remove_heat","id":"ID","heatInstanceId":"hi"})"},
        {[](RoomCommands& c) { c.removeSocialFromQueue("si"); },
         R"({"type":"queue_remove_social","id":"ID","socialInstanceId":"si"})"},
        {[](RoomCommands& c) { c.stopSocial(); }, R"({"type":"social_stop","id":"ID"})"},
        {[](RoomCommands& c) { c.stopSocial(true); },
         R"({"type":"social_stop","id":"ID","removeUpcoming":true})"},
        {[](RoomCommands& c) { c.reshuffleRound("ri"); },
         R"({"type":"queue_reshuffle_round","id":"ID","roundInstanceId":"ri"})"},
        {[](RoomCommands& c) { c.updateRound("ri", std::nullopt, std::nullopt); }, nullptr},
        {[](RoomCommands& c) { c.updateRound("ri", 20000, std::nullopt); },
         R"({"type":"queue_update_round","id":"ID","roundInstanceId":"ri","breakMs":20000})"},
        {[](RoomCommands& c) { c.reorderQueue("q1", 2); },
         R"({"type":"queue_reorder","id":"ID","itemId":"q1","toIndex":2})"},
        {[](RoomCommands& c) { c.selectQueueItem("q1"); },
         R"({"type":"queue_select","id":"ID","itemId":"q1"})"},
        {[](RoomCommands& c) {
             c.setQueueItemFade({.itemId = "q1", .fadeStartAtMs = 60000, .clearFadeDuration = true});
         },
         R"({"type":"set_queue_item_fade","id":"ID","itemId":"q1","fadeStartAtMs":60000,"clearFadeDuration":true})"},
        {[](RoomCommands& c) { c.setQueueItemSpeed("q1", 1.0); },
         R"({"type":"set_queue_item_speed","id":"ID","itemId":"q1","speedMultiplier":1.0})"},
        {[](RoomCommands& c) { c.setQueueItemSpacer({.itemId = "q2", .countInBeeps = 3}); },
         R"({"type":"set_queue_item_spacer","id":"ID","itemId":"q2","countInBeeps":3})"},
        {[](RoomCommands& c) { c.setQueueDefaults({.fadeStartAtMs = 90000, .fillerVolumePercent = 40}); },
         R"({"type":"set_queue_defaults","id":"ID","fadeStartAtMs":90000,"fillerVolumePercent":40})"},
        {[](RoomCommands& c) { c.setQueueDefaults({.filler = protocol::FillerChoice::folder("f1")}); },
         R"({"type":"set_queue_defaults","id":"ID","fillerTrackId":"","fillerPlaylistId":"","fillerFolderId":"f1"})"},
        {[](RoomCommands& c) { c.setPlaybackMode(protocol::PlaybackMode::repeatAll); },
         R"({"type":"set_playback_mode","id":"ID","mode":"repeat_all"})"},
        {[](RoomCommands& c) { c.setPlaying(false); }, R"({"type":"set_playing","id":"ID","playing":false})"},
        {[](RoomCommands& c) { c.playbackPlay(); }, R"({"type":"playback_play","id":"ID"})"},
        {[](RoomCommands& c) { c.playbackPause(); }, R"({"type":"playback_pause","id":"ID"})"},
        {[](RoomCommands& c) { c.playbackSeek(1500); },
         R"({"type":"playback_seek","id":"ID","positionMs":1500})"},
        {[](RoomCommands& c) { c.playbackNext(); }, R"({"type":"playback_next","id":"ID"})"},
        {[](RoomCommands& c) {
             c.pushPlaybackState(true, std::chrono::microseconds(1'999'900), std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, true);
         },
         R"({"type":"playback_state_push","id":"ID","playing":true,"positionMs":1999,"loading":true})"},
        {[](RoomCommands& c) {
             c.pushPlaybackState(false, std::chrono::milliseconds(10), std::chrono::seconds(180), "gone",
                                 false, "slow", false);
         },
         R"({"type":"playback_state_push","id":"ID","playing":false,"positionMs":10,"durationMs":180000,"error":"gone","degraded":"slow"})"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.frame ? one.frame : "(nothing)");
        server->clearRecords();
        one.call(c);
        // A request after it marks where its frames end.
        c.disconnectOthers();
        std::vector<std::string> expected;
        if (one.frame) expected.push_back(one.frame);
        expected.push_back(R"({"type":"disconnect_others","id":"ID"})");
        ASSERT_TRUE(waitUntil([&] { return server->receivedFrames().size() >= qsizetype(expected.size()); }));
        EXPECT_EQ(framesWithoutIds(), expected);
    }
}

TEST_F(SessionRoomCommandsTest, NoLoadingKeyForOlderServers) {
    server->setProtocolVersion(2);
    auto client = readyClient();
    ASSERT_TRUE(server->waitForFrame(QStringLiteral("client_info")).has_value());
    client->roomCommands().pushPlaybackState(false, std::chrono::milliseconds(10), std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, true);
    const auto frame = server->waitForFrame(QStringLiteral("playback_state_push"));
    ASSERT_TRUE(frame.has_value());
    EXPECT_FALSE(frame->object.contains(QStringLiteral("loading")));
}

TEST_F(SessionRoomCommandsTest, ClearQueueRemovesThePlayingItemLast) {
    auto client = readyClient();
    RoomCommands& c = client->roomCommands();
    c.createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    for (int i = 0; i < 3; ++i) c.addSpacerToQueue(1000 * (i + 1));
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.size() == 3; }));
    const auto queue = client->app->room().value()->queue;
    c.selectQueueItem(queue[1].id);
    ASSERT_TRUE(waitUntil([&] {
        auto frame = server->receivedFrames().last();
        return frame.type == QStringLiteral("queue_select");
    }));
    server->clearRecords();
    c.clearQueue();
    ASSERT_TRUE(waitUntil([&] { return server->receivedFrames().size() >= 3; }));
    QStringList removed;
    for (const auto& frame : server->receivedFrames())
        removed << frame.object.value(QStringLiteral("itemId")).toString();
    EXPECT_EQ(removed, (QStringList{QString::fromStdString(queue[0].id), QString::fromStdString(queue[2].id),
                                    QString::fromStdString(queue[1].id)}));
}

// Leaving shows no room at once, without waiting for the server, and the
// room's playback goes with it.
TEST_F(SessionRoomCommandsTest, LeavingClearsTheRoomAndItsPlaybackAtOnce) {
    auto client = readyClient();
    client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    const QString roomId = QString::fromStdString(client->app->room().value()->id);
    server->pushRaw(0, QStringLiteral(R"({"type":"room_playback_state","roomId":"%1","playing":true,)"
                                      R"("positionMs":1000,"updatedAt":1})")
                           .arg(roomId));
    ASSERT_TRUE(waitUntil([&] { return client->app->roomPlayback().value() != nullptr; }));

    client->roomCommands().leaveRoom();
    EXPECT_EQ(client->app->room().value(), nullptr);
    EXPECT_EQ(client->app->roomPlayback().value(), nullptr);
    EXPECT_TRUE(server->waitForFrame(QStringLiteral("leave_room")).has_value());
    EXPECT_TRUE(waitUntil([&] { return !client->store->get(QStringLiteral("last_room_id")).has_value(); }));
}

// The queue requests whose callers report them (the library's adds, its
// random song and an add's undo) answer whether a frame went out: yes on an
// open socket, no while it is down, and nothing is sent then.
TEST_F(SessionRoomCommandsTest, QueueRequestsAnswerWhetherTheyWentOut) {
    const std::pair<const char*, std::function<bool(RoomCommands&)>> requests[] = {
        {"add", [](RoomCommands& c) { return c.addToQueue("t1"); }},
        {"random from folder", [](RoomCommands& c) { return c.addRandomFromFolder("f1", "Latin", "ben"); }},
        {"remove", [](RoomCommands& c) { return c.removeFromQueue("q1"); }},
    };
    auto client = readyClient();
    for (const auto& [name, send] : requests) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(send(client->roomCommands()));
    }
    server->dropAll();
    ASSERT_TRUE(waitUntil([&] { return client->status() != Status::ready; }));
    server->clearRecords();
    for (const auto& [name, send] : requests) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(send(client->roomCommands()));
    }
    EXPECT_TRUE(framesWithoutIds().empty());
}

// A drop keeps the room to rejoin; leaving it in the gap forgets it, for the
// rejoin and for the next start. Closing it in the gap is not sent (the
// user is told), so the room, open on the server, is kept and joined again;
// closing another room, or asking anything else of the room, keeps it too.
TEST_F(SessionRoomCommandsTest, LeavingDuringADropForgetsTheRoomToRejoin) {
    struct Case {
        const char* name;
        std::function<void(RoomCommands&)> act;
        bool rejoins;
    };
    const Case cases[] = {
        {"leave", [](RoomCommands& c) { c.leaveRoom(); }, false},
        {"close", [](RoomCommands& c) { c.closeRoom(); }, true},
        {"close another room", [](RoomCommands& c) { c.closeRoom("another-room"); }, true},
        {"another request", [](RoomCommands& c) { c.addToQueue("t1"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = readyClient();
        client->roomCommands().createRoom("Practice");
        ASSERT_TRUE(client->waitForRoom());
        const QString roomId = QString::fromStdString(client->app->room().value()->id);
        ASSERT_TRUE(waitUntil([&] { return client->store->get(QStringLiteral("last_room_id")) == roomId; }));

        server->dropAll();
        ASSERT_TRUE(waitUntil([&] { return client->status() == Status::connecting; }));
        ASSERT_TRUE(client->connection().rejoiningRoom());
        c.act(client->roomCommands());
        EXPECT_EQ(client->connection().rejoiningRoom(), c.rejoins);
        EXPECT_TRUE(waitUntil([&] {
            return client->store->get(QStringLiteral("last_room_id")) ==
                   (c.rejoins ? std::optional<QString>(roomId) : std::nullopt);
        }));

        server->clearRecords();
        client->clock->advance(1000);
        ASSERT_TRUE(client->waitForStatus(Status::ready));
        if (c.rejoins) {
            ASSERT_TRUE(client->waitForRoom());
            EXPECT_EQ(QString::fromStdString(client->app->room().value()->id), roomId);
        } else {
            EXPECT_FALSE(arrivedBeforeTheNextRequest(*client, QStringLiteral("join_room")));
            EXPECT_EQ(client->app->room().value(), nullptr);
        }
        client.reset();
        server->clearRecords();
    }
}

}  // namespace
}  // namespace korvanta::testing
