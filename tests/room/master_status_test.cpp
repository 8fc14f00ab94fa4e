#include "screens/room/master_status.h"

#include "fake_clock.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

protocol::Member member(const char* conn, const char* device, const char* name, bool master = false,
                        std::optional<bool> online = std::nullopt) {
    protocol::Member m;
    m.userId = std::string("user-") + conn;
    m.connId = conn;
    m.deviceId = device;
    m.displayName = name;
    m.isMaster = master;
    m.online = online;
    return m;
}

TEST(MasterStatusLineTest, WhoPlaysAndWhatToDoAboutIt) {
    using Icon = MasterStatusLine::Icon;
    struct Case {
        const char* what;
        std::vector<protocol::Member> members;
        std::string masterDevice;
        std::string masterConn;
        bool hideHealthy;
        bool shown;
        QString text;
        Icon icon;
        std::optional<std::string> promote;
    };
    const std::optional<QString> own = QStringLiteral("c-me");
    const Case cases[] = {
        {"no members", {}, "", "", false, false, {}, Icon::cast, std::nullopt},
        {"this device is master",
         {member("c-me", "d-me", "Me", true)},
         "d-me",
         "c-me",
         false,
         true,
         QStringLiteral("Master: This device · You control playback"),
         Icon::speaker,
         std::nullopt},
        {"healthy master hidden when narrow",
         {member("c-me", "d-me", "Me", true)},
         "d-me",
         "c-me",
         true,
         false,
         {},
         Icon::cast,
         std::nullopt},
        {"another device plays",
         {member("c-me", "d-me", "Me"), member("c-2", "d-2", "Studio PC", true)},
         "d-2",
         "c-2",
         false,
         true,
         QStringLiteral("Audio playing on Studio PC"),
         Icon::cast,
         std::nullopt},
        {"master dropped out",
         {member("c-me", "d-me", "Me"), member("c-2", "d-2", "Studio PC", false, false)},
         "d-2",
         "",
         true,
         true,
         QStringLiteral("Master Studio PC disconnected — playback is paused."),
         Icon::castOutlined,
         std::string("d-me")},
        {"no master at all",
         {member("c-me", "d-me", "Me")},
         "",
         "",
         false,
         true,
         QStringLiteral("No master device — set one to control playback."),
         Icon::castOutlined,
         std::string("d-me")},
        {"offline own member offers nothing",
         {member("c-me", "d-me", "Me", false, false)},
         "",
         "",
         false,
         true,
         QStringLiteral("No master device — set one to control playback."),
         Icon::castOutlined,
         std::nullopt},
        {"a random-id name is titled by its kind",
         {member("c-me", "d-me", "Me"), member("c-2", "d-2", "3f2a9c1e-1111-2222-3333-444455556666", true)},
         "d-2",
         "c-2",
         false,
         true,
         QStringLiteral("Audio playing on Desktop device"),
         Icon::cast,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        protocol::Room room;
        room.members = c.members;
        room.masterDeviceId = c.masterDevice;
        room.masterConnId = c.masterConn;
        const MasterStatusLine line = masterStatusLine(&room, own, c.hideHealthy);
        EXPECT_EQ(line.shown, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.icon, c.icon);
        EXPECT_EQ(line.promoteDeviceId, c.promote);
    }
    EXPECT_FALSE(masterStatusLine(nullptr, own, false).shown);
}

TEST(DegradedHintTest, TextsByCodeAndWhatHidesThem) {
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"apple_fallback_youtube",
         "Apple Music playback is unavailable on the master — playing the YouTube version instead."},
        {"youtube_bridge_offline",
         "The master's YouTube player isn't running — playback can't start until it's reopened there."},
        {"youtube_signin_required", "YouTube needs a sign-in on the master before this video will play."},
        {"something_new", "Playback is running in a reduced mode on the master."},
    };
    for (const Case& c : cases) {
        RoomPlaybackSnapshot snapshot;
        snapshot.degraded = c.code;
        EXPECT_EQ(degradedHintText(&snapshot, false), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(degradedHintText(&snapshot, true), std::nullopt) << "never on the master";
        snapshot.error = "decoder failed";
        EXPECT_EQ(degradedHintText(&snapshot, false), std::nullopt) << "an error hides it";
    }
    RoomPlaybackSnapshot plain;
    EXPECT_EQ(degradedHintText(&plain, false), std::nullopt);
    EXPECT_EQ(degradedHintText(nullptr, false), std::nullopt);
}

class StallHintTest : public ::testing::Test {
protected:
    StallHintTest() {
        room.members = {member("c-2", "d-2", "Studio PC", true)};
        protocol::QueueItem track;
        track.id = "i-track";
        protocol::QueueItem spacer;
        spacer.id = "i-spacer";
        spacer.kind = protocol::QueueItemKind::spacer;
        room.queue = {track, spacer};
        room.activeItemId = "i-track";
        snapshot.playing = true;
        snapshot.positionMs = 30000;
    }

    bool report() { return tracker.evaluate(&room, false, &snapshot); }

    testing::FakeClock clock;
    StallHintTracker tracker{clock};
    protocol::Room room;
    RoomPlaybackSnapshot snapshot;
};

TEST_F(StallHintTest, AFrozenPositionShowsTheHintAfterSixSeconds) {
    EXPECT_FALSE(report());
    clock.advance(5900);
    EXPECT_FALSE(report());
    clock.advance(100);
    EXPECT_TRUE(report());
    EXPECT_EQ(stallHintText(&room),
              QStringLiteral("Playback looks stalled on Studio PC — check that device."));

    // A new position removes it and starts the wait again.
    snapshot.positionMs = 30250;
    EXPECT_FALSE(report());
    clock.advance(5999);
    EXPECT_FALSE(report());
    clock.advance(1);
    EXPECT_TRUE(report());
}

TEST_F(StallHintTest, ASpacerAPauseOrTheMasterItselfNeverStall) {
    room.activeItemId = "i-spacer";
    clock.advance(60000);
    EXPECT_FALSE(report());
    clock.advance(60000);
    EXPECT_FALSE(report());

    room.activeItemId = "i-track";
    snapshot.playing = false;
    clock.advance(60000);
    EXPECT_FALSE(report());
    snapshot.playing = true;
    EXPECT_FALSE(report()) << "the wait counts from the last moment nothing could stall";
    EXPECT_FALSE(tracker.evaluate(&room, true, &snapshot));
    clock.advance(7000);
    EXPECT_FALSE(tracker.evaluate(&room, true, &snapshot));
}

TEST_F(StallHintTest, TheMastersOwnVerdictWins) {
    room.activeItemId = "i-spacer";
    snapshot.stalled = true;
    EXPECT_TRUE(report()) << "at once, even for a spacer";
    snapshot.error = "stream failed";
    EXPECT_FALSE(report()) << "an error hides it";
    snapshot.error.reset();
    snapshot.stalled = false;
    room.activeItemId = "i-track";
    clock.advance(60000);
    EXPECT_FALSE(report());
    room.members.clear();
    EXPECT_EQ(stallHintText(&room),
              QStringLiteral("Playback looks stalled on the master device — check that device."));
}

}  // namespace
}  // namespace korvanta
