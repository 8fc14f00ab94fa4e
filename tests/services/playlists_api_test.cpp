#include "services/api/playlists_api.h"
#include "fake_http_transport.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

class PlaylistsApiTest : public ::testing::Test {
protected:
    FakeHttpTransport http;
    PlaylistsApi api{RestContext{&http, "http://h", "ann", std::nullopt}};
};

TEST_F(PlaylistsApiTest, OwnerQueryAndRequestShapes) {
    http.reply(200, "[]");
    start(api.fetchPlaylists());
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists");
    EXPECT_EQ(http.last().headers, (HeaderList{{"X-Dev-User-Id", "ann"}}));
    http.reply(200, "[]");
    start(api.fetchPlaylists(QString("bob"), QString("r1")));
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists?ownerId=bob&roomId=r1");

    // A member's Apple Music playlist is read through the room.
    http.reply(200, R"({"id":"am1","name":"E","tracks":[],"skipped":0})");
    start(api.fetchAppleMusicPlaylist("am1", QString("bob"), QString("r1")));
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists/appleMusic/am1?ownerId=bob&roomId=r1");
    http.reply(200, R"({"id":"am1","name":"E","tracks":[],"skipped":0})");
    start(api.fetchAppleMusicPlaylist("am1"));
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists/appleMusic/am1");

    http.reply(200, R"({"appended":3,"skipped":1.7})");
    auto played = start(api.playAppleMusicPlaylistInRoom(QString("bob"), "pl.1", "r1"));
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists/appleMusic/pl.1/play?ownerId=bob");
    EXPECT_EQ(http.last().body, R"({"roomId":"r1"})");
    ASSERT_TRUE(played->value) << played->errorText();
    EXPECT_EQ(played->value->appended, 3);
    EXPECT_EQ(played->value->skipped, 1);

    http.reply(500, "");
    start(api.reorderItem("p1", "i1", 2));
    EXPECT_EQ(http.last().method, "PATCH");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists/p1/items/i1");
    EXPECT_EQ(http.last().body, R"({"position":2.0})");
}

TEST_F(PlaylistsApiTest, ANewPlaylistIsPostedWithItsName) {
    http.reply(201, R"({"id":"p3","userId":"ann","name":"Cha cha","sortOrder":3.0,"items":[],)"
                    R"("createdAt":1,"updatedAt":1})");
    auto created = start(api.createPlaylist("Cha cha"));
    EXPECT_EQ(http.last().method, "POST");
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists");
    EXPECT_EQ(http.last().body, R"({"name":"Cha cha"})");
    ASSERT_TRUE(created->value) << created->errorText();
    EXPECT_EQ(created->value->id, "p3");
}

TEST_F(PlaylistsApiTest, ConflictsAndPlainFailures) {
    struct Case {
        std::function<QCoro::Task<>(PlaylistsApi)> call;
        int status;
        QByteArray body;
        std::string error;
    };
    auto addItem = [](PlaylistsApi a) -> QCoro::Task<> { co_await a.addItem("p1", "t1"); };
    auto spotify = [](PlaylistsApi a) -> QCoro::Task<> { co_await a.fetchSpotifyPlaylists(); };
    auto apple = [](PlaylistsApi a) -> QCoro::Task<> { co_await a.fetchAppleMusicPlaylist("x"); };
    auto create = [](PlaylistsApi a) -> QCoro::Task<> { co_await a.createPlaylist("n"); };
    const Case cases[] = {
        {addItem, 404, R"({"code":"track_not_found"})",
         "Track isn't in your library — cross-user playlists aren't supported yet."},
        {addItem, 404, R"({"code":"other","message":"No such playlist"})",
         "Exception: POST /api/playlists/p1/items failed (404): No such playlist"},
        {addItem, 404, "nope", "Exception: POST /api/playlists/p1/items failed (404): nope"},
        {spotify, 409, "", "Link your Spotify account to see your Spotify playlists here."},
        {spotify, 500, R"({"message":"Spotify down"})",
         "Exception: GET /api/playlists/spotify failed (500): Spotify down"},
        {spotify, 200, "{}", "Expected a list of records"},
        {apple, 409, "{}", "Sign in to Apple Music to see your library playlists here."},
        {create, 201, R"({"id":)", ""},  // a 2xx passes the check; the broken body then fails to decode
    };
    for (const auto& c : cases) {
        http.reply(c.status, c.body);
        auto result = start(c.call(api));
        ASSERT_TRUE(result->done);
        if (c.error.empty()) {
            EXPECT_TRUE(result->failedWith<protocol::DecodeError>()) << result->errorText();
        } else {
            EXPECT_EQ(result->errorText(), c.error);
        }
    }
}

TEST_F(PlaylistsApiTest, AppleMusicDetailDefaults) {
    http.reply(
        200,
        R"({"id":"p","name":"Mix","tracks":[{"id":"1","storefront":"us","title":"T","durationMs":1000.9}]})");
    auto detail = start(api.fetchAppleMusicPlaylist("p"));
    ASSERT_TRUE(detail->value) << detail->errorText();
    EXPECT_EQ(detail->value->skipped, 0);
    ASSERT_EQ(detail->value->tracks.size(), 1u);
    EXPECT_EQ(detail->value->tracks[0].artist, "");
    EXPECT_EQ(detail->value->tracks[0].durationMs, 1000);
    EXPECT_EQ(detail->value->tracks[0].appleMusicUrl(), "https://music.apple.com/us/song/song/1");
}

}  // namespace
}  // namespace korvanta::testing
