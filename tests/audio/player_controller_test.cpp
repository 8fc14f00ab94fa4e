#include "player_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta::testing {
namespace {

using protocol::PlaybackMode;
using protocol::SpacerMode;

// --- roles -------------------------------------------------------------------------------

TEST(PlayerRoles, AStateBuiltOutsideARoomIsIdle) {
    PlayerHarness h;
    h.build();
    EXPECT_EQ(h.state(), PlayerState{});
    EXPECT_FALSE(h.state().canControlTransport());
}

TEST(PlayerRoles, AnotherDeviceSendsCommandsAndPlaysNothing) {
    struct Case {
        const char* name;
        std::function<void(PlayerController&)> act;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"play", [](PlayerController& p) { p.play(); }, {"play"}},
        {"pause", [](PlayerController& p) { p.pause(); }, {"pause"}},
        {"seek", [](PlayerController& p) { p.seek(42'000); }, {"seek:42000"}},
        {"next", [](PlayerController& p) { p.next(); }, {"next"}},
        {"toggle sends only the playing flag",
         [](PlayerController& p) { p.togglePlayPause(); },
         {"setPlaying:true"}},
        {"prev on the first item", [](PlayerController& p) { p.prev(); }, {}},
        {"step forward", [](PlayerController& p) { p.stepQueue(1); }, {"select:b"}},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a", PlaybackMode::playAll,
                                          false, "conn-other"));
        ASSERT_FALSE(h.player->isMaster());
        h.commands.sent.clear();
        c.act(*h.player);
        EXPECT_EQ(h.commands.sent, c.sent) << c.name;
        EXPECT_TRUE(h.deck().opened.isEmpty()) << c.name;
        EXPECT_TRUE(h.deck().calls.filter(QStringLiteral("play")).isEmpty()) << c.name;
        EXPECT_TRUE(h.commands.pushes.empty()) << c.name;
    }
}

TEST(PlayerRoles, LeavingTheRoomLeavesNothingOfItsPlaybackAndTheTransportActsOnlyInARoom) {
    struct Case {
        const char* name;
        protocol::QueueItem item;
        std::string master;
    };
    auto slow = uploadItem("a");
    slow.speedMultiplier = 0.8;
    const std::vector<Case> cases = {
        {"the master of an upload", slow, "conn-me"},
        {"the master of a video", videoItem("a", "vid1"), "conn-me"},
        {"the master of a break", spacerItem("a", 20'000), "conn-me"},
        {"a follower", slow, "conn-other"},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.build();
        h.setRoom(
            PlayerHarness::makeRoom({c.item, uploadItem("b")}, "a", PlaybackMode::playAll, true, c.master));
        h.player->play();
        RoomPlaybackSnapshot report;
        report.playing = true;
        report.positionMs = 5'000;
        h.roomPlayback.set(report);
        h.clock.advance(3'000);
        ASSERT_TRUE(h.state().item) << c.name;

        h.room.clear();  // left, closed or signed out: no rejoin follows
        h.roomPlayback.clear();
        EXPECT_EQ(h.state(), PlayerState{}) << c.name;
        EXPECT_FALSE(h.deck().isPlaying()) << c.name;

        // Space in the lobby does nothing.
        h.commands.sent.clear();
        h.player->togglePlayPause();
        h.player->play();
        h.player->next();
        EXPECT_TRUE(h.commands.sent.empty()) << c.name;
        EXPECT_EQ(h.state(), PlayerState{}) << c.name;

        // An empty room of this device's own is idle, its flag as it stands.
        h.setRoom(PlayerHarness::makeRoom({}, std::nullopt, PlaybackMode::playAll, false));
        PlayerState idle;
        idle.playlistPlaying = false;
        EXPECT_EQ(h.state(), idle) << c.name;
        // The first item starts as the room's flag says, paused.
        h.setRoom(PlayerHarness::makeRoom({uploadItem("n")}, "n", PlaybackMode::playAll, false));
        h.clock.advance(1'000);
        EXPECT_FALSE(h.state().playing) << c.name;
        EXPECT_EQ(h.state().speed, 1.0) << c.name;
        EXPECT_FALSE(h.deck().isPlaying()) << c.name;
    }
}

TEST(PlayerRoles, HandingTheMasterRoleAwayPausesTheUploadHere) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    ASSERT_TRUE(h.player->isMaster());
    h.player->play();
    ASSERT_TRUE(h.deck().isPlaying());
    auto handed = *h.room.value();
    handed.masterConnId = "conn-other";
    h.setRoom(handed);
    EXPECT_FALSE(h.deck().isPlaying());
    const auto pushes = h.commands.pushes.size();
    h.clock.advance(3'000);
    EXPECT_EQ(h.commands.pushes.size(), pushes) << "no pushes once another device leads";
}

TEST(PlayerRoles, AFormerMastersBarStaysWhereTheMusicIsWhenTheRoleLeaves) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    h.clock.advance(10'000);
    ASSERT_EQ(h.state().positionMs, 10'000);
    auto handed = *h.room.value();
    handed.masterConnId = "conn-other";
    h.setRoom(handed);
    EXPECT_EQ(h.state().itemId(), "a");
    EXPECT_EQ(h.state().positionMs, 10'000);
    EXPECT_EQ(h.state().durationMs, 180'000);
}

// --- loading -----------------------------------------------------------------------------------

TEST(PlayerLoading, AnUploadOpensFromTheCacheOrStreamsFromTheServer) {
    PlayerHarness h;
    h.cache.files[QStringLiteral("cachedsha0001")] = QStringLiteral("/cache/cachedsha0001");
    h.build();
    h.setRoom(
        PlayerHarness::makeRoom({uploadItem("a", "cachedsha0001"), uploadItem("b", "streamsha0002")}, "a"));
    ASSERT_EQ(h.deck().opened, QStringList{QStringLiteral("/cache/cachedsha0001")});
    EXPECT_EQ(h.state().support, PlaybackSupport::uploaded);
    EXPECT_FALSE(h.state().loading);
    EXPECT_EQ(h.state().durationMs, 180'000);
    EXPECT_EQ(h.cache.prefetched,
              (QStringList{QStringLiteral("cachedsha0001"), QStringLiteral("streamsha0002")}));

    h.confirmActive("b");
    EXPECT_EQ(h.deck().opened.last(), QStringLiteral("http://server.test/api/blobs/streamsha0002"));
}

// A cached file that does not open (damaged, or not audio at all) is dropped
// and the track streams from the server instead: the music goes on.
// Every room push reaches the player (a member joins, an item is added
// further down): the cache, which asks the disk about each blob, hears only
// of what changed, and of the same uploads again only after a while.
TEST(PlayerLoading, RoomPushesThatLeaveTheUploadsAsTheyWereAskTheCacheNothing) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c")}, "a"));
    h.player->play();
    h.clock.advance(1'000);
    const QStringList lookups = h.cache.lookups;
    const qsizetype prefetched = h.cache.prefetched.size();
    ASSERT_GT(prefetched, 0);
    for (int i = 0; i < 3; ++i) {
        auto same = *h.room.value();
        same.name = "Renamed " + std::to_string(i);
        h.setRoom(same);
        h.clock.advance(1'000);
    }
    EXPECT_EQ(h.cache.lookups, lookups);
    EXPECT_EQ(h.cache.prefetched.size(), prefetched);

    // A new upload in the queue is asked for at once; the same ones again
    // once a while has passed.
    auto grown = *h.room.value();
    grown.queue.push_back(uploadItem("d"));
    h.setRoom(grown);
    EXPECT_GT(h.cache.prefetched.size(), prefetched);
    const qsizetype afterGrowth = h.cache.prefetched.size();
    h.clock.advance(PlayerController::kPrefetchAgainMs);
    h.setRoom(*h.room.value());
    EXPECT_GT(h.cache.prefetched.size(), afterGrowth);
    EXPECT_EQ(h.state().itemId(), "a");
    EXPECT_TRUE(h.deck().isPlaying());
}

TEST(PlayerLoading, ACachedFileThatDoesNotOpenIsDroppedAndTheBlobStreamed) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs.reset();
    h.cache.files[QStringLiteral("cachedsha0001")] = QStringLiteral("/cache/cachedsha0001");
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a", "cachedsha0001")}, "a"));
    ASSERT_EQ(h.deck().opened, QStringList{QStringLiteral("/cache/cachedsha0001")});
    h.deck().failOpen(QStringLiteral("not an audio file"));
    EXPECT_EQ(h.cache.discarded, QStringList{QStringLiteral("cachedsha0001")});
    ASSERT_EQ(h.deck().opened.size(), 2);
    EXPECT_EQ(h.deck().opened.last(), QStringLiteral("http://server.test/api/blobs/cachedsha0001"));
    h.deck().finishOpen(180'000);
    EXPECT_FALSE(h.state().loading);
    EXPECT_FALSE(h.state().error.has_value());
}

TEST(PlayerLoading, AnOpenThatHangsFailsAfterFifteenSecondsAndIsTriedAgainOnTheNextRoomChange) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs.reset();
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a", "slowsha00001")}, "a"));
    ASSERT_TRUE(h.state().loading);
    h.clock.advance(14'999);
    EXPECT_TRUE(h.state().loading);
    h.clock.advance(1);
    EXPECT_FALSE(h.state().loading);
    // In the player's words: no address, and what the user can do.
    EXPECT_EQ(h.state().error,
              "Could not load audio: the song did not open within 15 seconds. Press play to try again; if it "
              "fails again, check that the server is running.");
    h.setRoom(*h.room.value());
    EXPECT_EQ(h.deck().opened.size(), 2);
}

TEST(PlayerLoading, AnUploadThatFailsToOpenIsAnErrorAndTheMasterReportsItStopped) {
    const std::vector<std::pair<const char*, std::function<void(PlayerHarness&)>>> failures = {
        {"the server has no such file",
         [](PlayerHarness& h) { h.deck().failOpen(QStringLiteral("not found")); }},
        {"the open hangs", [](PlayerHarness& h) { h.clock.advance(PlayerController::kLoadTimeoutMs); }},
    };
    for (const auto& [name, fail] : failures) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c")}, "a"));
        h.player->play();
        h.deck().autoOpenDurationMs.reset();
        h.decks.autoOpenDurationMs.reset();  // and the deck that replaces the fading one
        h.confirmActive("c");                // not the next one, which is open ahead
        ASSERT_TRUE(h.state().loading) << name;
        ASSERT_TRUE(h.state().playing) << name;
        fail(h);
        EXPECT_FALSE(h.state().loading) << name;
        EXPECT_FALSE(h.state().playing) << name;
        EXPECT_TRUE(h.state().error) << name;
        ASSERT_FALSE(h.commands.pushes.empty()) << name;
        EXPECT_FALSE(h.commands.pushes.back().playing) << name;
        EXPECT_EQ(h.commands.pushes.back().error, h.state().error) << name;
        h.clock.advance(2'000);
        EXPECT_FALSE(h.commands.pushes.back().playing) << name << ": the reports go on saying so";
    }
}

TEST(PlayerRoles, PlayOnAnotherDeviceRestartsAMasterThatStoppedOnItsOwn) {
    PlayerHarness h;
    h.build();
    // The room still plays by its flag, but the master stopped at an error.
    h.setRoom(
        PlayerHarness::makeRoom({uploadItem("a")}, "a", protocol::PlaybackMode::playAll, true, "conn-other"));
    RoomPlaybackSnapshot report;
    report.playing = false;
    report.error = "Could not load audio: not found";
    h.roomPlayback.set(report);
    ASSERT_FALSE(h.state().playing);
    h.player->togglePlayPause();
    EXPECT_EQ(h.commands.sent, (std::vector<std::string>{"setPlaying:true", "play"}));

    // While the master plays, a pause only turns the room's flag.
    h.commands.sent.clear();
    report.playing = true;
    report.error.reset();
    h.roomPlayback.set(report);
    h.clock.advance(2'000);
    h.player->togglePlayPause();
    EXPECT_EQ(h.commands.sent, std::vector<std::string>{"setPlaying:false"});
}

TEST(PlayerLoading, ADeckThatCannotSoundSaysSoAndTheMasterReportsItStopped) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    ASSERT_TRUE(h.state().playing);
    h.deck().reportFailure(QStringLiteral("The audio output could not be opened."));
    EXPECT_FALSE(h.state().playing);
    EXPECT_EQ(h.state().error, "Could not play audio: The audio output could not be opened.");
    ASSERT_FALSE(h.commands.pushes.empty());
    EXPECT_FALSE(h.commands.pushes.back().playing);
    EXPECT_EQ(h.commands.pushes.back().error, h.state().error);
    h.clock.advance(3'000);
    EXPECT_FALSE(h.commands.pushes.back().playing) << "the reports go on saying so";

    // Play tries again: the deck let the file go, so it is opened anew.
    h.player->play();
    EXPECT_EQ(h.deck().opened.size(), 2);
    EXPECT_TRUE(h.deck().isPlaying());
}

TEST(PlayerLoading, AVideoStartThatNeverPlaysTimesOutAfterFifteenSeconds) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({videoItem("v", "vid1")}, "v"));
    EXPECT_EQ(h.video.played, std::vector<std::string>{"vid1"});
    EXPECT_EQ(h.state().support, PlaybackSupport::youtubeRemote);
    ASSERT_TRUE(h.state().loading);
    h.clock.advance(15'000);
    EXPECT_FALSE(h.state().loading);
    EXPECT_FALSE(h.state().playing);
    EXPECT_EQ(h.state().error,
              "YouTube didn't start playing — check the player tab, then tap play to retry.");
}

TEST(PlayerLoading, AppleMusicPlaysDirectlyOnlyWhenConfiguredAndReady) {
    struct Case {
        const char* name;
        bool configured;
        bool ready;
        PlaybackSupport support;
    };
    for (const Case c : {Case{"configured and ready", true, true, PlaybackSupport::appleMusicRemote},
                         Case{"not configured", false, true, PlaybackSupport::youtubeRemote},
                         Case{"page not ready", true, false, PlaybackSupport::youtubeRemote}}) {
        PlayerHarness h;
        h.appleMusicPage(c.configured, c.ready);
        h.build();
        h.setRoom(PlayerHarness::makeRoom({appleMusicItem("am", "123")}, "am"));
        EXPECT_EQ(h.state().support, c.support) << c.name;
        if (c.support == PlaybackSupport::youtubeRemote) {
            EXPECT_EQ(h.resolver.asked, std::vector<std::string>{"apple:123"}) << c.name;
            h.resolver.answer(std::nullopt);
            EXPECT_EQ(h.state().error, "No YouTube equivalent found for \"Apple\". Try a different track.")
                << c.name;
        } else {
            EXPECT_EQ(h.appleMusic.played, std::vector<std::string>{"123"}) << c.name;
        }
    }
}

TEST(PlayerLoading, ASongWithNoVideoFoundShowsNothingOfTheVideoBeforeIt) {
    for (const auto& next : {spotifyItem("b", "spotify:track:1"), appleMusicItem("b", "123")}) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({videoItem("a", "vid1"), next, videoItem("c", "vid2")}, "a"));
        RemoteDriverState played = pageReport(true, 63'000, 180'000);
        h.video.report(played);
        ASSERT_EQ(h.state().positionMs, 63'000);
        h.commands.pushes.clear();

        h.confirmActive("b");
        ASSERT_FALSE(h.resolver.pending.empty());
        while (!h.resolver.pending.empty()) h.resolver.answer(std::nullopt);
        const std::string title = (*next.track)->title;
        EXPECT_EQ(h.state().error,
                  "No YouTube equivalent found for \"" + title + "\". Try a different track.");
        EXPECT_EQ(h.state().positionMs, 0) << title;
        EXPECT_NE(h.state().durationMs, 180'000) << title;
        for (const auto& push : h.commands.pushes) {
            EXPECT_NE(push.positionMs, 63'000) << title << ": the mirrors were told the last video's place";
            EXPECT_NE(push.durationMs, 180'000) << title << ": the mirrors were told the last video's length";
        }

        // The page goes on reporting the last video (its fade-out ends, it
        // moves on): none of it is this song's, and the failure stays.
        RemoteDriverState faded = played;
        faded.playing = false;
        faded.positionMs = 66'000;
        h.video.report(faded);
        faded.playing = true;
        faded.positionMs = 179'800;
        h.video.report(faded);
        EXPECT_EQ(h.state().error,
                  "No YouTube equivalent found for \"" + title + "\". Try a different track.");
        EXPECT_FALSE(h.state().playing) << title;
        EXPECT_EQ(h.state().positionMs, 0) << title;
        EXPECT_NE(h.state().durationMs, 180'000) << title;
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{})
            << title << ": the last video's end moved the queue";

        // Play looks the song up again; it never resumes the last video
        // under this song's name.
        h.video.calls.clear();
        h.player->play();
        EXPECT_EQ(std::count(h.video.calls.begin(), h.video.calls.end(), "resume"), 0) << title;
        EXPECT_FALSE(h.resolver.pending.empty()) << title << ": play asks for the song's video again";
        while (!h.resolver.pending.empty()) h.resolver.answer(std::nullopt);
        EXPECT_FALSE(h.state().playing) << title;
        EXPECT_EQ(h.state().error,
                  "No YouTube equivalent found for \"" + title + "\". Try a different track.");
    }
}

TEST(PlayerLoading, AChangeOfItemSilencesTheSourceThePreviousItemPlayedOn) {
    struct Case {
        const char* name;
        protocol::QueueItem from;
        protocol::QueueItem to;
        FakeRemoteDriver PlayerHarness::*outgoing;
    };
    const std::vector<Case> cases = {
        {"a video, then a song played directly", videoItem("a", "vid1"), appleMusicItem("b", "123"),
         &PlayerHarness::video},
        {"a song played directly, then a video", appleMusicItem("a", "123"), videoItem("b", "vid1"),
         &PlayerHarness::appleMusic},
    };
    for (const auto& c : cases) {
        for (const bool playing : {true, false}) {
            PlayerHarness h;
            h.appleMusicPage(true, true);
            h.build();
            h.setRoom(PlayerHarness::makeRoom({c.from, c.to}, "a"));
            if (playing) h.player->play();
            FakeRemoteDriver& outgoing = h.*c.outgoing;
            outgoing.calls.clear();
            h.confirmActive("b");
            const bool silenced =
                std::count(outgoing.calls.begin(), outgoing.calls.end(), "pause") +
                    std::count(outgoing.calls.begin(), outgoing.calls.end(), "fadeOutAndPause") ==
                1;
            EXPECT_TRUE(silenced) << c.name << (playing ? ", playing" : ", paused");
        }
    }
}

// The room was paused on the master, then the round it played was taken out
// of the queue: the item that moves into its place waits, whatever its
// source, until the room plays again.
TEST(PlayerLoading, AnItemThatBecomesActiveInAPausedRoomWaitsForPlay) {
    struct Case {
        const char* name;
        protocol::QueueItem next;
        bool appleMusicPage;
        // What play then starts: a video or a song on the Apple Music page.
        std::string video;
        std::string song;
    };
    const std::vector<Case> cases = {
        {"a video", videoItem("n", "vid-n"), false, "vid-n", ""},
        {"a Spotify song", spotifyItem("n", "spotify:track:n"), false, "vid-s", ""},
        {"an Apple Music song through its video", appleMusicItem("n", "321"), false, "vid-a", ""},
        {"an Apple Music song on its page", appleMusicItem("n", "321"), true, "", "321"},
        {"an upload", uploadItem("n"), false, "", ""},
        {"a break", spacerItem("n", 20'000), false, "", ""},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.appleMusicPage(c.appleMusicPage, c.appleMusicPage);
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("r1"), uploadItem("r2"), c.next}, "r1"));
        h.player->play();
        ASSERT_TRUE(h.deck().isPlaying()) << c.name;
        h.player->togglePlayPause();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("r1"), uploadItem("r2"), c.next}, "r1",
                                          PlaybackMode::playAll, false));
        ASSERT_FALSE(h.state().playing) << c.name;

        // The server takes the round out and leaves the room paused.
        h.setRoom(PlayerHarness::makeRoom({c.next}, "n", PlaybackMode::playAll, false));
        h.clock.advance(3'000);
        EXPECT_EQ(h.state().itemId(), "n") << c.name;
        EXPECT_FALSE(h.state().playing) << c.name;
        EXPECT_TRUE(h.video.played.empty()) << c.name << ": a video started in a paused room";
        EXPECT_TRUE(h.appleMusic.played.empty()) << c.name << ": a song started in a paused room";
        EXPECT_TRUE(h.resolver.asked.empty()) << c.name;
        EXPECT_FALSE(h.deck().isPlaying()) << c.name;
        ASSERT_FALSE(h.commands.pushes.empty()) << c.name;
        EXPECT_FALSE(h.commands.pushes.back().playing) << c.name << ": the room heard the master plays";

        h.player->play();
        while (!h.resolver.pending.empty()) h.resolver.answer(c.video);
        EXPECT_TRUE(h.state().playing) << c.name;
        EXPECT_EQ(h.video.played,
                  c.video.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.video})
            << c.name;
        EXPECT_EQ(h.appleMusic.played,
                  c.song.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.song})
            << c.name;
    }
}

// --- advance --------------------------------------------------------------------------------

TEST(PlayerAdvance, EachModeChoosesWhatFollowsTheItemThatEnded) {
    struct Case {
        const char* name;
        PlaybackMode mode;
        std::string active;
        bool lastHasRandomSource;
        std::vector<std::string> sent;  // commands after the completion
        bool playingAfter;
    };
    const std::vector<Case> cases = {
        {"play_one restarts paused", PlaybackMode::playOne, "b", false, {}, false},
        {"play_all goes on", PlaybackMode::playAll, "b", false, {"select:c"}, true},
        {"play_all at the end stops", PlaybackMode::playAll, "c", false, {}, false},
        {"repeat_last re-rolls a random last item",
         PlaybackMode::playAllRepeatLast,
         "c",
         true,
         {"reroll:c"},
         true},
        {"repeat_last restarts a fixed last item", PlaybackMode::playAllRepeatLast, "c", false, {}, true},
        {"repeat_one restarts playing", PlaybackMode::repeatOne, "b", false, {}, true},
        {"repeat_all wraps", PlaybackMode::repeatAll, "c", false, {"select:a"}, true},
        {"random picks an unplayed item", PlaybackMode::random, "b", false, {"select:a"}, true},
        {"repeat_random picks an unplayed item", PlaybackMode::repeatRandom, "b", false, {"select:a"}, true},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.build();
        auto last = uploadItem("c");
        if (c.lastHasRandomSource) last.randomSource = protocol::QueueRandomSource{};
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), last}, c.active, c.mode));
        h.player->play();
        h.commands.sent.clear();
        h.deck().reportCompleted();
        EXPECT_EQ(h.commands.sent, c.sent) << c.name;
        EXPECT_EQ(h.state().playing, c.playingAfter) << c.name;
    }
}

TEST(PlayerAdvance, TheLastItemGoesBackToItsStartPausedAtTheEndOfTheQueue) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    h.clock.advance(2'000);
    ASSERT_GE(h.state().positionMs, 2'000);
    h.commands.pushes.clear();
    h.deck().reportCompleted();
    EXPECT_FALSE(h.state().playing);
    EXPECT_EQ(h.state().positionMs, 0) << "the ended song still shows where it stopped";
    ASSERT_FALSE(h.commands.pushes.empty());
    EXPECT_EQ(h.commands.pushes.back().positionMs, 0) << "and the mirrors are told so";
}

// A one-song queue in a repeating mode picks the song it just played: the
// song is heard again from its start, not left silent at its end while the
// player shows it playing.
TEST(PlayerAdvance, AOneSongQueueInARepeatingModePlaysItsSongAgain) {
    for (const PlaybackMode mode : {PlaybackMode::repeatAll, PlaybackMode::repeatRandom}) {
        for (const bool byFade : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "mode " << static_cast<int>(mode) << (byFade ? ", fade" : ", end"));
            PlayerHarness h;
            h.decks.autoOpenDurationMs = 10'000;
            h.build();
            auto room = PlayerHarness::makeRoom({uploadItem("a")}, "a", mode);
            if (byFade) {
                room.queueDefaults.fadeStartAtMs = 4'000;
                room.queueDefaults.fadeDurationMs = 1'000;
            }
            h.setRoom(room);
            h.player->play();
            ASSERT_TRUE(h.deck().isPlaying());
            h.clock.advance(byFade ? 5'200 : 10'200);
            if (!h.commands.selects.empty()) h.confirmActive(h.commands.selects.back());
            h.clock.advance(500);
            EXPECT_TRUE(h.state().playing);
            EXPECT_TRUE(h.deck().isPlaying()) << "the song is silent while shown playing";
            EXPECT_LT(h.state().positionMs, 2'000);
            EXPECT_GE(h.deck().volume(), 1.0) << "heard, not at the fade's silence";
        }
    }
}

// Random play at the end of the queue: the last song goes back to its start,
// paused, as in the other modes; a file that played to its end moves nothing
// when sought, so the player says where the song is itself.
TEST(PlayerAdvance, RandomPlayAtTheEndOfTheQueueShowsTheLastSongAtItsStart) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a", PlaybackMode::random));
    h.player->play();
    h.clock.advance(2'000);
    ASSERT_GE(h.state().positionMs, 2'000);
    h.commands.pushes.clear();
    h.deck().reportCompleted();
    EXPECT_TRUE(h.commands.selects.empty());
    EXPECT_FALSE(h.state().playing);
    EXPECT_EQ(h.state().positionMs, 0) << "the ended song still shows where it stopped";
    ASSERT_FALSE(h.commands.pushes.empty());
    EXPECT_EQ(h.commands.pushes.back().positionMs, 0) << "and the mirrors are told so";
}

// The last song waits at its start once the queue has played to its end;
// its file was let go with the end, so a seek there moves only what is
// shown. Play then starts the song where the user put it, not at 0:00.
TEST(PlayerAdvance, ASeekAfterTheQueuesEndIsWherePlayStartsTheSong) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    h.clock.advance(2'000);
    h.deck().reportCompleted();
    ASSERT_FALSE(h.state().playing);
    ASSERT_EQ(h.state().positionMs, 0);

    h.player->seek(60'000);
    h.clock.advance(2'000);  // past the seek's hold: the deck says nothing
    EXPECT_EQ(h.state().positionMs, 60'000);
    h.player->play();
    h.clock.advance(500);
    EXPECT_TRUE(h.deck().isPlaying());
    EXPECT_GE(h.state().positionMs, 60'000) << "started from the top";
    EXPECT_LT(h.state().positionMs, 62'000);
}

TEST(PlayerAdvance, TheEndOfTheQueueWaitsForNewItemsOfAPlayingRoom) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a")}, "a"));
    h.player->play();
    h.deck().reportCompleted();
    EXPECT_TRUE(h.commands.selects.empty());
    EXPECT_FALSE(h.state().playing);

    auto grown = *h.room.value();
    grown.queue.push_back(uploadItem("b"));
    h.setRoom(grown);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    EXPECT_TRUE(h.state().playing);
    EXPECT_EQ(h.deck().opened.last(), QStringLiteral("http://server.test/api/blobs/shab0000000"));
}

TEST(PlayerAdvance, ThePlayingFlagTurningOnWithNothingLoadedSelectsTheFirstItem) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, std::nullopt, PlaybackMode::playAll,
                                      false));
    auto playing = *h.room.value();
    playing.playing = true;
    h.setRoom(playing);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"a"});
}

// --- the next upload opened ahead -------------------------------------------------------------

TEST(PlayerStandby, TheNextUploadWaitsOpenAndStartsTheMomentTheFirstEnds) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    auto next = uploadItem("b");
    next.speedMultiplier = 1.1;
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), next, uploadItem("c")}, "a"));
    h.player->play();
    FakeAudioDeck* first = &h.deck();
    FakeAudioDeck* ahead = h.decks.last();
    ASSERT_NE(ahead, &h.deck());
    EXPECT_EQ(ahead->opened, QStringList{QStringLiteral("http://server.test/api/blobs/shab0000000")});
    EXPECT_FALSE(ahead->isPlaying());
    EXPECT_DOUBLE_EQ(ahead->volume(), 1.0);
    EXPECT_DOUBLE_EQ(ahead->speed(), 1.1);

    h.clock.advance(20'000);  // a's end
    EXPECT_EQ(&h.deck(), ahead);
    EXPECT_TRUE(ahead->isPlaying());
    EXPECT_EQ(ahead->opened.size(), 1) << "started, not opened again";
    EXPECT_EQ(h.state().itemId(), "b");
    EXPECT_FALSE(h.state().loading);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    h.clock.advance(1'000);
    EXPECT_NEAR(static_cast<double>(h.state().positionMs), 1'100, 60);
    // The two decks take turns: a's opens c ahead, and an evening of changes
    // makes no new engine per track.
    EXPECT_EQ(first->opened.last(), QStringLiteral("http://server.test/api/blobs/shac0000000"));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(h.decks.count(), 2u);
}

// The next upload opened ahead loses its source while it waits (the audio
// output would not open, the stream broke off): it is not started silent
// while the player shows it playing, but opened again (and a failure there
// is said).
TEST(PlayerStandby, AnUploadOpenedAheadThatFailedWhileWaitingIsOpenedAgain) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a"));
    h.player->play();
    FakeAudioDeck* ahead = h.decks.last();
    ASSERT_NE(ahead, &h.deck());
    ahead->reportFailure(QStringLiteral("The audio output could not be opened: no device."));

    h.clock.advance(20'000);  // a's end
    EXPECT_EQ(h.state().itemId(), "b");
    EXPECT_TRUE(h.state().playing);
    EXPECT_TRUE(h.deck().isPlaying()) << "shown playing, silent";
    EXPECT_EQ(h.deck().opened.last(), QStringLiteral("http://server.test/api/blobs/shab0000000"));
}

TEST(PlayerStandby, TheUploadAfterABreakIsOpenedAheadAcrossIt) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), spacerItem("g", 5'000), uploadItem("b")}, "a"));
    h.player->play();
    const QString b = QStringLiteral("http://server.test/api/blobs/shab0000000");
    auto opensOfB = [&] {
        int all = 0;
        for (std::size_t i = 0; i < h.decks.count(); ++i) {
            if (const FakeAudioDeck* deck = h.decks.at(i)) all += static_cast<int>(deck->opened.count(b));
        }
        return all;
    };
    EXPECT_EQ(opensOfB(), 1) << "opened while a plays";
    h.clock.advance(20'000);  // a's end: the break
    ASSERT_EQ(h.state().support, PlaybackSupport::spacer);
    EXPECT_EQ(opensOfB(), 1) << "and still open through the break";
    h.clock.advance(5'100);  // the break's end
    ASSERT_EQ(h.state().itemId(), "b");
    EXPECT_FALSE(h.state().loading) << "b starts at once";
    EXPECT_TRUE(h.deck().isPlaying());
    EXPECT_EQ(opensOfB(), 1) << "started, not opened again";
}

TEST(PlayerStandby, WhatIsOpenedAheadFollowsTheQueueTheModeAndTheRole) {
    struct Case {
        const char* name;
        std::function<void(protocol::Room&)> change;
        // The upload opened ahead afterwards, if any.
        std::optional<QString> ahead;
    };
    const QString b = QStringLiteral("http://server.test/api/blobs/shab0000000");
    const QString c = QStringLiteral("http://server.test/api/blobs/shac0000000");
    const std::vector<Case> cases = {
        {"an edit after the next item keeps it",
         [](protocol::Room& r) { r.queue.push_back(uploadItem("d")); }, b},
        {"another item moved in next",
         [](protocol::Room& r) { r.queue.insert(r.queue.begin() + 1, uploadItem("c")); }, c},
        {"the next item removed", [](protocol::Room& r) { r.queue.pop_back(); }, std::nullopt},
        {"a play mode without a next item",
         [](protocol::Room& r) { r.playbackMode = PlaybackMode::repeatOne; }, std::nullopt},
        {"a break next: the track after it",
         [](protocol::Room& r) { r.queue.insert(r.queue.begin() + 1, spacerItem("s", 5'000)); }, b},
        {"the role handed away", [](protocol::Room& r) { r.masterConnId = "conn-other"; }, std::nullopt},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a"));
        h.player->play();
        ASSERT_EQ(h.decks.count(), 2u) << c.name;
        auto room = *h.room.value();
        c.change(room);
        h.setRoom(room);
        std::vector<QString> open;
        for (std::size_t i = 0; i < h.decks.count(); ++i) {
            FakeAudioDeck* deck = h.decks.at(i);
            // A deck the player stopped is kept for later, not open ahead.
            const bool stopped = !deck || deck->calls.isEmpty() || deck->calls.last() == u"stop";
            if (deck != &h.deck() && !stopped && !deck->opened.isEmpty()) open.push_back(deck->opened.last());
        }
        if (c.ahead) {
            EXPECT_EQ(open, std::vector<QString>{*c.ahead}) << c.name;
        } else {
            EXPECT_TRUE(open.empty()) << c.name;
        }
    }
}

// --- stall, push, mirror -------------------------------------------------------------------

TEST(PlayerStall, ARemoteItemWithoutProgressIsRetriedAfterNineSecondsAndSkippedAfterEighteen) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({videoItem("v", "vid1"), videoItem("w", "vid2")}, "v"));
    RemoteDriverState playing = pageReport(true, 5'000, 200'000);
    h.video.report(playing);  // the start begins; the position then stands still
    ASSERT_FALSE(h.state().loading);

    h.clock.advance(9'999);
    EXPECT_FALSE(h.state().error);
    h.clock.advance(1);
    EXPECT_EQ(h.state().error, "Playback stalled — retrying…");
    EXPECT_EQ(std::count(h.video.calls.begin(), h.video.calls.end(), "resume"), 1);
    h.clock.advance(1'000);
    EXPECT_TRUE(h.commands.pushes.back().stalled);
    EXPECT_TRUE(h.commands.selects.empty());
    h.clock.advance(8'000);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"w"});
    EXPECT_EQ(h.state().itemId(), "w");
}

TEST(PlayerStall, ProgressClearsTheStall) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({videoItem("v", "vid1"), videoItem("w", "vid2")}, "v"));
    RemoteDriverState report;
    report.ready = true;
    report.playing = true;
    report.durationMs = 200'000;
    h.video.report(report);
    for (int second = 0; second < 30; ++second) {
        report.positionMs += 1'000;
        h.video.report(report);
        h.clock.advance(1'000);
    }
    EXPECT_FALSE(h.state().error);
    EXPECT_TRUE(h.commands.selects.empty());
}

// A speed chosen while nothing can be sent (the connection is down) is not
// kept as if the room had taken it: what plays and what shows go back to
// the speed the room holds, on the master and on a mirror alike.
TEST(PlayerSpeed, ASpeedThatCannotBeSentGoesBackToTheRooms) {
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "mirror");
        PlayerHarness h;
        h.build();
        auto item = uploadItem("a");
        item.speedMultiplier = 1.1;
        h.setRoom(PlayerHarness::makeRoom({item}, "a", PlaybackMode::playAll, true,
                                          master ? "conn-me" : "conn-other"));
        h.setRoom(*h.room.value());
        ASSERT_DOUBLE_EQ(h.state().speed, 1.1);
        h.commands.sendable = false;

        h.player->setSpeed(1.3);
        h.player->commitSpeed(1.3);
        EXPECT_GT(h.commands.refused, 0);
        EXPECT_TRUE(std::find(h.commands.sent.begin(), h.commands.sent.end(), "speed:a") ==
                    h.commands.sent.end());
        EXPECT_DOUBLE_EQ(h.state().speed, 1.1);
        if (master) {
            EXPECT_DOUBLE_EQ(h.deck().speed(), 1.1);
        }
        h.setRoom(*h.room.value());
        EXPECT_DOUBLE_EQ(h.state().speed, 1.1) << "the room's next change";
    }
}

// libmpv says where it is about every 250 ms, so its last word is up to that
// old when a push leaves. Each push says where the music is as it leaves:
// the mirrors show it from there.
TEST(PlayerPush, EachPushSaysWhereTheMusicIsAsItLeaves) {
    PlayerHarness h;
    h.decks.reportEveryMs = 250;
    h.build();
    auto item = uploadItem("a");
    item.speedMultiplier = 1.2;
    h.setRoom(PlayerHarness::makeRoom({item}, "a"));
    h.setRoom(*h.room.value());
    h.player->play();
    ASSERT_TRUE(h.deck().sounding());
    ASSERT_DOUBLE_EQ(h.deck().speed(), 1.2);
    // The engine's reports fall between the pushes of each second.
    h.clock.advance(130);
    h.player->pause();
    h.player->play();
    std::vector<std::pair<std::int64_t, std::int64_t>> sentAndHeard;
    h.commands.onPush = [&](const PlaybackPush& push) {
        sentAndHeard.emplace_back(push.positionMs, h.deck().heardPositionMs());
    };
    for (int step = 0; step < 12; ++step) h.clock.advance(370);
    ASSERT_GE(sentAndHeard.size(), 4u);
    for (const auto& [sent, heard] : sentAndHeard) EXPECT_NEAR(sent, heard, 2);
}

// Another device leads the room, whose upload plays at 1.2x.
void mirrorAFastUpload(PlayerHarness& h) {
    h.build();
    auto item = uploadItem("a");
    item.speedMultiplier = 1.2;
    h.setRoom(PlayerHarness::makeRoom({item}, "a", PlaybackMode::playAll, true, "conn-other"));
}

TEST(PlayerMirror, ReportsAnchorThePositionAndTheTickerMovesItAtTheMirroredSpeed) {
    PlayerHarness h;
    mirrorAFastUpload(h);
    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 10'000;
    report.durationMs = 12'000;
    h.roomPlayback.set(report);
    ASSERT_EQ(h.state().positionMs, 10'000);

    // The speed comes from the item on the next room change.
    h.setRoom(*h.room.value());
    ASSERT_DOUBLE_EQ(h.state().speed, 1.2);
    // Each tick shows the music half a tick (125 ms) on, where it is midway
    // to the next tick: 1,125 ms at 1.2x after the report.
    h.clock.advance(1'000);
    EXPECT_EQ(h.state().positionMs, 11'350);

    // A report 1 s behind the shown position is kept back; 2 s behind is applied.
    report.positionMs = 10'200;
    h.roomPlayback.set(report);
    EXPECT_EQ(h.state().positionMs, 11'350);
    // The next tick shows the estimate again, not the place held at arrival
    // until the estimate catches up with it.
    h.clock.advance(250);
    EXPECT_EQ(h.state().positionMs, 10'650);
    report.positionMs = 9'000;
    h.roomPlayback.set(report);
    EXPECT_EQ(h.state().positionMs, 9'000);

    // The wall clock jumping changes nothing: only the monotonic clock counts.
    h.clock.shiftWallClock(3'600'000);
    h.clock.advance(250);
    EXPECT_EQ(h.state().positionMs, 9'450);

    // Never past the end.
    h.clock.advance(10'000);
    EXPECT_EQ(h.state().positionMs, 12'000);
}

// The mirror's position stands between its ticks; what a view draws is
// where the master's music is at that moment, at the item's speed, from the
// report's arrival. It stops with the music and starts again from a seek.
TEST(PlayerMirror, WhereTheMusicIsMovesOnBetweenTicksAndStopsWithIt) {
    PlayerHarness h;
    mirrorAFastUpload(h);
    h.setRoom(*h.room.value());
    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 10'000;
    report.durationMs = 120'000;
    h.roomPlayback.set(report);
    const std::int64_t arrivedAt = h.clock.nowMs();
    for (const std::int64_t step : {60, 70, 120, 1, 249, 500}) {
        h.clock.advance(step);
        const std::int64_t elapsed = h.clock.nowMs() - arrivedAt;
        ASSERT_TRUE(h.player->mirroredPositionNowMs()) << "after " << elapsed << " ms";
        EXPECT_NEAR(*h.player->mirroredPositionNowMs(), 10'000 + 1.2 * static_cast<double>(elapsed), 1)
            << "after " << elapsed << " ms";
    }
    EXPECT_NE(h.state().positionMs, *h.player->mirroredPositionNowMs()) << "the state stands between ticks";

    report.playing = false;
    report.positionMs = 11'400;
    h.roomPlayback.set(report);
    EXPECT_FALSE(h.player->mirroredPositionNowMs()) << "paused: the state's position is where it stands";
    EXPECT_EQ(h.state().positionMs, 11'400);
    h.clock.advance(3'000);
    EXPECT_EQ(h.state().positionMs, 11'400);

    report.playing = true;
    report.positionMs = 60'000;
    h.roomPlayback.set(report);
    h.clock.advance(130);
    ASSERT_TRUE(h.player->mirroredPositionNowMs());
    EXPECT_NEAR(*h.player->mirroredPositionNowMs(), 60'000 + 1.2 * 130, 1);

    // The master draws its own deck's position.
    auto mine = *h.room.value();
    mine.masterConnId = "conn-me";
    h.setRoom(mine);
    EXPECT_FALSE(h.player->mirroredPositionNowMs());
}

// The master holds a gap's countdown (its filler plays on) or a page stalls:
// it still plays, and reports the same place each second. The mirror shows
// that place, not the second it ran ahead of it, and follows again once the
// master's music moves.
TEST(PlayerMirror, AMastersMusicStandingStillIsShownWhereItStands) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({spacerItem("s", 20'000, SpacerMode::filler), uploadItem("b")}, "s",
                                      PlaybackMode::playAll, true, "conn-other"));
    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 8'000;
    report.durationMs = 20'000;
    h.roomPlayback.set(report);
    h.clock.advance(1'000);
    ASSERT_EQ(h.state().positionMs, 9'125);  // half a tick on

    for (int second = 0; second < 3; ++second) {
        h.roomPlayback.set(report);  // held at 8 s
        EXPECT_EQ(h.state().positionMs, 8'000) << "after " << second << " s held";
        h.clock.advance(1'000);
        EXPECT_EQ(h.state().positionMs, 8'000) << "the ticker ran on, " << second << " s held";
    }

    report.positionMs = 8'900;  // the countdown resumed
    h.roomPlayback.set(report);
    EXPECT_EQ(h.state().positionMs, 8'900);
    h.clock.advance(500);
    EXPECT_EQ(h.state().positionMs, 9'525);
}

// --- gaps ---------------------------------------------------------------------------------

TEST(PlayerSpacer, CountInBeepsSoundOverTheLastSecondsAndAPauseDoesNotReplayThem) {
    PlayerHarness h;
    h.build();
    h.setRoom(
        PlayerHarness::makeRoom({spacerItem("s", 10'000, SpacerMode::silent, 4), uploadItem("b")}, "s"));
    h.player->play();
    h.clock.advance(7'000);
    EXPECT_EQ(h.beeps->at, std::vector<std::int64_t>{6'800});
    h.player->pause();
    h.clock.advance(5'000);  // held paused
    EXPECT_EQ(h.state().positionMs, 7'000);
    h.player->play();
    h.clock.advance(3'000);
    EXPECT_EQ(h.beeps->at, (std::vector<std::int64_t>{6'800, 12'600, 13'400, 14'200}));
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
}

TEST(PlayerSpacer, AClapStartsAFixedCountInAndTheMaximumWaitActsAsAClap) {
    for (const bool clapHeard : {true, false}) {
        PlayerHarness h;
        h.build();
        h.setRoom(
            PlayerHarness::makeRoom({spacerItem("s", 30'000, SpacerMode::clap, 3), uploadItem("b")}, "s"));
        h.player->play();
        ASSERT_TRUE(h.state().clapListening);
        ASSERT_NE(h.clap, nullptr);
        h.clock.advance(5'000);
        if (clapHeard) {
            h.clap->clap();
        } else {
            h.clock.advance(25'000);
        }
        const std::int64_t at = h.clock.nowMs();
        EXPECT_FALSE(h.state().clapListening);
        h.clap->clap();  // during the count-in: ignored
        h.clock.advance(2'400);
        EXPECT_EQ(h.beeps->at, (std::vector<std::int64_t>{at, at + 800, at + 1'600}));
        EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"}) << clapHeard;
    }
}

TEST(PlayerSpacer, HeldWhileItsFillerPlays) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({spacerItem("s", 10'000, SpacerMode::filler), uploadItem("b")}, "s"));
    h.player->play();
    h.clock.advance(3'000);
    ASSERT_TRUE(h.state().fillerActive);
    h.player->holdSpacerCountdown();
    EXPECT_TRUE(h.state().spacerHeld);
    h.clock.advance(60'000);
    EXPECT_EQ(h.state().positionMs, 3'000);
    h.player->resumeSpacerCountdown();
    h.clock.advance(7'000);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
}

// --- fades ---------------------------------------------------------------------------------

TEST(PlayerFade, AReplacedTrackFadesOutOnItsOldDeckFromWhereItsFadeLeftIt) {
    PlayerHarness h;
    h.build();
    auto first = uploadItem("a");
    first.fadeStartAtMs = 10'000;
    first.fadeDurationMs = 10'000;
    h.setRoom(PlayerHarness::makeRoom({first, uploadItem("b")}, "a"));
    h.player->play();
    FakeAudioDeck* old = &h.deck();
    old->reportPosition(16'000);  // 0.4 of the way down
    ASSERT_NEAR(old->volume(), 0.4, 1e-9);

    h.player->stepQueue(1);  // replaced while playing
    ASSERT_NE(&h.deck(), old);
    h.clock.advance(1'500);
    EXPECT_NEAR(old->volume(), 0.2, 0.01);
    h.clock.advance(1'450);
    EXPECT_NEAR(old->volume(), 0.4 / 60, 0.01);
    // Silent at 3 s, then dropped.
    h.clock.advance(100);
    EXPECT_EQ(h.decks.at(0), nullptr);
    EXPECT_TRUE(h.deck().isPlaying());
}

// --- interleavings that used to go wrong ----------------------------------------------------

TEST(PlayerInterleaving, ACompletionArrivingWhileTheNextFileOpensDoesNotAdvanceAgain) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs.reset();
    h.build();
    auto first = uploadItem("a");
    first.fadeStartAtMs = 10'000;
    first.fadeDurationMs = 5'000;
    h.setRoom(PlayerHarness::makeRoom({first, uploadItem("b"), uploadItem("c")}, "a"));
    h.deck().finishOpen(20'000);
    h.player->play();
    h.deck().reportPosition(15'000);  // the fade ends: advance to b
    ASSERT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    ASSERT_TRUE(h.deck().openPending());
    h.deck().reportCompleted();  // a's own end, moments later
    h.deck().finishOpen(20'000);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"b"});
    EXPECT_EQ(h.state().itemId(), "b");
}

// A slow server keeps the file opening for a while; the user moves the
// track meanwhile. The engine cannot seek before the file is open, so the
// track starts where the user put it, not at its beginning.
TEST(PlayerInterleaving, ASeekWhileTheFileOpensIsWhereTheTrackStarts) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs.reset();
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a"));
    ASSERT_TRUE(h.state().loading);
    h.player->seek(60'000);
    EXPECT_EQ(h.state().positionMs, 60'000);
    const qsizetype before = h.deck().calls.size();
    h.deck().finishOpen(180'000);
    EXPECT_FALSE(h.state().loading);
    EXPECT_EQ(h.state().positionMs, 60'000);
    EXPECT_TRUE(h.deck().calls.mid(before).contains(QStringLiteral("seek:60000")))
        << h.deck().calls.join(u' ').toStdString();

    // The next item starts at its beginning.
    h.confirmActive("b");
    h.deck().finishOpen(180'000);
    EXPECT_EQ(h.state().itemId(), "b");
    EXPECT_EQ(h.state().positionMs, 0);
}

TEST(PlayerInterleaving, ASlowLookupOfASupersededItemStartsNothing) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({spotifyItem("s", "spotify:track:1"), videoItem("v", "vid2")}, "s"));
    ASSERT_EQ(h.resolver.pending.size(), 1u);
    h.confirmActive("v");
    ASSERT_EQ(h.video.played, std::vector<std::string>{"vid2"});
    h.resolver.answer(std::string("vid1"));  // the lookup for the old item returns
    EXPECT_EQ(h.video.played, std::vector<std::string>{"vid2"});
    EXPECT_EQ(h.state().itemId(), "v");
}

TEST(PlayerInterleaving, TheFadedTailIsSilencedBeforeTheVolumeReturns) {
    // With the next file opened ahead it starts on its own deck; without, it
    // opens on the faded one. Either way the faded deck is stopped before any
    // deck sounds at full volume.
    for (const bool openedAhead : {true, false}) {
        PlayerHarness h;
        if (!openedAhead) h.decks.autoOpenDurationMs.reset();
        h.build();
        auto first = uploadItem("a");
        first.fadeStartAtMs = 10'000;
        first.fadeDurationMs = 5'000;
        h.setRoom(PlayerHarness::makeRoom({first, uploadItem("b")}, "a"));
        if (!openedAhead) h.deck().finishOpen(180'000);
        h.player->play();
        QPointer<FakeAudioDeck> faded = &h.deck();
        faded->calls.clear();
        const int stopsBefore = h.decks.stops();
        faded->reportPosition(15'000);  // faded to 0; advances to b
        if (openedAhead) {
            // The faded deck was stopped (and kept for a later file); b sounds
            // on its own deck, which waited at full volume.
            ASSERT_FALSE(faded.isNull());
            EXPECT_NE(faded.data(), &h.deck());
            EXPECT_FALSE(faded->isPlaying());
            // Full volume again only once stopped, for the file it opens later.
            const auto stop = faded->calls.indexOf(QStringLiteral("stop"));
            const auto loud = faded->calls.indexOf(QStringLiteral("volume:1"));
            ASSERT_NE(stop, -1) << faded->calls.join(u',').toStdString();
            EXPECT_TRUE(loud == -1 || stop < loud) << faded->calls.join(u',').toStdString();
            EXPECT_GT(h.decks.stops(), stopsBefore);
            EXPECT_TRUE(h.deck().isPlaying());
            EXPECT_DOUBLE_EQ(h.deck().volume(), 1.0);
            EXPECT_EQ(h.deck().opened.size(), 1);
        } else {
            const QStringList calls = faded->calls;
            const auto stop = calls.indexOf(QStringLiteral("stop"));
            const auto loud = calls.indexOf(QStringLiteral("volume:1"));
            ASSERT_NE(stop, -1) << calls.join(u',').toStdString();
            ASSERT_NE(loud, -1) << calls.join(u',').toStdString();
            EXPECT_LT(stop, loud) << calls.join(u',').toStdString();
        }
    }
}

TEST(PlayerInterleaving, AHealthyTrackAfterASkippedStallIsNotSkippedAtItsFirstCheck) {
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom(
        {videoItem("v", "vid1"), videoItem("w", "vid2"), videoItem("x", "vid3")}, "v"));
    RemoteDriverState stuck;
    stuck.ready = true;
    stuck.playing = true;
    stuck.durationMs = 200'000;
    h.video.report(stuck);
    h.clock.advance(19'000);  // retried, then skipped to w
    ASSERT_EQ(h.commands.selects, std::vector<std::string>{"w"});
    RemoteDriverState healthy = stuck;
    healthy.positionMs = 100;
    h.video.report(healthy);  // w has begun
    h.clock.advance(1'000);
    healthy.positionMs = 1'100;
    h.video.report(healthy);
    h.clock.advance(1'000);
    EXPECT_EQ(h.commands.selects, std::vector<std::string>{"w"});
    EXPECT_FALSE(h.state().error);
}

TEST(PlayerInterleaving, AVideoAfterAFadedVideoStartsAtFullVolume) {
    PlayerHarness h;
    h.build();
    auto first = videoItem("v", "vid1");
    first.fadeStartAtMs = 10'000;
    first.fadeDurationMs = 5'000;
    h.setRoom(PlayerHarness::makeRoom({first, videoItem("w", "vid2")}, "v"));
    RemoteDriverState report;
    report.ready = true;
    report.playing = true;
    report.durationMs = 60'000;
    report.positionMs = 14'000;
    h.video.report(report);
    ASSERT_NEAR(h.video.volumes.back(), 0.2, 1e-9);
    report.positionMs = 15'000;  // the fade ends; the next video replaces this one on the same page
    h.video.report(report);
    ASSERT_EQ(h.video.played, (std::vector<std::string>{"vid1", "vid2"}));
    const auto started = std::find(h.video.calls.begin(), h.video.calls.end(), "play:vid2");
    EXPECT_NE(std::find(started, h.video.calls.end(), "volume"), h.video.calls.end());
    EXPECT_DOUBLE_EQ(h.video.volumes.back(), 1.0);
}

// What an evening's queue showed once: the play button on Play while a break
// between two tracks counted down. However the track before it ends, on the
// master and on a device mirroring it, the break shows as playing while its
// countdown runs.
TEST(PlayerSpacer, ABreakBetweenTracksShowsPlayingWhileItCountsDown) {
    struct Case {
        const char* name;
        protocol::QueueItem first;
        // Brings the first item to its end, however it gets there.
        std::function<void(PlayerHarness&)> end;
    };
    auto faded = uploadItem("a");
    faded.fadeStartAtMs = 10'000;
    faded.fadeDurationMs = 4'000;
    const std::vector<Case> cases = {
        {"an upload that plays to its end", uploadItem("a"),
         [](PlayerHarness& h) { h.clock.advance(20'000); }},
        {"an upload skipped", uploadItem("a"),
         [](PlayerHarness& h) {
             h.clock.advance(5'000);
             h.player->next();
         }},
        {"an upload that fades out", faded, [](PlayerHarness& h) { h.clock.advance(14'500); }},
        {"a video that ends", videoItem("a", "vid1"),
         [](PlayerHarness& h) {
             RemoteDriverState report;
             report.ready = true;
             report.playing = true;
             report.durationMs = 20'000;
             report.positionMs = 10'000;
             h.video.report(report);
             report.positionMs = 19'800;
             h.video.report(report);
         }},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.decks.autoOpenDurationMs = 20'000;
        h.build();
        h.setRoom(PlayerHarness::makeRoom(
            {c.first, spacerItem("g", 10'000, SpacerMode::silent, 3), uploadItem("b")}, "a"));
        h.player->play();
        c.end(h);
        ASSERT_EQ(h.state().itemId(), "g") << c.name;
        h.clock.advance(2'000);
        EXPECT_TRUE(h.state().playing) << c.name;
        EXPECT_GE(h.state().positionMs, 1'900) << c.name << ": the countdown runs";
        h.clock.advance(1'000);
        ASSERT_FALSE(h.commands.pushes.empty()) << c.name;
        EXPECT_TRUE(h.commands.pushes.back().playing) << c.name << ": the room hears it plays";
        EXPECT_EQ(h.commands.pushes.back().durationMs, 10'000) << c.name;
    }

    // A device mirroring the master: the track's last report (its end, not
    // playing) may come after the room moved on to the break.
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a", "", 20'000), spacerItem("g", 10'000), uploadItem("b")},
                                      "a", PlaybackMode::playAll, true, "conn-other"));
    RoomPlaybackSnapshot report;
    report.playing = true;
    report.positionMs = 19'000;
    report.durationMs = 20'000;
    h.roomPlayback.set(report);
    h.confirmActive("g");
    report.playing = false;
    report.positionMs = 20'000;
    h.roomPlayback.set(report);
    EXPECT_EQ(h.state().itemId(), "g");
    report.playing = true;
    report.positionMs = 1'000;
    report.durationMs = 10'000;
    h.roomPlayback.set(report);
    h.clock.advance(1'000);
    EXPECT_TRUE(h.state().playing) << "the mirror shows the break playing";
    EXPECT_GE(h.state().positionMs, 1'750);
}

// Also seen that evening: an error of one item still shown under the next.
// A track that failed, then the next item (by next, by the room moving on,
// through whatever source it plays): the error goes with the item it was
// about, on the master, in its report, and on a device mirroring it.
TEST(PlayerLoading, AnErrorStaysWithTheItemItWasAbout) {
    struct Case {
        const char* name;
        protocol::QueueItem next;
        std::function<void(PlayerHarness&)> moveOn;
    };
    const auto byNext = [](PlayerHarness& h) { h.player->next(); };
    const auto byTheRoom = [](PlayerHarness& h) { h.confirmActive("b"); };
    const std::vector<Case> cases = {
        {"an upload, by next", uploadItem("b"), byNext},
        {"an upload, by the room", uploadItem("b"), byTheRoom},
        {"a break, by next", spacerItem("b", 10'000), byNext},
        {"a video, by the room", videoItem("b", "vid1"), byTheRoom},
    };
    for (const auto& c : cases) {
        PlayerHarness h;
        h.build();
        h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), c.next, uploadItem("c")}, "a"));
        h.player->play();
        h.deck().reportFailure(QStringLiteral("The audio stream broke off."));
        ASSERT_TRUE(h.state().error) << c.name;
        c.moveOn(h);
        ASSERT_EQ(h.state().itemId(), "b") << c.name;
        h.clock.advance(1'000);
        EXPECT_FALSE(h.state().error) << c.name << ": " << h.state().error.value_or("");
        ASSERT_FALSE(h.commands.pushes.empty()) << c.name;
        EXPECT_FALSE(h.commands.pushes.back().error) << c.name;
    }

    // A device mirroring it: the error shows under the item that failed and
    // goes with it, also when the master's last report of it comes again.
    PlayerHarness h;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a", PlaybackMode::playAll, true,
                                      "conn-other"));
    RoomPlaybackSnapshot failed;
    failed.playing = false;
    failed.error = "Could not load audio: not found";
    h.roomPlayback.set(failed);
    ASSERT_EQ(h.state().error, failed.error);
    h.confirmActive("b");
    EXPECT_FALSE(h.state().error);
    h.roomPlayback.set(failed);
    EXPECT_FALSE(h.state().error) << "the same report again says nothing new";
    RoomPlaybackSnapshot playing;
    playing.playing = true;
    playing.positionMs = 500;
    h.roomPlayback.set(playing);
    EXPECT_FALSE(h.state().error);
    EXPECT_TRUE(h.state().playing);
}

// The gap after a remote item that faded out plays on: the outgoing page's
// pause must not read as the user having paused.
struct FadedRemoteCase {
    const char* name;
    bool apple;
};

class PlayerGapAfterAFadedRemoteItem : public ::testing::TestWithParam<FadedRemoteCase> {};

TEST_P(PlayerGapAfterAFadedRemoteItem, CountsDownWithFillerAndAdvances) {
    PlayerHarness h;
    h.video.pauseShowsAtOnce = true;
    h.appleMusic.pauseShowsAtOnce = true;
    h.appleMusicConfigured = true;
    h.build();
    RemoteDriverState report;
    report.ready = true;
    FakeRemoteDriver& driver = GetParam().apple ? h.appleMusic : h.video;
    driver.report(report);
    protocol::QueueItem first;
    if (GetParam().apple) {
        protocol::AppleMusicTrack track;
        track.id = "t-a";
        track.title = "Song a";
        track.appleMusicSongId = "song1";
        track.storefront = "us";
        first.id = "v";
        first.track = protocol::Track(track);
    } else {
        first = videoItem("v", "vid1");
    }
    first.fadeStartAtMs = 10'000;
    first.fadeDurationMs = 5'000;
    h.setRoom(PlayerHarness::makeRoom(
        {first, spacerItem("g", 6'000, protocol::SpacerMode::filler), uploadItem("u")}, "v"));
    ASSERT_TRUE(h.state().playing);
    report.playing = true;
    report.durationMs = 60'000;
    report.positionMs = 14'000;
    driver.report(report);
    report.positionMs = 15'000;  // faded out: on to the gap
    driver.report(report);
    ASSERT_EQ(h.commands.selects, std::vector<std::string>{"g"});
    ASSERT_EQ(h.state().support, PlaybackSupport::spacer);
    EXPECT_TRUE(h.state().playing) << "the gap was loaded as paused";
    ASSERT_NE(h.filler, nullptr);
    EXPECT_EQ(h.filler->phase(), FillerPhase::spacer);

    h.clock.advance(3'000);
    EXPECT_GE(h.state().positionMs, 2'900);
    h.clock.advance(3'100);
    EXPECT_EQ(h.commands.selects, (std::vector<std::string>{"g", "u"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlayerGapAfterAFadedRemoteItem,
                         ::testing::Values(FadedRemoteCase{"video", false},
                                           FadedRemoteCase{"appleMusic", true}),
                         [](const ::testing::TestParamInfo<FadedRemoteCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korvanta::testing
