#include "fake_http_transport.h"
#include "run_task.h"
#include "services/api/account_api.h"
#include "services/api/sharing_api.h"
#include "services/api/voice_api.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

class SmallClientsTest : public ::testing::Test {
protected:
    FakeHttpTransport http;
    RestContext context{&http, "http://h", "ann", QString("tok")};
};

TEST_F(SmallClientsTest, SharingRequestsAndLenientDecoding) {
    SharingApi api(context);
    http.reply(200, R"({"default":{"scope":"weird","writeDefault":"true"},)"
                    R"("folderGrants":[{"folderId":"f1","write":"true"},{"folderId":"f2","write":true}]})");
    auto profile = start(api.fetchProfile());
    ASSERT_TRUE(profile->value) << profile->errorText();
    EXPECT_EQ(profile->value->defaults.scope, ShareScope::none);
    EXPECT_FALSE(profile->value->defaults.writeDefault);
    ASSERT_EQ(profile->value->folderGrants.size(), 2u);
    EXPECT_FALSE(profile->value->folderGrants[0].write);
    EXPECT_TRUE(profile->value->folderGrants[1].write);

    http.reply(200, R"({"mode":"other","write":true})");
    auto override_ = start(api.setRoomOverride("r1", {ShareMode::useProfile, true}));
    EXPECT_EQ(http.last().method, "PATCH");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/rooms/r1/library-share-settings/override");
    EXPECT_EQ(http.last().body, R"({"mode":"use_profile","write":true})");
    EXPECT_EQ(override_->value->mode, ShareMode::useProfile);

    http.reply(200, R"({"scope":"specific","writeDefault":false})");
    start(api.setProfileDefault({ShareScope::specific, false}));
    EXPECT_EQ(http.last().body, R"({"scope":"specific","writeDefault":false})");

    http.reply(200, "");
    auto removed = start(api.deleteProfileFolderShare("f1"));
    EXPECT_EQ(http.last().url.toString(), "http://h/api/library/share-settings/folders/f1");
    ASSERT_TRUE(removed->failedWith<SharingApiException>());
    EXPECT_EQ(removed->errorText(), "DELETE folder share failed (200): ");

    http.reply(204, "");
    EXPECT_TRUE(start(api.deleteRoomFolderShare("f1", "r1"))->value);
    EXPECT_EQ(http.last().url.toString(), "http://h/api/rooms/r1/library-share-settings/folders/f1");
}

TEST_F(SmallClientsTest, AccountCheck) {
    AccountApi api(context);
    http.reply(403, R"({"message":"Admins cannot be deleted"})");
    auto denied = start(api.deleteAccount());
    ASSERT_TRUE(denied->failedWith<AccountApiException>());
    try {
        std::rethrow_exception(denied->error);
    } catch (const AccountApiException& e) {
        EXPECT_EQ(e.label, "Account deletion failed");
        EXPECT_EQ(e.status, 403);
        EXPECT_EQ(e.message, "Admins cannot be deleted");
    }
    http.reply(500, "oops");
    EXPECT_EQ(start(api.signOutEverywhere())->errorText(), "Sign out everywhere failed (500)");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/auth/sign-out-all");
    EXPECT_FALSE(http.last().body);
    http.reply(200, "not even json");
    EXPECT_EQ(start(api.exportData())->value, QString("not even json"));
}

TEST_F(SmallClientsTest, VoiceInterpretBodyAndDefaults) {
    VoiceApi api(context);
    http.reply(200, R"({"configured":true,"toolResults":["x",{"ok":true},{"toolName":"play","error":"e"}],)"
                    R"("reviewRequest":"text"})");
    auto result = start(api.interpret("play waltz", std::nullopt, "lobby", R"({"inRoom":false})"));
    EXPECT_EQ(
        http.last().body,
        R"({"transcript":"play waltz","roomId":null,"currentScreen":"lobby","appStateSummary":{"inRoom":false}})");
    ASSERT_TRUE(result->value) << result->errorText();
    const auto& r = *result->value;
    EXPECT_TRUE(r.configured);
    EXPECT_EQ(r.plan.actionType, "unsupported_intent");
    EXPECT_EQ(r.plan.confidence, 0);
    ASSERT_EQ(r.toolResults.size(), 2u);
    EXPECT_EQ(r.toolResults[0].toolName, "unknown");
    EXPECT_TRUE(r.toolResults[0].ok);
    EXPECT_EQ(r.toolResults[1].error, std::optional<std::string>("e"));
    EXPECT_FALSE(r.reviewRequest);

    http.reply(503, "not set up");
    auto transcribe = start(api.transcribeAudio("/tmp/rec/voice.wav"));
    EXPECT_EQ(transcribe->errorText(), "POST /api/voice/transcribe failed: 503 not set up");
    EXPECT_EQ(http.last().multipart->file.fileName, "voice.wav");
    EXPECT_EQ(http.last().multipart->file.path, "/tmp/rec/voice.wav");
    EXPECT_TRUE(http.last().multipart->fields.isEmpty());
    EXPECT_EQ(http.last().headers, (HeaderList{{"Authorization", "Bearer tok"}}));
}

TEST_F(SmallClientsTest, ResolveNeverThrows) {
    struct Case {
        bool transportFails;
        int status;
        QByteArray body;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {false, 200, R"({"youtubeVideoId":"abc"})", QString("abc")},
        {false, 200, R"({"youtubeVideoId":null})", std::nullopt},
        {false, 404, R"({"youtubeVideoId":"abc"})", std::nullopt},
        {false, 200, "garbage", std::nullopt},
        {false, 200, R"({"youtubeVideoId":5})", std::nullopt},
        {true, 0, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.transportFails) {
            http.failNext("refused");
        } else {
            http.reply(c.status, c.body);
        }
        auto result = start(resolveSpotifyVideoId(http, "spotify:track:1", "Title", std::nullopt, "http://h",
                                                  {{"X-Dev-User-Id", "ann"}}));
        ASSERT_TRUE(result->done && !result->error);
        EXPECT_EQ(*result->value, c.id) << c.body.toStdString();
    }
    EXPECT_EQ(http.last().body, R"({"spotifyRef":"spotify:track:1","title":"Title"})");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/resolve/spotify-youtube");
    start(resolveAppleVideoId(http, "us:1", "T", QString("A"), "http://h", {{"X-Dev-User-Id", "ann"}}));
    EXPECT_EQ(http.last().body, R"({"appleRef":"us:1","title":"T","artist":"A"})");
    EXPECT_EQ(http.last().headers,
              (HeaderList{{"Content-Type", "application/json; charset=utf-8"}, {"X-Dev-User-Id", "ann"}}));
}

}  // namespace
}  // namespace korvanta::testing
