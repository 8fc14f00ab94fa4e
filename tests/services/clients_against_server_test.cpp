#include "run_task.h"
#include "services/api/account_api.h"
#include "services/api/library_api.h"
#include "services/api/playlists_api.h"
#include "services/api/rounds_api.h"
#include "services/api/sharing_api.h"
#include "services/api/voice_api.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

class ClientsAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    RestContext context() {
        return RestContext{&transport, server.httpUrl().toString(), "ann", std::nullopt};
    }

    TestServer server;
    TestServerRest rest{server};
    QtHttpTransport transport;
};

TEST_F(ClientsAgainstServerTest, LibraryTrackEditsAreStrictAndPushed) {
    LibraryApi library(context());
    auto upload = finish(library.uploadFile({{}, "audio"}, "Tango.mp3", std::nullopt, std::nullopt));
    ASSERT_TRUE(upload->value) << upload->errorText();
    const QString trackId =
        rest.library("ann").value("tracks").toArray().at(0).toMap().value("id").toString();

    TrackUpdate update;
    update.title = "Tango (edit)";
    update.manualBpm = 31.0;
    update.sortOrder = 2;
    auto updated = finish(library.updateTrack(trackId, update));
    ASSERT_TRUE(updated->value) << updated->errorText();
    EXPECT_EQ(updated->value->common().title, "Tango (edit)");
    EXPECT_EQ(updated->value->common().manualBpm, std::optional<double>(31.0));

    TrackUpdate clear;
    clear.manualBpm = std::optional<double>();
    auto cleared = finish(library.updateTrack(trackId, clear));
    ASSERT_TRUE(cleared->value) << cleared->errorText();
    EXPECT_FALSE(cleared->value->common().manualBpm);

    EXPECT_TRUE(finish(library.deleteTrack(trackId))->value);
    EXPECT_TRUE(rest.library("ann").value("tracks").toArray().isEmpty());
    EXPECT_TRUE(finish(library.deleteTrack(trackId))->failedWith<ApiException>());
}

TEST_F(ClientsAgainstServerTest, PlaylistsSharingAccountVoiceAndResolve) {
    PlaylistsApi playlists(context());
    auto created = finish(playlists.createPlaylist("Warm-up"));
    ASSERT_TRUE(created->value) << created->errorText();
    auto listed = finish(playlists.fetchPlaylists());
    ASSERT_TRUE(listed->value) << listed->errorText();
    ASSERT_EQ(listed->value->size(), 1u);
    EXPECT_TRUE(finish(playlists.deletePlaylist(QString::fromStdString(created->value->id)))->value);

    SharingApi sharing(context());
    auto profile = finish(sharing.fetchProfile());
    ASSERT_TRUE(profile->value) << profile->errorText();
    EXPECT_EQ(profile->value->defaults.scope, ShareScope::none);
    auto changed = finish(sharing.setProfileDefault({ShareScope::specific, true}));
    ASSERT_TRUE(changed->value) << changed->errorText();
    EXPECT_EQ(changed->value->scope, ShareScope::specific);
    EXPECT_TRUE(changed->value->writeDefault);

    AccountApi account(context());
    auto exported = finish(account.exportData());
    ASSERT_TRUE(exported->value) << exported->errorText();
    EXPECT_TRUE(exported->value->contains("\"userId\":\"ann\""));
    EXPECT_TRUE(finish(account.signOutEverywhere())->value);

    VoiceApi voice(context());
    auto plan = finish(voice.interpret("play a waltz", std::nullopt, "lobby", R"({"inRoom":false})"));
    ASSERT_TRUE(plan->value) << plan->errorText();
    EXPECT_FALSE(plan->value->configured);

    auto video = finish(resolveSpotifyVideoId(transport, "spotify:track:1", "Song", std::nullopt,
                                              server.httpUrl().toString(), authHeaders(context())));
    ASSERT_TRUE(video->value);
    EXPECT_FALSE(*video->value);
}

TEST_F(ClientsAgainstServerTest, SharedLibraryNeedsAShareInThatRoom) {
    LibraryApi library(context());
    EXPECT_TRUE(
        finish(library.fetchSharedLibrary("bob", "room-1"))->failedWith<SharedLibraryNoAccessException>());
    rest.shareLibrary("bob", "room-1", false);
    auto shared = finish(library.fetchSharedLibrary("bob", "room-1"));
    ASSERT_TRUE(shared->value) << shared->errorText();
    EXPECT_FALSE(shared->value->canWrite);

    // Writing into a library shared read-only is refused by the server.
    LibraryApi intoBob(context(), LibraryOwnerContext{"bob", "room-1"});
    auto refused = finish(intoBob.createFolder("Mine now", std::nullopt));
    ASSERT_TRUE(refused->failedWith<ApiException>());
    EXPECT_EQ(refused->errorText().find("POST /api/folders failed: 403"), 0u);
}

TEST_F(ClientsAgainstServerTest, RoundTemplateLifecycle) {
    RoundsApi rounds(context());
    auto created = finish(rounds.createRound("Standard"));
    ASSERT_TRUE(created->value) << created->errorText();
    const QString id = QString::fromStdString(created->value->id);

    // Starting needs the caller in the room; the room end to end tests cover the rest.
    auto outside = finish(rounds.playInRoom(id, "room-1"));
    EXPECT_EQ(outside->errorText(), "Exception: POST /api/rounds/" + id.toStdString() +
                                        "/play failed (403): You are not in that room.");

    auto withSlot = finish(rounds.addSlot(id, "Waltz", protocol::RoundSlotSourceFolder{}, 28.0));
    ASSERT_TRUE(withSlot->value) << withSlot->errorText();
    EXPECT_EQ(rest.rounds("ann").at(0).value(QStringLiteral("slots")).toArray().size(), 1);

    EXPECT_TRUE(finish(rounds.deleteRound(id))->value);
    EXPECT_TRUE(rest.rounds("ann").isEmpty());
    auto gone = finish(rounds.deleteRound(id));
    EXPECT_EQ(gone->errorText(),
              "Exception: DELETE /api/rounds/" + id.toStdString() + " failed (404): No such round.");
}

}  // namespace
}  // namespace korvanta::testing
