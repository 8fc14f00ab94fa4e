#include "model_fixtures.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/templates.h"
#include "protocol/track.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvanta::protocol {
namespace {

using testing::JsonFrame;
using namespace testing::fixtures;

// Decodes `text` as T and encodes the result again.
template <class T>
std::string reencode(const std::string& text) {
    return encodeJson(decodeJson<T>(text));
}

enum class Fails { type, format, state };

struct BadFrame {
    std::string what;
    std::string text;
    Fails error;
    std::string message;  // expected text of the error, when it matters
};

struct ModelCase {
    std::string model;
    std::function<std::string(const std::string&)> reencode;
    JsonFrame full;
    JsonFrame minimal;
    std::vector<BadFrame> bad;
};

template <class T>
ModelCase modelCase(std::string model, JsonFrame full, JsonFrame minimal, std::vector<BadFrame> bad) {
    return {std::move(model), &reencode<T>, std::move(full), std::move(minimal), std::move(bad)};
}

BadFrame missing(const JsonFrame& frame, std::string_view key) {
    return {"missing " + std::string(key), frame.without(key).text(), Fails::type, ""};
}
BadFrame nulled(const JsonFrame& frame, std::string_view key) {
    return {"null " + std::string(key), frame.with(key, "null").text(), Fails::type, ""};
}
BadFrame mistyped(const JsonFrame& frame, std::string_view key, std::string raw) {
    return {std::string(key) + " = " + raw, frame.with(key, raw).text(), Fails::type, ""};
}
BadFrame unknownMember(const JsonFrame& frame, std::string_view key, std::string name) {
    return {std::string(key) + " = " + name, frame.with(key, q(name)).text(), Fails::state, "No element"};
}

JsonFrame roomSummaryFrame() {
    return {{"id", q("r1")}, {"name", q("Studio A")}, {"memberCount", "3"}, {"createdAt", "1700000000000"}};
}

std::vector<ModelCase> modelCases() {
    const auto member = memberFrame(0);
    const auto defaults = queueDefaultsFrame();
    const auto spacer = JsonFrame{{"durationMs", "15000"}, {"mode", q("clap")}, {"countInBeeps", "4"}};
    const auto pool = randomPoolTrackFrame(0);
    const auto random = queueRandomSourceFrame();
    const auto item = queueItemFrame(0);
    const auto room = roomFrame(4);
    const auto upload = trackFrame("upload", 1);
    const auto apple = trackFrame("appleMusic", 2);
    const auto folder = folderFrame(1);
    const auto account = linkedAccountFrame();
    const auto playlist = playlistFrame();
    const auto playlistItem = playlistItemFrame(0);
    const auto round = roundTemplateFrame();
    const auto slot = roundSlotFrame(R"({"kind":"folder","folderId":"f1"})");
    const auto heat = heatTemplateFrame();
    const auto ref = heatRoundRefFrame();
    const auto social = socialTemplateFrame();
    const auto dance = socialSlotFrame();
    const JsonFrame library{{"userId", q("u1")},
                            {"folders", JsonFrame::array({folderFrame(0).text()})},
                            {"tracks", JsonFrame::array({upload.text(), apple.text()})}};

    return {
        modelCase<Member>("Member", member,
                          member.only({"userId", "displayName", "connId", "deviceId", "deviceKind",
                                       "joinedAt", "isMaster", "libraryShareLevel"}),
                          {missing(member, "connId"), nulled(member, "isMaster"),
                           mistyped(member, "joinedAt", "1.0"), mistyped(member, "online", q("yes")),
                           mistyped(member, "colorSeed", "1e3"), unknownMember(member, "deviceKind", "watch"),
                           unknownMember(member, "libraryShareLevel", "Read")}),
        modelCase<RoomSummary>("RoomSummary", roomSummaryFrame(), roomSummaryFrame(),
                               {missing(roomSummaryFrame(), "memberCount"),
                                mistyped(roomSummaryFrame(), "createdAt", "1700000000000.5"),
                                mistyped(roomSummaryFrame(), "name", "7")}),
        modelCase<ActiveSocial>(
            "ActiveSocial", activeSocialFrame(), activeSocialFrame(),
            {missing(activeSocialFrame(), "startedAt"), mistyped(activeSocialFrame(), "templateId", "[]")}),
        modelCase<QueueItemSpacer>("QueueItemSpacer", spacer, spacer.only({"durationMs"}),
                                   {missing(spacer, "durationMs"), mistyped(spacer, "countInBeeps", "4.0"),
                                    unknownMember(spacer, "mode", "beep")}),
        modelCase<QueueDefaults>(
            "QueueDefaults", defaults, defaults.only({"fadeStartAtMs", "fadeDurationMs", "defaultSpacerMs"}),
            {missing(defaults, "defaultSpacerMs"), mistyped(defaults, "fadeDurationMs", "5000.0"),
             mistyped(defaults, "fillerSameSong", "1")}),
        modelCase<RandomPoolTrack>("RandomPoolTrack", pool, pool.only({"source", "ref", "title"}),
                                   {missing(pool, "ref"), unknownMember(pool, "source", "upload"),
                                    mistyped(pool, "durationMs", "2.5")}),
        modelCase<QueueRandomSource>("QueueRandomSource", random, random.only({"kind", "ownerId"}),
                                     {missing(random, "ownerId"), unknownMember(random, "kind", "track_pool"),
                                      mistyped(random, "pool", "[1]"), mistyped(random, "pool", "{}"),
                                      mistyped(random, "pool", "[" + pool.without("title").text() + "]")}),
        modelCase<QueueItem>(
            "QueueItem", item, item.only({"id", "addedByUserId", "addedAt", "kind"}),
            {missing(item, "addedAt"),
             unknownMember(item, "kind", "gap"),
             mistyped(item, "speedMultiplier", q("1.0")),
             mistyped(item, "fadeStartAtMs", "6e4"),
             mistyped(item, "track", "[]"),
             {"track of unknown source", item.with("track", trackFrame("vimeo").text()).text(), Fails::format,
              "Unknown Track source: vimeo"}}),
        modelCase<Room>("Room", room,
                        room.only({"id", "name", "hostUserId", "masterDeviceId", "masterConnId", "createdAt",
                                   "members", "queue", "playbackMode", "playing", "queueDefaults"}),
                        {missing(room, "members"),
                         missing(room, "queueDefaults"),
                         nulled(room, "playing"),
                         mistyped(room, "createdAt", "1.5"),
                         mistyped(room, "queue", "{}"),
                         unknownMember(room, "playbackMode", "Play_all"),
                         unknownMember(room, "playbackMode", "play_all "),
                         mistyped(room, "activeSocial", activeSocialFrame().without("startedAt").text()),
                         {"bad member inside",
                          room.with("members", "[" + member.with("deviceKind", q("tv")).text() + "]").text(),
                          Fails::state, "No element"}}),
        modelCase<Track>(
            "UploadTrack", upload,
            upload.only({"source", "id", "userId", "sortOrder", "blobSha", "title", "createdAt"}),
            {missing(upload, "blobSha"),
             missing(upload, "title"),
             mistyped(upload, "sortOrder", q("1")),
             mistyped(upload, "durationMs", "1.0"),
             mistyped(upload, "folderId", "3"),
             {"source in another case", upload.with("source", q("Upload")).text(), Fails::format,
              "Unknown Track source: Upload"},
             {"no source", upload.without("source").text(), Fails::format, "Unknown Track source: null"},
             {"source not a string", upload.with("source", "3").text(), Fails::format,
              "Unknown Track source: 3"}}),
        modelCase<Track>(
            "SpotifyTrack", trackFrame("spotify", 3),
            trackFrame("spotify", 3)
                .only({"source", "id", "userId", "sortOrder", "spotifyUri", "title", "createdAt"}),
            {missing(trackFrame("spotify"), "spotifyUri")}),
        modelCase<Track>(
            "YouTubeTrack", trackFrame("youtube", 4),
            trackFrame("youtube", 4)
                .only({"source", "id", "userId", "sortOrder", "youtubeVideoId", "title", "createdAt"}),
            {missing(trackFrame("youtube"), "youtubeVideoId")}),
        modelCase<Track>("AppleMusicTrack", apple,
                         apple.only({"source", "id", "userId", "sortOrder", "appleMusicSongId", "storefront",
                                     "title", "createdAt"}),
                         {missing(apple, "storefront"), mistyped(apple, "createdAt", "1.0")}),
        modelCase<Folder>(
            "Folder", folder, folder.only({"id", "userId", "name", "sortOrder", "createdAt"}),
            {missing(folder, "name"), mistyped(folder, "previewCoverUrls", "[\"a\",1]"),
             mistyped(folder, "syncedAt", "1.0"), unknownMember(folder, "lockedSource", "youtube"),
             unknownMember(folder, "syncState", "failed")}),
        modelCase<Library>(
            "Library", library, JsonFrame{{"userId", q("u1")}, {"folders", "[]"}, {"tracks", "[]"}},
            {missing(library, "folders"),
             mistyped(library, "tracks", "[1]"),
             {"one bad track",
              library.with("tracks", "[" + upload.text() + "," + upload.without("createdAt").text() + "]")
                  .text(),
              Fails::type, ""}}),
        modelCase<LinkedAccount>(
            "LinkedAccount", account, account.only({"platform", "linked"}),
            {missing(account, "linked"), unknownMember(account, "platform", "apple_music"),
             mistyped(account, "missingScopes", q("playlists"))}),
        modelCase<PlaylistItem>(
            "PlaylistItem", playlistItem, playlistItem,
            {missing(playlistItem, "track"),
             nulled(playlistItem, "position"),
             {"track of unknown source", playlistItem.with("track", trackFrame("soundcloud").text()).text(),
              Fails::format, "Unknown Track source: soundcloud"}}),
        modelCase<Playlist>("Playlist", playlist, playlist.with("items", "[]"),
                            {missing(playlist, "updatedAt"), mistyped(playlist, "items", "[\"pi1\"]")}),
        modelCase<RoundSlot>(
            "RoundSlot", slot,
            slot.only({"id", "templateId", "position", "label", "breakAfterMs", "source", "createdAt"}),
            {missing(slot, "breakAfterMs"),
             missing(slot, "source"),
             mistyped(slot, "breakAfterMs", "0.0"),
             {"source kind in another case", slot.with("source", R"({"kind":"Folder"})").text(),
              Fails::format, "Unknown RoundSlotSource kind: Folder"},
             {"source without kind", slot.with("source", R"({"trackId":"t1"})").text(), Fails::format,
              "Unknown RoundSlotSource kind: null"},
             {"track source without id", slot.with("source", R"({"kind":"track"})").text(), Fails::type, ""},
             {"playlist source without id", slot.with("source", R"({"kind":"playlist"})").text(), Fails::type,
              ""}}),
        modelCase<RoundTemplate>(
            "RoundTemplate", round,
            round.only({"id", "userId", "name", "sortOrder", "slots", "createdAt", "updatedAt"}),
            {missing(round, "slots"),
             unknownMember(round, "defaultBreakMode", "beeps"),
             mistyped(round, "defaultBreakMs", "2e4"),
             {"one bad slot", round.with("slots", "[" + slot.without("label").text() + "]").text(),
              Fails::type, ""}}),
        modelCase<HeatRoundRef>(
            "HeatRoundRef", ref, ref.only({"id", "heatId", "position", "roundTemplateId"}),
            {missing(ref, "roundTemplateId"), unknownMember(ref, "defaultBreakMode", "Clap"),
             mistyped(ref, "defaultBreakBeeps", "2.0")}),
        modelCase<HeatTemplate>("HeatTemplate", heat, heat.with("rounds", "[]"),
                                {missing(heat, "rounds"), mistyped(heat, "sortOrder", "true")}),
        modelCase<SocialSlot>("SocialSlot", dance,
                              dance.only({"id", "templateId", "position", "label", "source", "createdAt"}),
                              {missing(dance, "label"),
                               mistyped(dance, "weight", "1.0"),
                               {"source kind unknown", dance.with("source", R"({"kind":"random"})").text(),
                                Fails::format, "Unknown RoundSlotSource kind: random"}}),
        modelCase<SocialTemplate>(
            "SocialTemplate", social,
            social.only({"id", "userId", "name", "sortOrder", "slots", "createdAt", "updatedAt"}),
            {missing(social, "updatedAt"), mistyped(social, "defaultDurationMs", "1.5")}),
    };
}

TEST(ModelCodecs, FullAndMinimalFramesComeBackExactly) {
    for (const auto& c : modelCases()) {
        SCOPED_TRACE(c.model);
        const std::string full = c.full.text();
        const std::string minimal = c.minimal.text();
        EXPECT_EQ(c.reencode(full), full);
        EXPECT_EQ(c.reencode(minimal), minimal);
    }
}

TEST(ModelCodecs, BadFramesAreRejectedWhole) {
    for (const auto& c : modelCases()) {
        for (const auto& bad : c.bad) {
            SCOPED_TRACE(c.model + ": " + bad.what);
            try {
                c.reencode(bad.text);
                ADD_FAILURE() << "decoded " << bad.text;
            } catch (const JsonTypeError& e) {
                EXPECT_EQ(bad.error, Fails::type) << e.what();
            } catch (const FormatError& e) {
                EXPECT_EQ(bad.error, Fails::format) << e.what();
                if (!bad.message.empty()) {
                    EXPECT_EQ(std::string(e.what()), bad.message);
                }
            } catch (const StateError& e) {
                EXPECT_EQ(bad.error, Fails::state) << e.what();
                if (!bad.message.empty()) {
                    EXPECT_EQ(std::string(e.what()), bad.message);
                }
            }
        }
    }
}

TEST(ModelCodecs, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored) {
    const auto item = queueItemFrame(3)
                          .with("track", "null")
                          .with("randomSource", "null")
                          .with("speedMultiplier", "null")
                          .with("futureKey", R"({"x":[1,2]})");
    const QueueItem decoded = decodeJson<QueueItem>(item.text());
    EXPECT_FALSE(decoded.track.has_value());
    EXPECT_FALSE(decoded.randomSource.has_value());
    EXPECT_FALSE(decoded.speedMultiplier.has_value());
    const std::string out = encodeJson(decoded);
    EXPECT_EQ(out.find("null"), std::string::npos) << out;
    EXPECT_EQ(out.find("futureKey"), std::string::npos) << out;
}

TEST(ModelCodecs, WholeRealsKeepTheirFractionOnTheWayBack) {
    const auto track = trackFrame("upload").with("sortOrder", "3").with("detectedBpm", "120");
    const std::string out = reencode<Track>(track.text());
    EXPECT_NE(out.find(R"("sortOrder":3.0,)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("detectedBpm":120.0,)"), std::string::npos) << out;

    const auto item = queueItemFrame(0).with("speedMultiplier", "1");
    EXPECT_NE(reencode<QueueItem>(item.text()).find(R"("speedMultiplier":1.0,)"), std::string::npos);
}

TEST(ModelCodecs, FixtureBuildersGiveExactFrames) {
    for (int items : {0, 1, 9}) EXPECT_EQ(reencode<Room>(roomJson(items)), roomJson(items)) << items;
    for (auto [tracks, folders] : {std::pair{0, 0}, {5, 0}, {12, 5}}) {
        EXPECT_EQ(reencode<Library>(libraryJson(tracks, folders)), libraryJson(tracks, folders));
    }
    for (const auto& source : trackSources())
        EXPECT_EQ(reencode<Track>(trackJson(source)), trackJson(source));
}

}  // namespace
}  // namespace korvanta::protocol
