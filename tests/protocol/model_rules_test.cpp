#include "model_fixtures.h"
#include "protocol/library.h"
#include "protocol/room.h"
#include "protocol/sort_key.h"
#include "protocol/templates.h"
#include "protocol/track.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvanta::protocol {
namespace {

using testing::JsonFrame;
using namespace testing::fixtures;

template <class T>
T decode(const std::string& text) {
    return decodeJson<T>(text);
}

QueueDefaults roomDefaults(std::optional<std::int64_t> volume = 60) {
    QueueDefaults d;
    d.fadeStartAtMs = 90000;
    d.fadeDurationMs = 0;
    d.fillerTrackId = "room-track";
    d.fillerFolderId = "room-folder";
    d.fillerSameSong = true;
    d.fillerVolumePercent = volume;
    return d;
}

TEST(QueueItemRules, FadeSettingsFallBackToTheRoomEachOnItsOwn) {
    QueueItem item;
    item.fadeStartAtMs = 60000;
    const QueueDefaults defaults = roomDefaults();
    EXPECT_EQ(item.effectiveFadeStartAtMs(defaults), 60000);
    // The room's length of 0 switches the item's fade off although it has a start.
    EXPECT_EQ(item.effectiveFadeDurationMs(defaults), 0);
    item.fadeStartAtMs.reset();
    item.fadeDurationMs = 4000;
    EXPECT_EQ(item.effectiveFadeStartAtMs(defaults), 90000);
    EXPECT_EQ(item.effectiveFadeDurationMs(defaults), 4000);
    EXPECT_DOUBLE_EQ(item.effectiveSpeed(), 1.0);
    item.speedMultiplier = 0.9;
    EXPECT_DOUBLE_EQ(item.effectiveSpeed(), 0.9);
}

TEST(QueueItemRules, FillerSetIsTakenWholeFromItemOrRoom) {
    struct Row {
        const char* what;
        std::optional<std::string> track, playlist, folder;
        bool own;
    };
    const Row rows[] = {
        {"no own ids", {}, {}, {}, false},
        {"only an empty track id", "", {}, {}, false},
        {"all empty", "", "", "", false},
        {"own playlist", {}, "p9", {}, true},
        {"own folder beside an empty track id", "", {}, "f9", true},
    };
    const QueueDefaults defaults = roomDefaults();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QueueItem item;
        item.fillerTrackId = row.track;
        item.fillerPlaylistId = row.playlist;
        item.fillerFolderId = row.folder;
        const FillerSet set = item.effectiveFiller(defaults);
        if (row.own) {
            // The room's ids never leak into an item's own set.
            EXPECT_EQ(set, (FillerSet{row.track, row.playlist, row.folder, std::nullopt}));
        } else {
            EXPECT_EQ(set, (FillerSet{"room-track", std::nullopt, "room-folder", true}));
        }
    }
}

TEST(QueueItemRules, FillerVolumeResolvesOnItsOwnAndIsClamped) {
    struct Row {
        std::optional<std::int64_t> item, room;
        double volume;
    };
    const Row rows[] = {{{}, {}, 1.0},  {{}, 60, 0.6}, {30, 60, 0.3},
                        {150, {}, 1.0}, {-5, 60, 0.0}, {0, 60, 0.0}};
    for (const auto& row : rows) {
        QueueItem item;
        item.fillerTrackId = "";  // an unset filler set does not drop the item's own volume
        item.fillerVolumePercent = row.item;
        EXPECT_DOUBLE_EQ(item.effectiveFillerVolume(roomDefaults(row.room)), row.volume)
            << row.item.value_or(-999) << " / " << row.room.value_or(-999);
    }
}

TEST(QueueItemRules, SpacerDefaults) {
    const auto bare = decode<QueueItemSpacer>(R"({"durationMs":0})");
    EXPECT_EQ(bare.effectiveMode(), SpacerMode::filler);
    EXPECT_EQ(bare.effectiveCountInBeeps(), 0);
    EXPECT_EQ(bare.clapLimitMs(), std::nullopt);
    const auto clap = decode<QueueItemSpacer>(R"({"durationMs":-1,"mode":"clap","countInBeeps":4})");
    EXPECT_EQ(clap.effectiveMode(), SpacerMode::clap);
    EXPECT_EQ(clap.clapLimitMs(), std::nullopt);
    EXPECT_EQ(clap.effectiveCountInBeeps(), 4);
    EXPECT_EQ(decode<QueueItemSpacer>(R"({"durationMs":30000,"mode":"clap"})").clapLimitMs(), 30000);
}

TEST(RoomRules, MasterPresenceAndOptionalParts) {
    const Room room = decode<Room>(roomFrame(4).without("activeSocial").without("activeItemId").text());
    EXPECT_TRUE(room.isMaster("c0"));
    EXPECT_FALSE(room.isMaster("c1"));
    EXPECT_FALSE(room.activeSocial.has_value());
    EXPECT_FALSE(room.activeItemId.has_value());
    ASSERT_EQ(room.queue.size(), 4u);
    EXPECT_TRUE(room.queue[0].track->is<UploadTrack>());
    EXPECT_TRUE(room.queue[3].spacer.has_value());

    const auto member = memberFrame(1);  // offline, with a last-seen time
    EXPECT_FALSE(decode<Member>(member.text()).isOnline());
    EXPECT_EQ(decode<Member>(member.text()).shownLastSeenAt(), 1700000001001);
    EXPECT_TRUE(decode<Member>(member.without("online").text()).isOnline());
    EXPECT_EQ(decode<Member>(member.without("online").text()).shownLastSeenAt(), std::nullopt);

    // A track item without a track still decodes; the player decides what to do.
    const auto item = decode<QueueItem>(queueItemFrame(0).without("track").text());
    EXPECT_EQ(item.kind, QueueItemKind::track);
    EXPECT_FALSE(item.track.has_value());
}

TEST(TrackRules, KindsAndCommonAccessors) {
    for (const auto& source : trackSources()) {
        const Track track = decode<Track>(trackJson(source, 5));
        EXPECT_EQ(track.source(), source);
        EXPECT_EQ(track->id, "t5");
        EXPECT_EQ(track.common().title, "Song t5");
    }
    const Track apple = decode<Track>(trackJson("appleMusic"));
    ASSERT_NE(apple.as<AppleMusicTrack>(), nullptr);
    EXPECT_EQ(apple.as<AppleMusicTrack>()->storefront, "us");
    EXPECT_EQ(apple.as<UploadTrack>(), nullptr);
}

TEST(TrackRules, EachSourceHasItsOwnIconAndTint) {
    struct Row {
        std::string source;
        TrackSourceIcon icon;
        std::uint32_t tint;
    };
    for (const auto& row : {Row{"upload", TrackSourceIcon::audioNote, 0xB3FFFFFF},
                            Row{"spotify", TrackSourceIcon::spotifyMark, 0xFF1DB954},
                            Row{"youtube", TrackSourceIcon::youtubeMark, 0xFFFF0000},
                            Row{"appleMusic", TrackSourceIcon::appleMusicMark, 0xFFFA243C}}) {
        const TrackSourceVisual visual = decode<Track>(trackJson(row.source)).sourceVisual();
        EXPECT_EQ(visual.icon, row.icon) << row.source;
        EXPECT_EQ(visual.tintArgb, row.tint) << row.source;
    }
}

TEST(TrackRules, SourceBpmPrefersTheManualTempo) {
    struct Row {
        std::optional<double> manual, detected, expected;
    };
    for (const auto& row :
         {Row{121.0, 118.0, 121.0}, Row{{}, 118.0, 118.0}, Row{{}, {}, {}}, Row{90.0, {}, 90.0}}) {
        TrackCommon common;
        common.manualBpm = row.manual;
        common.detectedBpm = row.detected;
        EXPECT_EQ(common.sourceBpm(), row.expected);
    }
}

TEST(TrackRules, CopyCommonKeepsKindAndChangesOnlyWhatIsGiven) {
    const Track original = decode<Track>(trackJson("youtube", 2));  // in folder f0, key 2.5

    const Track same = original.copyCommon({});
    EXPECT_EQ(encodeJson(same), encodeJson(original));

    const Track toRoot = original.copyCommon({.folderId = CommonChanges::toRoot()});
    EXPECT_FALSE(toRoot->folderId.has_value());
    EXPECT_DOUBLE_EQ(toRoot->sortOrder, 2.5);

    const Track moved = original.copyCommon({.folderId = std::optional<std::string>("f7"), .sortOrder = 0.0});
    ASSERT_TRUE(moved.is<YouTubeTrack>());
    EXPECT_EQ(moved->folderId, "f7");
    EXPECT_DOUBLE_EQ(moved->sortOrder, 0.0);
    EXPECT_EQ(moved.as<YouTubeTrack>()->youtubeVideoId, "yt-t2");
    EXPECT_EQ(moved->manualBpm, original->manualBpm);
}

TEST(LibraryRules, FoldersWithoutOptionalParts) {
    const Folder top =
        decode<Folder>(folderFrame(0).only({"id", "userId", "name", "sortOrder", "createdAt"}).text());
    EXPECT_TRUE(top.isTopLevel());
    EXPECT_TRUE(top.previewCovers().empty());
    const Folder locked = decode<Folder>(folderFrame(2).without("syncState").text());
    EXPECT_FALSE(locked.isTopLevel());
    EXPECT_EQ(locked.lockedSource, FolderLockedSource::spotify);
    EXPECT_FALSE(locked.syncState.has_value());
    EXPECT_EQ(locked.previewCovers().size(), 2u);

    const Library library = decode<Library>(libraryJson(9, 4));
    EXPECT_EQ(library.folders.size(), 4u);
    ASSERT_EQ(library.tracks.size(), 9u);
    EXPECT_TRUE(library.tracks[3].is<AppleMusicTrack>());
}

TEST(SortKeys, PlaceBetweenNeighbours) {
    EXPECT_DOUBLE_EQ(sortKeyBetween(1.0, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(sortKeyBetween(std::nullopt, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(sortKeyBetween(4.5, std::nullopt), 5.5);
    EXPECT_DOUBLE_EQ(sortKeyBetween(std::nullopt, std::nullopt), 1.0);
}

RoundTemplate round(std::optional<std::int64_t> fadeStart, std::optional<std::int64_t> breakMs,
                    std::optional<SpacerMode> mode = std::nullopt) {
    RoundTemplate r;
    r.fadeStartAtMs = fadeStart;
    r.fadeDurationMs = 5000;
    r.defaultBreakMs = breakMs;
    r.defaultBreakMode = mode;
    return r;
}

RoundSlot slot(std::optional<std::int64_t> durationMs, std::int64_t breakAfterMs,
               std::optional<std::int64_t> fadeMs = std::nullopt) {
    return RoundSlot{
        "s", "r", 1.0, "Waltz", durationMs, breakAfterMs, fadeMs, std::nullopt, RoundSlotSourceFolder{}, 0};
}

TEST(RoundRules, PlayTimeBreaksAndFades) {
    EXPECT_EQ(slot(95000, 0).effectivePlayTimeMs(round(80000, {})), 95000);
    EXPECT_EQ(slot({}, 0).effectivePlayTimeMs(round(80000, {})), 80000);
    EXPECT_EQ(slot({}, 0).effectivePlayTimeMs(round({}, {})), 90000);

    struct Row {
        const char* what;
        std::int64_t slotBreak;
        std::optional<std::int64_t> roundBreak;
        std::optional<SpacerMode> mode;
        std::optional<std::int64_t> expected;
    };
    const Row rows[] = {
        {"slot's own break", 12000, 20000, {}, 12000},
        {"round's break", 0, 20000, {}, 20000},
        {"no breaks", 0, {}, {}, {}},
        {"round break of 0", 0, 0, SpacerMode::filler, {}},
        {"clap without length waits without limit", 0, {}, SpacerMode::clap, 0},
        {"clap with a longest wait", 0, 30000, SpacerMode::clap, 30000},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(slot({}, row.slotBreak).effectiveBreakAfterMs(round({}, row.roundBreak, row.mode)),
                  row.expected)
            << row.what;
    }

    EXPECT_TRUE(slot({}, 0, 0).playsFullSong(round({}, {})));
    EXPECT_FALSE(slot({}, 0).playsFullSong(round({}, {})));
    EXPECT_EQ(slot({}, 0).effectiveFadeDurationMs(round({}, {})), 5000);
}

TEST(RoundRules, BreakModeFollowsTheFillerWhenNotGiven) {
    RoundTemplate r = round({}, 20000);
    EXPECT_EQ(r.effectiveBreakMode(), SpacerMode::silent);
    r.defaultBreakFillerFolderId = "";
    EXPECT_EQ(r.effectiveBreakMode(), SpacerMode::silent);
    r.defaultBreakFillerPlaylistId = "p1";
    EXPECT_EQ(r.effectiveBreakMode(), SpacerMode::filler);
    r.defaultBreakMode = SpacerMode::clap;
    EXPECT_EQ(r.effectiveBreakMode(), SpacerMode::clap);
}

TEST(HeatAndSocialRules, OverridesAndDefaults) {
    HeatRoundRef ref;
    EXPECT_FALSE(ref.overridesBreaks());
    ref.defaultBreakMs = 0;  // turns the round's breaks off in this heat
    EXPECT_TRUE(ref.overridesBreaks());
    EXPECT_EQ(ref.effectiveFadeDurationMs(round({}, {})), 5000);
    ref.fadeDurationMs = 2000;
    EXPECT_EQ(ref.effectiveFadeDurationMs(round({}, {})), 2000);

    SocialTemplate social;
    social.defaultDurationMs = 150000;
    SocialSlot dance{"d", "s", 1.0, "Tango", {}, {}, {}, {}, RoundSlotSourcePlaylist{"p1"}, 0};
    EXPECT_EQ(dance.effectiveWeight(), 1);
    EXPECT_EQ(dance.effectiveDurationMs(social), 150000);
    dance.durationMs = 90000;
    EXPECT_EQ(dance.effectiveDurationMs(social), 90000);
    social.defaultDurationMs.reset();
    dance.durationMs.reset();
    EXPECT_EQ(dance.effectiveDurationMs(social), std::nullopt);
}

TEST(RoundSlotSources, EachKindWritesKindFirst) {
    EXPECT_EQ(encodeJson(RoundSlotSource(RoundSlotSourceFolder{})), R"({"kind":"folder"})");
    EXPECT_EQ(encodeJson(RoundSlotSource(RoundSlotSourceFolder{"f1"})),
              R"({"kind":"folder","folderId":"f1"})");
    EXPECT_EQ(encodeJson(RoundSlotSource(RoundSlotSourceTrack{"t1"})), R"({"kind":"track","trackId":"t1"})");
    EXPECT_EQ(encodeJson(RoundSlotSource(RoundSlotSourcePlaylist{"p1"})),
              R"({"kind":"playlist","playlistId":"p1"})");
    const auto source = decode<RoundSlotSource>(R"({"playlistId":"p2","kind":"playlist","extra":1})");
    EXPECT_EQ(source.kindName(), "playlist");
    EXPECT_EQ(source.as<RoundSlotSourcePlaylist>()->playlistId, "p2");
}

}  // namespace
}  // namespace korvanta::protocol
