// The test server's playlist routes as the client's clients see them: each
// edit replies the playlist in its new order, a song outside the caller's
// library is refused by its code, and Apple Music answers 409 until linked.

#include "run_task.h"
#include "services/api/playlists_api.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::playlists {
namespace {

using namespace korvanta::testing;

class PlaylistRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        auto& world = server.world();
        for (const char* id : {"t1", "t2", "t3"}) {
            world.libraries["ann"].tracks.append(QCborMap{{"source", "upload"},
                                                          {"id", id},
                                                          {"userId", "ann"},
                                                          {"sortOrder", 1.0},
                                                          {"blobSha", "sha"},
                                                          {"title", QString("Song ") + id},
                                                          {"createdAt", 1}});
        }
        world.libraries["bob"].tracks.append(QCborMap{{"source", "upload"},
                                                      {"id", "bob-1"},
                                                      {"userId", "bob"},
                                                      {"sortOrder", 1.0},
                                                      {"blobSha", "sha"},
                                                      {"title", "Bob's"},
                                                      {"createdAt", 1}});
        world.appleMusicPlaylists["ann"].append(QCborMap{
            {"id", "am1"},
            {"name", "Evening"},
            {"tracks", QCborArray{QCborMap{
                           {"id", "9"}, {"storefront", "us"}, {"title", "Quizás"}, {"durationMs", 1000.0}}}},
            {"skipped", 2.0}});
    }
    PlaylistsApi api() {
        return PlaylistsApi(RestContext{&transport, server.httpUrl().toString(), "ann", std::nullopt});
    }
    static std::vector<std::string> order(const protocol::Playlist& p) {
        std::vector<std::string> ids;
        for (const auto& item : p.items) ids.push_back(item.track->id);
        return ids;
    }

    TestServer server;
    TestServerRest rest{server};
    QtHttpTransport transport;
};

TEST_F(PlaylistRoutesTest, EditsReplyThePlaylistInItsNewOrder) {
    auto created = finish(api().createPlaylist("Warm-up"));
    ASSERT_TRUE(created->value) << created->errorText();
    const QString id = QString::fromStdString(created->value->id);
    for (const char* track : {"t1", "t2", "t3"}) ASSERT_TRUE(finish(api().addItem(id, track))->value);
    auto listed = finish(api().fetchPlaylists());
    ASSERT_TRUE(listed->value);
    const auto items = listed->value->front().items;
    ASSERT_EQ(order(listed->value->front()), (std::vector<std::string>{"t1", "t2", "t3"}));

    auto moved = finish(api().reorderItem(id, QString::fromStdString(items[2].id), items[0].position - 1));
    ASSERT_TRUE(moved->value) << moved->errorText();
    EXPECT_EQ(order(*moved->value), (std::vector<std::string>{"t3", "t1", "t2"}));
    auto removed = finish(api().removeItem(id, QString::fromStdString(items[0].id)));
    ASSERT_TRUE(removed->value) << removed->errorText();
    EXPECT_EQ(order(*removed->value), (std::vector<std::string>{"t3", "t2"}));
    auto renamed = finish(api().renamePlaylist(id, "Cool-down"));
    ASSERT_TRUE(renamed->value) << renamed->errorText();
    EXPECT_EQ(renamed->value->name, "Cool-down");

    // Another user's song is not the caller's to add.
    auto refused = finish(api().addItem(id, "bob-1"));
    EXPECT_TRUE(refused->failedWith<PlaylistTrackNotFoundException>()) << refused->errorText();
}

TEST_F(PlaylistRoutesTest, AppleMusicAnswersOnlyOnceLinked) {
    auto before = finish(api().fetchAppleMusicPlaylist("am1"));
    EXPECT_TRUE(before->failedWith<AppleMusicNotLinkedException>()) << before->errorText();
    server.world().imports.linkedAccounts.insert("ann appleMusic");
    auto after = finish(api().fetchAppleMusicPlaylist("am1"));
    ASSERT_TRUE(after->value) << after->errorText();
    EXPECT_EQ(after->value->name, "Evening");
    EXPECT_EQ(after->value->skipped, 2);
    ASSERT_EQ(after->value->tracks.size(), 1u);
    EXPECT_EQ(after->value->tracks[0].storefront, "us");
    auto list = finish(api().fetchAppleMusicPlaylists());
    ASSERT_TRUE(list->value) << list->errorText();
    EXPECT_EQ(list->value->size(), 1u);
}

}  // namespace
}  // namespace korvanta::playlists
