#include "ws/room_numbers.h"

#include "../protocol/model_fixtures.h"
#include "protocol/errors.h"
#include "protocol/room_ranges.h"
#include "protocol/server_messages.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

using protocol::QueueItem;

QueueItem itemWithTrack(std::optional<std::int64_t> lengthMs) {
    protocol::UploadTrack track;
    track.id = "t1";
    track.title = "Waltz";
    track.blobSha = "sha";
    track.durationMs = lengthMs;
    QueueItem item;
    item.id = "q1";
    item.track = protocol::Track(std::move(track));
    return item;
}

// What the room sent and what the app goes on with; a sane value passes
// as it came.
TEST(RoomNumbers, ItemsKeepSaneNumbersAndLoseImpossibleOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<double> speed;
        std::optional<double> expectSpeed;
    };
    const std::vector<Case> speeds = {
        {"absent", std::nullopt, std::nullopt},
        {"normal", 1.0, 1.0},
        {"slowest", 0.7, 0.7},
        {"fastest", 1.3, 1.3},
        {"huge", 1e300, 1.0},
        {"a billion", 1e9, 1.0},
        {"negative", -2.0, 1.0},
        {"zero", 0.0, 1.0},
        {"infinite", inf, 1.0},
        {"not a number", std::nan(""), 1.0},
        {"just above the range", 1.3000001, 1.0},
    };
    for (const Case& c : speeds) {
        SCOPED_TRACE(c.name);
        protocol::Room room;
        QueueItem item = itemWithTrack(200'000);
        item.speedMultiplier = c.speed;
        room.queue.push_back(item);
        checkRoomNumbers(room);
        EXPECT_EQ(room.queue[0].speedMultiplier, c.expectSpeed);
    }

    protocol::Room room;
    room.queueDefaults.fadeStartAtMs = -5;
    room.queueDefaults.fadeDurationMs = -9'000'000'000'000'000'000;
    room.queueDefaults.fadeInMs = -1;
    room.queueDefaults.defaultSpacerMs = 30'000;
    QueueItem negative = itemWithTrack(-5'000);
    negative.fadeStartAtMs = -9'000'000'000'000'000'000;
    negative.fadeDurationMs = -1;
    negative.fadeInMs = -3;
    QueueItem sane = itemWithTrack(180'000);
    sane.fadeStartAtMs = 60'000;
    sane.fadeDurationMs = 30'000;  // the longest ramp a dialog sets
    sane.fadeInMs = 0;
    room.queue = {negative, sane};
    checkRoomNumbers(room);

    EXPECT_EQ(room.queueDefaults.fadeStartAtMs, 0);
    EXPECT_EQ(room.queueDefaults.fadeDurationMs, 0);
    EXPECT_EQ(room.queueDefaults.fadeInMs, std::nullopt);
    EXPECT_EQ(room.queueDefaults.defaultSpacerMs, 30'000);
    EXPECT_EQ(room.queue[0].track.value()->durationMs, std::nullopt) << "a negative length is unknown";
    EXPECT_EQ(room.queue[0].track.value()->title, "Waltz");
    EXPECT_TRUE(room.queue[0].track->is<protocol::UploadTrack>());
    EXPECT_EQ(room.queue[0].fadeStartAtMs, std::nullopt);
    EXPECT_EQ(room.queue[0].fadeDurationMs, std::nullopt);
    EXPECT_EQ(room.queue[0].fadeInMs, std::nullopt);
    EXPECT_EQ(room.queue[1].track.value()->durationMs, 180'000);
    EXPECT_EQ(room.queue[1].fadeStartAtMs, 60'000);
    EXPECT_EQ(room.queue[1].fadeDurationMs, 30'000);
    EXPECT_EQ(room.queue[1].fadeInMs, 0);
}

TEST(RoomNumbers, PositionsLieWithinTheItem) {
    struct Case {
        std::int64_t position;
        std::optional<std::int64_t> length;
        std::int64_t expectPosition;
        std::optional<std::int64_t> expectLength;
    };
    const std::vector<Case> cases = {
        {90'500, 180'000, 90'500, 180'000},
        {-4'000, 180'000, 0, 180'000},
        {9'000'000'000'000, 180'000, 180'000, 180'000},
        {9'000'000'000'000, std::nullopt, protocol::kMaxTrackLengthMs, std::nullopt},
        {2'000, -5'000, 2'000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        protocol::RoomPlaybackState state;
        state.positionMs = c.position;
        state.durationMs = c.length;
        checkRoomNumbers(state);
        EXPECT_EQ(state.positionMs, c.expectPosition);
        EXPECT_EQ(state.durationMs, c.expectLength);
    }
    protocol::PlaybackCommand seek;
    seek.kind = protocol::PlaybackCommandKind::seek;
    seek.positionMs = -1;
    checkRoomNumbers(seek);
    EXPECT_EQ(seek.positionMs, 0);
}

// Every number of every room message, with the range the app's dialogs (or,
// where no dialog sets it, a real room) give it. Array entries are "*".
struct NumberRange {
    std::string path;
    double lo;
    double hi;
};

constexpr double kEpoch = protocol::kMaxEpochMs;
constexpr double kLength = protocol::kMaxTrackLengthMs;

struct Sample {
    const char* name;
    std::string json;
    std::vector<NumberRange> ranges;
};

std::vector<NumberRange> memberRanges(const std::string& at) {
    return {
        {at + "/joinedAt", 0, kEpoch}, {at + "/lastSeenAt", 0, kEpoch}, {at + "/colorSeed", 0, 4294967295.0}};
}

std::vector<Sample> roomMessages() {
    using namespace fixtures;
    std::vector<Sample> samples;

    std::vector<NumberRange> room = {
        {"/room/createdAt", 0, kEpoch},
        {"/room/queue/*/addedAt", 0, kEpoch},
        {"/room/queue/*/track/sortOrder", -1e15, 1e15},
        {"/room/queue/*/track/durationMs", 0, kLength},
        {"/room/queue/*/track/detectedBpm", 30, 300},
        {"/room/queue/*/track/manualBpm", 30, 300},
        {"/room/queue/*/track/targetBpm", 30, 300},
        {"/room/queue/*/track/createdAt", 0, kEpoch},
        {"/room/queue/*/spacer/durationMs", 0, 300'000},
        {"/room/queue/*/spacer/countInBeeps", 0, 8},
        {"/room/queue/*/speedMultiplier", 0.7, 1.3},
        {"/room/queue/*/fadeStartAtMs", 0, 1'200'000},
        {"/room/queue/*/fadeDurationMs", 0, 30'000},
        {"/room/queue/*/fadeInMs", 0, 1'200'000},
        {"/room/queue/*/fillerVolumePercent", 0, 100},
        {"/room/queue/*/randomSource/pool/*/durationMs", 0, kLength},
        {"/room/queue/*/randomSource/targetBpm", 30, 300},
        {"/room/queueDefaults/fadeStartAtMs", 0, 1'200'000},
        {"/room/queueDefaults/fadeDurationMs", 0, 30'000},
        {"/room/queueDefaults/fadeInMs", 0, 1'200'000},
        {"/room/queueDefaults/defaultSpacerMs", 0, 300'000},
        {"/room/queueDefaults/fillerVolumePercent", 0, 100},
        {"/room/activeSocial/startedAt", 0, kEpoch},
    };
    const auto members = memberRanges("/room/members/*");
    room.insert(room.end(), members.begin(), members.end());
    samples.push_back({"room_state", R"({"type":"room_state","room":)" + roomFrame(4).text() + "}", room});

    samples.push_back(
        {"presence",
         R"({"type":"presence","roomId":"r1","kind":"joined","member":)" + memberFrame(1).text() + "}",
         memberRanges("/member")});
    samples.push_back(
        {"room_list",
         R"({"type":"room_list","rooms":[{"id":"r1","name":"A","memberCount":3,"createdAt":1700000000000}]})",
         {{"/rooms/*/memberCount", 0, 1e6}, {"/rooms/*/createdAt", 0, kEpoch}}});
    samples.push_back(
        {"room_playback_state",
         R"({"type":"room_playback_state","roomId":"r1","playing":true,"positionMs":5000,)"
         R"("durationMs":200000,"updatedAt":1700000000000})",
         {{"/positionMs", 0, 200'000}, {"/durationMs", 0, kLength}, {"/updatedAt", 0, kEpoch}}});
    samples.push_back({"playback_command",
                       R"({"type":"playback_command","kind":"seek","positionMs":5000})",
                       {{"/positionMs", 0, kLength}}});
    samples.push_back(
        {"youtube_bridge_state",
         R"({"type":"youtube_bridge_state","online":true,"deviceId":"d1","playing":true,)"
         R"("buffering":false,"positionMs":5000,"durationMs":200000,"videoId":"v","trackName":"t",)"
         R"("artistName":"a","errorCode":150,"updatedAt":1700000000000})",
         {{"/positionMs", 0, kLength},
          {"/durationMs", 0, kLength},
          {"/errorCode", 0, 999},
          {"/updatedAt", 0, kEpoch}}});
    samples.push_back(
        {"apple_music_bridge_state",
         R"({"type":"apple_music_bridge_state","online":true,"deviceId":"d1","authorized":true,)"
         R"("subscribed":true,"playing":true,"positionMs":5000,"durationMs":200000,"songId":"s",)"
         R"("trackName":"t","artistName":"a","errorMessage":"e","updatedAt":1700000000000})",
         {{"/positionMs", 0, kLength}, {"/durationMs", 0, kLength}, {"/updatedAt", 0, kEpoch}}});
    return samples;
}

std::vector<NumberRange> trackRanges(const std::string& at) {
    return {{at + "/sortOrder", -1e15, 1e15}, {at + "/durationMs", 0, kLength},
            {at + "/detectedBpm", 30, 300},   {at + "/manualBpm", 30, 300},
            {at + "/targetBpm", 30, 300},     {at + "/createdAt", 0, kEpoch}};
}

std::vector<NumberRange> folderRanges(const std::string& at) {
    return {{at + "/sortOrder", -1e15, 1e15},
            {at + "/targetBpm", 30, 300},
            {at + "/syncedAt", 0, kEpoch},
            {at + "/createdAt", 0, kEpoch}};
}

// The user's own state the server pushes: templates, library, playlists,
// linked accounts. A proxy or a broken server can put any number there too.
std::vector<Sample> userMessages() {
    using namespace fixtures;
    std::vector<Sample> samples;
    samples.push_back({"rounds_state",
                       R"({"type":"rounds_state","rounds":[)" + roundTemplateFrame().text() + "]}",
                       {{"/rounds/*/sortOrder", -1e15, 1e15},
                        {"/rounds/*/fadeStartAtMs", 0, 1'200'000},
                        {"/rounds/*/fadeDurationMs", 0, 30'000},
                        {"/rounds/*/defaultBreakMs", 0, 300'000},
                        {"/rounds/*/defaultBreakFillerVolumePercent", 0, 100},
                        {"/rounds/*/defaultBreakBeeps", 0, 8},
                        {"/rounds/*/createdAt", 0, kEpoch},
                        {"/rounds/*/updatedAt", 0, kEpoch},
                        {"/rounds/*/slots/*/position", -1e15, 1e15},
                        {"/rounds/*/slots/*/durationMs", 0, 1'200'000},
                        {"/rounds/*/slots/*/breakAfterMs", 0, 300'000},
                        {"/rounds/*/slots/*/fadeDurationMs", 0, 30'000},
                        {"/rounds/*/slots/*/targetBpm", 30, 300},
                        {"/rounds/*/slots/*/createdAt", 0, kEpoch}}});
    samples.push_back({"heats_state",
                       R"({"type":"heats_state","heats":[)" + heatTemplateFrame().text() + "]}",
                       {{"/heats/*/sortOrder", -1e15, 1e15},
                        {"/heats/*/createdAt", 0, kEpoch},
                        {"/heats/*/updatedAt", 0, kEpoch},
                        {"/heats/*/rounds/*/position", -1e15, 1e15},
                        {"/heats/*/rounds/*/fadeDurationMs", 0, 30'000},
                        {"/heats/*/rounds/*/defaultBreakMs", 0, 300'000},
                        {"/heats/*/rounds/*/defaultBreakFillerVolumePercent", 0, 100},
                        {"/heats/*/rounds/*/defaultBreakBeeps", 0, 8}}});
    samples.push_back({"socials_state",
                       R"({"type":"socials_state","socials":[)" + socialTemplateFrame().text() + "]}",
                       {{"/socials/*/sortOrder", -1e15, 1e15},
                        {"/socials/*/defaultDurationMs", 0, 1'200'000},
                        {"/socials/*/fadeDurationMs", 0, 30'000},
                        {"/socials/*/createdAt", 0, kEpoch},
                        {"/socials/*/updatedAt", 0, kEpoch},
                        {"/socials/*/slots/*/position", -1e15, 1e15},
                        {"/socials/*/slots/*/weight", 1, 100},
                        {"/socials/*/slots/*/durationMs", 0, 1'200'000},
                        {"/socials/*/slots/*/fadeDurationMs", 0, 30'000},
                        {"/socials/*/slots/*/targetBpm", 30, 300},
                        {"/socials/*/slots/*/createdAt", 0, kEpoch}}});
    std::vector<NumberRange> playlists = {{"/playlists/*/sortOrder", -1e15, 1e15},
                                          {"/playlists/*/createdAt", 0, kEpoch},
                                          {"/playlists/*/updatedAt", 0, kEpoch},
                                          {"/playlists/*/items/*/position", -1e15, 1e15},
                                          {"/playlists/*/items/*/createdAt", 0, kEpoch}};
    for (const NumberRange& r : trackRanges("/playlists/*/items/*/track")) playlists.push_back(r);
    samples.push_back({"playlists_state",
                       R"({"type":"playlists_state","playlists":[)" + playlistFrame().text() + "]}",
                       playlists});
    std::vector<NumberRange> library = folderRanges("/library/folders/*");
    for (const NumberRange& r : trackRanges("/library/tracks/*")) library.push_back(r);
    samples.push_back(
        {"library_state", R"({"type":"library_state","library":)" + libraryJson(4, 2) + "}", library});
    std::vector<NumberRange> delta = folderRanges("/folderUpserts/*");
    for (const NumberRange& r : trackRanges("/trackUpserts/*")) delta.push_back(r);
    samples.push_back({"library_delta",
                       R"({"type":"library_delta","userId":"u1","folderUpserts":[)" + folderFrame(0).text() +
                           R"(],"trackUpserts":[)" + trackJson("upload", 1) +
                           R"(],"folderDeletes":[],"trackDeletes":[]})",
                       delta});
    samples.push_back({"linked_accounts_state",
                       R"({"type":"linked_accounts_state","accounts":[)" + linkedAccountFrame().text() + "]}",
                       {{"/accounts/*/linkedAt", 0, kEpoch}}});
    return samples;
}

// Each numeric leaf of a JSON value: its pointer ("/room/queue/0/addedAt")
// and its pattern ("/room/queue/*/addedAt").
void numericLeaves(const rapidjson::Value& value, const std::string& pointer, const std::string& pattern,
                   std::vector<std::pair<std::string, std::string>>& out) {
    if (value.IsNumber()) {
        out.emplace_back(pointer, pattern);
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            const std::string key = member.name.GetString();
            numericLeaves(member.value, pointer + "/" + key, pattern + "/" + key, out);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            numericLeaves(value[i], pointer + "/" + std::to_string(i), pattern + "/*", out);
        }
    }
}

std::string textOf(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

enum class Outcome { kept, replaced, rejected };

// The message with `value` at `pointer`, as the app goes on with it.
Outcome arrive(const std::string& json, const std::string& pointer, const rapidjson::Value& value) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    rapidjson::Value copy(value, document.GetAllocator());
    rapidjson::Pointer(pointer.c_str()).Set(document, copy);
    std::optional<protocol::ServerToClientMessage> message;
    try {
        message = protocol::ServerToClientMessage::fromJson(textOf(document));
    } catch (const std::exception&) {
        return Outcome::rejected;
    }
    checkServerNumbers(*message);
    rapidjson::Document after;
    after.Parse(message->toJson().c_str());
    const rapidjson::Value* now = rapidjson::Pointer(pointer.c_str()).Get(after);
    if (now == nullptr || !now->IsNumber()) return Outcome::replaced;
    if (value.IsInt64() && now->IsInt64())
        return now->GetInt64() == value.GetInt64() ? Outcome::kept : Outcome::replaced;
    return now->GetDouble() == value.GetDouble() ? Outcome::kept : Outcome::replaced;
}

TEST(RoomNumbers, EveryNumberOfEveryServerMessageIsKeptInItsRange) {
    std::vector<Sample> samples = roomMessages();
    for (Sample& sample : userMessages()) samples.push_back(std::move(sample));
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        rapidjson::Document document;
        document.Parse(sample.json.c_str());
        ASSERT_FALSE(document.HasParseError());
        ASSERT_NO_THROW(protocol::ServerToClientMessage::fromJson(sample.json));
        std::vector<std::pair<std::string, std::string>> leaves;
        numericLeaves(document, "", "", leaves);
        for (const auto& [pointer, pattern] : leaves) {
            SCOPED_TRACE(pointer);
            const auto range = std::find_if(sample.ranges.begin(), sample.ranges.end(),
                                            [&](const NumberRange& r) { return pattern == r.path; });
            ASSERT_NE(range, sample.ranges.end()) << "a number the room sends with no range";
            const bool integer = rapidjson::Pointer(pointer.c_str()).Get(document)->IsInt64();
            const auto number = [integer](double v) {
                return integer ? rapidjson::Value(static_cast<std::int64_t>(v)) : rapidjson::Value(v);
            };
            const double below = range->lo < 0 ? range->lo * 2 : -1;
            EXPECT_NE(arrive(sample.json, pointer, number(range->hi + 1)), Outcome::kept)
                << "above the range";
            EXPECT_NE(arrive(sample.json, pointer, number(below)), Outcome::kept) << "negative";
            EXPECT_NE(arrive(sample.json, pointer, rapidjson::Value(1e300)), Outcome::kept) << "1e300";
            EXPECT_EQ(arrive(sample.json, pointer, number(range->lo)), Outcome::kept) << "its lowest";
            EXPECT_EQ(arrive(sample.json, pointer, number(range->hi)), Outcome::kept) << "its highest";
        }
    }
}

}  // namespace
}  // namespace korvanta::testing
