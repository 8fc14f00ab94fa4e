#include "screens/playlists/playlist_detail_model.h"
#include "fake_clock.h"
#include "fake_playlist_commands.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::playlists {
namespace {

using namespace korvanta::testing::playlist_fixtures;
using korvanta::testing::RecordingPlaylistCommands;
using korvanta::testing::RoomCommandCall;

class PlaylistDetailTest : public ::testing::Test {
public:
    RecordingPlaylistCommands commands;
    testing::FakeClock clock;
    ValueNotifier<PlaylistsPtr> playlists;
    ValueNotifier<std::optional<QString>> room{QString("room1")};

    PlaylistDetailTest() { push(playlistAt({1, 2, 3})); }

    void push(const protocol::Playlist& p) {
        playlists.set(
            std::make_shared<const std::vector<protocol::Playlist>>(std::vector<protocol::Playlist>{p}));
    }
    std::unique_ptr<PlaylistDetailModel> make() {
        PlaylistDetailInputs inputs{{&playlists, [this] { return playlists.value(); }},
                                    {&room, [this] { return room.value(); }}};
        return std::make_unique<PlaylistDetailModel>("p1", inputs, commands);
    }
    static QStringList shownIds(PlaylistDetailModel& model) {
        QStringList ids;
        auto* items = model.items();
        for (int row = 0; row < items->rowCount(); ++row)
            ids << items->data(items->index(row), PlaylistItemsModel::ItemIdRole).toString();
        return ids;
    }
};

TEST_F(PlaylistDetailTest, AMovedRowShowsAtOnceAndTheNextMoveComputesFromIt) {
    auto model = make();
    commands.holdNext();
    commands.holdNext();
    model->move(2, 0);  // last to the top: first − 1
    EXPECT_EQ(shownIds(*model), (QStringList{"i3", "i1", "i2"}));
    model->move(2, 0);  // i2, now last, to the top: before i3's new key
    EXPECT_EQ(shownIds(*model), (QStringList{"i2", "i3", "i1"}));
    EXPECT_EQ(commands.calls, (QStringList{"movePlaylistItem p1 i3 0", "movePlaylistItem p1 i2 -1"}));
    // The push replaces the local order with the server's.
    auto pushed = playlistAt({1, 2, 3});
    pushed.items[2].position = 0;
    std::rotate(pushed.items.begin(), pushed.items.begin() + 2, pushed.items.end());
    push(pushed);
    EXPECT_EQ(shownIds(*model), (QStringList{"i3", "i1", "i2"}));
    commands.release();
    commands.release();
    EXPECT_TRUE(commands.snacks.isEmpty());
}

TEST_F(PlaylistDetailTest, AFailedMoveReportsAndReturnsToThePushedOrder) {
    auto model = make();
    commands.holdNext();
    model->move(0, 2);
    EXPECT_EQ(shownIds(*model), (QStringList{"i2", "i3", "i1"}));
    EXPECT_TRUE(model->busy());
    EXPECT_TRUE(model->hasItems());
    commands.refuse("movePlaylistItem");
    commands.release();
    EXPECT_EQ(shownIds(*model), (QStringList{"i1", "i2", "i3"}));
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_TRUE(commands.snacks[0].startsWith("error: ")) << commands.snacks[0].toStdString();
    EXPECT_FALSE(model->busy());
}

TEST_F(PlaylistDetailTest, OneItemSendsItsOwnPosition) {
    push(playlistAt({4.5}));
    auto model = make();
    model->move(0, 0);
    EXPECT_EQ(commands.calls, QStringList{"movePlaylistItem p1 i1 4.5"});
}

TEST_F(PlaylistDetailTest, BusyDisablesOnlyPlayAndLastsWhileAnyRequestRuns) {
    auto model = make();
    QSignalSpy canPlay(model.get(), &PlaylistDetailModel::canPlayChanged);
    EXPECT_TRUE(model->canPlay());
    commands.holdNext();
    commands.holdNext();
    model->play();
    model->remove("i2");
    EXPECT_FALSE(model->canPlay());
    EXPECT_GT(canPlay.count(), 0);
    // Rows still act while a play runs.
    model->addToQueue("i1");
    EXPECT_EQ(commands.roomCalls.calls, (std::vector<RoomCommandCall>{{"addToQueue", {"t1"}}}));
    commands.answer("playPlaylist", PlayInRoomResult{3, 0});
    commands.release();
    EXPECT_TRUE(model->busy());
    commands.release();
    EXPECT_FALSE(model->busy());
    EXPECT_TRUE(model->canPlay());
    EXPECT_EQ(commands.snacks,
              (QStringList{"info: Added \"Song 1\" to the queue", "info: Added 3 songs to the queue"}));
    EXPECT_EQ(commands.calls, (QStringList{"playPlaylist p1 room1", "removePlaylistItem p1 i2"}));
}

TEST_F(PlaylistDetailTest, PlayFeedback) {
    auto model = make();
    const std::vector<std::pair<PlayInRoomResult, QString>> cases{
        {{5, 2}, "info: Added 5 · skipped 2 (track no longer in library)"},
        {{1, 0}, "info: Added 1 song to the queue"},
    };
    for (const auto& [result, text] : cases) {
        commands.snacks.clear();
        commands.answer("playPlaylist", result);
        model->play();
        EXPECT_EQ(commands.snacks, QStringList{text});
    }
    // A refused play speaks in one humanized sentence.
    commands.snacks.clear();
    commands.refuse("playPlaylist", 404, R"({"message":"Room not found"})");
    model->play();
    EXPECT_EQ(commands.snacks, QStringList{"error: Room not found"});
}

TEST_F(PlaylistDetailTest, RandomSongAsksTheRoomWithThePlaylistsName) {
    auto model = make();
    model->addRandom();
    EXPECT_EQ(commands.roomCalls.calls,
              (std::vector<RoomCommandCall>{{"addRandomFromPlaylist", {"Warm-up", "p1"}}}));
    EXPECT_EQ(commands.snacks, QStringList{"info: Adding a random song from \"Warm-up\"…"});
    EXPECT_EQ(model->randomSuffix(), "from Warm-up");
}

// An add that did not go out is not reported as on its way; the room's
// requests have said it was not sent, and nothing says it twice.
TEST_F(PlaylistDetailTest, AddsWithNoFrameSentReportNothingOfTheirOwn) {
    auto model = make();
    commands.roomCalls.connected = false;
    model->addToQueue("i1");
    model->addRandom();
    EXPECT_EQ(commands.roomCalls.names(), (std::vector<std::string>{"addToQueue", "addRandomFromPlaylist"}));
    EXPECT_TRUE(commands.snacks.isEmpty());
}

TEST_F(PlaylistDetailTest, OutsideARoom) {
    room.set(std::nullopt);
    auto model = make();
    EXPECT_FALSE(model->canPlay());
    model->play();
    model->addToQueue("i1");
    model->addRandom();
    EXPECT_TRUE(commands.roomCalls.calls.empty());
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_EQ(commands.snacks, QStringList(2, "info: Join a room to add songs to the queue."));
    QSignalSpy roomChanged(model.get(), &PlaylistDetailModel::roomChanged);
    room.set(QString("room1"));
    EXPECT_EQ(roomChanged.count(), 1);
    EXPECT_TRUE(model->canPlay());
}

TEST_F(PlaylistDetailTest, AnEmptyPlaylist) {
    push(playlistAt({}));
    auto model = make();
    EXPECT_EQ(model->subtitle(), "No songs yet — add from your library");
    EXPECT_FALSE(model->hasItems());
    EXPECT_FALSE(model->canPlay());
}

TEST_F(PlaylistDetailTest, RenameSendsAndAFailureSaysSoAndKeepsTheName) {
    auto model = make();
    commands.refuse("renamePlaylist");
    QSignalSpy changed(model.get(), &PlaylistDetailModel::playlistChanged);
    model->rename("Cool-down");
    EXPECT_EQ(commands.calls, QStringList{"renamePlaylist p1 Cool-down"});
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_EQ(commands.snacks[0],
              "error: Rename failed: Something went wrong on the server. Please try again.");
    EXPECT_EQ(model->name(), "Warm-up");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PlaylistDetailTest, SignedOutNothingIsSentAndNothingSaid) {
    commands.loggedIn = false;
    auto model = make();
    model->move(0, 2);
    model->remove("i1");
    model->rename("X");
    model->play();
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_TRUE(commands.snacks.isEmpty());
    EXPECT_EQ(shownIds(*model), (QStringList{"i1", "i2", "i3"}));
}

// One remove per item: a second press on an item whose remove is on its way
// (a double click on a slow server) sends nothing, and an item the server
// found gone already is removed, not failed. Another item's remove goes at
// once: whether a press was aimed at it (not slid under the pointer) is the
// window's rule for every list, and a key or a pointer moved there aims.
TEST_F(PlaylistDetailTest, ARemoveActsOncePerItem) {
    enum class Reply { fast, slow, alreadyGone };
    for (const Reply reply : {Reply::fast, Reply::slow, Reply::alreadyGone}) {
        SCOPED_TRACE(static_cast<int>(reply));
        push(playlistAt({1, 2, 3}));
        auto model = make();
        commands.calls.clear();
        commands.snacks.clear();
        if (reply == Reply::slow) commands.holdNext();
        if (reply == Reply::alreadyGone)
            commands.refuse("removePlaylistItem", 404, R"({"message":"No such entry."})");
        model->remove("i1");
        clock.advance(150);
        if (reply == Reply::slow) {
            model->remove("i1");
            commands.release();
        }
        EXPECT_EQ(commands.calls, QStringList{"removePlaylistItem p1 i1"});
        EXPECT_TRUE(commands.snacks.isEmpty()) << commands.snacks.join(", ").toStdString();
        if (reply == Reply::fast) {
            auto pushed = playlistAt({1, 2, 3});
            pushed.items.erase(pushed.items.begin());
            push(pushed);
        }
        model->remove("i2");
        EXPECT_EQ(commands.calls, (QStringList{"removePlaylistItem p1 i1", "removePlaylistItem p1 i2"}));
    }
}

TEST_F(PlaylistDetailTest, ThePushUpdatesRowsInPlace) {
    auto model = make();
    QSignalSpy reset(model->items(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model->items(), &QAbstractItemModel::rowsRemoved);
    push(playlistAt({1, 2}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model->subtitle(), "2 songs");
}

// The view goes while its request runs: the reply touches nothing of it,
// and its failure is still said, once, on the session's snack bar.
TEST_F(PlaylistDetailTest, AFailureAfterTheViewWentIsStillSaidOnce) {
    auto model = make();
    commands.holdNext();
    model->play();
    model.reset();
    commands.refuse("playPlaylist");
    commands.release();
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_TRUE(commands.snacks.front().startsWith(QStringLiteral("error: ")))
        << commands.snacks.front().toStdString();
}

}  // namespace
}  // namespace korvanta::playlists
