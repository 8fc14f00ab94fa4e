#include "library_view_world.h"
#include "platform/clock.h"
#include "platform/memory_key_value_store.h"
#include "protocol/api_errors.h"
#include "recording_room_commands.h"
#include "rest/artwork_routes.h"
#include "screen_harness.h"
#include "screens/library/library_screen_controller.h"
#include "screens/playlists/playlist_view_models.h"
#include "services/http/http_transport.h"
#include "state/preferences.h"
#include "test_server.h"
#include "ui/artwork_services.h"
#include "wait_until.h"

#include <QQuickItem>

#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::AppleValue;
using testing::PlaylistsValue;
using testing::track;
using testing::ViewedValue;

protocol::Playlist playlist(std::string id, std::string name, int songs) {
    protocol::Playlist p;
    p.id = id;
    p.name = std::move(name);
    for (int i = 1; i <= songs; ++i) {
        const std::string n = std::to_string(i);
        p.items.push_back({id + "-i" + n, id, double(i),
                           track({.id = "t" + n, .title = "Salsa song " + n, .artist = "Celia Cruz"}), 0});
    }
    return p;
}

// The playlist views' seam, signed out: the views only show here.
class ShowOnlyPlaylistCommands final : public playlists::ClientPlaylistCommands {
public:
    std::optional<PlaylistsApi> playlistsApi() const override { return std::nullopt; }
    std::optional<LibraryApi> libraryApi() const override { return std::nullopt; }
    RoomCommands& room() override { return room_; }
    void showSnack(const QString&, AppToast) override {}

private:
    korvanta::testing::RecordingRoomCommands room_;
};

// The scripted lists and the playlist views over them; they outlive the screen.
struct PlaylistLists {
    ValueNotifier<PlaylistsValue> playlistsValue;
    ValueNotifier<AppleValue> appleMusic;
    MemoryKeyValueStore store;
    HiddenPlaylistIdsNotifier hidden{store, QStringLiteral("hidden_applemusic_playlists")};
    ShowOnlyPlaylistCommands playlistCommands;
    std::unique_ptr<playlists::PlaylistViewModels> views;
    int playerPagesOpened = 0;
};

// A library screen on its playlist tabs, with the playlist views made as the
// app makes them, over scripted lists.
class LibraryPlaylistTabsViewTest : public ::testing::Test,
                                    protected PlaylistLists,
                                    protected testing::LibraryViewWorld {
protected:
    LibraryPlaylistTabsViewTest() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.tracks.push_back(track({.id = "t1", .title = "Salsa song 1"}));
        show(std::move(lib));
        setPlaylists({playlist("p1", "Friday warm-up", 3), playlist("p2", "Bachata", 1)});
        appleMusic.set(failedWith(std::make_exception_ptr(AppleMusicNotLinkedException())));

        playlists::PlaylistSourceInputs sources{
            {&playlistsValue,
             [this] {
                 return std::make_shared<const std::vector<protocol::Playlist>>(
                     *playlistsValue.value().value);
             }},
            {&playlistsValue,
             [this] {
                 return std::make_shared<const std::vector<protocol::Playlist>>(
                     *playlistsValue.value().value);
             }},
            {nullptr, [] { return std::optional<QString>(QStringLiteral("r1")); }},
        };
        views = std::make_unique<playlists::PlaylistViewModels>(std::move(sources), playlistCommands);

        LibraryScreenInputs in = viewedInputs();
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        testing::readPlaylists(in, playlistsValue, appleMusic, hidden);
        in.playlistPanes.openAppleMusicPlayer = [this] { ++playerPagesOpened; };
        LibraryScreenTools with = tools();
        view.hiddenAppleMusic = &hidden;
        with.view = &view;
        with.playlistViews = views.get();
        makeScreen(in, with);
    }

    void setPlaylists(std::vector<protocol::Playlist> list) {
        playlistsValue.set(
            testing::asyncValue<PlaylistsValue>(PlaylistsValue::Status::finished, std::move(list)));
    }
    static AppleValue failedWith(std::exception_ptr error) {
        return testing::asyncValue<AppleValue>(AppleValue::Status::failed, std::nullopt, error);
    }
    QQuickItem* find(const QString& name) {
        return testing::shownItem(harness.window().contentItem(), name, testing::PooledRows::count);
    }
    void showTab(LibraryTab tab) {
        const auto& tiles = controller->sources()->tiles()->tiles();
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].tab == tab) controller->sources()->tap(static_cast<int>(i));
    }
};

TEST_F(LibraryPlaylistTabsViewTest, ATappedPlaylistOpensInPlaceAndItsBackArrowReturnsToTheList) {
    ASSERT_TRUE(load());
    showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
    EXPECT_NE(find("newPlaylist"), nullptr);
    harness.screenshot("library_playlists_tab");

    harness.click(find("sourceRow-p1"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("playlistDetailPage") != nullptr; }));
    EXPECT_EQ(find("sourceList"), nullptr);
    EXPECT_EQ(find("playlistTitle")->property("text").toString(), QStringLiteral("Friday warm-up"));
    harness.screenshot("library_playlist_open");

    harness.click(find("playlistBack"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
    EXPECT_EQ(find("playlistDetailPage"), nullptr);

    // Deleted elsewhere while open: the list again, without the playlist.
    harness.click(find("sourceRow-p2"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("playlistDetailPage") != nullptr; }));
    setPlaylists({playlist("p1", "Friday warm-up", 3)});
    EXPECT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("sourceRow-p1") != nullptr && find("sourceRow-p2") == nullptr; }));

    // None left: how to make one.
    setPlaylists({});
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceEmpty") != nullptr; }));
    EXPECT_NE(find("emptyNewPlaylist"), nullptr);
    EXPECT_EQ(find("newPlaylist"), nullptr);
}

TEST_F(LibraryPlaylistTabsViewTest, TabReachesTheTabsAndAPlaylistWithARingAndEnterOpensThem) {
    ASSERT_TRUE(load());
    const auto tabTo = [&](const QString& name) -> QQuickItem* {
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            QQuickItem* focused = harness.window().activeFocusItem();
            if (focused && focused->objectName() == name) return focused;
        }
        return nullptr;
    };
    QQuickItem* tab = tabTo("sourceTab-1");
    ASSERT_NE(tab, nullptr) << "the My playlists tab";
    EXPECT_NE(testing::shownItem(tab, "sourceTabFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Space);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p2") != nullptr; }));

    QQuickItem* focused = tabTo("sourceRow-p2");
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(testing::shownItem(focused, "sourceRowFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("playlistDetailPage") != nullptr; }));
    EXPECT_EQ(find("playlistTitle")->property("text").toString(), QStringLiteral("Bachata"));

    // Its back arrow by the keyboard: the keyboard is back on the playlist's
    // row, ringed, not at the window's start.
    QQuickItem* back = tabTo("playlistBack");
    ASSERT_NE(back, nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p2") != nullptr; }));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        QQuickItem* now = harness.window().activeFocusItem();
        return now && now->objectName() == QStringLiteral("sourceRow-p2");
    }));
    EXPECT_NE(testing::shownItem(find("sourceRow-p2"), "sourceRowFocusRing"), nullptr);
}

// A saved playlist's menu opens on the window's dialog host, and its
// "Rename…" opens the playlists' rename dialog there, at the playlist's name.
TEST_F(LibraryPlaylistTabsViewTest, APlaylistsMenuOpensOnTheHostAndRenamesThePlaylist) {
    views->setDialogs(&harness.dialogs());
    ASSERT_TRUE(load());
    showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p2") != nullptr; }));
    harness.click(test::findVisual(find("sourceRow-p2"), "playlistActions"));
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return testing::openedControl(harness.window(), "playlistMenu-rename") != nullptr; }));
    ASSERT_NE(harness.dialogs().topPopup(), nullptr);
    EXPECT_EQ(harness.dialogs().topPopup()->objectName(), QStringLiteral("libraryPlaylistMenu"));
    harness.screenshot("library_playlist_menu");

    harness.click(testing::openedControl(harness.window(), "playlistMenu-rename"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        QObject* top = harness.dialogs().topPopup();
        return top && top->objectName() == QStringLiteral("renamePlaylistDialog");
    }));
    QObject* rename = harness.dialogs().topPopup();
    EXPECT_EQ(rename->property("title").toString(), QStringLiteral("Rename playlist"));
    EXPECT_EQ(rename->property("initial").toString(), QStringLiteral("Bachata"));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return harness.dialogs().openCount() == 1; }))
        << "the menu goes";
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return harness.dialogs().openCount() == 0; }));
}

// A playlist deleted while the keyboard is on its row: the keyboard goes on
// to the row in its place, ringed, and to "New playlist" once none is left.
TEST_F(LibraryPlaylistTabsViewTest, ADeletedPlaylistsRowHandsTheKeyboardOn) {
    ASSERT_TRUE(load());
    showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
    const auto focusedName = [&] {
        QQuickItem* focused = harness.window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    find("sourceRow-p1")->forceActiveFocus(Qt::TabFocusReason);
    setPlaylists({playlist("p2", "Bachata", 1)});
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return focusedName() == QStringLiteral("sourceRow-p2"); }))
        << focusedName().toStdString();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        return harness.window().activeFocusItem()->property("visualFocus").toBool();
    })) << "with its ring";

    setPlaylists({});
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        return focusedName() == QStringLiteral("emptyNewPlaylist");
    })) << focusedName().toStdString();
}

// The keyboard inside an opened playlist when another device deletes that
// playlist: back in the list, on the row that took the playlist's place (or
// the one before it at the end), or on "New playlist" when none is left.
TEST_F(LibraryPlaylistTabsViewTest, AnOpenedPlaylistDeletedElsewhereLeavesTheKeyboardInTheList) {
    ASSERT_TRUE(load());
    showTab(LibraryTab::myPlaylists);
    const auto focusedName = [&] {
        QQuickItem* focused = harness.window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    };
    struct Case {
        const char* opened;
        std::vector<protocol::Playlist> left;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"p1", {playlist("p2", "Bachata", 1)}, "sourceRow-p2"},
        {"p2", {playlist("p1", "Friday warm-up", 3)}, "sourceRow-p1"},
        {"p1", {}, "emptyNewPlaylist"},
    };
    for (const auto& c : cases) {
        setPlaylists({playlist("p1", "Friday warm-up", 3), playlist("p2", "Bachata", 1)});
        const QString row = QStringLiteral("sourceRow-") + QString::fromLatin1(c.opened);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(row) != nullptr; })) << c.opened;
        harness.click(find(row));
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("playlistBack") != nullptr; }))
            << c.opened;
        find("playlistBack")->forceActiveFocus(Qt::TabFocusReason);
        setPlaylists(c.left);
        EXPECT_TRUE(korvanta::testing::waitUntil([&] {
            return focusedName() == QString::fromLatin1(c.expected);
        })) << c.opened
            << ": " << focusedName().toStdString();
    }
}

// A list longer than the pane: Tab goes down every playlist and its
// actions and Shift+Tab back up, in order, each one scrolled into sight.
TEST_F(LibraryPlaylistTabsViewTest, TabWalksALongListOfPlaylistsInOrderAndInSight) {
    std::vector<protocol::Playlist> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(playlist("p" + std::to_string(i), "Practice set " + std::to_string(i), i));
    setPlaylists(std::move(many));
    ASSERT_TRUE(load());
    showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
    QQuickItem* list = find("sourceList");
    ASSERT_NE(list, nullptr);

    // The playlist the focused item belongs to, and whether its row shows whole.
    const auto focusedRow = [&]() -> QQuickItem* {
        for (QQuickItem* item = harness.window().activeFocusItem(); item; item = item->parentItem())
            if (item->objectName().startsWith(QStringLiteral("sourceRow-p"))) return item;
        return nullptr;
    };
    const auto inSight = [&](QQuickItem* row) {
        const QRectF at = row->mapRectToItem(list, row->boundingRect());
        return at.top() >= -0.5 && at.bottom() <= list->height() + 0.5;
    };
    find("sourceRow-p1")->forceActiveFocus(Qt::TabFocusReason);
    int at = 1;
    for (int press = 0; press < 2 * 39; ++press) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QQuickItem* row = focusedRow();
        ASSERT_NE(row, nullptr) << "Tab left the list after playlist " << at;
        const int next = row->objectName().mid(11).toInt();
        ASSERT_TRUE(next == at || next == at + 1) << "from playlist " << at << " to " << next;
        at = next;
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return inSight(row); })) << "playlist " << at;
    }
    EXPECT_EQ(at, 40);
    while (at > 1) {
        // As a hand presses: each key once the rows made by the last are in place.
        QTest::keyClick(&harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QQuickItem* row = focusedRow();
        ASSERT_NE(row, nullptr) << "Shift+Tab left the list before playlist " << at;
        const int next = row->objectName().mid(11).toInt();
        ASSERT_TRUE(next == at || next == at - 1) << "from playlist " << at << " back to " << next;
        at = next;
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return inSight(row); })) << "playlist " << at;
    }
}

TEST_F(LibraryPlaylistTabsViewTest, AppleMusicShowsEachStateOfItsList) {
    ASSERT_TRUE(load());
    showTab(LibraryTab::appleMusic);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("appleMusicSignIn") != nullptr; }));
    harness.screenshot("library_applemusic_unlinked");
    harness.click(find("signInToAppleMusic"));
    EXPECT_EQ(playerPagesOpened, 1);

    appleMusic.set(
        failedWith(std::make_exception_ptr(ApiException("GET /api/playlists/appleMusic", 502, "<html>"))));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("appleMusicMessage") != nullptr; }));
    // One sentence: never the request, its status or its body.
    EXPECT_EQ(
        find("appleMusicMessage")->property("text").toString(),
        QStringLiteral("Couldn't load Apple Music playlists: Something went wrong on the server. Please try "
                       "again."));

    AppleValue list;
    list.status = AppleValue::Status::finished;
    list.value = std::vector<AppleMusicPlaylistSummary>{{"am1", "Late night bachata", std::nullopt},
                                                        {"am2", "Waltz favourites", std::nullopt}};
    appleMusic.set(list);
    hidden.hide("am1");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-am1") != nullptr; }));
    EXPECT_EQ(find("appleMusicMessage"), nullptr);
    EXPECT_DOUBLE_EQ(find("sourceRow-am1")->opacity(), 0.4);
    EXPECT_GT(find("sourceRow-am1")->y(), find("sourceRow-am2")->y()) << "hidden ones go last";
    harness.screenshot("library_applemusic_list");

    // The long-press menu of the hidden one, on the window's dialog host,
    // shows it again, in the server's order.
    QMetaObject::invokeMethod(find("sourceRow-am1"), "pressAndHold");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("hideMenuEntry") != nullptr; }));
    ASSERT_NE(harness.dialogs().topPopup(), nullptr);
    EXPECT_EQ(harness.dialogs().topPopup()->objectName(), QStringLiteral("hideMenuPopup"));
    EXPECT_EQ(find("hideMenuEntry")->property("text").toString(),
              QStringLiteral("Show \"Late night bachata\" again"));
    harness.click(find("hideMenuEntry"));
    EXPECT_TRUE(hidden.value().isEmpty());
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        return find("sourceRow-am1") && find("sourceRow-am2") &&
               find("sourceRow-am1")->y() < find("sourceRow-am2")->y();
    }));

    harness.click(find("sourceRow-am2"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("appleMusicDetailPage") != nullptr; }));
    harness.click(find("playlistBack"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-am2") != nullptr; }));
}

// An Apple Music playlist's cover comes through the covers' one pipeline,
// with its limits: a 100 MB "cover" is cut off at the pipeline's size limit
// and leaves the placeholder, while a proper one shows.
TEST_F(LibraryPlaylistTabsViewTest, AnAppleMusicCoverIsFetchedWithinTheCoversLimits) {
    korvanta::testing::TestServer server;
    ASSERT_TRUE(server.start());
    korvanta::testing::TestServerArtwork artwork{server};
    artwork.addCover("small", korvanta::testing::CoverStyle::blocks);
    artwork.script(QStringLiteral("/api/blobs/huge/cover"), 200, QByteArray(100 * 1024 * 1024, 'x'),
                   "image/png");
    QString base = server.httpUrl().toString();
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    QtClock realClock;
    QtHttpTransport http;
    ArtworkServices services{http, realClock};
    Artwork* kit = Artwork::forEngine(harness.engine());
    ASSERT_NE(kit, nullptr);
    kit->setServices(&services);
    ASSERT_TRUE(load());
    showTab(LibraryTab::appleMusic);

    AppleValue list;
    list.status = AppleValue::Status::finished;
    list.value = std::vector<AppleMusicPlaylistSummary>{
        {"am1", "Huge cover", (base + QStringLiteral("/api/blobs/huge/cover")).toStdString()},
        {"am2", "Proper cover", (base + QStringLiteral("/api/blobs/small/cover")).toStdString()}};
    appleMusic.set(list);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-am2") != nullptr; }));
    const auto coverOf = [&](const char* row) {
        return testing::shownItem(find(QString::fromLatin1(row)), QStringLiteral("appleMusicCover"),
                                  testing::PooledRows::count);
    };
    ASSERT_NE(coverOf("sourceRow-am1"), nullptr);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        QQuickItem* proper = coverOf("sourceRow-am2");
        return proper && proper->property("hasPicture").toBool();
    }));
    const auto huge = services.covers().provider(base + QStringLiteral("/api/blobs/huge/cover"), 80);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return huge->state() == CoverSource::State::failed; }));
    EXPECT_FALSE(coverOf("sourceRow-am1")->property("hasPicture").toBool());
    EXPECT_EQ(artwork.requestCount(QStringLiteral("/api/blobs/huge/cover?w=80")), 1);
    EXPECT_EQ(artwork.requests().size(), 2) << "no other loader fetched a cover";
    harness.screenshot("library_applemusic_covers");
}

// Going from tab to tab, each list's rows give way to the next one's
// without a row asking for what only an Apple Music row has.
TEST_F(LibraryPlaylistTabsViewTest, TheListsChangeWithTheTabsBothWays) {
    AppleValue list;
    list.status = AppleValue::Status::finished;
    list.value = std::vector<AppleMusicPlaylistSummary>{{"am1", "Late night bachata", std::nullopt}};
    appleMusic.set(list);
    ASSERT_TRUE(load());
    for (int round = 0; round < 2; ++round) {
        showTab(LibraryTab::myPlaylists);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
        showTab(LibraryTab::appleMusic);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-am1") != nullptr; }));
        EXPECT_EQ(find("sourceRow-p1"), nullptr);
    }
    showTab(LibraryTab::myPlaylists);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("sourceRow-p1") != nullptr; }));
    EXPECT_EQ(find("sourceRow-am1"), nullptr);
}

TEST_F(LibraryPlaylistTabsViewTest, AMembersLibraryThatIsNotSharedShowsThePanelInPlaceOfTheScreen) {
    ASSERT_TRUE(load());
    ASSERT_NE(find("sourceTabs"), nullptr);
    ViewedValue refused;
    refused.status = ViewedValue::Status::failed;
    refused.error = std::make_exception_ptr(SharedLibraryNoAccessException());
    viewed.set(refused);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("viewedError") != nullptr; }));
    EXPECT_EQ(find("sourceTabs"), nullptr);
    EXPECT_EQ(find("viewedErrorMessage")->property("text").toString(),
              QStringLiteral("This member has stopped sharing their library with this room."));
    EXPECT_NE(find("backToMyLibrary"), nullptr);
    harness.screenshot("library_member_forbidden");
}

}  // namespace
}  // namespace korvanta::library
