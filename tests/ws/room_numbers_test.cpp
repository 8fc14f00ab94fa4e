#include "ws/room_numbers.h"

#include <gtest/gtest.h>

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
    sane.fadeDurationMs = 9'000'000'000'000'000'000;  // long, yet no length below 0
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
    EXPECT_EQ(room.queue[1].fadeDurationMs, 9'000'000'000'000'000'000);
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
        {9'000'000'000'000, std::nullopt, 9'000'000'000'000, std::nullopt},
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

}  // namespace
}  // namespace korvanta::testing
