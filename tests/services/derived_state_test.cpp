#include "fake_clock.h"
#include "fake_http_transport.h"
#include "services/account/theme_seed.h"
#include "services/api/server_facts.h"
#include "services/library/viewed_playlists.h"
#include "state/room_notifier.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

protocol::Room roomWith(std::vector<std::pair<std::string, std::optional<std::int64_t>>> members) {
    protocol::Room room;
    room.id = "r1";
    for (const auto& [userId, color] : members) {
        protocol::Member member;
        member.userId = userId;
        member.displayName = userId;
        member.colorSeed = color;
        room.members.push_back(member);
    }
    return room;
}

const QByteArray kPlaylist =
    R"({"id":"p1","userId":"bob","name":"Bob's","sortOrder":0.0,"items":[],"createdAt":1,"updatedAt":1})";

class DerivedStateTest : public ::testing::Test {
protected:
    DerivedStateTest() { signIn("ann", std::nullopt); }

    void signIn(const std::string& id, std::optional<std::int64_t> color, std::optional<QString> token = {}) {
        ConnectionState state;
        state.user = protocol::User{id, id, std::nullopt, std::nullopt, color};
        state.bearerToken = std::move(token);
        session.set(state);
    }
    Watched<ConnectionState> source() {
        return {&session, [this] { return session.value(); }};
    }
    Watched<QString> url() {
        return {&serverUrl, [this] { return serverUrl.value(); }};
    }

    FakeClock clock;
    FakeHttpTransport http;
    ValueNotifier<ConnectionState> session;
    ValueNotifier<QString> serverUrl{QString("ws://127.0.0.1:9000/ws")};
    RoomNotifier room{clock};
    ViewedLibraryOwnerNotifier owner{room};
    PlaylistsApiNotifier playlistsApi{PlaylistsApi(RestContext{&http, "http://h", "ann", std::nullopt})};
    ListNotifier<protocol::Playlist> ownPlaylists;
};

TEST_F(DerivedStateTest, ViewedPlaylistsOwnPushedOrMemberFetched) {
    ViewedPlaylistsNotifier viewed(source(), owner, playlistsApi, room, ownPlaylists);
    ViewedSpotifyPlaylistsNotifier spotify(owner, playlistsApi, room, fetchSpotifyPlaylists);
    EXPECT_EQ(http.requests().size(), 1u) << "own Spotify playlists are fetched without owner";
    EXPECT_EQ(http.last().url.toString(), "http://h/api/playlists/spotify");

    owner.set(QString("bob"));  // outside a room: nothing to fetch
    EXPECT_TRUE(viewed.state().finished());
    EXPECT_TRUE(viewed.state().value->empty());
    EXPECT_TRUE(spotify.state().value->empty());
    EXPECT_EQ(http.requests().size(), 1u);

    http.always("GET", "/api/playlists", 200, "[" + kPlaylist + "]");
    room.apply(roomWith({{"bob", std::nullopt}}));  // joining resets the owner
    owner.set(QString("bob"));
    ASSERT_TRUE(viewed.state().finished()) << "fetched";
    ASSERT_EQ(viewed.state().value->size(), 1u);
    EXPECT_EQ(http.requests().back().url.toString(), "http://h/api/playlists/spotify?ownerId=bob&roomId=r1");
    bool sawMemberPlaylists = false;
    for (const auto& r : http.requests())
        sawMemberPlaylists |= r.url.toString() == "http://h/api/playlists?ownerId=bob&roomId=r1";
    EXPECT_TRUE(sawMemberPlaylists);
}

// A member's library changing reaches a viewer as another room state: the
// member's playlists (their own and their streaming ones) do not change
// with it and are not fetched again. How far the member shares does.
TEST_F(DerivedStateTest, AMembersPlaylistsAreFetchedAgainOnlyWhenTheirSharingChanges) {
    http.always("GET", "/api/playlists", 200, "[]");
    protocol::Room shared = roomWith({{"ann", std::nullopt}, {"bob", std::nullopt}});
    room.apply(shared);
    ViewedPlaylistsNotifier viewed(source(), owner, playlistsApi, room, ownPlaylists);
    ViewedSpotifyPlaylistsNotifier spotify(owner, playlistsApi, room, fetchSpotifyPlaylists);
    owner.set(QString("bob"));
    const auto fetched = http.requests().size();
    ASSERT_GE(fetched, 2u);
    for (int change = 0; change < 2; ++change) {
        shared.members[1].online = change % 2 == 0;
        room.apply(shared);
    }
    EXPECT_EQ(http.requests().size(), fetched);
    shared.members[1].libraryShareLevel = protocol::MemberLibraryShareLevel::read;
    room.apply(shared);
    EXPECT_EQ(http.requests().size(), fetched + 2);
}

TEST_F(DerivedStateTest, ThemeSeed) {
    auto room1 = roomWith({{"bob", 0xFF112233}, {"carl", std::nullopt}});
    struct Case {
        std::optional<QString> viewed;
        std::optional<std::int64_t> mine;
        const protocol::Room* room;
        std::int64_t seed;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, nullptr, 0xFF4C1D95}, {std::nullopt, 0xFF000001, &room1, 0xFF000001},
        {QString("ann"), 0xFF000001, &room1, 0xFF000001},  {QString("bob"), 0xFF000001, &room1, 0xFF112233},
        {QString("carl"), 0xFF000001, &room1, 0xFF4C1D95}, {QString("dora"), 0xFF000001, &room1, 0xFF4C1D95},
        {QString("bob"), 0xFF000001, nullptr, 0xFF4C1D95},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(activeThemeSeed(c.viewed, std::string("ann"), c.mine, c.room), c.seed);
    }
}

TEST_F(DerivedStateTest, PickedColourStaysUntilTheSessionColourChanges) {
    signIn("ann", 0xFF000001);
    MyThemeColorNotifier mine(source());
    ActiveThemeSeedNotifier seed(source(), owner, mine, room);
    mine.set(0xFF000002);
    EXPECT_EQ(seed.value(), 0xFF000002);
    signIn("ann", 0xFF000001);  // same colour in a new welcome
    EXPECT_EQ(mine.value(), std::optional<std::int64_t>(0xFF000002));
    signIn("ann", 0xFF000003);
    EXPECT_EQ(seed.value(), 0xFF000003);
}

TEST_F(DerivedStateTest, AppleMusicConfiguredOnlyForTheJsonTrue) {
    const std::pair<QByteArray, bool> cases[] = {
        {R"({"configured":true})", true},
        {R"({"configured":"true"})", false},
        {"nope", false},
    };
    for (const auto& [body, expected] : cases) {
        http.reply(200, body);
        AppleMusicConfiguredNotifier configured(source(), url(), http);
        EXPECT_TRUE(configured.state().finished());
        EXPECT_EQ(*configured.state().value, expected) << body.toStdString();
    }
    EXPECT_EQ(http.last().url.toString(), "http://127.0.0.1:9000/api/apple/config");
    EXPECT_EQ(http.last().headers, (HeaderList{{"X-Dev-User-Id", "ann"}}));
}

TEST_F(DerivedStateTest, LanOriginAsksOnlyALocalServerAndGivesUpAfterFourSeconds) {
    http.holdNext();
    LanOriginNotifier lan(source(), url(), http, clock);
    EXPECT_TRUE(lan.state().pending());
    EXPECT_EQ(http.last().url.toString(), "http://127.0.0.1:9000/api/net/lan-origin");
    clock.advance(3'999);
    EXPECT_TRUE(lan.state().pending());
    clock.advance(1);
    ASSERT_TRUE(lan.state().finished());
    EXPECT_FALSE(*lan.state().value);
    http.release(200, R"({"origin":"http://192.168.1.5:9000"})");  // too late
    EXPECT_FALSE(*lan.state().value);

    http.reply(200, R"({"origin":""})");
    signIn("ann", std::nullopt, QString("tok"));
    EXPECT_EQ(http.last().headers, (HeaderList{{"Authorization", "Bearer tok"}}));
    EXPECT_FALSE(*lan.state().value) << "an empty origin is nothing";

    http.reply(200, R"({"origin":"http://192.168.1.5:9000"})");
    serverUrl.set("ws://localhost:9000/ws");
    EXPECT_EQ(*lan.state().value, QString("http://192.168.1.5:9000"));

    http.reply(200, R"({"origin":"http://192.168.1.5:9001"})");
    serverUrl.set("ws://[::1]:9001/ws");
    EXPECT_EQ(http.last().url.toString(), "http://[::1]:9001/api/net/lan-origin");
    EXPECT_EQ(*lan.state().value, QString("http://192.168.1.5:9001"));

    const auto before = http.requests().size();
    serverUrl.set("wss://lumora.example/ws");
    EXPECT_EQ(http.requests().size(), before);
    EXPECT_FALSE(*lan.state().value);
}

}  // namespace
}  // namespace korvanta::testing
