#include "protocol/client_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace korvanta::protocol {
namespace {

const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

struct FrameCase {
    std::string name;
    std::function<std::unique_ptr<ClientToServerMessage>()> build;
    // The whole frame with the message id written as ID.
    std::string frame;
};

template <class T, class... Args>
std::function<std::unique_ptr<ClientToServerMessage>()> make(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

Device desktop() {
    return Device{"dev-1", DeviceKind::desktop, "windows-10.0.22631", "1.4.2"};
}

RandomPoolTrack poolTrack() {
    RandomPoolTrack track;
    track.source = RandomPoolTrackSource::appleMusic;
    track.ref = "us:1440";
    track.title = "Moon River";
    track.durationMs = 200000;
    return track;
}

std::vector<FrameCase> frameCases() {
    return {
        {"hello with a session token", make<Hello>(desktop(), HelloAuth{"tok"}),
         R"({"type":"hello","id":"ID","device":{"id":"dev-1","kind":"desktop","os":"windows-10.0.22631",)"
         R"("appVersion":"1.4.2"},"auth":{"sessionToken":"tok"}})"},
        {"hello of a developer sign-in", make<Hello>(desktop(), HelloDevAuth{"u1", "Ana"}),
         R"({"type":"hello","id":"ID","device":{"id":"dev-1","kind":"desktop","os":"windows-10.0.22631",)"
         R"("appVersion":"1.4.2"},"devAuth":{"fakeUserId":"u1","displayName":"Ana"}})"},
        {"client info", make<ClientInfo>(std::string("0.0.1")),
         R"({"type":"client_info","id":"ID","protocolVersion":3,"appVersion":"0.0.1"})"},
        {"create room", make<CreateRoom>(std::string("Studio \"A\"")),
         R"({"type":"create_room","id":"ID","name":"Studio \"A\""})"},
        {"join room", make<JoinRoom>(std::string("r1")), R"({"type":"join_room","id":"ID","roomId":"r1"})"},
        {"leave room", make<LeaveRoom>(), R"({"type":"leave_room","id":"ID"})"},
        {"disconnect member", make<DisconnectMember>(std::string("c2")),
         R"({"type":"disconnect_member","id":"ID","connId":"c2"})"},
        {"disconnect others", make<DisconnectOthers>(), R"({"type":"disconnect_others","id":"ID"})"},
        {"close the current room", make<CloseRoom>(), R"({"type":"close_room","id":"ID"})"},
        {"close a named room", make<CloseRoom>(std::optional<std::string>("r1")),
         R"({"type":"close_room","id":"ID","roomId":"r1"})"},
        {"promote master", make<PromoteMaster>(std::string("dev-2")),
         R"({"type":"promote_master","id":"ID","deviceId":"dev-2"})"},
        {"queue add", make<QueueAdd>(std::string("t1")), R"({"type":"queue_add","id":"ID","trackId":"t1"})"},
        {"random from the library root",
         make<QueueAddRandom>(QueueAddRandomFields{.kind = QueueAddRandomKind::folder}),
         R"({"type":"queue_add_random","id":"ID","kind":"folder"})"},
        {"random from a shared folder",
         make<QueueAddRandom>(QueueAddRandomFields{
             .kind = QueueAddRandomKind::folder, .folderId = "f1", .ownerId = "u2", .label = "Waltz"}),
         R"({"type":"queue_add_random","id":"ID","kind":"folder","folderId":"f1","ownerId":"u2","label":"Waltz"})"},
        {"random from a playlist",
         make<QueueAddRandom>(QueueAddRandomFields{
             .kind = QueueAddRandomKind::playlist, .playlistId = "p1", .label = "Tango"}),
         R"({"type":"queue_add_random","id":"ID","kind":"playlist","playlistId":"p1","label":"Tango"})"},
        {"random from a track pool",
         make<QueueAddRandom>(QueueAddRandomFields{.kind = QueueAddRandomKind::trackPool,
                                                   .pool = std::vector<RandomPoolTrack>{poolTrack()},
                                                   .label = "Mix"}),
         R"({"type":"queue_add_random","id":"ID","kind":"trackPool","pool":[{"source":"appleMusic",)"
         R"("ref":"us:1440","title":"Moon River","durationMs":200000}],"label":"Mix"})"},
        {"reroll random", make<QueueRerollRandom>(std::string("q1")),
         R"({"type":"queue_reroll_random","id":"ID","itemId":"q1"})"},
        {"reshuffle round", make<QueueReshuffleRound>(std::string("ri1")),
         R"({"type":"queue_reshuffle_round","id":"ID","roundInstanceId":"ri1"})"},
        {"update round break only",
         make<QueueUpdateRound>(std::string("ri1"), std::optional<std::int64_t>(0),
                                std::optional<std::int64_t>()),
         R"({"type":"queue_update_round","id":"ID","roundInstanceId":"ri1","breakMs":0})"},
        {"update round both",
         make<QueueUpdateRound>(std::string("ri1"), std::optional<std::int64_t>(15000),
                                std::optional<std::int64_t>(90000)),
         R"({"type":"queue_update_round","id":"ID","roundInstanceId":"ri1","breakMs":15000,"musicMs":90000})"},
        {"queue remove", make<QueueRemove>(std::string("q1")),
         R"({"type":"queue_remove","id":"ID","itemId":"q1"})"},
        {"remove round", make<QueueRemoveRound>(std::string("ri1")),
         R"({"type":"queue_remove_round","id":"ID","roundInstanceId":"ri1"})"},
        {"remove social", make<QueueRemoveSocial>(std::string("si1")),
         R"({"type":"queue_remove_social","id":"ID","socialInstanceId":"si1"})"},
        {"stop social keeping items", make<SocialStop>(false), R"({"type":"social_stop","id":"ID"})"},
        {"stop social removing upcoming", make<SocialStop>(true),
         R"({"type":"social_stop","id":"ID","removeUpcoming":true})"},
        {"remove heat", make<QueueRemoveHeat>(std::string("hi1")),
         R"({"type":"queue_remove_heat","id":"ID","heatInstanceId":"hi1"})"},
        {"reorder", make<QueueReorder>(std::string("q1"), std::int64_t{0}),
         R"({"type":"queue_reorder","id":"ID","itemId":"q1","toIndex":0})"},
        {"select", make<QueueSelect>(std::string("q2")),
         R"({"type":"queue_select","id":"ID","itemId":"q2"})"},
        {"spacer with room defaults", make<QueueAddSpacer>(), R"({"type":"queue_add_spacer","id":"ID"})"},
        {"clap spacer",
         make<QueueAddSpacer>(std::optional<std::int64_t>(0), std::optional<SpacerMode>(SpacerMode::clap)),
         R"({"type":"queue_add_spacer","id":"ID","durationMs":0,"mode":"clap"})"},
        {"queue defaults clearing every filler",
         make<SetQueueDefaults>(SetQueueDefaultsFields{.filler = FillerChoice::none()}),
         R"({"type":"set_queue_defaults","id":"ID","fillerTrackId":"","fillerPlaylistId":"","fillerFolderId":""})"},
        {"queue defaults, every key",
         make<SetQueueDefaults>(SetQueueDefaultsFields{.fadeStartAtMs = 90000,
                                                       .fadeDurationMs = 0,
                                                       .defaultSpacerMs = 15000,
                                                       .filler = FillerChoice::folder("f1"),
                                                       .fillerSameSong = false,
                                                       .fillerVolumePercent = 60}),
         R"({"type":"set_queue_defaults","id":"ID","fadeStartAtMs":90000,"fadeDurationMs":0,)"
         R"("defaultSpacerMs":15000,"fillerTrackId":"","fillerPlaylistId":"","fillerFolderId":"f1",)"
         R"("fillerSameSong":false,"fillerVolumePercent":60})"},
        {"normal speed keeps its fraction", make<SetQueueItemSpeed>(std::string("q1"), 1.0),
         R"({"type":"set_queue_item_speed","id":"ID","itemId":"q1","speedMultiplier":1.0})"},
        {"item speed", make<SetQueueItemSpeed>(std::string("q1"), 1.05),
         R"({"type":"set_queue_item_speed","id":"ID","itemId":"q1","speedMultiplier":1.05})"},
        {"item fade set",
         make<SetQueueItemFade>(
             SetQueueItemFadeFields{.itemId = "q1", .fadeStartAtMs = 60000, .fadeDurationMs = 4000}),
         R"({"type":"set_queue_item_fade","id":"ID","itemId":"q1","fadeStartAtMs":60000,"fadeDurationMs":4000})"},
        {"item fade cleared",
         make<SetQueueItemFade>(
             SetQueueItemFadeFields{.itemId = "q1", .clearFadeStart = true, .clearFadeDuration = true}),
         R"({"type":"set_queue_item_fade","id":"ID","itemId":"q1","clearFadeStart":true,"clearFadeDuration":true})"},
        {"item spacer, every key",
         make<SetQueueItemSpacer>(SetQueueItemSpacerFields{.itemId = "q3",
                                                           .durationMs = 20000,
                                                           .filler = FillerChoice::track("t1"),
                                                           .fillerSameSong = true,
                                                           .fillerVolumePercent = 40,
                                                           .clearFillerVolume = true,
                                                           .mode = SpacerMode::silent,
                                                           .countInBeeps = 4}),
         R"({"type":"set_queue_item_spacer","id":"ID","itemId":"q3","durationMs":20000,"fillerTrackId":"t1",)"
         R"("clearFillerPlaylist":true,"clearFillerFolder":true,"fillerSameSong":true,"fillerVolumePercent":40,)"
         R"("clearFillerVolume":true,)"
         R"("mode":"silent","countInBeeps":4})"},
        {"item spacer, clear flags left false",
         make<SetQueueItemSpacer>(SetQueueItemSpacerFields{.itemId = "q3", .mode = SpacerMode::filler}),
         R"({"type":"set_queue_item_spacer","id":"ID","itemId":"q3","mode":"filler"})"},
        {"playback mode", make<SetPlaybackMode>(PlaybackMode::playAllRepeatLast),
         R"({"type":"set_playback_mode","id":"ID","mode":"play_all_repeat_last"})"},
        {"set playing", make<SetPlaying>(false), R"({"type":"set_playing","id":"ID","playing":false})"},
        {"play", make<PlaybackPlay>(), R"({"type":"playback_play","id":"ID"})"},
        {"pause", make<PlaybackPause>(), R"({"type":"playback_pause","id":"ID"})"},
        {"seek", make<PlaybackSeek>(std::int64_t{42000}),
         R"({"type":"playback_seek","id":"ID","positionMs":42000})"},
        {"next", make<PlaybackNext>(), R"({"type":"playback_next","id":"ID"})"},
        {"state push, minimal",
         make<PlaybackStatePush>(PlaybackStatePushFields{.playing = false, .positionMs = 1999}),
         R"({"type":"playback_state_push","id":"ID","playing":false,"positionMs":1999})"},
        {"state push, every key",
         make<PlaybackStatePush>(PlaybackStatePushFields{.playing = true,
                                                         .positionMs = 0,
                                                         .durationMs = 180000,
                                                         .error = "No audio",
                                                         .stalled = true,
                                                         .degraded = "youtube_bridge_offline",
                                                         .loading = true}),
         R"({"type":"playback_state_push","id":"ID","playing":true,"positionMs":0,"durationMs":180000,)"
         R"("error":"No audio","stalled":true,"degraded":"youtube_bridge_offline","loading":true})"},
    };
}

TEST(ClientMessages, EveryRequestEncodesToItsExactFrame) {
    std::set<std::string> types;
    for (const FrameCase& c : frameCases()) {
        const auto message = c.build();
        ASSERT_TRUE(std::regex_match(message->id, kUuidV4)) << c.name << ": " << message->id;
        std::string frame = message->toJson();
        const std::size_t at = frame.find(message->id);
        ASSERT_NE(at, std::string::npos) << c.name;
        frame.replace(at, message->id.size(), "ID");
        EXPECT_EQ(frame, c.frame) << c.name;
        types.insert(message->type());
    }
    // Every one of the client's request kinds is in the table.
    EXPECT_EQ(types.size(), 33u);
}

// One filler value, three shapes on the wire: a break's request names the
// pick and clears the other kinds with flags, the room's defaults clear them
// with "", and a template patch sends the pick's id alone. None clears all
// three in each; an absent filler sends no filler key at all.
TEST(ClientMessages, AFillerTravelsInTheShapeOfItsRequest) {
    struct Case {
        const char* name;
        std::optional<FillerChoice> filler;
        const char* breakKeys;
        const char* defaultsKeys;
        const char* templateKeys;
    };
    const Case cases[] = {
        {"absent", std::nullopt, "", "", ""},
        {"none", FillerChoice::none(),
         R"(,"clearFillerTrack":true,"clearFillerPlaylist":true,"clearFillerFolder":true)",
         R"(,"fillerTrackId":"","fillerPlaylistId":"","fillerFolderId":"")",
         R"(,"defaultBreakFillerTrackId":"","defaultBreakFillerPlaylistId":"","defaultBreakFillerFolderId":"")"},
        {"track", FillerChoice::track("t1"),
         R"(,"fillerTrackId":"t1","clearFillerPlaylist":true,"clearFillerFolder":true)",
         R"(,"fillerTrackId":"t1","fillerPlaylistId":"","fillerFolderId":"")",
         R"(,"defaultBreakFillerTrackId":"t1")"},
        {"playlist", FillerChoice::playlist("p1"),
         R"(,"fillerPlaylistId":"p1","clearFillerTrack":true,"clearFillerFolder":true)",
         R"(,"fillerTrackId":"","fillerPlaylistId":"p1","fillerFolderId":"")",
         R"(,"defaultBreakFillerPlaylistId":"p1")"},
        {"folder", FillerChoice::folder("f1"),
         R"(,"fillerFolderId":"f1","clearFillerTrack":true,"clearFillerPlaylist":true)",
         R"(,"fillerTrackId":"","fillerPlaylistId":"","fillerFolderId":"f1")",
         R"(,"defaultBreakFillerFolderId":"f1")"},
    };
    auto withoutId = [](const ClientToServerMessage& message) {
        std::string frame = message.toJson();
        frame.replace(frame.find(message.id), message.id.size(), "ID");
        return frame;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutId(SetQueueItemSpacer({.itemId = "q1", .filler = c.filler, .countInBeeps = 2})),
                  std::string(R"({"type":"set_queue_item_spacer","id":"ID","itemId":"q1")") + c.breakKeys +
                      R"(,"countInBeeps":2})");
        EXPECT_EQ(withoutId(SetQueueDefaults(
                      {.defaultSpacerMs = 1000, .filler = c.filler, .fillerSameSong = true})),
                  std::string(R"({"type":"set_queue_defaults","id":"ID","defaultSpacerMs":1000)") +
                      c.defaultsKeys + R"(,"fillerSameSong":true})");
        JsonWriter patch;
        patch.beginObject();
        patch.str("name", "N");
        writeTemplateBreakFiller(patch, c.filler);
        patch.endObject();
        EXPECT_EQ(patch.take(), std::string(R"({"name":"N")") + c.templateKeys + "}");
    }
}

TEST(ClientMessages, EveryRequestGetsItsOwnId) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        ids.insert(JoinRoom("r1").id);
        ids.insert(PlaybackPlay().id);
    }
    EXPECT_EQ(ids.size(), 2000u);
}

}  // namespace
}  // namespace korvanta::protocol
