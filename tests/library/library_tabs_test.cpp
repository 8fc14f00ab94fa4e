#include "screens/library/library_tabs.h"
#include "library_builders.h"
#include "protocol/api_errors.h"
#include "screens/library/library_playlist_panes.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using Level = protocol::MemberLibraryShareLevel;

QStringList titles(const std::vector<SourceTile>& tiles) {
    QStringList out;
    for (const auto& t : tiles)
        out << t.title + ": " + shortenSublabel(t.sublabel) + (t.needsLink ? " [Link]" : "");
    return out;
}

TEST(LibraryTabs, TilesAndTheirPills) {
    // Each row: tracks, the owner (none for one's own library), playlists,
    // Apple Music configured and linked, and the tiles with their pills.
    const struct {
        std::int64_t tracks;
        const char* owner;
        std::int64_t playlists;
        bool configured, linked;
        QStringList tiles;
    } cases[] = {
        {12, nullptr, 0, false, false, {"Library: 12", "My playlists: 0", "Synced: From Spotify"}},
        {1,
         nullptr,
         1,
         true,
         false,
         {"Library: 1", "My playlists: 1", "Synced: From Spotify", "Apple Music: Tap to link [Link]"}},
        {0,
         nullptr,
         3,
         true,
         true,
         {"Library: 0", "My playlists: 3", "Synced: From Spotify", "Apple Music: Browse playlists"}},
        // A member's library counts as linked.
        {200,
         "Ben",
         2,
         true,
         false,
         {"Library: 200", "My playlists: 2", "Synced: From Spotify", "Apple Music: Shared source"}},
    };
    for (const auto& c : cases) {
        SourceTileInputs in;
        in.trackCount = c.tracks;
        if (c.owner) in.ownerName = QString::fromUtf8(c.owner);
        in.playlistCount = c.playlists;
        in.appleMusicConfigured = c.configured;
        in.appleMusicLinked = c.linked;
        EXPECT_EQ(titles(sourceTiles(in)), c.tiles) << c.tracks;
    }

    const auto member = sourceTiles({.trackCount = 200, .ownerName = QStringLiteral("Ben")});
    EXPECT_EQ(member[0].sublabel, QStringLiteral("200 tracks · Ben"));
    EXPECT_EQ(sourceTiles({.playlistCount = 1})[1].sublabel, QStringLiteral("1 playlist"));
}

TEST(LibraryTabs, TapsSelectOrGoBack) {
    const auto tiles = sourceTiles({.appleMusicConfigured = true, .appleMusicLinked = true});
    const auto unlinked = sourceTiles({.appleMusicConfigured = true})[3];
    const struct {
        LibraryTab current;
        SourceTile tapped;
        TabTapOutcome outcome;
    } cases[] = {
        {LibraryTab::library, tiles[1], TabTapOutcome::select},
        {LibraryTab::library, tiles[0], TabTapOutcome::backToRoot},
        {LibraryTab::myPlaylists, tiles[1], TabTapOutcome::backToPlaylists},
        {LibraryTab::spotify, tiles[2], TabTapOutcome::nothing},
        {LibraryTab::appleMusic, tiles[3], TabTapOutcome::backToAppleMusicList},
        {LibraryTab::library, unlinked, TabTapOutcome::openPlayerPage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tapTab(c.current, c.tapped), c.outcome) << c.tapped.title.toStdString();
}

protocol::Member member(std::string id, std::string name, Level level) {
    protocol::Member m;
    m.userId = std::move(id);
    m.displayName = std::move(name);
    m.libraryShareLevel = level;
    return m;
}

TEST(LibraryRail, YouThenSharingMembersByCodeUnits) {
    protocol::Room room;
    room.members = {member("me", "Me", Level::none), member("anna", "anna", Level::write),
                    member("bert", "Bert", Level::read), member("bert", "Bert (phone)", Level::none),
                    member("carl", "Carl", Level::none)};
    const auto entries = railEntries(room, "me", false, "anna");
    std::vector<std::string> ids;
    for (const auto& e : entries) ids.push_back(e.userId);
    EXPECT_EQ(ids, (std::vector<std::string>{"me", "bert", "anna"}));
    EXPECT_EQ(entries[0].label, QStringLiteral("You"));
    EXPECT_EQ(entries[0].displayName, QStringLiteral("Me"));
    EXPECT_EQ(entries[0].shareLevel, Level::write);
    EXPECT_FALSE(entries[0].selected);
    EXPECT_TRUE(entries[2].selected);

    const auto own = railEntries(room, "me", true, "me");
    EXPECT_TRUE(own[0].selected);
    EXPECT_FALSE(own[1].selected || own[2].selected);

    protocol::Room alone;
    alone.members = {member("me", "Me", Level::write), member("carl", "Carl", Level::none)};
    EXPECT_TRUE(railEntries(alone, "me", true, "me").empty());
}

TEST(LibraryRail, WhereTheRailStands) {
    const struct {
        bool inRoom, signedIn, embedded;
        double window, available;
        RailPlacement placement;
    } cases[] = {
        {false, true, false, 1200, 1200, RailPlacement::none},
        {true, false, false, 1200, 1200, RailPlacement::none},
        {true, true, true, 1000, 600, RailPlacement::none},  // the room view shows its own
        {true, true, false, 1000, 1000, RailPlacement::beside},
        {true, true, true, 899, 899, RailPlacement::above},
        {true, true, false, 1000, 899, RailPlacement::above},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(railPlacement(c.inRoom, c.signedIn, c.embedded, c.window, c.available), c.placement);
    }
}

TEST(LibraryTabs, ErrorPanelAndPlaylistLists) {
    EXPECT_EQ(viewedLibraryErrorMessage(std::make_exception_ptr(SharedLibraryNoAccessException())),
              QStringLiteral("This member has stopped sharing their library with this room."));
    EXPECT_EQ(viewedLibraryErrorMessage(std::make_exception_ptr(std::runtime_error("boom"))),
              QStringLiteral("boom"));
    // A refused fetch is one sentence: never the request, its status or its body.
    EXPECT_EQ(viewedLibraryErrorMessage(
                  std::make_exception_ptr(ApiException("GET shared library", 500, R"({"error":"db down"})"))),
              QStringLiteral("Something went wrong on the server. Please try again."));

    const std::vector<AppleMusicPlaylistSummary> playlists = {
        {"p1", "One", {}}, {"p2", "Two", {}}, {"p3", "Three", {}}};
    const auto rows = appleMusicRows(playlists, {"p1", "p3"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].playlist.id, "p2");
    EXPECT_EQ(rows[1].playlist.id, "p1");
    EXPECT_EQ(rows[2].playlist.id, "p3");
    EXPECT_TRUE(rows[1].hidden && rows[2].hidden && !rows[0].hidden);

    EXPECT_EQ(playlistSongCount(1), QStringLiteral("1 song"));
    EXPECT_EQ(playlistSongCount(0), QStringLiteral("0 songs"));
}

// A linked service's cover goes into an Image: only web addresses load, never
// a local file, data, another scheme or one of the app's own image providers.
TEST(LibraryTabs, AppleMusicCoversLoadOnlyFromTheWeb) {
    struct Case {
        const char* cover;
        const char* shown;
    };
    const Case cases[] = {
        {"https://is1.example/a.jpg", "https://is1.example/a.jpg"},
        {"http://is1.example/a.jpg", "http://is1.example/a.jpg"},
        {"image://cover/x", ""},
        {"file:///home/ann/.ssh/id_rsa", ""},
        {"data:image/png;base64,AAAA", ""},
        {"ftp://is1.example/a.jpg", ""},
        {"javascript:alert(1)", ""},
        {"/relative/path.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        const auto rows = appleMusicSourceRows({{"p1", "One", std::string(c.cover)}}, {});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].coverUrl, QString::fromLatin1(c.shown));
    }
}

}  // namespace
}  // namespace korvanta::library
