#include "screens/account/voice_logic.h"

#include <gtest/gtest.h>

namespace korvanta::account {
namespace {

VoicePlan plan(std::string action, double confidence, std::string parameters = "{}",
               std::string type = "direct_command") {
    VoicePlan p;
    p.actionType = std::move(type);
    p.suggestedActionName = std::move(action);
    p.confidence = confidence;
    p.suggestedParameters = std::move(parameters);
    return p;
}

TEST(VoicePlanTest, Executability) {
    const struct {
        VoicePlan p;
        bool expected;
    } cases[] = {
        {plan("pause", 0.55), true},
        {plan("pause", 0.549), false},
        {plan("pause", 0.9, "{}", "question"), false},
        {plan("set_speed", 1.0), true},
        {plan("queue_and_play_track", 0.6), true},
        {plan("dance", 1.0), false},
    };
    for (const auto& c : cases) EXPECT_EQ(voicePlanExecutable(c.p), c.expected);
    VoicePlan noAction = plan("pause", 1.0);
    noAction.suggestedActionName.reset();
    EXPECT_FALSE(voicePlanExecutable(noAction));
}

TEST(VoicePlanTest, SpeedIsPercentOnlyWithASignOrFromTen) {
    const struct {
        const char* parameters;
        std::optional<double> speed;
    } cases[] = {
        {R"({"speed":1.1})", 1.1},
        {R"({"speed":110})", 1.1},
        {R"({"speed":"110%"})", 1.1},
        {R"({"speed":" 95 % "})", 0.95},
        {R"({"speed":2})", 1.3},
        {R"({"speed":2.5})", 1.3},
        {R"({"speed":150})", 1.3},
        {R"({"multiplier":"0.8"})", 0.8},
        {R"({"percent":"5%"})", 0.7},
        {R"({"value":10})", 0.7},
        {R"({"speed":"fast"})", std::nullopt},
        {R"({"speed":true})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(not json)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto speed = voiceSpeed(plan("set_speed", 1.0, c.parameters));
        ASSERT_EQ(speed.has_value(), c.speed.has_value()) << c.parameters;
        if (speed) {
            EXPECT_NEAR(*speed, *c.speed, 1e-9) << c.parameters;
        }
    }
}

TEST(VoicePlanTest, TrackIdMustBeANonEmptyString) {
    EXPECT_FALSE(voiceStringParam(plan("queue_track", 1, R"({"trackId":42})"), "trackId"));
    EXPECT_EQ(voiceStringParam(plan("queue_track", 1, R"({"trackId":42,"id":" t7 "})"), "id"), "t7");
    EXPECT_FALSE(voiceStringParam(plan("queue_track", 1, R"({"trackId":"   "})"), "trackId"));
}

TEST(VoiceSummaryTest, LobbyIsExactlyNotInRoom) {
    EXPECT_EQ(voiceAppStateSummary(nullptr), R"({"inRoom":false})");
}

TEST(VoiceSummaryTest, RoomKeysInOrderWithNulls) {
    protocol::Room room;
    room.id = "r1";
    room.name = "Practice";
    room.members.resize(2);
    protocol::QueueItem gap;
    gap.id = "g";
    gap.kind = protocol::QueueItemKind::spacer;
    room.queue.push_back(gap);
    room.activeItemId = "g";
    room.playing = true;
    room.playbackMode = protocol::PlaybackMode::playAll;
    EXPECT_EQ(voiceAppStateSummary(&room),
              R"({"inRoom":true,"roomId":"r1","roomName":"Practice","memberCount":2,"queueLength":1,)"
              R"("activeItemId":"g","activeTrackTitle":null,"activeTrackArtist":null,"playing":true,)"
              R"("playbackMode":"play_all"})");

    protocol::UploadTrack t;
    t.id = "t";
    t.title = "Rumba";
    t.artist = "Ana";
    protocol::QueueItem song;
    song.id = "s";
    song.track = protocol::Track(t);
    room.queue.push_back(song);
    room.activeItemId = "s";
    const std::string summary = voiceAppStateSummary(&room);
    EXPECT_NE(summary.find(R"("activeTrackTitle":"Rumba","activeTrackArtist":"Ana")"), std::string::npos);
    room.activeItemId.reset();
    EXPECT_NE(voiceAppStateSummary(&room).find(R"("activeItemId":null)"), std::string::npos);
}

TEST(PlanCardTest, ChipsParametersAndTools) {
    VoiceInterpretResponse response;
    response.configured = false;
    response.plan = plan("set_speed", 0.876, R"({"speed":1.1,"note":{"a":[1,2]}})");
    response.plan.interpretedGoal = "Speed up";
    response.toolResults = {
        {"search", true, std::nullopt}, {"queue", false, "busy"}, {"play", false, std::nullopt}};
    response.reviewRequest = VoiceIntentReviewRequest{"new"};
    const auto card = planCard(response);
    EXPECT_EQ(card.chips,
              (QStringList{"direct_command", "88% confidence", "OpenAI not configured", "saved new"}));
    EXPECT_EQ(card.parameters,
              "{\n  \"speed\": 1.1,\n  \"note\": {\n    \"a\": [\n      1,\n      2\n    ]\n  }\n}");
    EXPECT_EQ(card.tools, "search: ok\nqueue: busy\nplay: failed");
    EXPECT_EQ(card.action, "set_speed");

    VoiceInterpretResponse bare;
    bare.configured = true;
    const auto empty = planCard(bare);
    EXPECT_TRUE(empty.parameters.isEmpty());
    EXPECT_TRUE(empty.tools.isEmpty());
    EXPECT_EQ(empty.action, "-");
    EXPECT_EQ(empty.chips, (QStringList{"unsupported_intent", "0% confidence"}));
}

TEST(VoiceRecordingTest, FileName) {
    EXPECT_EQ(voiceRecordingFileName(1'700'000'000'123'456), "korvanta-voice-1700000000123456.m4a");
}

}  // namespace
}  // namespace korvanta::account
