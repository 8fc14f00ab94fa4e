// The playlist views as start-up makes them, on a whole app container against
// the in-process server: a saved playlist is reordered, a track goes into a
// new playlist, and an Apple Music song is queued by its link.

#include "competition_fixture.h"
#include "composition/playlist_wiring.h"
#include "services/library/viewed_playlists.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "wired_room_client.h"

#include <gtest/gtest.h>

namespace korvanta::playlists {
namespace {

using korvanta::testing::TestClient;
using korvanta::testing::TestServer;
using korvanta::testing::waitUntil;

class PlaylistEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        korvanta::testing::seedCompetitionFixture(server, "ann");
        auto& world = server.world();
        world.imports.configuredPlatforms.insert(QStringLiteral("appleMusic"));
        world.imports.linkedAccounts.insert(QStringLiteral("ann appleMusic"));
        world.appleMusicPlaylists[QStringLiteral("ann")].append(
            QCborMap{{"id", "am-evening"},
                     {"name", "Evening"},
                     {"tracks", QCborArray{QCborMap{{"id", "1440"},
                                                    {"storefront", "us"},
                                                    {"title", "Fly Me to the Moon"},
                                                    {"artist", "Frank Sinatra"},
                                                    {"durationMs", 148000.0}}}},
                     {"skipped", 0.0}});
        ASSERT_TRUE(ann.open(server, "Ann", "Practice night"));
    }

    const protocol::Playlist* ownNamed(const std::string& name) const {
        for (const auto& p : client->app->playlists().value())
            if (p.name == name) return &p;
        return nullptr;
    }

    TestServer server;
    korvanta::testing::TestServerRest rest{server};
    korvanta::testing::WiredRoomClient<PlaylistWiring> ann;
    std::unique_ptr<TestClient>& client = ann.client;
    std::unique_ptr<SnackBarController>& snacks = ann.snacks;
    std::unique_ptr<PlaylistWiring>& wiring = ann.wiring;
};

TEST_F(PlaylistEndToEnd, TheLastRowDraggedToTheTopLandsThereOnThePush) {
    QObject owner;
    PlaylistDetailModel* detail = wiring->viewModels()->playlistDetail("comp-warmup", &owner);
    ASSERT_TRUE(waitUntil([&] { return detail->shownItems().size() == 3; }));
    const auto before = detail->shownItems();
    ASSERT_EQ(before.front().position, 1.0);
    detail->move(2, 0);
    // The push, not the local order, puts it there: its key is first − 1.
    ASSERT_TRUE(waitUntil([&] {
        const auto* p = ownNamed("Warm-up");
        return p && p->items.front().id == before[2].id;
    }));
    const auto* pushed = ownNamed("Warm-up");
    EXPECT_EQ(pushed->items.front().position, 0.0);
    ASSERT_TRUE(waitUntil([&] { return !detail->busy(); }));
    std::vector<std::string> shown;
    for (const auto& item : detail->shownItems()) shown.push_back(item.id);
    EXPECT_EQ(shown, (std::vector<std::string>{before[2].id, before[0].id, before[1].id}));
    EXPECT_FALSE(snacks->shown());
}

TEST_F(PlaylistEndToEnd, NewPlaylistThenTheTrackGoesIn) {
    QObject owner;
    PlaylistDialogs* dialogs = wiring->viewModels()->dialogs(&owner);
    ASSERT_TRUE(waitUntil([&] { return client->app->library().value() != nullptr; }));
    const std::string trackId = client->app->library().value()->tracks.front()->id;
    ASSERT_TRUE(dialogs->beginAdd());
    dialogs->createAndAdd(QString::fromStdString(trackId), "Blues");
    ASSERT_TRUE(waitUntil([&] {
        const auto* p = ownNamed("Blues");
        return p && p->items.size() == 1;
    }));
    EXPECT_EQ(ownNamed("Blues")->items[0].track->id, trackId);
    ASSERT_TRUE(waitUntil([&] { return snacks->message() == "Added to \"Blues\""; }));

    // A song of nobody's library of the caller's is refused in the area's words.
    dialogs->addTo("someone-elses-track", QString::fromStdString(ownNamed("Blues")->id), "Blues");
    ASSERT_TRUE(waitUntil([&] {
        return snacks->message() ==
               "Track isn't in your library — cross-user playlists aren't supported yet.";
    }));
}

TEST_F(PlaylistEndToEnd, AnAppleMusicTapQueuesTheSong) {
    QObject owner;
    AppleMusicPlaylistDetailModel* detail =
        wiring->viewModels()->appleMusicDetail("am-evening", "Evening", "", &owner);
    ASSERT_TRUE(waitUntil([&] { return detail->status() == AppleMusicPlaylistDetailModel::Status::Loaded; }));
    EXPECT_EQ(detail->subtitle(), "1 song · Apple Music");
    detail->enqueue("1440");
    ASSERT_TRUE(waitUntil([&] {
        const auto& queue = client->app->room().value()->queue;
        if (queue.empty() || !queue.back().track) return false;
        const auto* apple = queue.back().track->as<protocol::AppleMusicTrack>();
        return apple && apple->appleMusicSongId == "1440" && apple->storefront == "us";
    }));
    ASSERT_TRUE(waitUntil([&] { return snacks->message() == "Added \"Fly Me to the Moon\" to the queue"; }));
}

// A song taken out of the library since it went into the playlist is
// skipped; the rest reach the room's queue with its next state.
TEST_F(PlaylistEndToEnd, PlayInThisRoomAppendsWhatIsStillInTheLibrary) {
    QObject owner;
    PlaylistDetailModel* detail = wiring->viewModels()->playlistDetail("comp-warmup", &owner);
    ASSERT_TRUE(waitUntil([&] { return detail->canPlay(); }));
    QCborMap& warmup = server.world().playlists[QStringLiteral("ann")][0];
    QCborArray items = warmup.value(QStringLiteral("items")).toArray();
    QCborMap gone = items.at(0).toMap();
    QCborMap track = gone.value(QStringLiteral("track")).toMap();
    track.insert(QStringLiteral("id"), QStringLiteral("no-longer-here"));
    gone.insert(QStringLiteral("id"), QStringLiteral("gone-item"));
    gone.insert(QStringLiteral("position"), 9.0);
    gone.insert(QStringLiteral("track"), track);
    items.append(gone);
    warmup.insert(QStringLiteral("items"), items);
    const auto before = client->app->room().value()->queue.size();
    detail->play();
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.size() == before + 3; }));
    ASSERT_TRUE(waitUntil([&] { return !detail->busy(); }));
    EXPECT_EQ(snacks->message(), "Added 3 · skipped 1 (track no longer in library)");
}

}  // namespace
}  // namespace korvanta::playlists
