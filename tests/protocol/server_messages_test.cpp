#include "protocol/server_messages.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvanta::protocol {
namespace {

using testing::JsonFrame;
using namespace testing::fixtures;

std::string list(std::vector<std::string> items) {
    return JsonFrame::array(items);
}

JsonFrame userFrame() {
    return {{"id", q("u1")},
            {"displayName", q("Ana")},
            {"pictureUrl", q("https://pictures.example/u1")},
            {"isAdmin", "true"},
            {"colorSeed", "4280391411"}};
}

// Templates and playlists without their lists: the models' own tests cover
// their keys; here they only need to arrive whole inside their pushes.
std::string playlistJson() {
    return playlistFrame().with("items", "[]").text();
}
std::string roundTemplateJson() {
    return roundTemplateFrame()
        .only({"id", "userId", "name", "sortOrder", "fadeStartAtMs", "fadeDurationMs", "defaultBreakMs",
               "slots", "createdAt", "updatedAt"})
        .with("slots", "[]")
        .text();
}
std::string heatTemplateJson() {
    return heatTemplateFrame().with("rounds", "[]").text();
}
std::string socialTemplateJson() {
    return socialTemplateFrame().with("slots", "[]").text();
}
std::string linkedAccountJson(std::string platform) {
    return linkedAccountFrame().with("platform", q(platform)).text();
}

// One frame of every server message with every key present, in wire order.
struct PushCase {
    JsonFrame frame;
    // Keys that must be present (each missing one rejects the frame).
    std::vector<std::string> required;
    // A key and a value of the wrong JSON type for it.
    std::pair<std::string, std::string> mistyped;
    // An integer key to send as a real (empty when the message has none).
    std::string integerKey;
    // An enumeration key (empty when the message has none).
    std::string enumKey;
};

std::vector<PushCase> pushCases() {
    return {
        {{{"type", q("welcome")},
          {"user", userFrame().text()},
          {"serverTime", "1700000000000"},
          {"connectionId", q("c1")},
          {"protocolVersion", "3"}},
         {"user", "serverTime", "connectionId"},
         {"connectionId", "7"},
         "serverTime",
         ""},
        {{{"type", q("ack")}, {"id", q("m1")}}, {"id"}, {"id", "true"}, "", ""},
        {{{"type", q("room_state")}, {"room", roomJson(4)}}, {"room"}, {"room", "[]"}, "", ""},
        {{{"type", q("presence")},
          {"roomId", q("r1")},
          {"kind", q("left")},
          {"member", memberFrame(1).text()}},
         {"roomId", "kind", "member"},
         {"member", q("m")},
         "",
         "kind"},
        {{{"type", q("room_exit")},
          {"roomId", q("r1")},
          {"reason", q("removed")},
          {"byDisplayName", q("Ben")}},
         {"roomId", "reason"},
         {"byDisplayName", "{}"},
         "",
         "reason"},
        {{{"type", q("state_patch")},
          {"roomId", q("r1")},
          {"patch", R"({"queue":[1,{"a":null}],"name":"x"})"}},
         {"roomId", "patch"},
         {"patch", "[]"},
         "",
         ""},
        {{{"type", q("error")},
          {"id", q("m1")},
          {"code", q("room_not_found")},
          {"message", q("No such room.")}},
         {"code", "message"},
         {"id", "1"},
         "",
         ""},
        {{{"type", q("room_list")},
          {"rooms", list({R"({"id":"r1","name":"Studio A","memberCount":3,"createdAt":1700000000000})",
                          R"({"id":"r2","name":"Hall","memberCount":0,"createdAt":1700000000001})"})}},
         {"rooms"},
         {"rooms", "{}"},
         "",
         ""},
        {{{"type", q("library_state")}, {"library", libraryJson(8, 3)}},
         {"library"},
         {"library", "1"},
         "",
         ""},
        {{{"type", q("library_delta")},
          {"userId", q("u1")},
          {"folderUpserts", list({folderFrame(1).text()})},
          {"trackUpserts", list({trackJson("upload", 1), trackJson("appleMusic", 2)})},
          {"folderDeletes", list({q("f9")})},
          {"trackDeletes", list({q("t8"), q("t9")})}},
         {"userId", "folderUpserts", "trackUpserts", "folderDeletes", "trackDeletes"},
         {"trackDeletes", list({q("t8"), "9"})},
         "",
         ""},
        {{{"type", q("playlists_state")}, {"playlists", list({playlistJson()})}},
         {"playlists"},
         {"playlists", list({"1"})},
         "",
         ""},
        {{{"type", q("rounds_state")}, {"rounds", list({roundTemplateJson()})}},
         {"rounds"},
         {"rounds", q("r")},
         "",
         ""},
        {{{"type", q("heats_state")}, {"heats", list({heatTemplateJson()})}},
         {"heats"},
         {"heats", "{}"},
         "",
         ""},
        {{{"type", q("socials_state")}, {"socials", list({socialTemplateJson()})}},
         {"socials"},
         {"socials", q("x")},
         "",
         ""},
        {{{"type", q("linked_accounts_state")},
          {"accounts", list({linkedAccountJson("spotify"), linkedAccountJson("appleMusic")})}},
         {"accounts"},
         {"accounts", "true"},
         "",
         ""},
        {{{"type", q("room_playback_state")},
          {"roomId", q("r1")},
          {"playing", "true"},
          {"positionMs", "61000"},
          {"durationMs", "180000"},
          {"updatedAt", "1700000000000"},
          {"error", q("Buffering failed")},
          {"stalled", "false"},
          {"degraded", q("apple_fallback_youtube")},
          {"loading", "true"}},
         {"roomId", "playing", "positionMs", "updatedAt"},
         {"playing", q("yes")},
         "positionMs",
         ""},
        {{{"type", q("playback_command")}, {"kind", q("seek")}, {"positionMs", "42000"}},
         {"kind"},
         {"positionMs", q("42000")},
         "positionMs",
         "kind"},
        {{{"type", q("youtube_bridge_state")},
          {"online", "true"},
          {"deviceId", q("dev-1")},
          {"playing", "true"},
          {"buffering", "false"},
          {"positionMs", "1000"},
          {"durationMs", "200000"},
          {"videoId", q("abc")},
          {"trackName", q("Moon River")},
          {"artistName", q("Mancini")},
          {"errorCode", "150"},
          {"updatedAt", "1700000000000"}},
         {"online", "updatedAt"},
         {"buffering", "0"},
         "errorCode",
         ""},
        {{{"type", q("apple_music_bridge_state")},
          {"online", "false"},
          {"deviceId", q("dev-1")},
          {"authorized", "true"},
          {"subscribed", "false"},
          {"playing", "false"},
          {"positionMs", "0"},
          {"durationMs", "200000"},
          {"songId", q("1440")},
          {"trackName", q("Moon River")},
          {"artistName", q("Mancini")},
          {"errorMessage", q("Not authorised")},
          {"updatedAt", "1700000000000"}},
         {"online", "updatedAt"},
         {"songId", "1440"},
         "updatedAt",
         ""},
    };
}

template <class E>
void expectRejected(const std::string& frame, const std::string& message, const std::string& label) {
    try {
        (void)ServerToClientMessage::fromJson(frame);
        ADD_FAILURE() << label << ": accepted " << frame;
    } catch (const E& e) {
        if (!message.empty()) {
            EXPECT_EQ(std::string(e.what()), message) << label;
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << label << ": wrong error " << e.what();
    }
}

TEST(ServerMessages, EveryMessageDecodesAndEncodesBackToTheSameFrame) {
    std::vector<std::string> seen;
    for (const PushCase& c : pushCases()) {
        const std::string text = c.frame.text();
        const auto message = ServerToClientMessage::fromJson(text);
        EXPECT_EQ(message.toJson(), text);
        EXPECT_EQ(text.find("\"type\":\"" + std::string(message.type()) + "\""), 1u) << text;
        seen.emplace_back(message.type());
    }
    EXPECT_EQ(seen.size(), std::variant_size_v<ServerToClientMessage::Kind>);
}

TEST(ServerMessages, EveryKeyErrorRejectsTheWholeFrame) {
    for (const PushCase& c : pushCases()) {
        const std::string label(ServerToClientMessage::fromJson(c.frame.text()).type());
        for (const std::string& key : c.required) {
            expectRejected<JsonTypeError>(c.frame.without(key).text(), "Missing required key \"" + key + "\"",
                                          label + " without " + key);
            expectRejected<JsonTypeError>(c.frame.with(key, "null").text(), "", label + " with null " + key);
        }
        expectRejected<DecodeError>(c.frame.with(c.mistyped.first, c.mistyped.second).text(), "",
                                    label + " with mistyped " + c.mistyped.first);
        if (!c.integerKey.empty()) {
            expectRejected<JsonTypeError>(c.frame.with(c.integerKey, "5.0").text(), "",
                                          label + " real integer");
            expectRejected<JsonTypeError>(c.frame.with(c.integerKey, "5e3").text(), "", label + " exponent");
        }
        if (!c.enumKey.empty()) {
            expectRejected<StateError>(c.frame.with(c.enumKey, q("Unknown")).text(), "No element",
                                       label + " unknown member");
        }
    }
}

TEST(ServerMessages, NullOptionalsAreAbsentAndUnknownKeysAreIgnored) {
    const auto error = ServerToClientMessage::fromJson(
        R"({"type":"error","id":null,"code":"room_full","message":"Room is full.","retryAfter":5})");
    ASSERT_TRUE(error.is<ErrorMsg>());
    EXPECT_FALSE(error.as<ErrorMsg>()->id.has_value());
    EXPECT_EQ(error.as<ErrorMsg>()->message, "Room is full.");

    const auto welcome = ServerToClientMessage::fromJson(
        R"({"type":"welcome","user":{"id":"u1","displayName":"Ana"},"serverTime":1,"connectionId":"c1"})");
    ASSERT_TRUE(welcome.is<Welcome>());
    EXPECT_EQ(welcome.as<Welcome>()->serverProtocolVersion(), 1);
    EXPECT_FALSE(welcome.as<Welcome>()->user.admin());

    const auto seek = ServerToClientMessage::fromJson(R"({"kind":"seek","type":"playback_command"})");
    ASSERT_TRUE(seek.is<PlaybackCommand>());
    EXPECT_EQ(seek.as<PlaybackCommand>()->kind, PlaybackCommandKind::seek);
    EXPECT_FALSE(seek.as<PlaybackCommand>()->positionMs.has_value());

    const auto bridge = ServerToClientMessage::fromJson(
        R"({"type":"youtube_bridge_state","online":true,"updatedAt":5,"videoId":null})");
    ASSERT_TRUE(bridge.is<YouTubeBridgeState>());
    EXPECT_EQ(bridge.toJson(), R"({"type":"youtube_bridge_state","online":true,"updatedAt":5})");

    const auto delta = ServerToClientMessage::fromJson(
        R"({"type":"library_delta","userId":"u1","folderUpserts":[],"trackUpserts":[],"folderDeletes":[],)"
        R"("trackDeletes":[]})");
    ASSERT_TRUE(delta.is<LibraryDelta>());
    EXPECT_TRUE(delta.as<LibraryDelta>()->trackUpserts.empty());
}

TEST(ServerMessages, OneBadElementRejectsTheWholeList) {
    const JsonFrame delta{{"type", q("library_delta")},
                          {"userId", q("u1")},
                          {"folderUpserts", "[]"},
                          {"trackUpserts", list({trackJson("upload", 1), trackFrame("Upload", 2).text()})},
                          {"folderDeletes", "[]"},
                          {"trackDeletes", "[]"}};
    expectRejected<FormatError>(delta.text(), "Unknown Track source: Upload", "bad track source");
    expectRejected<JsonTypeError>(delta.with("folderUpserts", "[1]").text(), "", "folder not an object");
    expectRejected<StateError>(JsonFrame{{"type", q("room_state")},
                                         {"room", roomFrame(2).with("playbackMode", q("Play_all")).text()}}
                                   .text(),
                               "No element", "room with a bad play mode");
}

TEST(ServerMessages, UnknownOrMissingTypesAndNonObjectsAreFormatErrors) {
    struct Case {
        std::string frame;
        std::string message;
    };
    const Case cases[] = {
        {R"({"type":"room_sate","room":{}})", "Unknown ServerToClientMessage type: room_sate"},
        {R"({"type":"Welcome"})", "Unknown ServerToClientMessage type: Welcome"},
        {R"({"id":"m1"})", "Unknown ServerToClientMessage type: null"},
        {R"({"type":null,"id":"m1"})", "Unknown ServerToClientMessage type: null"},
        {R"({"type":7})", "Unknown ServerToClientMessage type: 7"},
        {R"({"type":["ack"],"id":"m1"})", "Unknown ServerToClientMessage type: [\"ack\"]"},
    };
    for (const Case& c : cases) expectRejected<FormatError>(c.frame, c.message, c.frame);
    expectRejected<FormatError>("{\"type\":\"ack\",", "", "truncated");
    expectRejected<FormatError>("", "", "empty");
    expectRejected<JsonTypeError>(R"(["ack"])", "", "array");
}

}  // namespace
}  // namespace korvanta::protocol
