#include "bot_member.h"
#include "fake_clock.h"
#include "test_server.h"
#include "wait_until.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvanta::testing {
namespace {

QCborArray membersOf(TestServer& server, const QString& roomId) {
    return server.roomJson(roomId).value(QStringLiteral("members")).toArray();
}

QCborMap memberRow(TestServer& server, const QString& roomId, const QString& userId) {
    for (const QCborValue& member : membersOf(server, roomId)) {
        if (member.toMap().value(QStringLiteral("userId")).toString() == userId) return member.toMap();
    }
    return {};
}

class BotMemberTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // A room made by a bot of its own, which the test's bots can join.
    QString hostRoom() {
        host = std::make_unique<BotMember>(
            server, BotProfile{QStringLiteral("host"), QStringLiteral("Host"), {}, QStringLiteral("none")});
        host->createRoom(QStringLiteral("Tango"));
        EXPECT_TRUE(waitUntil([&] { return !host->roomId().isEmpty(); }));
        return host->roomId();
    }

    std::unique_ptr<BotMember> joined(const BotProfile& profile, const QString& roomId) {
        auto bot = std::make_unique<BotMember>(server, profile);
        bot->joinRoom(roomId);
        EXPECT_TRUE(waitUntil([&] { return bot->roomId() == roomId; }));
        return bot;
    }

    FakeClock clock;
    TestServer server{&clock};
    std::unique_ptr<BotMember> host;
};

struct ShareCase {
    const char* level;
    const char* pictureUrl;
};

class BotShareLevelTest : public BotMemberTest, public ::testing::WithParamInterface<ShareCase> {};

// The row other members see carries the bot's name, picture and share level.
TEST_P(BotShareLevelTest, MemberRowCarriesProfile) {
    const QString room = hostRoom();
    const auto bot =
        joined(BotProfile{QStringLiteral("sofia"), QStringLiteral("Sofia"),
                          QString::fromLatin1(GetParam().pictureUrl), QString::fromLatin1(GetParam().level)},
               room);

    const QCborMap row = memberRow(server, room, QStringLiteral("sofia"));
    EXPECT_EQ(row.value(QStringLiteral("displayName")).toString(), u"Sofia");
    EXPECT_EQ(row.value(QStringLiteral("libraryShareLevel")).toString(),
              QString::fromLatin1(GetParam().level));
    EXPECT_EQ(row.value(QStringLiteral("connId")).toString(), bot->connId());
    if (*GetParam().pictureUrl) {
        EXPECT_EQ(row.value(QStringLiteral("pictureUrl")).toString(),
                  QString::fromLatin1(GetParam().pictureUrl));
    } else {
        EXPECT_FALSE(row.contains(QStringLiteral("pictureUrl")));
    }
    EXPECT_FALSE(row.contains(QStringLiteral("online")));
}

INSTANTIATE_TEST_SUITE_P(Levels, BotShareLevelTest,
                         ::testing::Values(ShareCase{"none", ""}, ShareCase{"read", "http://pictures/s.png"},
                                           ShareCase{"write", "http://pictures/s.png"}),
                         [](const auto& info) { return std::string(info.param.level); });

// Bots sign in with their own token, so they also work where developer
// sign-in is off.
TEST_F(BotMemberTest, SignsInWithoutDeveloperSignIn) {
    server.setDevAuthAllowed(false);
    BotMember bot(server, BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")});
    ASSERT_TRUE(waitUntil([&] { return bot.signedIn(); }));
    ASSERT_TRUE(bot.connection().has_value());
    EXPECT_EQ(server.connectionUserId(*bot.connection()), u"leo");
}

TEST_F(BotMemberTest, LeavingReturnsToTheLobby) {
    const QString room = hostRoom();
    const auto bot = joined(BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")}, room);
    bot->leaveRoom();
    ASSERT_TRUE(waitUntil([&] { return bot->roomId().isEmpty(); }));
    EXPECT_EQ(membersOf(server, room).size(), 1);
}

// With dropped members kept, a lost device stays listed offline with the
// time it went, keeps no master role, comes back in its own row, and goes
// only when someone removes it. Without, it goes at once (as before).
class DroppedMemberTest : public BotMemberTest {};

TEST_F(DroppedMemberTest, DropWithoutKeepingRemovesTheRow) {
    const QString room = hostRoom();
    auto bot = joined(BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")}, room);
    bot->drop();
    EXPECT_TRUE(waitUntil([&] { return membersOf(server, room).size() == 1; }));
}

TEST_F(DroppedMemberTest, DroppedRowStaysOfflineUntilRemoved) {
    server.world().keepDroppedMembers = true;
    const QString room = hostRoom();
    auto bot = joined(BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")}, room);
    const QString connId = bot->connId();
    clock.advance(42'000);
    const qint64 droppedAt = clock.epochMs();
    bot->drop();
    ASSERT_TRUE(waitUntil(
        [&] { return memberRow(server, room, QStringLiteral("leo")).contains(QStringLiteral("online")); }));

    const QCborMap row = memberRow(server, room, QStringLiteral("leo"));
    EXPECT_FALSE(row.value(QStringLiteral("online")).toBool(true));
    EXPECT_EQ(row.value(QStringLiteral("lastSeenAt")).toInteger(), droppedAt);
    EXPECT_EQ(membersOf(server, room).size(), 2);
    EXPECT_EQ(server.roomJson(room).value(QStringLiteral("masterConnId")).toString(), host->connId());

    // Removing the offline device: the host's request by its connection id.
    host->disconnectMember(connId);
    ASSERT_TRUE(waitUntil([&] { return membersOf(server, room).size() == 1; }));
    EXPECT_EQ(membersOf(server, room).size(), 1);
    EXPECT_TRUE(memberRow(server, room, QStringLiteral("leo")).isEmpty());
}

TEST_F(DroppedMemberTest, ReturningDeviceReplacesItsOfflineRow) {
    server.world().keepDroppedMembers = true;
    const QString room = hostRoom();
    const BotProfile leo{QStringLiteral("leo"), QStringLiteral("Leo")};
    auto bot = joined(leo, room);
    bot->drop();
    ASSERT_TRUE(waitUntil(
        [&] { return memberRow(server, room, QStringLiteral("leo")).contains(QStringLiteral("online")); }));

    auto back = joined(leo, room);
    const QCborArray members = membersOf(server, room);
    ASSERT_EQ(members.size(), 2);
    const QCborMap row = memberRow(server, room, QStringLiteral("leo"));
    EXPECT_EQ(row.value(QStringLiteral("connId")).toString(), back->connId());
    EXPECT_FALSE(row.contains(QStringLiteral("online")));
    EXPECT_FALSE(row.contains(QStringLiteral("lastSeenAt")));
}

TEST_F(DroppedMemberTest, DroppedMasterPassesTheRoleToAConnectedMember) {
    server.world().keepDroppedMembers = true;
    const QString room = hostRoom();
    auto leo = joined(BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")}, room);
    auto mia = joined(BotProfile{QStringLiteral("mia"), QStringLiteral("Mia")}, room);
    leo->drop();
    ASSERT_TRUE(waitUntil(
        [&] { return memberRow(server, room, QStringLiteral("leo")).contains(QStringLiteral("online")); }));
    // The host drops next: the offline Leo, though first in line, is passed over.
    host->drop();
    ASSERT_TRUE(waitUntil(
        [&] { return memberRow(server, room, QStringLiteral("host")).contains(QStringLiteral("online")); }));
    EXPECT_EQ(server.roomJson(room).value(QStringLiteral("masterConnId")).toString(), mia->connId());
}

// The demo's members play nothing: a room never makes one its master by
// itself, neither the one that created it nor one left when the master goes,
// and the first device that plays takes the role.
TEST_F(BotMemberTest, SilentMembersAreNeverHandedTheMasterRole) {
    BotProfile anna{QStringLiteral("anna"), QStringLiteral("Anna")};
    anna.silent = true;
    BotProfile ben{QStringLiteral("ben"), QStringLiteral("Ben")};
    ben.silent = true;
    auto creator = std::make_unique<BotMember>(server, anna);
    creator->createRoom(QStringLiteral("Thursday"));
    ASSERT_TRUE(waitUntil([&] { return !creator->roomId().isEmpty(); }));
    const QString room = creator->roomId();
    const auto masterConnId = [&] {
        return server.roomJson(room).value(QStringLiteral("masterConnId")).toString();
    };
    EXPECT_EQ(masterConnId(), QString());
    auto silent = joined(ben, room);
    EXPECT_EQ(masterConnId(), QString());

    auto player = joined(BotProfile{QStringLiteral("mia"), QStringLiteral("Mia")}, room);
    EXPECT_EQ(masterConnId(), player->connId());
    EXPECT_TRUE(memberRow(server, room, QStringLiteral("mia")).value(QStringLiteral("isMaster")).toBool());

    // The master leaves: the role waits for the next device that plays.
    player->leaveRoom();
    ASSERT_TRUE(waitUntil([&] { return membersOf(server, room).size() == 2; }));
    EXPECT_EQ(masterConnId(), QString());
    auto next = joined(BotProfile{QStringLiteral("leo"), QStringLiteral("Leo")}, room);
    EXPECT_EQ(masterConnId(), next->connId());
}

}  // namespace
}  // namespace korvanta::testing
