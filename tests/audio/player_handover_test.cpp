// The music through the moments a venue's network and people make hard: a
// drop while a track or a break ends, the master role moving between
// devices, and a pause that lands while a file opens.

#include "player_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta::testing {
namespace {

using protocol::PlaybackMode;
using protocol::SpacerMode;

int count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Every source opened on any of the player's decks so far.
int opens(const PlayerHarness& h) {
    int all = 0;
    for (std::size_t i = 0; i < h.decks.count(); ++i) {
        if (const FakeAudioDeck* deck = h.decks.at(i)) all += static_cast<int>(deck->opened.size());
    }
    return all;
}

// Where the player's deck was last asked to start a file, and its seeks.
std::int64_t openedAt(const PlayerHarness& h) {
    return h.deck().openedAtMs.empty() ? -1 : h.deck().openedAtMs.back();
}
QStringList seeks(const PlayerHarness& h) {
    return h.deck().calls.filter(QStringLiteral("seek:"));
}

RemoteDriverState playingAt(std::int64_t positionMs, std::int64_t durationMs) {
    return pageReport(true, positionMs, durationMs);
}

// --- a drop while something ends ----------------------------------------------------------------

TEST(PlayerRejoin, AnEndDuringTheRejoinMovesOnHereAndTheRoomFollowsOnceItIsBack) {
    struct Case {
        const char* name;
        std::vector<protocol::QueueItem> queue;
        // Brings the first item to its end while the room is away.
        std::function<void(PlayerHarness&)> end;
    };
    const std::vector<Case> cases = {
        {"an upload plays to its end",
         {uploadItem("a"), uploadItem("b")},
         [](PlayerHarness& h) { h.clock.advance(20'000); }},
        {"a break counts down to its end",
         {spacerItem("a", 5'000), uploadItem("b")},
         [](PlayerHarness& h) { h.clock.advance(6'000); }},
        {"a video reaches its last half second",
         {videoItem("a", "vid1"), uploadItem("b")},
         [](PlayerHarness& h) { h.video.report(playingAt(199'700, 200'000)); }},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.decks.autoOpenDurationMs = 20'000;
        h.build();
        const auto room = PlayerHarness::makeRoom(c.queue, "a");
        h.setRoom(room);
        h.player->play();
        h.video.report(playingAt(1'000, 200'000));
        h.clock.advance(1'000);
        ASSERT_TRUE(h.state().playing) << c.name;

        h.dropRoom();
        const auto pushes = h.commands.pushes.size();
        c.end(h);
        h.clock.advance(3'000);
        EXPECT_TRUE(h.commands.selects.empty()) << c.name << ": nothing is sent into a dropped session";
        EXPECT_EQ(h.commands.pushes.size(), pushes) << c.name << ": no report while out of the room";
        // The music went on meanwhile, by the room this device knew.
        EXPECT_EQ(h.state().itemId(), "b") << c.name;
        EXPECT_TRUE(h.deck().isPlaying()) << c.name;

        h.rejoin(room);
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"}) << c.name;
        EXPECT_EQ(h.state().itemId(), "b") << c.name;
        EXPECT_TRUE(h.state().playing) << c.name;
        h.clock.advance(5'000);
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"}) << c.name << ": sent once";
    }
}

// While the session rejoins, the master's music plays on and stays in hand:
// play/pause (Space) pauses it and plays it again, here at once.
TEST(PlayerRejoin, PlayPauseActsOnTheMusicWhileTheRoomIsAway) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 200'000;
    h.build();
    const auto room = PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a");
    h.setRoom(room);
    h.player->play();
    h.clock.advance(1'000);
    ASSERT_TRUE(h.deck().isPlaying());

    h.dropRoom();
    ASSERT_TRUE(h.state().canControlTransport());
    h.player->togglePlayPause();
    h.clock.advance(1'000);
    EXPECT_FALSE(h.state().playing);
    EXPECT_FALSE(h.deck().isPlaying());
    h.player->togglePlayPause();
    h.clock.advance(1'000);
    EXPECT_TRUE(h.state().playing);
    EXPECT_TRUE(h.deck().isPlaying());
}

TEST(PlayerRejoin, TwoEndsDuringOneRejoinAreCarriedOutInOrderAndTheRoomFollowsTheLast) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    const auto room =
        PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c"), uploadItem("d")}, "a");
    h.setRoom(room);
    h.player->play();
    h.dropRoom();
    h.clock.advance(45'000);  // a ends at 20 s, b at 40 s
    ASSERT_EQ(h.state().itemId(), "c");
    const int opened = opens(h);

    h.rejoin(room);  // the room still names a
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"c"});
    EXPECT_EQ(h.state().itemId(), "c");
    EXPECT_TRUE(h.deck().isPlaying());
    EXPECT_EQ(opens(h), opened) << "nothing is opened again";
    h.clock.advance(5'000);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"c"});
    EXPECT_EQ(h.state().itemId(), "c");
}

TEST(PlayerRejoin, ARerollDueWhileAwayPlaysTheDanceAgainAndAsksForThePickAtItsNextEnd) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    auto last = uploadItem("c");
    last.randomSource = protocol::QueueRandomSource{};
    const auto room = PlayerHarness::makeRoom({uploadItem("a"), last}, "c", PlaybackMode::playAllRepeatLast);
    h.setRoom(room);
    h.player->play();
    h.dropRoom();
    h.clock.advance(21'000);  // c ends while the server, which draws the pick, is out of reach
    EXPECT_TRUE(h.commands.sent.empty());
    EXPECT_TRUE(h.deck().isPlaying()) << "the room is silent until the session is back";
    EXPECT_EQ(h.state().itemId(), "c");

    h.rejoin(room);
    EXPECT_TRUE(h.commands.sent.empty()) << "the dance playing again is not cut off";
    h.clock.advance(20'000);
    EXPECT_EQ(h.commands.sent, std::vector<std::string>{"reroll:c"});
}

TEST(PlayerRejoin, TheRoomsOwnChoiceWinsWhenItMovedOnMeanwhile) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    auto room = PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c")}, "a");
    h.setRoom(room);
    h.player->play();
    h.dropRoom();
    h.clock.advance(25'000);
    room.activeItemId = "c";  // somebody skipped to c while this device was away
    h.rejoin(room);
    EXPECT_TRUE(h.commands.selects.empty());
    EXPECT_EQ(h.state().itemId(), "c");
}

TEST(PlayerRejoin, AFadeGoesOnThroughTheDropAndTheFirstReportFollowsTheRoom) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 60'000;
    h.build();
    auto first = uploadItem("a");
    first.fadeStartAtMs = 10'000;
    first.fadeDurationMs = 10'000;
    const auto room = PlayerHarness::makeRoom({first, uploadItem("b")}, "a");
    h.setRoom(room);
    h.player->play();
    h.clock.advance(12'000);
    h.dropRoom();
    h.clock.advance(4'000);  // 16 s: 0.4 of the way down
    EXPECT_NEAR(h.deck().volume(), 0.4, 0.02);
    EXPECT_TRUE(std::none_of(h.deck().volumes.end() - 3, h.deck().volumes.end(), [](double v) {
        return v > 0.5;
    })) << "the fade never jumps back to full volume";

    const auto pushes = h.commands.pushes.size();
    h.rejoin(room);
    ASSERT_EQ(h.commands.pushes.size(), pushes + 1);
    EXPECT_TRUE(h.commands.pushes.back().playing);
    EXPECT_NEAR(static_cast<double>(h.commands.pushes.back().positionMs), 16'000, 100);
}

TEST(PlayerRejoin, AFrozenRemotePositionDuringTheDropIsNoStall) {
    PlayerHarness h;
    h.build();
    const auto room = PlayerHarness::makeRoom({videoItem("v", "vid1"), videoItem("w", "vid2")}, "v");
    h.setRoom(room);
    h.video.report(playingAt(5'000, 200'000));
    h.dropRoom();
    h.clock.advance(25'000);  // the page's reports cannot come through
    h.rejoin(room);
    h.video.report(playingAt(31'000, 200'000));
    h.clock.advance(5'000);
    EXPECT_FALSE(h.state().error);
    EXPECT_TRUE(h.commands.selects.empty());
    EXPECT_EQ(count(h.video.calls, "resume"), 0);
}

TEST(PlayerRejoin, ARoomSentBeforeTheServerTookAnAdvanceDoesNotStartTheEndedTrackAgain) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    const auto room = PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c")}, "a");
    h.setRoom(room);
    h.player->play();
    h.clock.advance(20'000);  // a ends: b plays, the select is on its way
    ASSERT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    FakeAudioDeck* playing = &h.deck();
    ASSERT_TRUE(playing->isPlaying());
    const auto opened = h.decks.count();

    h.clock.advance(2'000);
    h.setRoom(room);  // held up on the way, it still names a
    EXPECT_EQ(&h.deck(), playing);
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(h.state().itemId(), "b");
    EXPECT_EQ(h.decks.count(), opened) << "a is not opened again";

    auto confirmed = room;
    confirmed.activeItemId = "b";
    h.setRoom(confirmed);
    EXPECT_EQ(&h.deck(), playing);
    EXPECT_TRUE(playing->isPlaying());

    // Once the server has taken b, a later choice of a (somebody's
    // "previous") is the room's own.
    h.setRoom(room);
    EXPECT_EQ(h.state().itemId(), "a");
}

// The session came back but its room did not (closed meanwhile, or a server
// that started again without it): the session clears the room once more,
// no longer rejoining. Every device, master or mirror, falls silent and
// shows nothing of the old room's music.
TEST(PlayerRejoin, ARejoinThatFindsTheRoomGoneLeavesTheDeviceIdleAndSilent) {
    struct Case {
        const char* name;
        protocol::QueueItem item;
        std::string master;
    };
    const std::vector<Case> cases = {
        {"the master of an upload", uploadItem("a", "", 120'000), "conn-me"},
        {"the master of a video", videoItem("a", "vid1"), "conn-me"},
        {"the master of a break", spacerItem("a", 60'000, SpacerMode::filler), "conn-me"},
        {"a mirror", uploadItem("a", "", 120'000), "conn-other"},
    };
    // How the session gives the rejoin up: with the room cleared once more
    // (the server refused the join), or without a word to the room (the room
    // was closed from this device during the gap, a join from a link took
    // over, an answer that names no request).
    for (const bool clearedAgain : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(clearedAgain ? "the room cleared again" : "nothing said to the room");
            PlayerHarness h;
            h.build();
            h.setRoom(PlayerHarness::makeRoom({c.item, uploadItem("b")}, "a", PlaybackMode::playAll, true,
                                              c.master));
            h.player->play();
            h.video.report(playingAt(1'000, 200'000));
            RoomPlaybackSnapshot report;
            report.playing = true;
            report.positionMs = 5'000;
            h.roomPlayback.set(report);
            h.clock.advance(3'000);
            ASSERT_EQ(h.state().itemId(), "a") << c.name;

            h.dropRoom();
            h.roomPlayback.clear();
            h.clock.advance(4'000);
            ASSERT_EQ(h.state().itemId(), "a")
                << c.name << ": the bar keeps the music while the session rejoins";
            h.rejoining = false;
            if (clearedAgain) {
                h.room.clear();
                h.roomPlayback.clear();
            }
            h.clock.advance(2'000);

            EXPECT_EQ(h.state(), PlayerState{}) << c.name;
            EXPECT_FALSE(h.deck().isPlaying()) << c.name;
            for (std::size_t i = 0; i < h.decks.count(); ++i) {
                if (const FakeAudioDeck* deck = h.decks.at(i)) {
                    EXPECT_FALSE(deck->sounding()) << c.name;
                }
            }
            if (c.item.track && c.item.track->is<protocol::YouTubeTrack>()) {
                EXPECT_EQ(h.video.calls.back(), "pause") << c.name;
            }
            if (h.filler) {
                EXPECT_FALSE(h.filler->isActive()) << c.name;
            }
            const auto pushes = h.commands.pushes.size();
            h.clock.advance(5'000);
            EXPECT_EQ(h.commands.pushes.size(), pushes) << c.name << ": nothing is reported into no room";
            EXPECT_EQ(h.state(), PlayerState{}) << c.name;
        }
    }
}

// --- the master role moves -----------------------------------------------------------------------

// A device mirroring the room while another device leads.
PlayerHarness& mirrorAt(PlayerHarness& h, std::vector<protocol::QueueItem> queue, std::int64_t positionMs,
                        bool playing = true) {
    h.build();
    h.setRoom(PlayerHarness::makeRoom(std::move(queue), "a", PlaybackMode::playAll, playing, "conn-other"));
    RoomPlaybackSnapshot report;
    report.playing = playing;
    report.positionMs = positionMs;
    h.roomPlayback.set(report);
    return h;
}

void promoteMe(PlayerHarness& h) {
    auto room = *h.room.value();
    room.masterConnId = "conn-me";
    h.setRoom(room);
}

TEST(PlayerTakeOver, ADeviceGainingTheRoleMidTrackSoundsFromTheRoomsPosition) {
    PlayerHarness h;
    mirrorAt(h, {uploadItem("a"), uploadItem("b")}, 30'000);
    h.clock.advance(2'000);  // the mirror's ticker has the music at 32 s
    ASSERT_TRUE(h.deck().opened.isEmpty());

    promoteMe(h);
    ASSERT_TRUE(h.player->isMaster());
    EXPECT_EQ(h.deck().opened.size(), 1);
    EXPECT_EQ(openedAt(h), 32'000);
    EXPECT_EQ(seeks(h), QStringList{}) << "the file is read once, from there";
    EXPECT_TRUE(h.deck().isPlaying());
    h.clock.advance(1'000);
    EXPECT_GE(h.deck().positionMs(), 33'000);
    ASSERT_FALSE(h.commands.pushes.empty());
    EXPECT_TRUE(h.commands.pushes.back().playing);
    EXPECT_GE(h.commands.pushes.back().positionMs, 32'900);
}

TEST(PlayerTakeOver, ARoomThatIsPausedIsTakenOverPaused) {
    PlayerHarness h;
    mirrorAt(h, {uploadItem("a")}, 30'000, false);
    promoteMe(h);
    EXPECT_EQ(h.deck().opened.size(), 1);
    EXPECT_FALSE(h.deck().isPlaying());
    EXPECT_FALSE(h.state().playing);
    // Play then goes on from there, on the file already open.
    h.player->play();
    EXPECT_TRUE(h.deck().isPlaying());
    EXPECT_EQ(h.deck().opened.size(), 1);
}

// The queue played to its end: the room still says it plays, but the last
// song went back to its start and waits. Moving the role on starts nothing.
TEST(PlayerTakeOver, AQueueThatEndedIsTakenOverSilentThoughTheRoomStillPlays) {
    for (const bool formerMaster : {false, true}) {
        PlayerHarness h;
        if (formerMaster) {
            // This device ended the queue, handed the role on, and gets it back.
            h.build();
            h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
            h.player->play();
            h.deck().reportCompleted();
            ASSERT_FALSE(h.deck().isPlaying());
            auto handed = *h.room.value();
            handed.masterConnId = "conn-other";
            h.setRoom(handed);
        } else {
            mirrorAt(h, {uploadItem("a")}, 0);
        }
        RoomPlaybackSnapshot ended;
        ended.playing = false;
        ended.positionMs = 0;
        h.roomPlayback.set(ended);
        ASSERT_TRUE(h.room.value()->playing);
        ASSERT_FALSE(h.state().playing);

        promoteMe(h);
        ASSERT_TRUE(h.player->isMaster());
        EXPECT_FALSE(h.deck().isPlaying()) << (formerMaster ? "former master" : "mirror");
        EXPECT_FALSE(h.state().playing) << (formerMaster ? "former master" : "mirror");
        h.clock.advance(2'000);
        ASSERT_FALSE(h.commands.pushes.empty());
        EXPECT_FALSE(h.commands.pushes.back().playing);
    }
}

TEST(PlayerTakeOver, AFormerMasterWhosePausedDeckHoldsTheFileGoesOnFromTheRoomsPosition) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    h.clock.advance(10'000);
    auto handed = *h.room.value();
    handed.masterConnId = "conn-other";
    h.setRoom(handed);
    ASSERT_FALSE(h.deck().isPlaying());

    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 50'000;
    h.roomPlayback.set(report);
    promoteMe(h);
    EXPECT_EQ(h.deck().opened.size(), 1) << "the file it holds is not opened again";
    EXPECT_TRUE(h.deck().calls.contains(QStringLiteral("seek:50000")));
    EXPECT_TRUE(h.deck().isPlaying());
}

TEST(PlayerTakeOver, ABreakGoesOnCountingFromWhereTheRoomIs) {
    PlayerHarness h;
    mirrorAt(h, {spacerItem("a", 10'000), uploadItem("b")}, 4'000);
    promoteMe(h);
    EXPECT_EQ(h.state().positionMs, 4'000);
    h.clock.advance(5'900);
    EXPECT_TRUE(h.commands.selects.empty());
    h.clock.advance(200);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
}

// A clap break's longest wait is the break's, not each master's: its time
// runs as the break's position, is reported, and a device that takes the
// music over goes on from it. A pause keeps it too.
TEST(PlayerTakeOver, AClapBreakKeepsWhatPassedOfItsLongestWait) {
    {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({spacerItem("a", 60'000, SpacerMode::clap), uploadItem("b")}, "a"));
        h.player->play();
        h.clock.advance(5'000);
        EXPECT_EQ(h.state().positionMs, 5'000);
        ASSERT_FALSE(h.commands.pushes.empty());
        EXPECT_GE(h.commands.pushes.back().positionMs, 4'000);
        h.player->pause();
        h.clock.advance(30'000);
        h.player->play();
        EXPECT_EQ(h.state().positionMs, 5'000);
        h.clock.advance(54'900);
        EXPECT_TRUE(h.commands.selects.empty()) << "paused time counted";
        h.clock.advance(200);
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    }
    {
        PlayerHarness h;
        mirrorAt(h, {spacerItem("a", 60'000, SpacerMode::clap), uploadItem("b")}, 20'000);
        promoteMe(h);
        ASSERT_TRUE(h.player->isMaster());
        EXPECT_EQ(h.state().positionMs, 20'000);
        EXPECT_TRUE(h.state().clapListening);
        h.clock.advance(39'900);
        EXPECT_TRUE(h.commands.selects.empty());
        h.clock.advance(200);
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"})
            << "the wait began again at the hand-over";
    }
}

// Opening the file or the page takes time, and the room's music goes on
// meanwhile. The file opens where the room is as the open starts, so the
// engine's first read is where the music sounds from; an open that took so
// long that the music is further behind the room than it may be moves on
// to where the room is by then. A page can only be moved once it plays.
TEST(PlayerTakeOver, AFileOpensWhereTheRoomIsAndCatchesUpOnlyWhenTheOpenWasSlow) {
    struct Case {
        const char* name;
        std::int64_t lengthMs;
        bool playing;
        std::int64_t openTakesMs;
        QStringList seeks;
    };
    const std::vector<Case> cases = {
        {"a quick open plays from where it opened", 120'000, true, 120, {}},
        {"an open as long as may be", 120'000, true, PlayerController::kOpenBehindMs, {}},
        {"a slow open moves on by the time it took", 120'000, true, 700, {QStringLiteral("seek:30700")}},
        {"never past the item's end", 31'000, true, 2'000, {QStringLiteral("seek:31000")}},
        {"a paused room waits where it is", 120'000, false, 700, {}},
    };
    for (const Case& c : cases) {
        PlayerHarness h;
        h.decks.autoOpenDurationMs.reset();
        mirrorAt(h, {uploadItem("a", "", c.lengthMs), uploadItem("b")}, 30'000, c.playing);
        promoteMe(h);
        ASSERT_TRUE(h.deck().openPending()) << c.name;
        EXPECT_EQ(openedAt(h), 30'000) << c.name;
        h.clock.advance(c.openTakesMs);
        h.deck().finishOpen(c.lengthMs);
        EXPECT_EQ(seeks(h), c.seeks) << c.name << ": " << h.deck().calls.join(u' ').toStdString();
        EXPECT_EQ(h.deck().isPlaying(), c.playing) << c.name;
        EXPECT_EQ(h.state().positionMs, c.seeks.isEmpty() ? 30'000 : c.seeks.front().mid(5).toLongLong())
            << c.name;
    }
    {
        PlayerHarness h;
        mirrorAt(h, {videoItem("a", "vid1")}, 30'000);
        h.video.holdStarts = true;
        promoteMe(h);
        ASSERT_EQ(h.video.pendingStarts.size(), 1U);
        h.clock.advance(600);
        h.video.pendingStarts.front()->complete(true);
        EXPECT_EQ(count(h.video.calls, "seek:30600"), 1);
    }
}

// The room has been silent since the last master went: the successor's deck
// is told to play (at the item's speed) as its open starts, so the engine
// starts the sound as soon as it has the file, without the news of the open
// and a play going between it and the player first. A pause pressed
// meanwhile stands, and an open given up on never sounds later.
TEST(PlayerTakeOver, ASuccessorsDeckIsToldToPlayAsItsOpenStarts) {
    {
        PlayerHarness h;
        h.decks.autoOpenDurationMs.reset();
        mirrorAt(h, {uploadItem("a", "", 120'000), uploadItem("b")}, 30'000);
        promoteMe(h);
        ASSERT_TRUE(h.deck().openPending());
        EXPECT_TRUE(h.deck().isPlaying());
        EXPECT_FALSE(h.deck().sounding());
        h.deck().finishOpen(120'000);
        EXPECT_TRUE(h.deck().sounding());
        EXPECT_TRUE(h.state().playing);
    }
    {
        PlayerHarness h;
        h.decks.autoOpenDurationMs.reset();
        mirrorAt(h, {uploadItem("a", "", 120'000)}, 30'000);
        promoteMe(h);
        h.player->pause();
        h.deck().finishOpen(120'000);
        EXPECT_FALSE(h.deck().isPlaying()) << "the pause pressed while the file opened stands";
    }
    {
        PlayerHarness h;
        h.decks.autoOpenDurationMs.reset();
        mirrorAt(h, {uploadItem("a", "", 120'000)}, 30'000);
        promoteMe(h);
        h.clock.advance(PlayerController::kLoadTimeoutMs);
        ASSERT_TRUE(h.state().error.has_value());
        h.deck().finishOpen(120'000);
        EXPECT_FALSE(h.deck().sounding()) << "an open given up on sounds later";
    }
}

// A cached file that will not open is dropped and the blob streamed: the
// stream opens where the room's music is by then.
TEST(PlayerTakeOver, AStreamAfterACachedFileThatFailedOpensWhereTheRoomIsThen) {
    PlayerHarness h;
    h.cache.files[QStringLiteral("cachedsha0001")] = QStringLiteral("/cache/cachedsha0001");
    mirrorAt(h, {uploadItem("a", "cachedsha0001", 120'000)}, 30'000);
    h.decks.autoOpenDurationMs.reset();
    promoteMe(h);
    ASSERT_EQ(h.deck().opened, QStringList{QStringLiteral("/cache/cachedsha0001")});
    h.clock.advance(100);
    h.deck().failOpen(QStringLiteral("not an audio file"));
    ASSERT_EQ(h.deck().opened.size(), 2);
    EXPECT_EQ(h.deck().openedAtMs, (std::vector<std::int64_t>{30'000, 30'100}));
    h.clock.advance(100);
    h.deck().finishOpen(120'000);
    EXPECT_EQ(seeks(h), QStringList{});
    EXPECT_TRUE(h.deck().isPlaying());
}

// What every deck but the player's own has opened.
QStringList openedAhead(const PlayerHarness& h) {
    QStringList opened;
    for (std::size_t i = 0; i < h.decks.count(); ++i) {
        if (const FakeAudioDeck* deck = h.decks.at(i); deck && deck != &h.deck()) opened << deck->opened;
    }
    return opened;
}

// The file that plays is the only one the music waits for: the queue's
// other uploads (the cache's downloads, the next one opened ahead) would
// share the line and the server with it, so they are asked for once it has
// opened. A successor waited half a second for its first sound behind them.
TEST(PlayerTakeOver, TheFileThatPlaysIsFetchedBeforeTheRestOfTheQueue) {
    for (const bool takenOver : {true, false}) {
        SCOPED_TRACE(takenOver ? "the role came here" : "the device entered the room as its master");
        PlayerHarness h;
        const std::vector<protocol::QueueItem> queue{uploadItem("a"), uploadItem("b"), uploadItem("c")};
        if (takenOver) {
            mirrorAt(h, queue, 30'000);
            h.decks.autoOpenDurationMs.reset();
            promoteMe(h);
        } else {
            h.decks.autoOpenDurationMs.reset();
            h.build();
            h.setRoom(PlayerHarness::makeRoom(queue, "a"));
        }
        ASSERT_TRUE(h.deck().openPending());
        EXPECT_EQ(h.deck().opened, QStringList{QStringLiteral("http://server.test/api/blobs/shaa0000000")});
        EXPECT_TRUE(h.cache.prefetched.isEmpty()) << h.cache.prefetched.join(u' ').toStdString();
        EXPECT_EQ(openedAhead(h), QStringList{}) << "nothing opened ahead";
        // Room pushes meanwhile (a member joins) change nothing of that.
        h.setRoom(*h.room.value());
        EXPECT_TRUE(h.cache.prefetched.isEmpty());

        h.clock.advance(300);
        h.deck().finishOpen(180'000);
        EXPECT_EQ(h.cache.prefetched,
                  (QStringList{QStringLiteral("shaa0000000"), QStringLiteral("shab0000000"),
                               QStringLiteral("shac0000000")}));
        EXPECT_EQ(openedAhead(h), QStringList{QStringLiteral("http://server.test/api/blobs/shab0000000")});
    }
}

TEST(PlayerTakeOver, AReportMadeBeforeAnOutageIsAgedByItsStampNotItsArrival) {
    // The mirror heard the master's reports as they came (the server's clock
    // runs 4 s ahead of this device's); then the master dropped, and 10 s
    // later the server hands its last report, made 6.5 s before, on with
    // the role.
    struct Case {
        const char* name;
        bool playing;
        std::int64_t lengthMs;
        std::int64_t expectedAtMs;
    };
    for (const Case& c : {Case{"playing", true, 120'000, 36'500}, Case{"paused", false, 120'000, 30'000},
                          Case{"never past the end", true, 32'000, 32'000}}) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a", "", c.lengthMs)}, "a", PlaybackMode::playAll,
                                          c.playing, "conn-other"));
        const auto serverNow = [&] { return h.clock.epochMs() + 4'000; };
        RoomPlaybackSnapshot report;
        report.playing = c.playing;
        report.positionMs = 20'000;
        report.updatedAt = serverNow();
        h.roomPlayback.set(report);
        EXPECT_EQ(h.state().positionMs, 20'000) << c.name << ": a fresh report is not aged";
        h.clock.advance(10'000);
        report.positionMs = 30'000;
        report.updatedAt = serverNow() - 6'500;
        h.roomPlayback.set(report);
        EXPECT_EQ(h.state().positionMs, c.expectedAtMs) << c.name;
        promoteMe(h);
        EXPECT_EQ(openedAt(h), c.expectedAtMs) << c.name;
    }
}

TEST(PlayerTakeOver, AMirrorThatRejoinsAsTheMasterGoesOnWhereTheMusicIs) {
    // The venue's network drops for everyone; the server gives the role to
    // this device, which comes back first.
    PlayerHarness h;
    mirrorAt(h, {uploadItem("a", "", 120'000), uploadItem("b")}, 30'000);
    h.roomPlayback.clear();
    h.dropRoom();
    EXPECT_EQ(h.state().itemId(), "a") << "the bar keeps the music while the session rejoins";
    h.clock.advance(5'000);
    auto room = PlayerHarness::makeRoom({uploadItem("a", "", 120'000), uploadItem("b")}, "a");
    h.rejoin(room);
    ASSERT_TRUE(h.player->isMaster());
    EXPECT_EQ(openedAt(h), 35'000) << h.deck().calls.join(u' ').toStdString();
    EXPECT_TRUE(h.deck().isPlaying());
}

TEST(PlayerTakeOver, AVideoStartsOnThisDevicesPageAtTheRoomsPosition) {
    PlayerHarness h;
    mirrorAt(h, {videoItem("a", "vid1")}, 30'000);
    promoteMe(h);
    EXPECT_EQ(h.video.played, std::vector<std::string>{"vid1"});
    EXPECT_EQ(count(h.video.calls, "seek:30000"), 1);
    EXPECT_TRUE(h.state().playing);
}

// The role moves while the room is paused, or its queue has played to the
// end: a streaming song waits where the room has it, and nothing of the
// page's last video shows as it; play then starts the song from there.
TEST(PlayerTakeOver, AStreamingSongTakenOverWhileSilentWaitsForPlay) {
    for (const bool roomPlays : {false, true}) {
        PlayerHarness h;
        mirrorAt(h, {videoItem("a", "vid1")}, 30'000, roomPlays);
        RoomPlaybackSnapshot silent;
        silent.playing = false;
        silent.positionMs = 30'000;
        h.roomPlayback.set(silent);
        promoteMe(h);
        ASSERT_TRUE(h.player->isMaster());
        EXPECT_TRUE(h.video.played.empty()) << roomPlays;
        EXPECT_FALSE(h.state().playing) << roomPlays;
        EXPECT_EQ(h.state().positionMs, 30'000) << roomPlays;

        RemoteDriverState other = pageReport(false, 95'000, 240'000);
        h.video.report(other);
        EXPECT_EQ(h.state().positionMs, 30'000) << roomPlays << ": the page's last video shows as this song";

        h.player->play();
        EXPECT_EQ(h.video.played, std::vector<std::string>{"vid1"}) << roomPlays;
        EXPECT_EQ(count(h.video.calls, "seek:30000"), 1) << roomPlays;
        EXPECT_EQ(count(h.video.calls, "resume"), 0) << roomPlays;
        EXPECT_TRUE(h.state().playing) << roomPlays;
    }
}

TEST(PlayerHandOver, LosingTheRoleSupersedesEveryPendingStart) {
    struct Case {
        const char* name;
        protocol::QueueItem item;
        // Moves the room on so that this device no longer plays.
        std::function<void(PlayerHarness&)> leave;
        // Lets the pending start finish.
        std::function<void(PlayerHarness&)> finish;
    };
    auto handAway = [](PlayerHarness& h) {
        auto room = *h.room.value();
        room.masterConnId = "conn-other";
        h.setRoom(room);
    };
    auto emptyQueue = [](PlayerHarness& h) {
        auto room = *h.room.value();
        room.queue.clear();
        room.activeItemId.reset();
        h.setRoom(room);
    };
    auto openFile = [](PlayerHarness& h) { h.decks.at(0)->finishOpen(180'000); };
    auto startPage = [](PlayerHarness& h) { h.video.pendingStarts.front()->complete(true); };
    const std::vector<Case> cases = {
        {"an upload opening, role handed away", uploadItem("a"), handAway, openFile},
        {"an upload opening, queue emptied", uploadItem("a"), emptyQueue, openFile},
        {"a video starting, role handed away", videoItem("a", "vid1"), handAway, startPage},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.decks.autoOpenDurationMs.reset();
        h.video.holdStarts = true;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({c.item}, "a"));
        c.leave(h);
        c.finish(h);
        h.clock.advance(1'000);
        for (std::size_t i = 0; i < h.decks.count(); ++i) {
            if (h.decks.at(i)) {
                EXPECT_FALSE(h.decks.at(i)->isPlaying()) << c.name;
            }
        }
        EXPECT_EQ(count(h.video.calls, "volume"), 0) << c.name << ": a stale start touches nothing";
        EXPECT_FALSE(h.state().loading && h.player->isMaster()) << c.name;
    }
}

// --- commands while the room's flag is off -------------------------------------------------------

// The master plays in a paused room (a video as it loads, a song or a break
// by another device's play command; the flag stays off); another device's
// pause, seek and next reach whatever it plays.
TEST(PlayerCommands, PauseSeekAndNextReachTheMasterWhateverItPlaysWhileTheRoomsFlagIsOff) {
    struct Case {
        const char* name;
        protocol::QueueItem item;
        bool seeks;
    };
    const Case cases[] = {
        {"a song", uploadItem("a"), true},
        {"a video", videoItem("a", "vid1"), true},
        {"a break", spacerItem("a", 60'000), false},
    };
    const auto command = [](PlayerHarness& h, protocol::PlaybackCommandKind kind,
                            std::optional<std::int64_t> positionMs = std::nullopt) {
        h.commandEvents.set(PlaybackCommandEvent{kind, positionMs});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({c.item, uploadItem("b")}, "a", PlaybackMode::playAll, false));
        // A video plays as it loads, whatever the flag says; a song and a
        // break wait for the play command.
        if (!h.state().playing) command(h, protocol::PlaybackCommandKind::play);
        if (c.item.track && !c.item.track->is<protocol::UploadTrack>()) {
            h.video.report(pageReport(true, 1'000, 180'000));
        }
        ASSERT_TRUE(h.state().playing);
        ASSERT_FALSE(h.room.value()->playing);

        command(h, protocol::PlaybackCommandKind::pause);
        if (c.item.track && c.item.track->is<protocol::UploadTrack>()) {
            EXPECT_FALSE(h.deck().isPlaying());
        } else if (c.item.track) {
            // The page says what it does once it has done it.
            ASSERT_EQ(h.video.calls.back(), "pause");
            h.video.report(pageReport(false, 1'000, 180'000));
        }
        EXPECT_FALSE(h.state().playing);
        h.clock.advance(5'000);
        EXPECT_FALSE(h.state().playing) << "the pause stands";

        if (c.seeks) {
            command(h, protocol::PlaybackCommandKind::seek, 42'000);
            EXPECT_EQ(h.state().positionMs, 42'000);
        }
        command(h, protocol::PlaybackCommandKind::next);
        EXPECT_EQ(h.commands.selects.back(), "b");
    }
}

// --- a pause while a file opens ------------------------------------------------------------------

TEST(PlayerInterleaving, APauseFromAnotherDeviceWhileARepeatReopensTheFileStands) {
    // Another device pauses by the master's pause command or by the room's
    // playing flag; both land while a short track on repeat opens again.
    const std::vector<std::pair<const char*, std::function<void(PlayerHarness&)>>> pauses = {
        {"pause command",
         [](PlayerHarness& h) {
             h.commandEvents.set(PlaybackCommandEvent{protocol::PlaybackCommandKind::pause, std::nullopt});
         }},
        {"room's playing flag",
         [](PlayerHarness& h) {
             auto room = *h.room.value();
             room.playing = false;
             h.setRoom(room);
         }},
    };
    for (const auto& [name, pause] : pauses) {
        PlayerHarness h;
        h.decks.autoOpenDurationMs = 4'000;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a", PlaybackMode::repeatOne));
        h.player->play();
        h.decks.autoOpenDurationMs.reset();
        h.deck().autoOpenDurationMs.reset();
        h.clock.advance(4'000);  // the end: the file opens again for the repeat
        ASSERT_TRUE(h.deck().openPending()) << name;
        pause(h);
        h.deck().finishOpen(4'000);
        EXPECT_FALSE(h.deck().isPlaying()) << name;
        EXPECT_FALSE(h.state().playing) << name;
        h.clock.advance(10'000);
        EXPECT_FALSE(h.deck().isPlaying()) << name;
    }
}

TEST(PlayerInterleaving, APausePressedWhileAppleMusicStartsStands) {
    PlayerHarness h;
    h.appleMusicPage(true, true);
    h.appleMusic.holdStarts = true;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({appleMusicItem("am", "123")}, "am"));
    ASSERT_TRUE(h.state().playing);
    h.player->pause();
    h.appleMusic.pendingStarts.front()->complete(true);
    EXPECT_FALSE(h.state().playing);
    EXPECT_FALSE(h.state().loading);
    EXPECT_FALSE(h.commands.pushes.back().playing);
}

// --- what a mirror shows -------------------------------------------------------------------------

TEST(PlayerMirror, ATrackAfterABreakShowsItsOwnLengthNotTheBreaksReport) {
    PlayerHarness h;
    auto song = uploadItem("b", "", 120'000);
    mirrorAt(h, {spacerItem("a", 15'000), song}, 15'000);
    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 15'000;
    report.durationMs = 15'000;
    h.roomPlayback.set(report);
    ASSERT_EQ(h.state().durationMs, 15'000);

    // The room moves on before the master has reported the song.
    h.confirmActive("b");
    EXPECT_EQ(h.state().durationMs, 120'000);
    EXPECT_EQ(h.state().positionMs, 0);
    RoomPlaybackSnapshot loading;
    loading.playing = true;
    loading.loading = true;
    h.roomPlayback.set(loading);
    loading.loading = false;
    loading.positionMs = 20'000;
    h.roomPlayback.set(loading);
    h.clock.advance(1'000);
    EXPECT_EQ(h.state().durationMs, 120'000);
    EXPECT_EQ(h.state().positionMs, 21'125) << "not held at the break's length (a tick shows half a tick on)";
}

TEST(PlayerMirror, ALateReportOfTheBreakIsNotShownOnTheTrackAfterIt) {
    PlayerHarness h;
    mirrorAt(h, {spacerItem("a", 15'000), uploadItem("b", "", 120'000)}, 12'000);
    h.confirmActive("b");
    RoomPlaybackSnapshot late;  // the break's last report, still on its way
    late.playing = true;
    late.positionMs = 13'000;
    late.durationMs = 15'000;
    h.roomPlayback.set(late);
    EXPECT_EQ(h.state().durationMs, 120'000);
    EXPECT_LT(h.state().positionMs, 1'000);

    RoomPlaybackSnapshot song;
    song.playing = true;
    song.positionMs = 500;
    song.durationMs = 120'000;
    h.roomPlayback.set(song);
    EXPECT_EQ(h.state().positionMs, 500);
    EXPECT_EQ(h.state().durationMs, 120'000);
}

TEST(PlayerMirror, ASongAsLongAsTheOneBeforeFollowsTheMastersReports) {
    // The same song twice, or two of one length: the file's real length is
    // what the master reports for both, and it is not the queue's figure.
    PlayerHarness h;
    mirrorAt(h, {uploadItem("a", "", 150'000), uploadItem("b", "", 150'000)}, 3'000);
    RoomPlaybackSnapshot first;
    first.playing = true;
    first.positionMs = 3'900;
    first.durationMs = 4'000;
    h.roomPlayback.set(first);
    ASSERT_EQ(h.state().durationMs, 4'000);

    h.confirmActive("b");
    h.clock.advance(3'000);
    RoomPlaybackSnapshot paused;  // the master paused the second one
    paused.playing = false;
    paused.positionMs = 2'000;
    paused.durationMs = 4'000;
    h.roomPlayback.set(paused);
    EXPECT_FALSE(h.state().playing) << "the master's reports of the second song went unheard";
    EXPECT_EQ(h.state().positionMs, 2'000);
    h.clock.advance(2'000);
    EXPECT_EQ(h.state().positionMs, 2'000);
}

}  // namespace
}  // namespace korvanta::testing
