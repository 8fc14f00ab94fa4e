#include "screens/queue/queue_format.h"
#include "queue_items.h"
#include "screens/queue/queue_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

struct MsCase {
    std::int64_t ms;
    const char* text;
};

TEST(QueueFormat, DurationRoundsHalvesAwayFromZero) {
    for (const auto& c :
         {MsCase{0, "0:00"}, MsCase{1499, "0:01"}, MsCase{1500, "0:02"}, MsCase{59500, "1:00"},
          MsCase{90000, "1:30"}, MsCase{600000, "10:00"}, MsCase{(62 * 60 + 5) * 1000, "62:05"}}) {
        EXPECT_EQ(formatDuration(c.ms), c.text) << c.ms;
    }
}

TEST(QueueFormat, MSSTruncatesWhereDurationRounds) {
    for (const auto& c :
         {MsCase{89999, "1:29"}, MsCase{90000, "1:30"}, MsCase{999, "0:00"}, MsCase{-5000, "0:00"}}) {
        EXPECT_EQ(formatMSS(c.ms), c.text) << c.ms;
    }
    EXPECT_EQ(formatDuration(89999), "1:30");
}

TEST(QueueFormat, DurationSecRoundsRealSeconds) {
    EXPECT_EQ(formatDurationSec(89.5), "1:30");
    EXPECT_EQ(formatDurationSec(89.49), "1:29");
    EXPECT_EQ(formatDurationSec(3725.0), "62:05");
    EXPECT_EQ(formatDurationSec(std::numeric_limits<double>::quiet_NaN()), "0:00");
}

TEST(QueueFormat, ShortLengths) {
    for (const auto& c :
         {MsCase{120000, "2m"}, MsCase{45000, "45s"}, MsCase{30000, "30s"}, MsCase{59600, "60s"},
          MsCase{90000, "1.5m"}, MsCase{100000, "1.7m"}, MsCase{60000, "1m"}}) {
        EXPECT_EQ(formatShortMs(c.ms), c.text) << c.ms;
    }
}

TEST(QueueFormat, CountsUseTheSingularForOneOnly) {
    EXPECT_EQ(countText(1, "dance", "dances"), "1 dance");
    EXPECT_EQ(countText(0, "song", "songs"), "0 songs");
    EXPECT_EQ(countText(2, "round", "rounds"), "2 rounds");
}

TEST(QueueRowTexts, BreakRows) {
    using protocol::SpacerMode;
    auto silentWithBeeps = pause("b3", 120000, SpacerMode::silent);
    silentWithBeeps.spacer->countInBeeps = 3;
    EXPECT_EQ(breakMainText(pause("b1", 0, SpacerMode::clap)), "Clap break");
    EXPECT_EQ(breakMainText(pause("b2", 90000, SpacerMode::clap)), "Clap break · max 1:30");
    EXPECT_EQ(breakMainText(silentWithBeeps), "Break · 2:00");
    EXPECT_EQ(breakBeepsText(silentWithBeeps), "3♪");
    EXPECT_FALSE(breakShowsFiller(silentWithBeeps));
    EXPECT_TRUE(breakShowsFiller(pause("b4", 1000)));  // no mode plays filler
    protocol::QueueItem bare = pause("b5");
    bare.spacer.reset();
    EXPECT_EQ(breakMainText(bare), "Break · 0:00");
}

TEST(QueueRowTexts, TrackRows) {
    auto item = track("a");
    EXPECT_EQ(metaFolderArtist(item), "");
    EXPECT_EQ(bpmText(item), "");
    protocol::UploadTrack t = *item.track->as<protocol::UploadTrack>();
    t.artist = "Artist";
    t.detectedBpm = 120.0;
    t.manualBpm = 127.5;
    item.track = protocol::Track(t);
    item.folderName = "Waltz";
    EXPECT_EQ(metaFolderArtist(item), "Waltz · Artist");
    EXPECT_EQ(bpmText(item), "128 BPM");
    EXPECT_EQ(trackDurationText(item), "2:00");
    for (const std::int64_t bad : {-5000, -1}) {
        t.durationMs = bad;
        item.track = protocol::Track(t);
        EXPECT_EQ(trackDurationText(item), "") << bad << " ms reads as an unknown length, never \"-0:05\"";
    }

    EXPECT_EQ(rerollTooltip(randomPick(track("r"))), "Random song — tap to swap");
    EXPECT_EQ(rerollTooltip(randomPick(track("r"), "Waltzes")), "Random from \"Waltzes\" — tap to swap song");

    auto fadeOnly = track("f");
    fadeOnly.fadeStartAtMs = 1000;
    EXPECT_TRUE(itemHasOverrides(fadeOnly));
    EXPECT_FALSE(itemHasOverrides(track("plain")));
    auto spacerWithFade = pause("s");
    spacerWithFade.fadeStartAtMs = 1000;
    EXPECT_FALSE(itemHasOverrides(spacerWithFade));
}

TEST(QueueRowTexts, SourceDotOnlyForStreamingTracks) {
    protocol::YouTubeTrack yt;
    EXPECT_EQ(sourceDotColor(protocol::Track(yt)), 0xFFFF0000u);
    EXPECT_EQ(sourceDotColor(protocol::Track(protocol::SpotifyTrack{})), 0xFF1DB954u);
    EXPECT_EQ(sourceDotColor(protocol::Track(protocol::AppleMusicTrack{})), 0xFFFA243Cu);
    EXPECT_FALSE(sourceDotColor(protocol::Track(protocol::UploadTrack{})));
}

TEST(QueueToolbarTexts, FaderBreakAndClear) {
    protocol::QueueDefaults d;
    d.fadeStartAtMs = 90000;
    d.fadeDurationMs = 0;
    EXPECT_EQ(faderLabel(d), "Off");
    EXPECT_EQ(faderTooltip(d), "Enable fade");
    d.fadeDurationMs = 8000;
    EXPECT_EQ(faderLabel(d), "1:30");
    EXPECT_EQ(faderTooltip(d), "Disable fade");
    for (const auto& c :
         {MsCase{120000, "Add 2m break"}, MsCase{45000, "Add 45s break"}, MsCase{100000, "Add 1.7m break"}}) {
        d.defaultSpacerMs = c.ms;
        EXPECT_EQ(breakButtonTooltip(d), c.text);
    }
    EXPECT_EQ(clearQueueMessage(1), "This removes all 1 song from the play queue.");
    EXPECT_EQ(clearQueueMessage(4), "This removes all 4 songs from the play queue.");
    EXPECT_EQ(playbackModeLabel(protocol::PlaybackMode::playAllRepeatLast), "Play all, repeat last");
}

TEST(QueueLayout, ToolbarAndWorkspaceThresholds) {
    EXPECT_FALSE(toolbarSingleRow(559));
    EXPECT_TRUE(toolbarSingleRow(560));
    struct Case {
        bool workspace;
        double width;
        bool empty;
        int panel;
    };
    for (const auto& c :
         {Case{true, 1039, false, 0}, Case{true, 1040, false, 330}, Case{true, 1319, false, 330},
          Case{true, 1320, false, 380}, Case{true, 1600, true, 0}, Case{false, 1600, false, 0}}) {
        EXPECT_EQ(workspaceSidePanelWidth(c.workspace, c.width, c.empty), c.panel) << c.width;
    }
}

}  // namespace
}  // namespace korvanta::queue
