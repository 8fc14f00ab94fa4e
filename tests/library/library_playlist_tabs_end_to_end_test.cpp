#include "library_end_to_end.h"
#include "screens/library/library_screen_controller.h"
#include "screens/playlists/playlist_commands.h"
#include "services/library/viewed_playlists.h"
#include "state/preferences.h"
#include "wait_until.h"

#include <QCborArray>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::waitUntil;

QCborMap playlistJson(const QString& owner, const QString& id, const QString& name) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("userId"), owner},
            {QStringLiteral("name"), name},
            {QStringLiteral("sortOrder"), 1.0},
            {QStringLiteral("items"), QCborArray{}},
            {QStringLiteral("createdAt"), 1},
            {QStringLiteral("updatedAt"), 1}};
}

// One signed-in device with a library screen whose tabs read its
// container's playlists as the app wires them.
struct Device : testing::LibraryDevice {
    // The playlists' verbs as the app makes them, over this device's clients.
    std::unique_ptr<playlists::AppPlaylistCommands> playlistVerbs;

    void openScreen() {
        auto& a = app();
        LibraryScreenInputs in = testing::sessionInputs(a);
        in.userId = {&a.connection(), [&a] { return testing::signedInUser(a); }};
        in.playlists = {&a.viewedPlaylists(), [&a] {
                            const auto& state = a.viewedPlaylists().state();
                            return state.finished() && state.value ? *state.value
                                                                   : std::vector<protocol::Playlist>{};
                        }};
        in.appleMusicConfigured = {nullptr, [] { return true; }};
        in.appleMusicLinked = {nullptr, [] { return true; }};
        in.playlistPanes.playlists = {&a.viewedPlaylists(), [&a] { return a.viewedPlaylists().state(); }};
        in.playlistPanes.appleMusic = {&a.viewedAppleMusicPlaylists(),
                                       [&a] { return a.viewedAppleMusicPlaylists().state(); }};
        HiddenPlaylistIdsNotifier& hidden = a.hiddenAppleMusicPlaylistIds();
        in.playlistPanes.hiddenAppleMusic = {&hidden, [&hidden] { return hidden.value(); }};
        playlistVerbs = std::make_unique<playlists::AppPlaylistCommands>(a.apis(), a.roomCommands(), nullptr);
        in.playlistPanes.playlistCommands = playlistVerbs.get();
        in.viewedOwner = watchValue(a.viewedLibraryOwner());
        view.owner = &a.viewedLibraryOwner();
        view.hiddenAppleMusic = &hidden;
        LibraryScreenTools tools{a.roomCommands(), dialogs, feedback, &view};
        screen = std::make_unique<LibraryScreenController>(in, tools);
        screen->attach();
    }
    void showTab(LibraryTab tab) {
        const auto& tiles = screen->sources()->tiles()->tiles();
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].tab == tab) screen->sources()->tap(static_cast<int>(i));
    }
    std::vector<QString> rowTitles() const {
        std::vector<QString> out;
        for (const auto& r : screen->sources()->rows()->rows()) out.push_back(r.title);
        return out;
    }
};

class LibraryPlaylistTabsEndToEndTest : public testing::LibraryServerTest {
protected:
    Device connect(const QString& name) { return deviceWithScreen<Device>(name); }
};

TEST_F(LibraryPlaylistTabsEndToEndTest, OwnAndAMembersPlaylistsListOpenAndANewOneArrivesByPush) {
    server.world().playlists["ann"] = {playlistJson("ann", "ann-pl", "Warm-up")};
    server.world().playlists["ben"] = {playlistJson("ben", "ben-pl", "Ben's mix")};
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    ann.showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(waitUntil([&] { return ann.rowTitles() == std::vector<QString>{"Warm-up"}; }));
    ann.screen->sources()->openRow("ann-pl");
    EXPECT_EQ(ann.screen->playlistPanes()->openPlaylistId(), QStringLiteral("ann-pl"));

    // "New playlist": the server's push lists it; the open one stays open.
    ann.dialogs.prompts = {QStringLiteral("Cha cha")};
    korvanta::testing::start(ann.screen->playlistPanes()->createPlaylist());
    ASSERT_TRUE(waitUntil([&] { return ann.rowTitles().size() == 2; }));
    EXPECT_EQ(ann.rowTitles().back(), QStringLiteral("Cha cha"));
    EXPECT_EQ(ann.screen->playlistPanes()->openPlaylistId(), QStringLiteral("ann-pl"));
    EXPECT_TRUE(ann.feedback.reports.empty());

    // Ben's shared library: his playlists, the open one of Ann's closed.
    rest.shareLibrary("ben", roomId, false);
    ann.screen->selectRailUser("ben");
    EXPECT_TRUE(ann.screen->playlistPanes()->openPlaylistId().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return ann.rowTitles() == std::vector<QString>{"Ben's mix"}; }));
    EXPECT_EQ(ann.screen->sources()->tab(), LibraryTab::myPlaylists);
    ann.screen->sources()->openRow("ben-pl");
    EXPECT_EQ(ann.screen->playlistPanes()->openPlaylistId(), QStringLiteral("ben-pl"));
    // Fetched again (as on a room push), his open one stays open.
    ann.app().viewedPlaylists().recompute();
    ASSERT_TRUE(waitUntil([&] { return ann.app().viewedPlaylists().state().finished(); }));
    EXPECT_EQ(ann.screen->playlistPanes()->openPlaylistId(), QStringLiteral("ben-pl"));
}

TEST_F(LibraryPlaylistTabsEndToEndTest, AppleMusicSaysToSignInUntilLinkedThenListsWithHiddenOnesLast) {
    auto ann = connect("ann");
    ann.showTab(LibraryTab::appleMusic);
    auto* panes = ann.screen->playlistPanes();
    ASSERT_TRUE(waitUntil([&] { return panes->appleMusicState() == AppleMusicListState::notLinked; }));
    EXPECT_EQ(panes->appleMusicMessage(),
              QStringLiteral("Sign in to Apple Music in the player tab to see your library playlists here."));
    EXPECT_TRUE(ann.screen->sources()->rows()->rows().empty());

    rest.linkAccount("ann", "appleMusic");
    ann.app().viewedAppleMusicPlaylists().recompute();
    ASSERT_TRUE(waitUntil([&] { return panes->appleMusicState() == AppleMusicListState::empty; }));
    EXPECT_EQ(panes->appleMusicMessage(), QStringLiteral("No playlists found in your Apple Music library."));

    for (const char* name : {"Late night bachata", "Waltz favourites", "Warm-up mix"})
        server.world().appleMusicPlaylists["ann"].append(
            QCborMap{{QStringLiteral("id"), QStringLiteral("pl.") + QString::fromLatin1(name)},
                     {QStringLiteral("name"), QString::fromLatin1(name)},
                     {QStringLiteral("tracks"), QCborArray{}}});
    ann.screen->selectRailUser("ann");  // "You" again fetches every list again
    ASSERT_TRUE(waitUntil([&] { return ann.rowTitles().size() == 3; }));
    panes->toggleHidden(QStringLiteral("pl.Late night bachata"));
    EXPECT_EQ(ann.rowTitles(),
              (std::vector<QString>{"Waltz favourites", "Warm-up mix", "Late night bachata"}));
    ann.screen->sources()->openRow(QStringLiteral("pl.Waltz favourites"));
    EXPECT_EQ(panes->openAppleMusicName(), QStringLiteral("Waltz favourites"));
    EXPECT_TRUE(panes->openAppleMusicOwner().isEmpty());
}

TEST_F(LibraryPlaylistTabsEndToEndTest, AnUnsharedMembersLibraryShowsThePanelAndItsButtonGoesHome) {
    auto ann = connect("ann");
    auto ben = connect("ben");
    const QString roomId = roomOf(ann);
    join(ben, roomId);
    auto* status = ann.screen->viewedStatus();
    ASSERT_TRUE(waitUntil([&] { return status->placeholder() == ViewedPlaceholder::none; }));

    ann.screen->selectRailUser("ben");
    ASSERT_TRUE(waitUntil([&] { return status->placeholder() == ViewedPlaceholder::failed; }));
    EXPECT_EQ(status->message(),
              QStringLiteral("This member has stopped sharing their library with this room."));

    status->backToMyLibrary();
    EXPECT_FALSE(ann.app().viewedLibraryOwner().value().has_value());
    ASSERT_TRUE(waitUntil([&] { return status->placeholder() == ViewedPlaceholder::none; }));
    EXPECT_TRUE(ann.screen->isOwn());
}

}  // namespace
}  // namespace korvanta::library
