#include "ws/not_sent_gate.h"

#include "qstring_print.h"
#include "recording_room_commands.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::testing {
namespace {

// Whether a verb needs the room joined, only a socket, or nothing at all.
enum class Needs { room, socket, nothing };

struct Verb {
    const char* name;
    Needs needs;
    std::function<bool(RoomCommands&)> call;
};

// Every verb of the room's requests, with what it needs to go out.
std::vector<Verb> everyVerb() {
    using protocol::PlaybackMode;
    protocol::RandomPoolTrack poolTrack;
    poolTrack.source = protocol::RandomPoolTrackSource::spotify;
    poolTrack.ref = "sp1";
    return {
        {"createRoom", Needs::socket, [](RoomCommands& c) { return c.createRoom("Practice"); }},
        {"joinRoom", Needs::socket, [](RoomCommands& c) { return c.joinRoom("r1"); }},
        {"leaveRoom", Needs::nothing, [](RoomCommands& c) { return c.leaveRoom(); }},
        {"closeRoom", Needs::room, [](RoomCommands& c) { return c.closeRoom(); }},
        {"closeRoom", Needs::socket, [](RoomCommands& c) { return c.closeRoom("r2"); }},
        {"disconnectMember", Needs::room, [](RoomCommands& c) { return c.disconnectMember("c2"); }},
        {"disconnectOthers", Needs::room, [](RoomCommands& c) { return c.disconnectOthers(); }},
        {"promoteMaster", Needs::room, [](RoomCommands& c) { return c.promoteMaster("d2"); }},
        {"addToQueue", Needs::room, [](RoomCommands& c) { return c.addToQueue("t1"); }},
        {"addRandomFromFolder", Needs::room, [](RoomCommands& c) { return c.addRandomFromFolder("f1"); }},
        {"addRandomFromPlaylist", Needs::room,
         [](RoomCommands& c) { return c.addRandomFromPlaylist("Warm-up", "p1"); }},
        {"addRandomFromTrackPool", Needs::room,
         [poolTrack](RoomCommands& c) { return c.addRandomFromTrackPool("Mix", {poolTrack}); }},
        {"rerollRandomItem", Needs::room, [](RoomCommands& c) { return c.rerollRandomItem("q1"); }},
        {"addSpacerToQueue", Needs::room, [](RoomCommands& c) { return c.addSpacerToQueue(5000); }},
        {"removeFromQueue", Needs::room, [](RoomCommands& c) { return c.removeFromQueue("q1"); }},
        {"clearQueue", Needs::room, [](RoomCommands& c) { return c.clearQueue(); }},
        {"removeRoundFromQueue", Needs::room, [](RoomCommands& c) { return c.removeRoundFromQueue("ri1"); }},
        {"removeHeatFromQueue", Needs::room, [](RoomCommands& c) { return c.removeHeatFromQueue("hi1"); }},
        {"removeSocialFromQueue", Needs::room,
         [](RoomCommands& c) { return c.removeSocialFromQueue("si1"); }},
        {"stopSocial", Needs::room, [](RoomCommands& c) { return c.stopSocial(false); }},
        {"reshuffleRound", Needs::room, [](RoomCommands& c) { return c.reshuffleRound("ri1"); }},
        {"updateRound", Needs::room,
         [](RoomCommands& c) { return c.updateRound("ri1", 3000, std::nullopt); }},
        {"reorderQueue", Needs::room, [](RoomCommands& c) { return c.reorderQueue("q1", 0); }},
        {"selectQueueItem", Needs::room, [](RoomCommands& c) { return c.selectQueueItem("q1"); }},
        {"setQueueItemFade", Needs::room,
         [](RoomCommands& c) { return c.setQueueItemFade({.itemId = "q1"}); }},
        {"setQueueItemSpeed", Needs::room, [](RoomCommands& c) { return c.setQueueItemSpeed("q1", 1.1); }},
        {"setQueueItemSpacer", Needs::room,
         [](RoomCommands& c) { return c.setQueueItemSpacer({.itemId = "q1"}); }},
        {"setQueueDefaults", Needs::room, [](RoomCommands& c) { return c.setQueueDefaults({}); }},
        {"setPlaybackMode", Needs::room,
         [](RoomCommands& c) { return c.setPlaybackMode(PlaybackMode::repeatAll); }},
        {"setPlaying", Needs::room, [](RoomCommands& c) { return c.setPlaying(true); }},
        {"playbackPlay", Needs::room, [](RoomCommands& c) { return c.playbackPlay(); }},
        {"playbackPause", Needs::room, [](RoomCommands& c) { return c.playbackPause(); }},
        {"playbackSeek", Needs::room, [](RoomCommands& c) { return c.playbackSeek(1500); }},
        {"playbackNext", Needs::room, [](RoomCommands& c) { return c.playbackNext(); }},
        {"pushPlaybackState", Needs::nothing,
         [](RoomCommands& c) { return c.pushPlaybackState(true, std::chrono::milliseconds(10)); }},
    };
}

struct Fixture {
    RecordingRoomCommands session;
    bool open = true;
    bool rejoining = false;
    QStringList said;
    NotSentGate gate{session, {[this] { return open; }, [this] { return rejoining; }}};
    Fixture() {
        gate.setSay([this](const QString& text) { said << text; });
    }
};

// Every request of the user's ends in one of two ways: it goes out, and
// nothing is said; or it does not, nothing reaches the session, and the
// user is told once, in the one text. A request about the room does not go
// out while the session is on its way back into it either (the server
// would refuse it); leaving is done here whatever the socket does, and the
// player's reports are nobody's act.
TEST(NotSentGate, EveryVerbGoesOutOrIsSaidOnce) {
    enum class Link { connected, rejoining, closed };
    for (const Link link : {Link::connected, Link::rejoining, Link::closed}) {
        for (const auto& verb : everyVerb()) {
            SCOPED_TRACE(std::string(verb.name) + (link == Link::connected   ? " connected"
                                                   : link == Link::rejoining ? " rejoining"
                                                                             : " closed"));
            Fixture f;
            f.open = link != Link::closed;
            f.rejoining = link != Link::connected;
            const bool goes = verb.needs == Needs::nothing || link == Link::connected ||
                              (link == Link::rejoining && verb.needs == Needs::socket);

            EXPECT_EQ(verb.call(f.gate), goes);
            EXPECT_EQ(f.session.calls.size(), goes ? 1u : 0u);
            if (goes) {
                EXPECT_EQ(f.session.calls.at(0).name, verb.name);
                EXPECT_TRUE(f.said.isEmpty());
            } else {
                EXPECT_EQ(f.said, QStringList{QStringLiteral("Not connected — change not sent.")});
            }
        }
    }
}

// A socket that closes between the check and the write sends nothing
// either: that is said too, once. Leaving and the player's reports stay
// unsaid whatever their answer.
TEST(NotSentGate, ARequestTheSessionCouldNotWriteIsSaidOnce) {
    for (const auto& verb : everyVerb()) {
        SCOPED_TRACE(verb.name);
        Fixture f;
        f.session.connected = false;
        EXPECT_FALSE(verb.call(f.gate));
        EXPECT_EQ(f.session.calls.size(), 1u);
        if (verb.needs == Needs::nothing)
            EXPECT_TRUE(f.said.isEmpty());
        else
            EXPECT_EQ(f.said, QStringList{QStringLiteral("Not connected — change not sent.")});
    }
}

// A request with nothing in it has nothing to send, connected or not, and
// is not said as lost.
TEST(NotSentGate, AnEmptyRequestIsNeitherSentNorSaid) {
    for (const bool open : {true, false}) {
        Fixture f;
        f.open = open;
        EXPECT_FALSE(f.gate.addRandomFromTrackPool("Mix", {}));
        EXPECT_FALSE(f.gate.updateRound("ri1", std::nullopt, std::nullopt));
        EXPECT_TRUE(f.session.calls.empty());
        EXPECT_TRUE(f.said.isEmpty());
    }
}

}  // namespace
}  // namespace korvanta::testing
