#include "screens/playlists/apple_music_detail_model.h"
#include "fake_playlist_commands.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::playlists {
namespace {

using korvanta::testing::FakePlaylistCommands;
using korvanta::testing::RoomCommandCall;
using Status = AppleMusicPlaylistDetailModel::Status;

const QByteArray kDetail = R"j({"id":"am1","name":"Evening (Apple)","tracks":[)j"
                           R"j({"id":"111","storefront":"us","title":"Quizás","artist":"Nat King Cole",)j"
                           R"j("durationMs":170000.0,"coverUrl":"/c/1.jpg"},)j"
                           R"j({"id":"222","storefront":"de","title":"Untitled","durationMs":3725000.0}],)j"
                           R"j("skipped":1.0})j";

class AppleMusicDetailTest : public ::testing::Test {
public:
    FakePlaylistCommands commands;
    ValueNotifier<std::optional<QString>> room{QString("room1")};

    std::unique_ptr<AppleMusicPlaylistDetailModel> make(std::optional<QString> owner = std::nullopt) {
        return std::make_unique<AppleMusicPlaylistDetailModel>(
            AppleMusicPlaylistSummary{"am1", "Evening", std::nullopt}, owner,
            Watched<std::optional<QString>>{&room, [this] { return room.value(); }}, commands);
    }
    static QStringList lines(AppleMusicPlaylistDetailModel& model) {
        QStringList out;
        auto* tracks = model.tracks();
        for (int row = 0; row < tracks->rowCount(); ++row)
            out << tracks->data(tracks->index(row), AppleMusicTrackListModel::TitleRole).toString() + " | " +
                       tracks->data(tracks->index(row), AppleMusicTrackListModel::LineRole).toString();
        return out;
    }
};

TEST_F(AppleMusicDetailTest, LoadsOnceAndShowsTheTracks) {
    commands.http.holdNext();
    auto model = make();
    EXPECT_EQ(model->status(), Status::Loading);
    commands.http.release(200, kDetail);
    EXPECT_EQ(model->status(), Status::Loaded);
    EXPECT_EQ(model->title(), "Evening (Apple)");
    EXPECT_EQ(model->subtitle(), "2 songs · Apple Music  (1 unavailable)");
    EXPECT_EQ(lines(*model), (QStringList{"Quizás | Nat King Cole · 02:50", "Untitled | "}));
    // A new room does not load again.
    room.set(QString("room2"));
    EXPECT_EQ(commands.sent(), QStringList{"GET /api/playlists/appleMusic/am1"});
}

TEST_F(AppleMusicDetailTest, TheRoomGoesAlongOnlyForAMembersPlaylist) {
    commands.http.always("GET", "/api/playlists/appleMusic/am1", 200, kDetail);
    commands.http.always("POST", "/api/playlists/appleMusic/am1/play", 200,
                         R"({"appended":7.0,"skipped":1.0})");
    auto own = make();
    auto members = make(QString("bob"));
    members->play();
    room.set(std::nullopt);
    auto outside = make(QString("bob"));
    EXPECT_EQ(commands.sent(),
              (QStringList{"GET /api/playlists/appleMusic/am1",
                           "GET /api/playlists/appleMusic/am1?ownerId=bob&roomId=room1",
                           "POST /api/playlists/appleMusic/am1/play?ownerId=bob {\"roomId\":\"room1\"}",
                           "GET /api/playlists/appleMusic/am1?ownerId=bob"}));
    EXPECT_EQ(commands.snacks, QStringList{"info: Added 7 · skipped 1 (no Apple catalog match)"});
}

TEST_F(AppleMusicDetailTest, FailuresAndTryAgain) {
    commands.loggedIn = false;
    auto signedOut = make();
    EXPECT_EQ(signedOut->status(), Status::Failed);
    EXPECT_EQ(signedOut->errorMessage(), "Couldn't load this Apple Music playlist:\nNot signed in.");
    EXPECT_EQ(signedOut->title(), "Evening");
    EXPECT_EQ(signedOut->subtitle(), "Apple Music");

    commands.loggedIn = true;
    commands.http.reply(409, R"({"message":"not linked"})");
    auto model = make();
    EXPECT_EQ(model->status(), Status::Failed);
    EXPECT_EQ(model->errorMessage(),
              "Couldn't load this Apple Music playlist:\nSign in to Apple Music to see your library "
              "playlists here.");
    commands.http.holdNext();
    model->retry();
    EXPECT_EQ(model->status(), Status::Loading);
    commands.http.release(200, kDetail);
    EXPECT_EQ(model->status(), Status::Loaded);
}

TEST_F(AppleMusicDetailTest, ALateLoadOfAnEarlierTryIsDropped) {
    commands.http.holdNext();
    auto model = make();
    commands.http.reply(200, kDetail);
    model->retry();
    ASSERT_EQ(model->status(), Status::Loaded);
    commands.http.release(500, "boom");
    EXPECT_EQ(model->status(), Status::Loaded);
}

TEST_F(AppleMusicDetailTest, ATapImportsTheSongsLinkIntoTheQueue) {
    commands.http.reply(200, kDetail);
    auto model = make();
    commands.http.reply(500, R"({"message":"Apple says no"})");
    model->enqueue("111");
    EXPECT_EQ(
        commands.sent().last(),
        "POST /api/import-url {\"url\":\"https://music.apple.com/us/song/song/111\",\"target\":\"queue\","
        "\"roomId\":\"room1\"}");
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_EQ(
        commands.snacks[0],
        "error: Could not enqueue Apple Music track: Something went wrong on the server. Please try again.");

    room.set(std::nullopt);
    model->enqueue("111");
    EXPECT_EQ(commands.snacks.last(), "info: Join a room to add songs to the queue.");
}

TEST_F(AppleMusicDetailTest, RandomSongHandsTheRoomEveryTrackInOrder) {
    commands.http.reply(200, kDetail);
    auto model = make();
    model->addRandom();
    EXPECT_EQ(commands.roomCalls.calls,
              (std::vector<RoomCommandCall>{{"addRandomFromTrackPool", {"Evening", "2"}}}));
    ASSERT_EQ(commands.roomCalls.pools.size(), 1u);
    const auto& pool = commands.roomCalls.pools[0];
    EXPECT_EQ(pool[0].ref, "us:111");
    EXPECT_EQ(pool[1].ref, "de:222");
    EXPECT_EQ(pool[0].source, protocol::RandomPoolTrackSource::appleMusic);
    EXPECT_EQ(pool[0].durationMs, 170000);
    EXPECT_TRUE(commands.snacks.isEmpty());
    commands.roomCalls.connected = false;
    model->addRandom();
    EXPECT_EQ(commands.snacks, QStringList{"error: Not connected — no songs were added to the queue."});
}

TEST_F(AppleMusicDetailTest, PlayIsBusyUntilItEnds) {
    commands.http.reply(200, kDetail);
    auto model = make();
    EXPECT_TRUE(model->canPlay());
    commands.http.holdNext();
    model->play();
    EXPECT_FALSE(model->canPlay());
    commands.http.release(409, "{}");
    EXPECT_TRUE(model->canPlay());
    EXPECT_EQ(commands.snacks,
              QStringList{"error: Sign in to Apple Music to see your library playlists here."});
}

}  // namespace
}  // namespace korvanta::playlists
