#include "fake_http_transport.h"
#include "run_task.h"
#include "protocol/humanize_error.h"
#include "services/api/account_api.h"
#include "services/api/heats_api.h"
#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "services/api/rounds_api.h"
#include "services/api/sharing_api.h"
#include "services/api/socials_api.h"
#include "services/api/voice_api.h"

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(protocol::humanizeError(denied->error), "Admins cannot be deleted");
    http.reply(500, "oops");
    const auto refused = start(api.signOutEverywhere());
    EXPECT_EQ(refused->errorText(), "HTTP 500") << "the log's text";
    EXPECT_EQ(protocol::humanizeError(refused->error), "Something went wrong on the server. Please try again.");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/auth/sign-out-all");
    EXPECT_FALSE(http.last().body);
    http.reply(200, "not even json");
    EXPECT_EQ(start(api.exportData())->value, QString("not even json"));
}

// Whatever client a refusal comes from, the user reads it in the one wording
// by status, and never a status code or the server's raw reply.
TEST_F(SmallClientsTest, EveryClientsRefusalReadsInTheOneWording) {
    using Call = std::function<std::exception_ptr()>;
    const auto failure = [](auto outcome) { return outcome->error; };
    const AccountApi account(context);
    const SharingApi sharing(context);
    const VoiceApi voice(context);
    const LibraryApi library(context);
    const PlaylistsApi playlists(context);
    const RoundsApi rounds(context);
    const HeatsApi heats(context);
    const SocialsApi socials(context);
    const std::pair<const char*, Call> calls[] = {
        {"data export", [&] { return failure(start(account.exportData())); }},
        {"account deletion", [&] { return failure(start(account.deleteAccount())); }},
        {"sign out everywhere", [&] { return failure(start(account.signOutEverywhere())); }},
        {"sharing", [&] { return failure(start(sharing.fetchProfile())); }},
        {"folder share", [&] { return failure(start(sharing.deleteProfileFolderShare("f1"))); }},
        {"voice", [&] { return failure(start(voice.interpret("play", std::nullopt, "lobby", "{}"))); }},
        {"library", [&] { return failure(start(library.deleteTrack("t1"))); }},
        {"playlists", [&] { return failure(start(playlists.createPlaylist("A"))); }},
        {"rounds", [&] { return failure(start(rounds.createRound("A"))); }},
        {"heats", [&] { return failure(start(heats.createHeat("A"))); }},
        {"socials", [&] { return failure(start(socials.createSocial("A"))); }},
    };
    const std::tuple<int, QByteArray, std::string> replies[] = {
        {500, "Internal Server Error 500", "Something went wrong on the server. Please try again."},
        {503, R"({"message":"Down for a moment"})", "Something went wrong on the server. Please try again."},
        {403, "", "You don't have access to that."},
        {404, "<html>404 Not Found</html>", "That couldn't be found."},
        {409, R"({"message":"The name is taken."})", "The name is taken."},
        {418, "", "Something went wrong. Please try again."},
    };
    for (const auto& [name, call] : calls) {
        for (const auto& [status, body, wording] : replies) {
            SCOPED_TRACE(::testing::Message() << name << " answered " << status);
            http.reply(status, body);
            const std::exception_ptr error = call();
            ASSERT_TRUE(error) << "the refusal is not taken for an answer";
            const std::string shown = protocol::humanizeError(error);
            EXPECT_EQ(shown, wording);
            EXPECT_EQ(shown.find(std::to_string(status)), std::string::npos) << shown;
        }
    }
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
