#include "screens/playlists/apple_music_detail_model.h"
#include "fake_playlist_commands.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::playlists {
namespace {

using korvanta::testing::RecordingPlaylistCommands;
using korvanta::testing::RoomCommandCall;
using Status = AppleMusicPlaylistDetailModel::Status;

AppleMusicPlaylistDetail detail() {
    AppleMusicPlaylistDetail d;
    d.name = "Evening (Apple)";
    d.tracks = {{"111", "us", "Quizás", "Nat King Cole", 170000, "/c/1.jpg"},
                {"222", "de", "Untitled", "", 3725000, std::nullopt}};
    d.skipped = 1;
    return d;
}

std::exception_ptr notLinked() {
    return std::make_exception_ptr(AppleMusicNotLinkedException());
}

class AppleMusicDetailTest : public ::testing::Test {
public:
    RecordingPlaylistCommands commands;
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
    commands.holdNext();
    auto model = make();
    EXPECT_EQ(model->status(), Status::Loading);
    commands.answer("fetchAppleMusicPlaylist", detail());
    commands.release();
    EXPECT_EQ(model->status(), Status::Loaded);
    EXPECT_EQ(model->title(), "Evening (Apple)");
    EXPECT_EQ(model->subtitle(), "2 songs · Apple Music  (1 unavailable)");
    EXPECT_EQ(lines(*model), (QStringList{"Quizás | Nat King Cole · 02:50", "Untitled | "}));
    // A new room does not load again.
    room.set(QString("room2"));
    EXPECT_EQ(commands.calls, QStringList{"fetchAppleMusicPlaylist am1 - -"});
}

TEST_F(AppleMusicDetailTest, TheRoomGoesAlongOnlyForAMembersPlaylist) {
    commands.answer("playAppleMusicPlaylist", PlayInRoomResult{7, 1});
    auto own = make();
    auto members = make(QString("bob"));
    members->play();
    room.set(std::nullopt);
    auto outside = make(QString("bob"));
    EXPECT_EQ(commands.calls,
              (QStringList{"fetchAppleMusicPlaylist am1 - -", "fetchAppleMusicPlaylist am1 bob room1",
                           "playAppleMusicPlaylist bob am1 room1", "fetchAppleMusicPlaylist am1 bob -"}));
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
    commands.fail("fetchAppleMusicPlaylist", notLinked());
    auto model = make();
    EXPECT_EQ(model->status(), Status::Failed);
    EXPECT_EQ(model->errorMessage(),
              "Couldn't load this Apple Music playlist:\nSign in to Apple Music to see your library "
              "playlists here.");
    commands.holdNext();
    model->retry();
    EXPECT_EQ(model->status(), Status::Loading);
    commands.answer("fetchAppleMusicPlaylist", detail());
    commands.release();
    EXPECT_EQ(model->status(), Status::Loaded);
}

TEST_F(AppleMusicDetailTest, ALateLoadOfAnEarlierTryIsDropped) {
    commands.holdNext();
    auto model = make();
    // The held first load answers last: the retry's answer comes first.
    commands.answer("fetchAppleMusicPlaylist", detail());
    commands.refuse("fetchAppleMusicPlaylist");
    model->retry();
    ASSERT_EQ(model->status(), Status::Loaded);
    commands.release();
    EXPECT_EQ(model->status(), Status::Loaded);
}

TEST_F(AppleMusicDetailTest, ATapImportsTheSongsLinkIntoTheQueue) {
    commands.answer("fetchAppleMusicPlaylist", detail());
    auto model = make();
    commands.refuse("enqueueLink");
    model->enqueue("111");
    EXPECT_EQ(commands.calls.last(), "enqueueLink room1 https://music.apple.com/us/song/song/111");
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_EQ(
        commands.snacks[0],
        "error: Could not enqueue Apple Music track: Something went wrong on the server. Please try again.");

    room.set(std::nullopt);
    model->enqueue("111");
    EXPECT_EQ(commands.snacks.last(), "info: Join a room to add songs to the queue.");
}

TEST_F(AppleMusicDetailTest, RandomSongHandsTheRoomEveryTrackInOrder) {
    commands.answer("fetchAppleMusicPlaylist", detail());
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
    EXPECT_TRUE(commands.snacks.isEmpty()) << "the room's requests say what was not sent";
}

TEST_F(AppleMusicDetailTest, PlayIsBusyUntilItEnds) {
    commands.answer("fetchAppleMusicPlaylist", detail());
    auto model = make();
    EXPECT_TRUE(model->canPlay());
    commands.holdNext();
    model->play();
    EXPECT_FALSE(model->canPlay());
    commands.fail("playAppleMusicPlaylist", notLinked());
    commands.release();
    EXPECT_TRUE(model->canPlay());
    EXPECT_EQ(commands.snacks,
              QStringList{"error: Sign in to Apple Music to see your library playlists here."});
}

}  // namespace
}  // namespace korvanta::playlists
