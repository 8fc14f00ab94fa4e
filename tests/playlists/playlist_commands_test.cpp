// The playlist verbs over the real clients: each goes to its client once;
// signed out, a verb fails in the user's words before any request. The
// bodies and paths themselves are the clients' (services) tests.

#include "fake_playlist_commands.h"
#include "protocol/humanize_error.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace korvanta::playlists {
namespace {

using korvanta::testing::FakePlaylistCommands;
using korvanta::testing::start;

TEST(PlaylistCommands, VerbsGoToTheirClient) {
    FakePlaylistCommands commands;
    commands.http.reply(200, R"({"appended":2.0,"skipped":0.0})");
    auto played = start(commands.playPlaylist("p1", "room1"));
    ASSERT_TRUE(played->value) << played->errorText();
    EXPECT_EQ(played->value->appended, 2);
    commands.http.reply(200, "{}");
    start(commands.enqueueLink("room1", "https://music.apple.com/us/song/song/1"));
    ASSERT_EQ(commands.http.requests().size(), 2u);
    EXPECT_EQ(commands.http.requests()[0].url.path(), "/api/playlists/p1/play");
    EXPECT_EQ(commands.http.requests()[1].url.path(), "/api/import-url");
}

TEST(PlaylistCommands, SignedOutAVerbFailsInTheUsersWordsBeforeAnyRequest) {
    FakePlaylistCommands commands;
    commands.loggedIn = false;
    for (const auto& outcome :
         {start(commands.renamePlaylist("p1", "X")), start(commands.deletePlaylist("p1")),
          start(commands.enqueueLink("room1", "https://example.org/a"))}) {
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(protocol::humanizeError(outcome->error),
                  "Not signed in — playlists need a server connection.");
    }
    EXPECT_TRUE(commands.http.requests().empty());
}

}  // namespace
}  // namespace korvanta::playlists
