#include "screens/library/library_playlist_panes.h"
#include "../playlists/fake_playlist_commands.h"
#include "fake_clock.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "library_values.h"
#include "platform/memory_key_value_store.h"
#include "protocol/api_errors.h"
#include "run_task.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_viewed_status.h"
#include "services/library/viewed_library.h"
#include "state/preferences.h"
#include "state/room_notifier.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::AppleValue;
using testing::PlaylistsValue;
using testing::ViewedValue;

AppleMusicPlaylistSummary apple(std::string id, std::string name) {
    return {std::move(id), std::move(name), std::nullopt};
}

AppleValue appleValue(AppleValue::Status status, std::optional<std::vector<AppleMusicPlaylistSummary>> value,
                      std::exception_ptr error = nullptr) {
    return testing::asyncValue<AppleValue>(status, std::move(value), error);
}

TEST(LibraryPlaylistPanes, AppleMusicListStates) {
    using S = AppleValue::Status;
    using L = AppleMusicListState;
    const std::vector<AppleMusicPlaylistSummary> two{apple("a", "A"), apple("b", "B")};
    const auto notLinked = std::make_exception_ptr(AppleMusicNotLinkedException());
    const auto refused = std::make_exception_ptr(std::runtime_error("GET /api/playlists/appleMusic: 500"));
    const struct {
        const char* name;
        AppleValue value;
        bool keepWhileLoading;
        L expected;
    } cases[] = {
        {"first load", appleValue(S::pending, std::nullopt), true, L::loading},
        {"409", appleValue(S::failed, std::nullopt, notLinked), true, L::notLinked},
        {"409 after a list", appleValue(S::failed, two, notLinked), true, L::notLinked},
        {"another failure", appleValue(S::failed, two, refused), true, L::failed},
        {"nothing there", appleValue(S::finished, std::vector<AppleMusicPlaylistSummary>{}), true, L::empty},
        {"some", appleValue(S::finished, two), true, L::list},
        {"fetched again, same owner", appleValue(S::pending, two), true, L::list},
        {"fetched again, another owner", appleValue(S::pending, two), false, L::loading},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appleMusicListState(c.value, c.keepWhileLoading), c.expected) << c.name;
}

TEST(LibraryPlaylistPanes, HiddenAppleMusicPlaylistsGoLastDimmedWithTheirMenuEntry) {
    const std::vector<AppleMusicPlaylistSummary> list{apple("a", "Warm-up"), apple("b", "Bachata"),
                                                      apple("c", "Waltz")};
    const struct {
        QStringList hidden;
        std::vector<std::string> order;
        std::vector<bool> dimmed;
    } cases[] = {
        {{}, {"a", "b", "c"}, {false, false, false}},
        // Hidden in the order c then a: they follow in the server's order.
        {{"c", "a"}, {"b", "a", "c"}, {false, true, true}},
        {{"a", "b", "c"}, {"a", "b", "c"}, {true, true, true}},
        {{"gone"}, {"a", "b", "c"}, {false, false, false}},
    };
    for (const auto& c : cases) {
        const auto rows = appleMusicSourceRows(list, c.hidden);
        std::vector<std::string> order;
        std::vector<bool> dimmed;
        for (const auto& r : rows) {
            order.push_back(r.id);
            dimmed.push_back(r.dimmed);
            EXPECT_EQ(r.detail, QStringLiteral("Apple Music"));
        }
        EXPECT_EQ(order, c.order) << c.hidden.join(',').toStdString();
        EXPECT_EQ(dimmed, c.dimmed) << c.hidden.join(',').toStdString();
    }
    const auto rows = appleMusicSourceRows(list, {"b"});
    EXPECT_EQ(rows[0].menuText, QStringLiteral("Hide \"Warm-up\" from the top"));
    EXPECT_EQ(rows[2].menuText, QStringLiteral("Show \"Bachata\" again"));
}

TEST(LibraryViewedStatus, WhatShowsInPlaceOfTheScreen) {
    using S = ViewedValue::Status;
    using P = ViewedPlaceholder;
    ViewedLibraryState ben{std::make_shared<const protocol::Library>(), "ben", "Ben", false, false, "r1"};
    const auto make = [](S status, std::optional<std::optional<ViewedLibraryState>> value,
                         std::exception_ptr error = nullptr) {
        return testing::asyncValue<ViewedValue>(status, std::move(value), error);
    };
    const auto refused = std::make_exception_ptr(SharedLibraryNoAccessException());
    const auto serverDown = std::make_exception_ptr(ApiException("GET shared library", 500, "{}"));
    const struct {
        const char* name;
        ViewedValue value;
        bool signedIn;
        QString wanted;
        P expected;
    } cases[] = {
        {"first fetch", make(S::pending, std::nullopt), true, "ben", P::loading},
        {"fetched again", make(S::pending, std::optional<ViewedLibraryState>(ben)), true, "ben", P::none},
        // Cat chosen while Ben's shows: Ben's must not stand under her name.
        {"another's on its way", make(S::pending, std::optional<ViewedLibraryState>(ben)), true, "cat",
         P::loading},
        {"shown", make(S::finished, std::optional<ViewedLibraryState>(ben)), true, "ben", P::none},
        {"403", make(S::failed, std::optional<ViewedLibraryState>(ben), refused), true, "ben", P::failed},
        // A failed fetch again of the library shown keeps it (a banner says so).
        {"500 fetching the shown one again",
         make(S::failed, std::optional<ViewedLibraryState>(ben), serverDown), true, "ben", P::none},
        {"500 fetching another", make(S::failed, std::optional<ViewedLibraryState>(ben), serverDown), true,
         "cat", P::failed},
        {"own library not pushed yet", make(S::finished, std::optional<ViewedLibraryState>()), true, "ann",
         P::loading},
        {"signed out", make(S::finished, std::optional<ViewedLibraryState>()), false, "", P::signedOut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewedPlaceholder(c.value, c.signedIn, c.wanted), c.expected) << c.name;
}

TEST(LibraryViewedStatus, AnEmptyLibraryIsNamedAfterItsOwner) {
    const struct {
        bool inFolder;
        std::optional<QString> owner;
        const char* title;
    } cases[] = {
        {false, std::nullopt, "Your library is empty"},
        {false, QStringLiteral("Ben"), "Ben's library is empty"},
        {false, QStringLiteral("  "), "This library is empty"},
        {true, std::nullopt, "This folder is empty"},
        {true, QStringLiteral("Ben"), "This folder is empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emptyLibraryTitle(c.inFolder, c.owner), QString::fromUtf8(c.title)) << c.title;
}

protocol::Playlist playlist(std::string id, std::string name) {
    protocol::Playlist p;
    p.id = std::move(id);
    p.name = std::move(name);
    return p;
}

PlaylistsValue playlistsValue(PlaylistsValue::Status status, std::vector<protocol::Playlist> list) {
    return testing::asyncValue<PlaylistsValue>(status, std::move(list));
}

// A screen whose playlist tabs run on scripted lists: what opens in place of
// a list, what closes it, and "New playlist".
class PlaylistTabsTest : public ::testing::Test {
protected:
    PlaylistTabsTest() {
        protocol::Library lib;
        lib.userId = "ann";
        viewed.set(testing::ownLibrary(lib));
        playlists.set(playlistsValue(PlaylistsValue::Status::finished,
                                     {playlist("p1", "Warm-up"), playlist("p2", "Bachata")}));
        appleMusic.set(appleValue(AppleValue::Status::finished,
                                  std::vector<AppleMusicPlaylistSummary>{apple("am1", "Late night")}));
    }

    std::unique_ptr<LibraryScreenController> make() {
        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        testing::readPlaylists(in, playlists, appleMusic, hidden);
        in.playlistPanes.playlistCommands = &playlistVerbs;
        view.hiddenAppleMusic = &hidden;
        LibraryScreenTools tools{commands, dialogs, feedback, &view};
        return std::make_unique<LibraryScreenController>(in, tools);
    }
    static bool finishes(QCoro::Task<> task) {
        auto out = korvanta::testing::start(std::move(task));
        return korvanta::testing::waitUntil([&] { return out->done; }) && !out->error;
    }
    static int tileOf(LibraryScreenController& c, LibraryTab tab) {
        const auto& tiles = c.sources()->tiles()->tiles();
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].tab == tab) return static_cast<int>(i);
        return -1;
    }
    void viewBen() {
        protocol::Library lib;
        lib.userId = "ben";
        viewed.set(testing::viewedLibrary(std::make_shared<const protocol::Library>(lib), "ben", "Ben", false,
                                          false));
    }

    ValueNotifier<ViewedValue> viewed;
    ValueNotifier<PlaylistsValue> playlists;
    ValueNotifier<AppleValue> appleMusic;
    MemoryKeyValueStore store;
    HiddenPlaylistIdsNotifier hidden{store, QStringLiteral("hidden_applemusic_playlists")};
    AppLibraryViewCommands view;
    korvanta::testing::RecordingPlaylistCommands playlistVerbs;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
};

TEST_F(PlaylistTabsTest, ASavedPlaylistOpensInPlaceAndClosesByBackReTapOrWhenItIsGone) {
    auto c = make();
    c->sources()->tap(tileOf(*c, LibraryTab::myPlaylists));
    ASSERT_EQ(c->sources()->rows()->rows().size(), 2u);
    auto* panes = c->playlistPanes();

    c->sources()->openRow("p2");
    EXPECT_EQ(panes->openPlaylistId(), QStringLiteral("p2"));
    panes->closePlaylist();  // the page's back arrow
    EXPECT_TRUE(panes->openPlaylistId().isEmpty());

    // A tab elsewhere and back keeps it open; a re-tap of its tab closes it.
    c->sources()->openRow("p1");
    c->sources()->tap(tileOf(*c, LibraryTab::library));
    c->sources()->tap(tileOf(*c, LibraryTab::myPlaylists));
    EXPECT_EQ(panes->openPlaylistId(), QStringLiteral("p1"));
    c->sources()->tap(tileOf(*c, LibraryTab::myPlaylists));
    EXPECT_TRUE(panes->openPlaylistId().isEmpty());

    // Fetched again (a member's on a room push), it stays; deleted, it goes.
    c->sources()->openRow("p1");
    playlists.set(playlistsValue(PlaylistsValue::Status::pending, {}));
    EXPECT_EQ(panes->openPlaylistId(), QStringLiteral("p1"));
    playlists.set(playlistsValue(PlaylistsValue::Status::finished, {playlist("p2", "Bachata")}));
    EXPECT_TRUE(panes->openPlaylistId().isEmpty());
    c->sources()->openRow("p1");
    EXPECT_TRUE(panes->openPlaylistId().isEmpty()) << "a playlist no longer there does not open";

    // Another owner's library: back at the list.
    c->sources()->openRow("p2");
    viewBen();
    EXPECT_TRUE(panes->openPlaylistId().isEmpty());
    EXPECT_EQ(c->sources()->tab(), LibraryTab::myPlaylists);
}

// A member chosen on the rail: his playlists can arrive before his library;
// one opened in between stays open when the library comes.
TEST_F(PlaylistTabsTest, APlaylistOpenedBeforeTheChosenMembersLibraryCameStaysOpen) {
    korvanta::testing::FakeClock clock;
    RoomNotifier room{clock};
    ViewedLibraryOwnerNotifier owner{room};
    LibraryScreenInputs in;
    in.viewed = {&viewed, [this] { return viewed.value(); }};
    in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
    testing::readPlaylists(in, playlists, appleMusic, hidden);
    in.viewedOwner = watchValue(owner);
    view.owner = &owner;
    view.hiddenAppleMusic = &hidden;
    LibraryScreenTools tools{commands, dialogs, feedback, &view};
    LibraryScreenController c(in, tools);
    c.sources()->tap(tileOf(c, LibraryTab::myPlaylists));
    c.sources()->openRow("p1");

    c.selectRailUser("ben");
    EXPECT_TRUE(c.playlistPanes()->openPlaylistId().isEmpty()) << "choosing Ben closes Ann's";
    playlists.set(playlistsValue(PlaylistsValue::Status::finished, {playlist("ben-pl", "Ben's mix")}));
    c.sources()->openRow("ben-pl");
    viewBen();
    EXPECT_EQ(c.playlistPanes()->openPlaylistId(), QStringLiteral("ben-pl"));
}

TEST_F(PlaylistTabsTest, AnAppleMusicPlaylistOpensWithItsOwnerAndHidesToTheEnd) {
    auto c = make();
    c->sources()->tap(tileOf(*c, LibraryTab::appleMusic));
    auto* panes = c->playlistPanes();
    ASSERT_EQ(c->sources()->rows()->rows().size(), 1u);
    c->sources()->openRow("am1");
    EXPECT_EQ(panes->openAppleMusicId(), QStringLiteral("am1"));
    EXPECT_EQ(panes->openAppleMusicName(), QStringLiteral("Late night"));
    EXPECT_TRUE(panes->openAppleMusicOwner().isEmpty()) << "one's own";
    c->sources()->tap(tileOf(*c, LibraryTab::appleMusic));
    EXPECT_TRUE(panes->openAppleMusicId().isEmpty());

    appleMusic.set(appleValue(
        AppleValue::Status::finished,
        std::vector<AppleMusicPlaylistSummary>{apple("am1", "Late night"), apple("am2", "Waltz")}));
    panes->toggleHidden("am1");
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& r : c->sources()->rows()->rows()) out.push_back(r.id + (r.dimmed ? "*" : ""));
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"am2", "am1*"}));
    EXPECT_EQ(hidden.value(), QStringList{"am1"});
    panes->toggleHidden("am1");
    EXPECT_EQ(ids(), (std::vector<std::string>{"am1", "am2"}));

    // A member's: opened with the member as owner; a change of owner closes
    // it and shows no list of the last owner's while the new one loads.
    c->sources()->openRow("am1");
    appleMusic.set(appleValue(AppleValue::Status::pending,
                              std::vector<AppleMusicPlaylistSummary>{apple("am1", "Late night")}));
    viewBen();
    EXPECT_TRUE(panes->openAppleMusicId().isEmpty());
    c->sources()->openRow("am1");
    EXPECT_TRUE(panes->openAppleMusicId().isEmpty()) << "nothing opens while the owner's list loads";
    EXPECT_EQ(panes->appleMusicState(), AppleMusicListState::loading);
    appleMusic.set(appleValue(AppleValue::Status::finished,
                              std::vector<AppleMusicPlaylistSummary>{apple("bm1", "Ben's tango")}));
    c->sources()->openRow("bm1");
    EXPECT_EQ(panes->openAppleMusicOwner(), QStringLiteral("ben"));
}

TEST_F(PlaylistTabsTest, NewPlaylistCreatesTheNamedOneAndSaysWhenItCouldNot) {
    auto c = make();
    auto* panes = c->playlistPanes();
    dialogs.prompts = {std::nullopt, QStringLiteral("Cha cha")};
    ASSERT_TRUE(finishes(panes->createPlaylist()));  // dismissed: nothing sent
    EXPECT_TRUE(playlistVerbs.calls.isEmpty());
    ASSERT_TRUE(finishes(panes->createPlaylist()));
    EXPECT_EQ(playlistVerbs.calls, QStringList{"createPlaylist Cha cha"});
    EXPECT_TRUE(feedback.reports.empty());

    playlistVerbs.refuse("createPlaylist", 500, R"({"message":"disk full"})");
    dialogs.prompts = {QStringLiteral("Rumba")};
    ASSERT_TRUE(finishes(panes->createPlaylist()));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_TRUE(feedback.reports[0].message.startsWith("Could not create playlist: "))
        << feedback.reports[0].message.toStdString();
    EXPECT_EQ(feedback.reports[0].tone, AppToast::error);

    // Signed out: no name is asked for and nothing is sent.
    playlistVerbs.loggedIn = false;
    const auto asked = dialogs.shownPrompts.size();
    dialogs.prompts = {QStringLiteral("Salsa")};
    ASSERT_TRUE(finishes(panes->createPlaylist()));
    EXPECT_EQ(dialogs.shownPrompts.size(), asked);
    EXPECT_EQ(playlistVerbs.calls.size(), 2);
}

}  // namespace
}  // namespace korvanta::library
