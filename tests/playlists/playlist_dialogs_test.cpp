#include "screens/playlists/playlist_dialogs.h"
#include "fake_playlist_commands.h"

#include <gtest/gtest.h>

namespace korvanta::playlists {
namespace {

using namespace korvanta::testing::playlist_fixtures;
using korvanta::testing::RecordingPlaylistCommands;

class PlaylistDialogsTest : public ::testing::Test {
public:
    RecordingPlaylistCommands commands;
    PlaylistDialogs dialogs{commands};
};

TEST_F(PlaylistDialogsTest, NewPlaylistIsMadeThenTheTrackGoesIntoIt) {
    auto created = playlistAt({}, "Blues");
    created.id = "p9";
    commands.answer("createPlaylist", created);
    dialogs.createAndAdd("t1", "  Blues ");
    EXPECT_EQ(commands.calls, (QStringList{"createPlaylist Blues", "addPlaylistItem p9 t1"}));
    EXPECT_EQ(commands.snacks, QStringList{"info: Added to \"Blues\""});
}

TEST_F(PlaylistDialogsTest, AnEmptyNameMakesNothing) {
    dialogs.createAndAdd("t1", "   ");
    dialogs.rename("p1", "");
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(PlaylistDialogsTest, AddFailures) {
    commands.fail("addPlaylistItem", std::make_exception_ptr(PlaylistTrackNotFoundException()));
    dialogs.addTo("t1", "p1", "Warm-up");
    commands.refuse("addPlaylistItem");
    dialogs.addTo("t1", "p1", "Warm-up");
    commands.refuse("createPlaylist");
    dialogs.createAndAdd("t1", "Blues");
    ASSERT_EQ(commands.snacks.size(), 3);
    EXPECT_EQ(commands.snacks[0],
              "error: Track isn't in your library — cross-user playlists aren't supported yet.");
    EXPECT_EQ(commands.snacks[1], "error: Something went wrong on the server. Please try again.");
    EXPECT_EQ(commands.snacks[2],
              "error: Could not create playlist: Something went wrong on the server. Please try again.");
    // Nothing was added after the failed create.
    EXPECT_EQ(commands.calls.size(), 3);
}

TEST_F(PlaylistDialogsTest, RenameSendsEvenTheSameNameAndDeleteSaysWhenItFails) {
    dialogs.rename("p1", "Warm-up");
    commands.refuse("deletePlaylist");
    dialogs.remove("p1");
    EXPECT_EQ(commands.calls, (QStringList{"renamePlaylist p1 Warm-up", "deletePlaylist p1"}));
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_EQ(commands.snacks[0],
              "error: Delete failed: Something went wrong on the server. Please try again.");
    EXPECT_EQ(PlaylistDialogs::deleteQuestion("Warm-up"),
              "Delete \"Warm-up\"? The songs stay in your library; only the playlist itself goes away.");
}

TEST_F(PlaylistDialogsTest, SignedOutTheAddSaysWhyAndRenameAndDeleteStaySilent) {
    commands.loggedIn = false;
    EXPECT_FALSE(dialogs.beginAdd());
    dialogs.rename("p1", "X");
    dialogs.remove("p1");
    EXPECT_EQ(commands.snacks, QStringList{"error: Not signed in — playlists need a server connection."});
    EXPECT_TRUE(commands.calls.empty());
    commands.loggedIn = true;
    EXPECT_TRUE(dialogs.beginAdd());
}

TEST(PlaylistPicker, ListsOnesOwnPlaylistsWithTheirCounts) {
    ValueNotifier<PlaylistsPtr> own;
    PlaylistPickerModel picker("Quizás", {&own, [&own] { return own.value(); }});
    EXPECT_EQ(picker.prompt(), "Pick a playlist to add \"Quizás\" to.");
    EXPECT_EQ(picker.playlistCount(), 0);
    auto one = playlistAt({1});
    auto two = playlistAt({1, 2}, "Cool-down");
    two.id = "p2";
    own.set(
        std::make_shared<const std::vector<protocol::Playlist>>(std::vector<protocol::Playlist>{one, two}));
    ASSERT_EQ(picker.playlistCount(), 2);
    EXPECT_EQ(picker.data(picker.index(0), PlaylistPickerModel::CountRole).toString(), "1 song");
    EXPECT_EQ(picker.data(picker.index(1), PlaylistPickerModel::NameRole).toString(), "Cool-down");
    EXPECT_EQ(picker.data(picker.index(1), PlaylistPickerModel::CountRole).toString(), "2 songs");
}

}  // namespace
}  // namespace korvanta::playlists
