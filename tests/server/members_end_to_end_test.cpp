// What an app sees of the bots, dropped members and the demo's rooms.

#include "bot_member.h"
#include "fake_clock.h"
#include "rest/artwork_routes.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_demo.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::testing {
namespace {

using protocol::MemberLibraryShareLevel;
using protocol::QueueItemKind;
using Status = ConnectionState::Status;

class MembersEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        client = std::make_unique<TestClient>(server.wsUrl());
    }

    // Signs the client in and opens a room of its own.
    void enterRoom(const std::string& name) {
        client->connectAs(QStringLiteral("Anna"));
        ASSERT_TRUE(client->waitForStatus(Status::ready));
        client->roomCommands().createRoom(name);
        ASSERT_TRUE(client->waitForRoom());
    }
    QString roomId() const { return QString::fromStdString(client->app->room().value()->id); }

    // The client's row of this user, if it has one.
    std::optional<protocol::Member> member(const std::string& userId) const {
        const auto& room = client->app->room().value();
        if (!room) return std::nullopt;
        for (const protocol::Member& m : room->members) {
            if (m.userId == userId) return m;
        }
        return std::nullopt;
    }

    FakeClock serverClock;
    TestServer server{&serverClock};
    TestServerBlobs blobs{server};
    TestServerRest rest{server};
    TestServerArtwork artwork{server};
    std::unique_ptr<TestClient> client;
};

TEST_F(MembersEndToEndTest, BotAppearsWithItsNamePictureAndShareLevel) {
    enterRoom("Tango");
    BotMember bot(server,
                  BotProfile{QStringLiteral("sofia"), QStringLiteral("Sofia"),
                             QStringLiteral("http://pictures.invalid/sofia.png"), QStringLiteral("write")});
    bot.joinRoom(roomId());
    ASSERT_TRUE(waitUntil([&] { return member("sofia").has_value(); }));

    const protocol::Member row = *member("sofia");
    EXPECT_EQ(row.displayName, "Sofia");
    EXPECT_EQ(row.libraryShareLevel, MemberLibraryShareLevel::write);
    EXPECT_EQ(row.pictureUrl, std::optional<std::string>("http://pictures.invalid/sofia.png"));
    EXPECT_TRUE(row.isOnline());
    EXPECT_EQ(client->app->room().value()->members.size(), 2u);
}

TEST_F(MembersEndToEndTest, DroppedMemberShowsOfflineUntilRemoved) {
    server.world().keepDroppedMembers = true;
    enterRoom("Tango");
    BotMember bot(server, BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")});
    bot.joinRoom(roomId());
    ASSERT_TRUE(waitUntil([&] { return member("leo").has_value(); }));
    const std::string connId = bot.connId().toStdString();

    serverClock.advance(5 * 60'000);
    bot.drop();
    ASSERT_TRUE(waitUntil([&] { return member("leo") && !member("leo")->isOnline(); }));
    EXPECT_EQ(member("leo")->shownLastSeenAt(), std::optional<std::int64_t>(serverClock.epochMs()));

    client->roomCommands().disconnectMember(connId);
    EXPECT_TRUE(waitUntil([&] { return !member("leo").has_value(); }));
    EXPECT_EQ(client->app->room().value()->members.size(), 1u);
}

TEST_F(MembersEndToEndTest, DemoLobbyAndNewRoomQueue) {
    seedDemoLibrary(server, blobs, &artwork);
    DemoRooms demo(server, artwork);
    client->connection().start(Session::dev(QStringLiteral("demo")));
    ASSERT_TRUE(client->waitForStatus(Status::ready));
    ASSERT_TRUE(waitUntil([&] {
        return client->app->roomList().value().size() ==
               static_cast<size_t>(DemoRooms::lobbyRoomNames().size());
    }));
    for (const protocol::RoomSummary& room : client->app->roomList().value()) EXPECT_EQ(room.memberCount, 1);

    client->roomCommands().createRoom("Waltz");
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = client->app->room().value();
        return room && room->queue.size() == 4 && room->members.size() == 2;
    }));
    const auto room = client->app->room().value();
    std::vector<QueueItemKind> kinds;
    for (const protocol::QueueItem& item : room->queue) {
        kinds.push_back(item.kind);
        if (item.kind != QueueItemKind::track) continue;
        ASSERT_TRUE(item.track.has_value());
        EXPECT_TRUE((*item.track)->coverUrl.has_value());
        EXPECT_TRUE((*item.track)->detectedBpm.has_value());
    }
    EXPECT_EQ(kinds, (std::vector<QueueItemKind>{QueueItemKind::track, QueueItemKind::track,
                                                 QueueItemKind::spacer, QueueItemKind::track}));
    EXPECT_EQ(room->activeItemId, std::optional<std::string>(room->queue.front().id));
    const auto sharer = member("bot-sofia");
    ASSERT_TRUE(sharer.has_value());
    EXPECT_EQ(sharer->libraryShareLevel, MemberLibraryShareLevel::write);
}

}  // namespace
}  // namespace korvanta::testing
