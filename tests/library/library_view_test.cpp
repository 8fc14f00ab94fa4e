#include "library_view_world.h"
#include "platform/memory_key_value_store.h"
#include "rest/artwork_routes.h"
#include "services/http/http_transport.h"
#include "state/ui_signals.h"
#include "test_server.h"
#include "ui/artwork_services.h"
#include "ui/keyboard_keeper.h"
#include "ui/theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;
using testing::ViewedValue;

// A screen over a dance library of one's own, in a room.
class LibraryViewTest : public ::testing::Test, protected testing::LibraryViewWorld {
protected:
    LibraryViewTest() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1),
                       folder("waltz", "Waltz", std::nullopt, 2, 86)};
        for (int i = 1; i <= 6; ++i) {
            const testing::TrackFields fields{.id = "t" + std::to_string(i),
                                              .title = "Salsa song " + std::to_string(i),
                                              .folderId = "salsa",
                                              .sortOrder = double(i),
                                              .artist = "Celia Cruz",
                                              .durationMs = 187'000 + i * 1000,
                                              .detectedBpm = 178.5 + i};
            // The last two stream, so their rows carry a source's dot.
            lib.tracks.push_back(i == 5   ? track<protocol::YouTubeTrack>(fields)
                                 : i == 6 ? track<protocol::AppleMusicTrack>(fields)
                                          : track(fields));
        }
        lib.tracks.push_back(
            track<protocol::SpotifyTrack>({.id = "w1", .title = "Moon waltz", .folderId = "waltz"}));
        show(std::move(lib));
        enterRoom();
        makeScreen(annsInputs(), tools());
    }

    // Ann and Ben in the room, Ben's library shared for reading.
    void benSharesToRead() {
        auto shared = std::make_shared<protocol::Room>(*room.value());
        protocol::Member me, benMember;
        me.userId = "ann";
        me.displayName = "Ann";
        benMember.userId = "ben";
        benMember.displayName = "Ben";
        benMember.libraryShareLevel = protocol::MemberLibraryShareLevel::read;
        shared->members = {me, benMember};
        room.set(shared);
    }

    // Ann's "Salsa" of `songs` songs, open and scrolled to its end; the body
    // list, or none when it did not load.
    QQuickItem* openLongFolderScrolledToItsEnd(int songs) {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1)};
        for (int i = 1; i <= songs; ++i)
            lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                        .title = "Salsa song " + std::to_string(i),
                                        .folderId = "salsa",
                                        .sortOrder = double(i)}));
        show(std::move(lib));
        if (!load()) return nullptr;
        controller->navigation()->openFolder("salsa");
        QQuickItem* body = find("libraryBody");
        if (!body || !korvanta::testing::waitUntil([&] { return find("track-t1") != nullptr; })) return nullptr;
        body->setProperty("contentY", body->property("contentHeight").toReal() - body->height());
        return test::waitForFrame(harness.window()) ? body : nullptr;
    }
};

TEST_F(LibraryViewTest, OpeningAFolderShowsItsTracksAndItsCrumb) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-salsa") != nullptr; }));
    EXPECT_EQ(find("track-t1"), nullptr);

    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("track-t1") != nullptr && find("folder-salsa") == nullptr; }));
    EXPECT_EQ(textOf(find("track-t1"), "rowTitle"), QStringLiteral("Salsa song 1"));
    ASSERT_NE(find("crumb-0"), nullptr);
    EXPECT_EQ(find("crumb-0")->property("text").toString(), QStringLiteral("Salsa"));
    ASSERT_NE(find("randomSong"), nullptr);
    EXPECT_EQ(find("randomSong")->property("detail").toString(), QStringLiteral("from Salsa"));
    EXPECT_EQ(test::findVisual(harness.window(), "noRoomNotice")->isVisible(), false);
    harness.screenshot("library_list");

    // A tap on a row queues its track.
    QQuickItem* row = find("track-t2");
    ASSERT_NE(row, nullptr);
    harness.click(row);
    EXPECT_EQ(commands.added, std::vector<std::string>{"t2"});
}

TEST_F(LibraryViewTest, AFolderNameWithALineBreakStaysOnItsOneLineInItsRowAndCrumb) {
    const QString name =
        QStringLiteral("<i>Salsa</i>\nsecond line \u05e9\u05dc\u05d5\u05dd with a long name");
    protocol::Library lib;
    lib.userId = "ann";
    lib.folders = {folder("odd", name.toStdString(), std::nullopt, 1)};
    lib.tracks.push_back(track({.id = "o1", .title = "Odd song", .folderId = "odd"}));
    show(std::move(lib));
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-odd") != nullptr; }));
    const auto oneLine = [&](QQuickItem* in, const char* where) {
        QQuickItem* shown = test::shownText(in, name);
        ASSERT_NE(shown, nullptr) << where;
        EXPECT_EQ(shown->property("textFormat").toInt(), Qt::PlainText) << where;
        EXPECT_EQ(shown->property("lineCount").toInt(), 1) << where;
    };
    oneLine(find("folder-odd"), "row");
    controller->navigation()->openFolder("odd");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-o1") != nullptr && find("crumb-0"); }));
    oneLine(find("crumb-0"), "crumb");
    harness.screenshot("library_line_break_crumb");
}

TEST_F(LibraryViewTest, ALongPathScrollsInItsRowAndLeavesTheSearchToggleInReach) {
    const std::string longName = "A folder name that runs on far past the width of any narrow pane";
    protocol::Library lib;
    lib.userId = "ann";
    lib.folders = {folder("outer", longName + " 1", std::nullopt, 1), folder("middle", longName + " 2", "outer", 1),
                   folder("inner", longName + " 3", "middle", 1)};
    show(std::move(lib));
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("inner");
    QQuickItem* toggle = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("crumb-2") != nullptr && (toggle = find("searchToggle")) != nullptr; }));
    // Every crumb laid out before the toggle's place is judged.
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        QQuickItem* last = find("crumb-2");
        return last->mapRectToScene(QRectF(0, 0, last->width(), 1)).left() > harness.window().width();
    }));
    const QRectF toggleBox = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
    EXPECT_GT(toggleBox.left(), 0);
    EXPECT_LE(toggleBox.right(), harness.window().width());

    // The crumbs past the edge are reached by scrolling their row, which stops short of the toggle.
    auto* scroll = test::findVisual(harness.window(), "libraryCrumbsScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->property("contentWidth").toReal(), scroll->width());
    EXPECT_LE(scroll->mapRectToScene(QRectF(0, 0, scroll->width(), 1)).right(), toggleBox.left());
    // The wheel turned towards the user walks the row on, as over the tabs.
    const QPointF over = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
    QWheelEvent wheel(over, over, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&harness.window(), &wheel);
    EXPECT_GT(scroll->property("contentX").toReal(), 0);
    scroll->setProperty("contentX", scroll->property("contentWidth").toReal() - scroll->width());
    QQuickItem* last = find("crumb-2");
    EXPECT_LE(last->mapRectToScene(QRectF(0, 0, last->width(), 1)).right(), toggleBox.left() + 0.5);
    harness.screenshot("library_long_path_crumbs");
}

TEST_F(LibraryViewTest, SelectionShowsItsBarAndMarksTheRows) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") != nullptr; }));
    QQuickItem* bar = test::findVisual(harness.window(), "selectionBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // The rows stay where the pointer aimed while the bar takes the
    // toolbar's place (this window is narrow: the toolbar has two lines).
    const auto rowTop = [&] { return find("track-t1")->mapToScene(QPointF(0, 0)).y(); };
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const qreal topBefore = rowTop();

    controller->selection()->enter();
    controller->selection()->toggle("t1");
    controller->selection()->toggle("t3");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(find("selectionTitle")->property("text").toString(), QStringLiteral("2 selected"));
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    EXPECT_EQ(rowTop(), topBefore) << "the rows jumped when the selection bar came";
    EXPECT_TRUE(find("track-t1")->property("selected").toBool());
    EXPECT_TRUE(find("bulkDelete")->isEnabled());
    EXPECT_NE(find("bulkAdd"), nullptr);  // in a room
    EXPECT_FALSE(find("track-t2")->property("selected").toBool());
    // A selected row is set off by the accent's edge and tint; the others
    // lie flat.
    const auto rowEdge = [&](const char* name) {
        return test::findVisual(find(name), "itemRow")
            ->property("border")
            .value<QObject*>()
            ->property("width")
            .toReal();
    };
    EXPECT_GE(rowEdge("track-t1"), 1.0);
    EXPECT_EQ(rowEdge("track-t2"), 0.0);
    // The way up stays while selecting: the breadcrumb with its root.
    EXPECT_NE(find("libraryCrumbs"), nullptr);
    EXPECT_NE(find("crumb-0"), nullptr);
    harness.screenshot("library_selection");

    QQuickItem* row = find("track-t2");
    harness.click(row);
    EXPECT_EQ(controller->selection()->title(), QStringLiteral("3 selected"));
    EXPECT_TRUE(commands.added.empty());

    // The bar's add sends the selection, in library order, and ends it.
    QQuickItem* add = find("bulkAdd");
    harness.click(add);
    EXPECT_EQ(commands.added, (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_FALSE(controller->selection()->active());
}

TEST_F(LibraryViewTest, TheBannerShowsAFailureAndGoesWhenDismissed) {
    ASSERT_TRUE(load());
    room.set(nullptr);
    controller->navigation()->openFolder("waltz");
    // Outside a room the notice takes the random song's place.
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("noRoomNotice") != nullptr; }));
    EXPECT_EQ(find("randomSong"), nullptr);
    korvanta::testing::start(controller->addToQueue("w1"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("banner") != nullptr; }));
    EXPECT_EQ(textOf(find("banner"), "bannerText"), QStringLiteral("Start or join a room to queue songs."));
    controller->dismissError();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("banner") == nullptr; }));
}

// A failure is said in the banner at the top of the body; an action taken
// far down a long folder brings the body back to it rather than leaving it
// out of sight.
TEST_F(LibraryViewTest, AFailureFarDownALongFolderBringsTheBannerIntoSight) {
    QQuickItem* body = openLongFolderScrolledToItsEnd(80);
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->property("atYBeginning").toBool());

    room.set(nullptr);
    korvanta::testing::start(controller->addToQueue("t80"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("banner") != nullptr; }));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return body->property("atYBeginning").toBool(); }));
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    QQuickItem* banner = find("banner");
    ASSERT_TRUE(banner);
    const QRectF inBody = banner->mapRectToItem(body, QRectF(0, 0, banner->width(), banner->height()));
    EXPECT_GE(inBody.top(), 0);
    EXPECT_LE(inBody.bottom(), body->height());
}

// A member's library chosen while one's own long folder is scrolled far
// down starts at its top with its rows in sight, not in an empty list
// scrolled past its few rows; and back at one's own root alike.
TEST_F(LibraryViewTest, AnotherLibraryChosenFarDownALongFolderShowsItsRows) {
    QQuickItem* body = openLongFolderScrolledToItsEnd(300);
    ASSERT_TRUE(body);
    ASSERT_GT(body->property("contentY").toReal(), 5000);
    benSharesToRead();

    // Whether the row is built, shown and inside the list's viewport.
    const auto inSight = [&](const QString& name) {
        QQuickItem* row = find(name);
        if (!row) return false;
        const QRectF at = row->mapRectToItem(body, QRectF(0, 0, row->width(), row->height()));
        return at.top() >= 0 && at.bottom() <= body->height();
    };
    protocol::Library bens;
    bens.userId = "ben";
    bens.folders = {folder("tango", "Tango", std::nullopt, 1), folder("jive", "Jive", std::nullopt, 2)};
    viewed.set(testing::viewedLibrary(std::make_shared<const protocol::Library>(std::move(bens)), "ben",
                                      "Ben", false, false));
    EXPECT_TRUE(
        korvanta::testing::waitUntil([&] { return inSight("folder-tango") && inSight("folder-jive"); }));
    harness.screenshot("library_member_after_long_folder");

    // Ann's own again: her root, from its top.
    QQuickItem* again = openLongFolderScrolledToItsEnd(300);
    ASSERT_TRUE(again);
    controller->navigation()->openRoot();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return inSight("folder-salsa"); }));
}

TEST_F(LibraryViewTest, SearchReplacesTheFolderAndCtrlKFocusesTheField) {
    LibrarySearchFocusSignal focus(clock);
    makeScreen(annsInputs(), LibraryScreenTools{commands, dialogs, feedback, nullptr, &focus});
    controller->attach();
    ASSERT_TRUE(load());
    QQuickItem* field = test::findVisual(harness.window(), "librarySearchField");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->hasActiveFocus());

    // The app's Ctrl+K asks the library to focus its search.
    focus.request();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return field->hasActiveFocus(); }));

    for (const char key : std::string("salsa")) QTest::keyClick(&harness.window(), key);
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("search-folder-salsa") != nullptr && find("search-track-t6") != nullptr; }));
    EXPECT_EQ(textOf(find("search-folder-salsa"), "rowSubtitle"), QStringLiteral("Salsa"));
    harness.screenshot("library_search");

    for (int i = 0; i < 5; ++i) QTest::keyClick(&harness.window(), Qt::Key_Backspace);
    for (const char key : std::string("song 3")) QTest::keyClick(&harness.window(), key);
    // Only the one track found shows, in place of the folders.
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        return controller->navigation()->searchText() == QStringLiteral("song 3") &&
               find("search-track-t3") != nullptr && find("search-track-t2") == nullptr &&
               find("folder-salsa") == nullptr;
    }));
    EXPECT_EQ(textOf(find("search-track-t3"), "rowSubtitle"),
              QStringLiteral("Celia Cruz · upload · 182 BPM · Salsa"));
    EXPECT_EQ(find("search-track-t3")->property("source").toString(), QStringLiteral("upload"));

    // In a room a found track is queued and the search stays.
    QQuickItem* hit = find("search-track-t3");
    ASSERT_NE(hit, nullptr);
    harness.click(hit);
    EXPECT_EQ(commands.added, std::vector<std::string>{"t3"});
    EXPECT_EQ(controller->navigation()->searchText(), QStringLiteral("song 3"));

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(controller->navigation()->searchText().isEmpty());
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-salsa") != nullptr; }));
}

TEST_F(LibraryViewTest, TheToolbarFollowsWriteAccessAndZoomsTheTiles) {
    MemoryKeyValueStore store;
    LibraryTileSizeNotifier tileSize(store);
    LibraryScreenInputs in = annsInputs();
    in.tileSize = watchValue(tileSize);
    ApiLibraryCommands verbs(in.api, nullptr, &tileSize);
    LibraryScreenTools with = tools();
    with.libraryCommands = &verbs;
    makeScreen(in, with);
    ASSERT_TRUE(load());
    const auto button = [&](ToolbarActionId id) {
        return test::findVisual(harness.window(), QStringLiteral("toolbar-%1").arg(static_cast<int>(id)));
    };
    // 600 px: compact, the uploads stay buttons and the rest are in the menu.
    ASSERT_TRUE(
        korvanta::testing::waitUntil([&] { return button(ToolbarActionId::uploadFiles) != nullptr; }));
    EXPECT_TRUE(button(ToolbarActionId::uploadFiles)->isVisible());
    QQuickItem* zoomIn = button(ToolbarActionId::zoomIn);
    EXPECT_TRUE(!zoomIn || !zoomIn->isVisible());
    EXPECT_EQ(test::findVisual(harness.window(), "toolbarMenuButton")->property("tooltip").toString(),
              QStringLiteral("Library actions"));

    // In a room where Ben shares his library to read, the rail shows him.
    benSharesToRead();
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("avatar-ben") != nullptr; }));
    EXPECT_NE(find("avatar-ann"), nullptr);

    // Ben's library, read only: nothing that writes is offered.
    ViewedValue ben = viewed.value();
    auto benState = **ben.value;
    benState.ownerId = QStringLiteral("ben");
    benState.ownerName = QStringLiteral("Ben");
    benState.isOwn = false;
    benState.canWrite = false;
    ben.value = benState;
    viewed.set(ben);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        QQuickItem* upload = button(ToolbarActionId::uploadFiles);
        return !upload || !upload->isVisible() || upload->property("pooled").toBool();
    }));
    std::vector<QString> menu;
    for (const auto& e : controller->toolbar()->entries()) menu.push_back(e.inMenu ? e.text : QString());
    EXPECT_EQ(menu,
              (std::vector<QString>{"Smaller tiles", "Bigger tiles", "Comfortable rows", "Select tracks…"}));
    ASSERT_TRUE(
        korvanta::testing::waitUntil([&] { return find("avatar-ben")->property("selected").toBool(); }));
    EXPECT_FALSE(find("avatar-ann")->property("selected").toBool());
    harness.screenshot("library_member_readonly");

    controller->runToolbarAction(static_cast<int>(ToolbarActionId::zoomIn));
    EXPECT_EQ(tileSize.value(), 220);
    EXPECT_EQ(controller->layout()->tileSize(), 220);
}

TEST_F(LibraryViewTest, AnEmptyLibraryTellsWhoseItIsAndOffersToFillItOnlyWithWriteAccess) {
    ASSERT_TRUE(load());
    const auto setViewed = [&](protocol::Library lib, QString owner, QString name, bool own, bool canWrite) {
        viewed.set(testing::viewedLibrary(std::make_shared<const protocol::Library>(std::move(lib)), owner,
                                          name, canWrite, own));
    };
    const auto actionsShown = [&] {
        QQuickItem* actions = find("emptyActions");
        return actions && actions->isVisible();
    };
    protocol::Library empty;
    setViewed(empty, "ann", "Ann", true, true);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("empty") != nullptr && actionsShown(); }));
    EXPECT_EQ(textOf(find("empty"), "emptyTitle"), QStringLiteral("Your library is empty"));
    ASSERT_NE(find("emptyImportUrl"), nullptr);
    harness.screenshot("library_empty");

    // "Import URL" asks for the link.
    QQuickItem* importUrl = find("emptyImportUrl");
    harness.click(importUrl);
    EXPECT_EQ(dialogs.shownPrompts, std::vector<QString>{QStringLiteral("Import from URL")});

    // Ben's empty library, shared to read: his name, and no way to fill it.
    protocol::Library bens;
    bens.userId = "ben";
    setViewed(bens, "ben", "Ben", false, false);
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return textOf(find("empty"), "emptyTitle") == QStringLiteral("Ben's library is empty"); }));
    EXPECT_FALSE(actionsShown());
    EXPECT_EQ(textOf(find("empty"), "emptyText"), QStringLiteral("Nothing has been added here yet."));
    harness.screenshot("library_member_empty");

    // Shared to write: uploads go to his library; a link import, which names
    // no owner, is not offered there.
    setViewed(bens, "ben", "Ben", false, true);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return actionsShown(); }));
    EXPECT_NE(find("emptyUploadFiles"), nullptr);
    EXPECT_EQ(find("emptyImportUrl"), nullptr);
    EXPECT_EQ(textOf(find("empty"), "emptyText"),
              QStringLiteral("Upload audio from disk, or drag files anywhere on this screen."));
}

TEST_F(LibraryViewTest, SyncedFoldersShowTheirBadgeAndStatusAndOtherTabsNoFolderActions) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-salsa") != nullptr; }));
    EXPECT_EQ(test::findVisual(find("folder-salsa"), "syncedBadge")->isVisible(), false);

    ViewedValue value = viewed.value();
    auto state = **value.value;
    auto lib = *state.library;
    lib.folders[0].lockedSource = protocol::FolderLockedSource::spotify;
    lib.folders[0].syncState = protocol::FolderSyncState::unavailable;
    state.library = std::make_shared<const protocol::Library>(std::move(lib));
    value.value = state;
    viewed.set(value);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        return textOf(find("folder-salsa"), "syncStatus") == QStringLiteral("No longer on Spotify");
    }));
    EXPECT_TRUE(test::findVisual(find("folder-salsa"), "syncedBadge")->isVisible());
    EXPECT_TRUE(find("folder-salsa")->property("syncFault").toBool());
    harness.screenshot("library_synced_rows");

    // As tiles: the badge on the cover, the status under the name.
    harness.window().resize(1000, 720);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-tile-salsa") != nullptr; }));
    EXPECT_TRUE(test::findVisual(find("folder-tile-salsa"), "syncedBadge")->isVisible());
    EXPECT_EQ(test::findVisual(find("folder-tile-salsa"), "tileFace")->property("line").toString(), QStringLiteral("No longer on Spotify"));
    EXPECT_FALSE(test::findVisual(find("folder-tile-waltz"), "syncedBadge")->isVisible());
    EXPECT_EQ(test::findVisual(find("folder-tile-waltz"), "tileFace")->property("line").toString(), QStringLiteral("Target 86 BPM"));
    harness.screenshot("library_synced_tiles");

    // The synced tab: the tiles alone, no folder actions.
    QQuickItem* menuButton = test::findVisual(harness.window(), "toolbarMenuButton");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_TRUE(menuButton->isVisible());
    controller->sources()->tap(static_cast<int>(LibraryTab::spotify));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return !menuButton->isVisible(); }));
    EXPECT_TRUE(controller->toolbar()->entries().empty());
    controller->sources()->tap(static_cast<int>(LibraryTab::library));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return menuButton->isVisible(); }));
}

// The narrow toolbar's menu: each entry with its icon, the destructive
// one in the error colour below a divider. The search field carries its
// icon and the "Ctrl K" hint, and a clear button once it holds text.
TEST_F(LibraryViewTest, TheNarrowMenuAndTheSearchFieldShowWhatTheyOffer) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    QQuickItem* menuButton = nullptr;
    ASSERT_TRUE(
        korvanta::testing::waitUntil([&] { return (menuButton = find("toolbarMenuButton")) != nullptr; }));
    harness.click(menuButton);
    QQuickItem* erase = nullptr;
    const auto entry = [&](ToolbarActionId id) {
        return test::findVisual(harness.window(), QStringLiteral("toolbarMenu-%1").arg(static_cast<int>(id)));
    };
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        erase = entry(ToolbarActionId::erase);
        return erase != nullptr && erase->isVisible() && erase->height() > 0;
    }));
    EXPECT_TRUE(erase->property("destructive").toBool());
    EXPECT_FALSE(erase->property("iconGlyph").toString().isEmpty());
    EXPECT_TRUE(test::findVisual(erase, "toolbarMenuDivider")->isVisible());
    QQuickItem* newFolder = entry(ToolbarActionId::newFolder);
    ASSERT_NE(newFolder, nullptr);
    EXPECT_TRUE(newFolder->isVisible());
    EXPECT_FALSE(newFolder->property("destructive").toBool());
    EXPECT_FALSE(newFolder->property("iconGlyph").toString().isEmpty());
    EXPECT_FALSE(test::findVisual(newFolder, "toolbarMenuDivider")->isVisible());
    harness.screenshot("library_narrow_menu");
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    // Off the menu button, so its tooltip goes.
    QTest::mouseMove(&harness.window(), QPoint(300, 600));

    controller->navigation()->toggleSearch();
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("librarySearchField") != nullptr; }));
    EXPECT_NE(find("searchKeyHint"), nullptr);
    EXPECT_EQ(find("clearSearch"), nullptr);
    controller->navigation()->setSearchText(QStringLiteral("salsa"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("clearSearch") != nullptr; }));
    EXPECT_EQ(find("searchKeyHint"), nullptr);
    harness.screenshot("library_search_field");
    harness.click(find("clearSearch"));
    EXPECT_TRUE(controller->navigation()->searchText().isEmpty());
}

// The search's clear button pressed by keyboard goes as the search empties:
// the keyboard goes on in the library, with its ring, rather than back to
// the window's first button.
// The search's clear button pressed by keys leaves the keyboard with the
// search: in the field where it stays, on the button that opens it again
// where the cleared field folds away (a narrow library).
TEST_F(LibraryViewTest, ClearingTheSearchByKeyboardKeepsTheKeyboardInTheLibrary) {
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    for (const auto& [width, holderName] :
         {std::pair{500, "searchToggle"}, std::pair{1000, "librarySearchField"}}) {
        SCOPED_TRACE(width);
        harness.window().resize(width, harness.window().height());
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        controller->navigation()->toggleSearch();
        controller->navigation()->setSearchText(QStringLiteral("salsa"));
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("clearSearch") != nullptr; }));
        QQuickItem* clear = find("clearSearch");
        clear->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        ASSERT_TRUE(controller->navigation()->searchText().isEmpty());
        QQuickItem* holder = nullptr;
        EXPECT_TRUE(korvanta::testing::waitUntil([&] {
            holder = harness.window().activeFocusItem();
            return holder && holder != clear && KeyboardKeeper::inReach(holder);
        }));
        ASSERT_TRUE(holder);
        EXPECT_TRUE(root->isAncestorOf(holder)) << "the keyboard left the library";
        EXPECT_EQ(holder->objectName().toStdString(), holderName);
        if (holder->objectName() == QLatin1String("searchToggle")) {
            EXPECT_TRUE(holder->property("visualFocus").toBool()) << "with its ring";
        }
        holder->setFocus(false);
    }
}

// Down in the search field steps into its hits, as Tab does: the first hit
// takes the keyboard with its ring. An empty field keeps it.
TEST_F(LibraryViewTest, DownFromTheSearchFieldStepsIntoTheHits) {
    ASSERT_TRUE(load());
    controller->navigation()->toggleSearch();
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("librarySearchField") != nullptr; }));
    QQuickItem* field = find("librarySearchField");
    field->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_Down);
    EXPECT_EQ(harness.window().activeFocusItem(), field) << "no hits yet: the field keeps the keyboard";

    controller->navigation()->setSearchText(QStringLiteral("salsa"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("searchHit") != nullptr; }));
    QTest::keyClick(&harness.window(), Qt::Key_Down);
    QQuickItem* focused = harness.window().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    QQuickItem* hit = focused;
    while (hit && hit->objectName() != QLatin1String("searchHit")) hit = hit->parentItem();
    ASSERT_NE(hit, nullptr) << "held by " << focused->objectName().toStdString();
    EXPECT_TRUE(focused->property("visualFocus").toBool() || focused->property("activeFocusOnTab").toBool());
    QQuickItem* first = find("searchHit");
    EXPECT_EQ(hit, first) << "the first hit";
}

TEST_F(LibraryViewTest, ATracksMenuOffersWhatTheSituationAllowsAndRunsTheChoice) {
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("actions-t2") != nullptr; }));
    QQuickItem* button = find("actions-t2");
    harness.click(button);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("menuEntry-delete") != nullptr; }));
    std::vector<QString> values;
    for (const auto& e : controller->menu()->entries()) values.push_back(e.value);
    EXPECT_EQ(values, (std::vector<QString>{"queue", "playlist", "rename", "target_bpm", "correct_bpm",
                                            "reanalyze_bpm", "move", "delete"}));
    EXPECT_EQ(find("menuEntry-queue")->property("text").toString(), QStringLiteral("Add to queue"));
    // Only the entry that removes something reads in the error colour.
    const QColor error = harness.engine()
                             .singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"))
                             ->property("error")
                             .value<QColor>();
    const auto labelColour = [&](const char* entry) {
        return test::findVisual(find(entry), "menuItemLabel")->property("color").value<QColor>();
    };
    EXPECT_EQ(labelColour("menuEntry-delete"), error);
    EXPECT_NE(labelColour("menuEntry-move"), error);
    harness.screenshot("library_item_menu");

    QQuickItem* entry = find("menuEntry-queue");
    harness.click(entry);
    EXPECT_TRUE(
        korvanta::testing::waitUntil([&] { return commands.added == std::vector<std::string>{"t2"}; }));

    // In selection mode rows carry no actions button.
    controller->selection()->enter();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("actions-t2") == nullptr; }));
}

// No label is cut at any window width: a source tab keeps its whole label
// (the toolbar's buttons give way to its menu first), a tab or a dance chip
// cut by its strip's edge has the strip fade there, and every menu entry is
// shown in full.
class LibraryWidthTest : public ::testing::Test, protected testing::LibraryViewWorld {
protected:
    LibraryWidthTest() : LibraryViewWorld(400, 800) {
        protocol::Library lib;
        lib.userId = "ann";
        const char* const dances[] = {"Foxtrot", "Kizomba", "Salsa",          "Jive", "Rumba",
                                      "Samba",   "Tango",   "Viennese waltz", "Waltz"};
        int n = 0;
        for (const char* dance : dances) {
            const std::string id = QString::fromLatin1(dance).toLower().remove(' ').toStdString();
            lib.folders.push_back(folder(id, dance, std::nullopt, n,
                                         std::string(dance) == "Waltz" ? std::optional(84.0) : std::nullopt));
            for (int i = 0; i < 7 - n % 3; ++i) {
                lib.tracks.push_back(track({.id = id + std::to_string(i),
                                            .title = std::string(dance) + " " + std::to_string(i),
                                            .folderId = id}));
            }
            ++n;
        }
        show(std::move(lib));
        enterRoom();
        makeScreen(annsInputs(), tools());
    }

    // Whether `item` lies whole inside `strip`'s viewport, or the strip
    // fades on the side where it is cut.
    static void expectWholeOrFaded(QQuickItem* strip, QQuickItem* item, const QString& what) {
        const QPointF at = item->mapToItem(strip, QPointF(0, 0));
        const bool cutStart = at.x() < -0.5;
        const bool cutEnd = at.x() + item->width() > strip->width() + 0.5;
        const auto shown = [&](const char* fade) {
            QQuickItem* f = test::findVisual(strip, QString::fromLatin1(fade));
            return f && f->isVisible();
        };
        EXPECT_TRUE(!cutStart || shown("edgeFadeStart")) << what.toStdString() << " cut at the strip's start";
        EXPECT_TRUE(!cutEnd || shown("edgeFadeEnd")) << what.toStdString() << " cut at the strip's end";
    }
    // Every text below `item` shows all it holds.
    static void expectNoTextCut(QQuickItem* item, const QString& what) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            EXPECT_FALSE(item->property("truncated").toBool())
                << what.toStdString() << ": \"" << item->property("text").toString().toStdString()
                << "\" is cut";
        }
        for (QQuickItem* child : item->childItems()) expectNoTextCut(child, what);
    }
    // The shown entries of the open menu whose entries are named `prefix`…
    std::vector<QQuickItem*> menuEntries(const QString& prefix) {
        std::vector<QQuickItem*> out;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName().startsWith(prefix) && item->height() > 0) out.push_back(item);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(harness.window().contentItem());
        return out;
    }
    void expectMenuWhole(const QString& prefix, int width) {
        const auto entries = menuEntries(prefix);
        EXPECT_FALSE(entries.empty()) << prefix.toStdString() << " at " << width;
        for (QQuickItem* entry : entries) {
            const QString what = QStringLiteral("%1 at %2 px").arg(entry->objectName()).arg(width);
            expectNoTextCut(entry, what);
            const QPointF right = entry->mapToScene(QPointF(entry->width(), 0));
            EXPECT_LE(right.x(), width + 0.5) << what.toStdString();
        }
    }
};

TEST_F(LibraryWidthTest, NoTabChipOrMenuLabelIsCutAtAnyWidth) {
    QQuickItem* screen = load();
    ASSERT_TRUE(screen);
    for (const int width : {400, 800, 1280, 1920}) {
        harness.window().resize(width, 800);
        QQuickItem* strip = nullptr;
        ASSERT_TRUE(korvanta::testing::waitUntil([&] {
            strip = find("sourceTabs");
            return strip && std::abs(harness.window().contentItem()->width() - width) < 1;
        }));
        QQuickItem* toolbar = find("libraryToolbar");
        ASSERT_NE(toolbar, nullptr);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("quickPick-foxtrot") != nullptr; }));
        // A frame drawn: every layout has taken the new width.
        (void)harness.window().grabWindow();
        (void)harness.window().grabWindow();

        // The tabs: whole labels; cut by the strip only where it fades, and
        // only where the row cannot hold them beside the menu's button.
        QQuickItem* tabRow = nullptr;
        for (int i = 0; QQuickItem* tab = find(QStringLiteral("sourceTab-%1").arg(i)); ++i) {
            const QString what = QStringLiteral("tab %1 at %2 px").arg(i).arg(width);
            expectNoTextCut(tab, what);
            expectWholeOrFaded(strip, tab, what);
            tabRow = tab->parentItem();
        }
        ASSERT_NE(tabRow, nullptr);
        const bool compact = width < 720;
        const double room = toolbar->width() - (compact ? 0 : tabRow->width() + 2);
        if (room >= 42) {
            EXPECT_LE(tabRow->width(), strip->width() + 0.5) << "the tabs scroll at " << width;
        }
        // The buttons the row keeps fit in it; the rest are in the menu.
        QQuickItem* menuButton = find("toolbarMenuButton");
        ASSERT_NE(menuButton, nullptr) << width;
        EXPECT_LE(menuButton->mapToItem(toolbar, QPointF(menuButton->width(), 0)).x(), toolbar->width() + 0.5)
            << width;
        const QRectF stripBox = strip->mapRectToItem(toolbar, QRectF(0, 0, strip->width(), strip->height()));
        for (const auto& entry : controller->toolbar()->entries()) {
            if (entry.inMenu) continue;
            QQuickItem* button = find(QStringLiteral("toolbar-%1").arg(static_cast<int>(entry.id)));
            ASSERT_NE(button, nullptr) << width;
            const QRectF box =
                button->mapRectToItem(toolbar, QRectF(0, 0, button->width(), button->height()));
            EXPECT_FALSE(box.intersects(stripBox))
                << entry.tooltip.toStdString() << " over the tabs at " << width;
        }

        // The dance chips.
        // The first chip's list: the strip they scroll in.
        QQuickItem* chips = find("quickPick-foxtrot")->parentItem()->parentItem();
        ASSERT_TRUE(chips->inherits("QQuickListView"));
        for (QQuickItem* chip : chips->childItems().front()->childItems()) {
            if (!chip->objectName().startsWith(QStringLiteral("quickPick-")) || !chip->isVisible()) continue;
            const QString what = QStringLiteral("%1 at %2 px").arg(chip->objectName()).arg(width);
            expectNoTextCut(chip, what);
            expectWholeOrFaded(chips, chip, what);
        }

        // The toolbar's menu and a folder's menu, as their buttons open them
        // on the window's dialog host, show every entry whole.
        harness.click(menuButton);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return !menuEntries("toolbarMenu-").empty(); }));
        ASSERT_NE(harness.dialogs().topPopup(), nullptr) << width;
        EXPECT_EQ(harness.dialogs().topPopup()->objectName(), QStringLiteral("libraryToolbarMenu"));
        expectMenuWhole(QStringLiteral("toolbarMenu-"), width);
        harness.screenshot(QStringLiteral("library_width_%1_toolbar_menu").arg(width));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return menuEntries("toolbarMenu-").empty(); }));

        QQuickItem* folderActions = find("actions-waltz");
        ASSERT_NE(folderActions, nullptr) << width;
        harness.click(folderActions);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return !menuEntries("menuEntry-").empty(); }));
        ASSERT_NE(harness.dialogs().topPopup(), nullptr) << width;
        EXPECT_EQ(harness.dialogs().topPopup()->objectName(), QStringLiteral("libraryItemMenu"));
        expectMenuWhole(QStringLiteral("menuEntry-"), width);
        harness.screenshot(QStringLiteral("library_width_%1_folder_menu").arg(width));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return menuEntries("menuEntry-").empty(); }));
        QTest::mouseMove(&harness.window(), QPoint(width / 2, 700));
        harness.screenshot(QStringLiteral("library_width_%1").arg(width));
    }
}

// Actions that come back from the menu as the window widens take their
// places in the Tab order too, not the end of it.
TEST_F(LibraryWidthTest, TabMeetsTheToolbarsButtonsInTheirRowsOrderAfterAResize) {
    ASSERT_TRUE(load());
    std::vector<QQuickItem*> shown;
    const auto settled = [&] {
        shown.clear();
        for (const auto& entry : controller->toolbar()->entries()) {
            if (entry.inMenu) continue;
            QQuickItem* button = find(QStringLiteral("toolbar-%1").arg(static_cast<int>(entry.id)));
            if (!button) return false;
            shown.push_back(button);
        }
        return !shown.empty();
    };
    ASSERT_TRUE(korvanta::testing::waitUntil(settled));
    const std::size_t narrow = shown.size();
    harness.window().resize(1280, 800);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return settled() && shown.size() > narrow; }));
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
    });
    shown.front()->forceActiveFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        EXPECT_TRUE(shown[i]->hasActiveFocus()) << shown[i]->property("tooltip").toString().toStdString();
    }
}

TEST(LibraryGridView, WideScreensShowTilesWithCoversAndTheQuickPick) {
    korvanta::testing::TestServer server;
    korvanta::testing::TestServerArtwork artwork(server);
    ASSERT_TRUE(server.start());
    protocol::Library lib;
    lib.userId = "ann";
    const char* const dances[] = {"Salsa", "Bachata", "Waltz", "Tango", "Jive", "Rumba"};
    int n = 0;
    for (const char* dance : dances) {
        const std::string id = QString::fromLatin1(dance).toLower().toStdString();
        lib.folders.push_back(folder(id, dance, std::nullopt, n));
        for (int i = 0; i <= n; ++i) {
            lib.tracks.push_back(track({.id = id + std::to_string(i),
                                        .title = std::string(dance) + " " + std::to_string(i),
                                        .folderId = id}));
        }
        ++n;
    }
    for (int i = 0; i < 9; ++i) {
        const QString sha = QStringLiteral("grid-%1").arg(i);
        artwork.addCover(
            sha, i % 2 ? korvanta::testing::CoverStyle::photo : korvanta::testing::CoverStyle::blocks, 320);
        // The sources take turns, so each shows its mark.
        const auto filler = [&](auto t) {
            t.id = "root" + std::to_string(i);
            t.title = "Floor filler " + std::to_string(i + 1);
            t.artist = "Orquesta";
            t.sortOrder = i;
            t.durationMs = 200'000 + i * 3'000;
            t.detectedBpm = 120 + i;
            t.coverUrl = QStringLiteral("/api/blobs/%1/cover").arg(sha).toStdString();
            lib.tracks.push_back(protocol::Track(t));
        };
        switch (i % 4) {
            case 0:
                filler(protocol::UploadTrack{});
                break;
            case 1:
                filler(protocol::SpotifyTrack{});
                break;
            case 2:
                filler(protocol::YouTubeTrack{});
                break;
            default:
                filler(protocol::AppleMusicTrack{});
                break;
        }
    }
    // The first folders show one to four of those covers.
    for (std::size_t f = 0; f < 4; ++f) {
        std::vector<std::string> covers;
        for (std::size_t c = 0; c <= f; ++c)
            covers.push_back(QStringLiteral("/api/blobs/grid-%1/cover").arg(c + f).toStdString());
        lib.folders[f].previewCoverUrls = covers;
    }
    lib.folders[1].targetBpm = 128;
    ValueNotifier<testing::ViewedValue> viewed;
    const auto show = [&](protocol::Library l) { viewed.set(testing::ownLibrary(std::move(l))); };
    show(lib);
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    LibraryScreenInputs in;
    in.viewed = {&viewed, [&] { return viewed.value(); }};
    LibraryScreenController controller(in, LibraryScreenTools{commands, dialogs, feedback});
    korvanta::testing::FakeClock clock;
    QtHttpTransport http;
    ArtworkServices services{http, clock};
    test::ScreenHarness harness(1280, 800);
    // As the root view hands over the app root's.
    Artwork* kit = Artwork::forEngine(harness.engine());
    ASSERT_NE(kit, nullptr);
    kit->setServices(&services);
    ASSERT_TRUE(harness.load(testing::kLibraryScreenQml,
                             {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                              {QStringLiteral("httpBase"), server.httpUrl().toString()}}));
    ASSERT_TRUE(controller.layout()->grid());
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return test::findVisual(harness.window(), "track-tile-root0") != nullptr; }));
    EXPECT_NE(test::findVisual(harness.window(), "quickPick-jive"), nullptr);
    EXPECT_NE(test::findVisual(harness.window(), "folder-tile-salsa"), nullptr);

    // A new track pushed after the view loaded joins the last line of tiles.
    auto more = lib;
    auto extra = protocol::UploadTrack{};
    extra.id = "root9";
    extra.title = "Late arrival";
    extra.sortOrder = 9;
    more.tracks.push_back(protocol::Track(extra));
    show(more);
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return test::findVisual(harness.window(), "track-tile-root9") != nullptr; }));
    // The covers come from the server, decoded off the interface thread.
    EXPECT_TRUE(korvanta::testing::waitUntil([&] {
        QQuickItem* face = test::findVisual(test::findVisual(harness.window(), "track-tile-root8"), "tileFace");
        return face && face->property("hasPicture").toBool();
    }));
    harness.screenshot("library_grid");
}

// Over the tiles, Ctrl with the wheel steps the tile size at most once per
// 120 ms of the clock and the plain wheel leaves it alone.
TEST_F(LibraryViewTest, CtrlWheelOverTheTilesZoomsAtMostOncePer120Ms) {
    MemoryKeyValueStore store;
    LibraryTileSizeNotifier tileSize(store);
    LibraryScreenInputs in = annsInputs();
    in.tileSize = watchValue(tileSize);
    ApiLibraryCommands verbs(in.api, nullptr, &tileSize);
    LibraryScreenTools with = tools();
    with.libraryCommands = &verbs;
    with.clock = &clock;
    makeScreen(in, with);
    test::ScreenHarness wide{1000, 700};
    ASSERT_TRUE(wide.load(testing::kLibraryScreenQml,
                          {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}}));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return controller->layout()->grid(); }));
    QQuickItem* body = test::findVisual(wide.window(), "libraryBody");
    ASSERT_NE(body, nullptr);
    const QPointF at = body->mapToScene(QPointF(body->width() / 2, 40));
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int dy) {
        QWheelEvent event(at, at, QPoint(), QPoint(0, dy), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&wide.window(), &event);
    };
    const double start = tileSize.value();
    struct Step {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int dy;
        std::int64_t advanceMs;
        int stopsFromStart;
    };
    // Stops: 120, 168 (the default), 220, 280.
    // Qt's positive angle: the wheel turned away from the user.
    for (const Step& step : {Step{"plain wheel", Qt::NoModifier, 120, 500, 0},
                             Step{"ctrl away: bigger", Qt::ControlModifier, 120, 500, 1},
                             Step{"again within 120 ms", Qt::ControlModifier, 120, 119, 1},
                             Step{"after 120 ms", Qt::ControlModifier, 120, 1, 2},
                             Step{"ctrl towards: smaller", Qt::ControlModifier, -120, 200, 1}}) {
        SCOPED_TRACE(step.name);
        clock.advance(step.advanceMs);
        wheel(step.modifiers, step.dy);
        const double stops[] = {120, 168, 220, 280};
        const auto index = std::find(std::begin(stops), std::end(stops), start) - std::begin(stops);
        EXPECT_EQ(tileSize.value(), stops[index + step.stopsFromStart]);
    }
}

// The list is one Tab stop. Rows reused for other places as the list
// scrolls still follow the arrows in the list's order: the keyboard goes
// down the folder and back up row by row, never jumps; Tab goes on from the
// row's own controls past the list.
TEST_F(LibraryViewTest, TheArrowsGoDownTheRowsInOrderAfterTheListScrolledAndTabLeavesThem) {
    QQuickItem* body = openLongFolderScrolledToItsEnd(60);
    ASSERT_TRUE(body);
    QMetaObject::invokeMethod(body, "positionViewAtBeginning");
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-t1") != nullptr; }));

    // The track a focused item belongs to, by its row's name.
    const auto trackOf = [](QQuickItem* item) {
        for (; item; item = item->parentItem()) {
            if (item->objectName().startsWith(QStringLiteral("track-t")))
                return item->objectName().mid(7).toInt();
        }
        return 0;
    };
    QQuickItem* first = find("track-t1");
    QQuickItem* stop = first->nextItemInFocusChain();
    ASSERT_EQ(trackOf(stop), 1);
    stop->forceActiveFocus(Qt::TabFocusReason);
    int at = 1;
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QCoreApplication::processEvents();
        const int next = trackOf(harness.window().activeFocusItem());
        ASSERT_EQ(next, at + 1) << "from song " << at;
        at = next;
    }
    // And back up, each key once the row it goes to is built, as a hand would press.
    while (at > 1) {
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QCoreApplication::processEvents();
        const int next = trackOf(harness.window().activeFocusItem());
        ASSERT_EQ(next, at - 1) << "from song " << at;
        at = next;
    }
    // Tab: the row's own button, then out of the list; Shift+Tab comes
    // back in at the row the keyboard was on.
    QTest::keyClick(&harness.window(), Qt::Key_Down);
    ASSERT_EQ(trackOf(harness.window().activeFocusItem()), 2);
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    EXPECT_EQ(harness.window().activeFocusItem()->objectName(), QStringLiteral("actions-t2"));
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    EXPECT_FALSE(body->isAncestorOf(harness.window().activeFocusItem()))
        << "Tab stays in the list on " << harness.window().activeFocusItem()->objectName().toStdString();
    QTest::keyClick(&harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(trackOf(harness.window().activeFocusItem()), 2) << "back in at the row it left";
}

// Sixty hits of a search are one Tab stop: from the search field, Tab
// comes into them once, at the first, and goes on past them, round the
// whole screen back to the field in a few presses.
TEST_F(LibraryViewTest, TabPassesASearchsHitsAsOneStopAndComesRoundInAFewPresses) {
    QQuickItem* body = openLongFolderScrolledToItsEnd(60);
    ASSERT_TRUE(body);
    controller->navigation()->toggleSearch();
    controller->navigation()->setSearchText(QStringLiteral("Salsa song"));
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("search-track-t1") != nullptr; }));
    QQuickItem* field = find("librarySearchField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus(Qt::TabFocusReason);
    int presses = 0;
    int inHits = 0;
    QString firstHit;
    do {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        ++presses;
        QQuickItem* focused = harness.window().activeFocusItem();
        if (focused && body->isAncestorOf(focused)) {
            if (inHits++ == 0)
                for (QQuickItem* up = focused; up && firstHit.isEmpty(); up = up->parentItem())
                    if (up->objectName().startsWith(QStringLiteral("search-track-"))) firstHit = up->objectName();
        }
    } while (harness.window().activeFocusItem() != field && presses < 200);
    EXPECT_LE(presses, 12) << "Tabs round the screen";
    EXPECT_EQ(inHits, 1) << "stops among the hits";
    EXPECT_EQ(firstHit, QStringLiteral("search-track-t1"));
}

// A press on the actions button of a row near the list's foot gives it the
// focus, which brings a row's worth under it into sight when the keyboard
// brings it there; by the pointer the list stays still, or the release would
// land beside the button and its menu would not open.
TEST_F(LibraryViewTest, APressOnARowsActionsNearTheFootLeavesTheListWhereItIs) {
    QQuickItem* body = openLongFolderScrolledToItsEnd(60);
    ASSERT_TRUE(body);
    QMetaObject::invokeMethod(body, "positionViewAtBeginning");
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const QRectF shown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
    // The last row wholly in sight.
    QQuickItem* last = nullptr;
    for (int i = 1; i <= 60; ++i) {
        QQuickItem* row = find(QStringLiteral("track-t%1").arg(i));
        if (row && shown.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())))) last = row;
    }
    ASSERT_NE(last, nullptr);
    QQuickItem* actions = test::findVisual(last, QStringLiteral("actions-") + last->objectName().mid(6));
    ASSERT_NE(actions, nullptr);
    const qreal before = body->property("contentY").toReal();
    harness.click(actions);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::waitForFrame(harness.window()));
    EXPECT_EQ(body->property("contentY").toReal(), before);

    // The same as tiles, the menu the click opened closed: the last line
    // wholly in sight, its first tile's button made by the pointer coming
    // over it.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.window().resize(1280, harness.window().height());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-tile-t1") != nullptr; }));
    QMetaObject::invokeMethod(body, "positionViewAtBeginning");
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const QRectF tilesShown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
    QQuickItem* lastTile = nullptr;
    for (int i = 1; i <= 60; ++i) {
        QQuickItem* tile = find(QStringLiteral("track-tile-t%1").arg(i));
        if (tile && tilesShown.contains(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()))))
            lastTile = tile;
    }
    ASSERT_NE(lastTile, nullptr);
    QTest::mouseMove(&harness.window(),
                     lastTile->mapToScene(QPointF(lastTile->width() / 2, lastTile->width() / 2)).toPoint());
    const QString tileActions = QStringLiteral("actions-") + lastTile->objectName().mid(11);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find(tileActions) != nullptr; }));
    const qreal tilesBefore = body->property("contentY").toReal();
    harness.click(find(tileActions));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::waitForFrame(harness.window()));
    EXPECT_EQ(body->property("contentY").toReal(), tilesBefore) << "tiles";
}

// A folder or a track deleted (here or on another device) while its row or
// tile held the keyboard hands it to the one that comes into its place, or
// to the one before it at the end: not to the list's top or the window.
TEST_F(LibraryViewTest, AnItemRemovedWhileItHeldTheKeyboardHandsItToTheOneInItsPlace) {
    const auto library = [](std::vector<std::string> folders, std::vector<int> songs) {
        protocol::Library lib;
        lib.userId = "ann";
        for (std::size_t i = 0; i < folders.size(); ++i)
            lib.folders.push_back(folder(folders[i], folders[i], std::nullopt, double(i + 1)));
        for (int i : songs)
            lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                        .title = "Salsa song " + std::to_string(i),
                                        .folderId = "salsa",
                                        .sortOrder = double(i)}));
        return lib;
    };
    // The row or tile the keyboard is in, by name, and whether its ring shows.
    const auto holder = [&] {
        for (QQuickItem* up = harness.window().activeFocusItem(); up; up = up->parentItem()) {
            const QString name = up->objectName();
            if (name.startsWith(QStringLiteral("track-")) || name.startsWith(QStringLiteral("folder-"))) return name;
        }
        return QString();
    };
    const auto focus = [&](const char* name) {
        QQuickItem* item = find(QString::fromLatin1(name));
        if (!item) return false;
        QQuickItem* stop = item->objectName().contains(QStringLiteral("-tile-")) ? item : test::findVisual(item, "itemRow");
        stop->forceActiveFocus(Qt::TabFocusReason);
        return stop->hasActiveFocus();
    };
    struct Case {
        int width;
        const char* focused;
        std::vector<std::string> foldersAfter;
        std::vector<int> songsAfter;
        bool inSalsa;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {600, "track-t3", {"bolero", "cumbia", "salsa"}, {1, 2, 4, 5}, true, "track-t4"},
        {600, "track-t5", {"bolero", "cumbia", "salsa"}, {1, 2, 3, 4}, true, "track-t4"},
        {600, "folder-bolero", {"cumbia", "salsa"}, {1, 2, 3, 4, 5}, false, "folder-cumbia"},
        {600, "folder-salsa", {"bolero", "cumbia"}, {}, false, "folder-cumbia"},
        {1000, "track-tile-t2", {"bolero", "cumbia", "salsa"}, {1, 3, 4, 5}, true, "track-tile-t3"},
        {1000, "track-tile-t5", {"bolero", "cumbia", "salsa"}, {1, 2, 3, 4}, true, "track-tile-t4"},
        {1000, "folder-tile-bolero", {"cumbia", "salsa"}, {1, 2, 3, 4, 5}, false, "folder-tile-cumbia"},
        {1000, "folder-tile-salsa", {"bolero", "cumbia"}, {}, false, "folder-tile-cumbia"},
    };
    ASSERT_TRUE(load());
    for (const auto& c : cases) {
        const std::string name = std::string(c.focused) + " at " + std::to_string(c.width);
        harness.window().resize(c.width, 720);
        show(library({"bolero", "cumbia", "salsa"}, {1, 2, 3, 4, 5}));
        if (c.inSalsa) controller->navigation()->openFolder("salsa");
        else controller->navigation()->openRoot();
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return focus(c.focused); })) << name;
        show(library(c.foldersAfter, c.songsAfter));
        EXPECT_TRUE(korvanta::testing::waitUntil([&] { return holder() == QString::fromLatin1(c.expected); }))
            << name << ": " << holder().toStdString();
    }
}

// Rows the list keeps for reuse after a folder opens (the home's quick
// pick, the rows of the folders left) hold no Tab stop: from the search
// toggle Tab goes to the open folder's first row, and every stop after it
// is in a row that shows.
TEST_F(LibraryViewTest, TabPassesOverTheRowsKeptForReuseAfterAFolderOpens) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("folder-salsa") != nullptr && find("quickPick-salsa") != nullptr; }));
    controller->navigation()->openFolder("salsa");
    QQuickItem* toggle = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        return find("track-t1") != nullptr && find("folder-salsa") == nullptr
               && (toggle = find("searchToggle")) != nullptr;
    }));
    ASSERT_TRUE(test::waitForFrame(harness.window()));

    // The body row an item is in, and whether the list keeps it out of sight.
    const auto rowOf = [](QQuickItem* item) -> QQuickItem* {
        for (; item; item = item->parentItem()) {
            if (item->parentItem() && item->parentItem()->parentItem()
                && item->parentItem()->parentItem()->objectName() == QStringLiteral("libraryBody"))
                return item;
        }
        return nullptr;
    };
    toggle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    QQuickItem* first = rowOf(harness.window().activeFocusItem());
    ASSERT_NE(first, nullptr) << "Tab left the list";
    EXPECT_EQ(first->objectName(), QStringLiteral("track-t1"));
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QQuickItem* focused = harness.window().activeFocusItem();
        QQuickItem* row = rowOf(focused);
        if (!row) break;
        EXPECT_FALSE(row->property("pooled").toBool())
            << "a stop in a row kept for reuse: " << focused->objectName().toStdString();
    }
}

// The wheel scrolled a row away while it was still built: the list stays
// where it was scrolled to, and the keyboard coming to a button inside the
// row (a quick-pick chip, a row's actions) brings the row back into sight,
// as it does for the row itself.
TEST_F(LibraryViewTest, AButtonInARowScrolledAwayComesIntoSightWithTheKeyboard) {
    protocol::Library lib;
    lib.userId = "ann";
    lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("waltz", "Waltz", std::nullopt, 2)};
    for (int i = 1; i <= 40; ++i)
        lib.tracks.push_back(track({.id = "r" + std::to_string(i),
                                    .title = "Loose song " + std::to_string(i),
                                    .sortOrder = double(i)}));
    show(std::move(lib));
    ASSERT_TRUE(load());
    QQuickItem* body = find("libraryBody");
    QQuickItem* toggle = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] {
        return body && find("quickPick-salsa") && find("track-r5") && (toggle = find("searchToggle"));
    }));
    // Whether the item lies wholly in the list's viewport.
    const auto inSight = [&](QQuickItem* item) {
        const QRectF at = item->mapRectToItem(body, item->boundingRect());
        return at.top() >= -0.5 && at.bottom() <= body->height() + 0.5;
    };

    // The quick pick just above the top: Tab from the search toggle.
    QQuickItem* strip = find("quick-pick");
    ASSERT_NE(strip, nullptr);
    body->setProperty("contentY", strip->y() + strip->height() + 40);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    ASSERT_FALSE(inSight(find("quickPick-salsa")));
    toggle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    QQuickItem* chip = harness.window().activeFocusItem();
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->objectName().startsWith(QStringLiteral("quickPick-"))) << chip->objectName().toStdString();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return inSight(chip); })) << "the chip stays out of sight";

    // A row that has the keyboard, scrolled away under the top: Tab goes on
    // to its actions button.
    QQuickItem* row = find("track-r5");
    ASSERT_NE(row, nullptr);
    QQuickItem* rowBox = test::findVisual(row, "itemRow");
    ASSERT_NE(rowBox, nullptr);
    rowBox->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    const qreal scrolled = row->y() + row->height() + 40;
    body->setProperty("contentY", scrolled);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    QCoreApplication::processEvents();
    EXPECT_EQ(body->property("contentY").toReal(), scrolled) << "the list went back to the row with the keyboard";
    ASSERT_FALSE(inSight(row));
    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    ASSERT_EQ(harness.window().activeFocusItem()->objectName(), QStringLiteral("actions-r5"));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return inSight(row); })) << "the row stays out of sight";
}

// In a narrow pane the source tabs, the quick pick and a long path scroll
// sideways: each one the keyboard reaches shows whole, clear of the fade
// over an edge with more beyond.
TEST_F(LibraryViewTest, TheKeyboardShowsEachTabChipAndCrumbWholeInItsStrip) {
    protocol::Library lib;
    lib.userId = "ann";
    lib.folders = {folder("outer", "Competition 1", std::nullopt, 1), folder("middle", "Latin finals 2", "outer", 1),
                   folder("inner", "Latin heats 3", "middle", 1)};
    const char* const dances[] = {"Salsa", "Bachata", "Waltz", "Tango", "Jive", "Rumba", "Samba"};
    for (const char* dance : dances)
        lib.folders.push_back(folder(QString::fromLatin1(dance).toLower().toStdString(), dance, std::nullopt, 2));
    show(std::move(lib));
    harness.window().resize(320, 720);
    ASSERT_TRUE(load());
    QQuickItem* toggle = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("quickPick-bachata") && find("sourceTab-0") && (toggle = find("searchToggle")); }));
    ASSERT_TRUE(test::waitForFrame(harness.window()));

    // Whether the focused item lies whole in the strip's view, off a fade that shows.
    const auto clear = [&](const char* stripName) {
        QQuickItem* strip = test::findVisual(harness.window(), stripName);
        QQuickItem* item = harness.window().activeFocusItem();
        if (!strip || !item) return false;
        const QRectF at = item->mapRectToItem(strip, item->boundingRect());
        QQuickItem* start = test::findVisual(strip, "edgeFadeStart");
        QQuickItem* end = test::findVisual(strip, "edgeFadeEnd");
        const qreal low = start && start->isVisible() ? start->width() : 0;
        const qreal high = strip->width() - (end && end->isVisible() ? end->width() : 0);
        return at.left() >= low - 0.5 && at.right() <= high + 0.5;
    };
    // By Tab, or, inside a list that is one Tab stop, by the arrows.
    const auto walk = [&](const char* stripName, int stops, bool back, bool arrows = false) {
        QQuickItem* strip = test::findVisual(harness.window(), stripName);
        ASSERT_NE(strip, nullptr);
        for (int i = 0; i < stops; ++i) {
            if (arrows)
                QTest::keyClick(&harness.window(), back ? Qt::Key_Left : Qt::Key_Right);
            else
                QTest::keyClick(&harness.window(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                                back ? Qt::ShiftModifier : Qt::NoModifier);
            QQuickItem* focused = harness.window().activeFocusItem();
            ASSERT_TRUE(focused && strip->isAncestorOf(focused)) << stripName << ", stop " << i << " " << (focused ? focused->objectName().toStdString() : "");
            EXPECT_TRUE(korvanta::testing::waitUntil([&] { return clear(stripName); }))
                << focused->objectName().toStdString() << " is cut or under the fade";
        }
    };
    ASSERT_GT(find("sourceTabs")->property("contentWidth").toReal(), find("sourceTabs")->width());
    find("sourceTab-0")->forceActiveFocus(Qt::TabFocusReason);
    walk("sourceTabs", 2, false);
    walk("sourceTabs", 2, true);

    // The quick pick is one Tab stop: Tab comes in at its first chip, the
    // arrows walk the rest and back.
    toggle->forceActiveFocus(Qt::TabFocusReason);
    walk("quickPickStrip", 1, false);
    EXPECT_EQ(harness.window().activeFocusItem()->objectName(), QStringLiteral("quickPick-bachata"));
    walk("quickPickStrip", 7, false, true);
    walk("quickPickStrip", 7, true, true);

    controller->navigation()->openFolder("inner");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("crumb-2") != nullptr; }));
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    auto* crumbs = test::findVisual(harness.window(), "libraryCrumbsScroll");
    crumbs->setProperty("contentX", crumbs->property("contentWidth").toReal() - crumbs->width());
    find("toolbarMenuButton")->forceActiveFocus(Qt::TabFocusReason);
    walk("libraryCrumbsScroll", 3, false);
    harness.screenshot("library_narrow_crumb_by_keyboard");
}

// In the rows of a narrow pane, the plain wheel scrolls the list, Ctrl or
// Meta with the wheel zooms, and the density button changes the rows.
TEST_F(LibraryViewTest, ThePlainWheelScrollsAndTheModifiedWheelZoomsInRowsToo) {
    MemoryKeyValueStore store;
    LibraryTileSizeNotifier tileSize(store);
    LibraryRowDensityNotifier density(store);
    LibraryScreenInputs in = annsInputs();
    in.tileSize = watchValue(tileSize);
    in.density = watchValue(density);
    ApiLibraryCommands verbs(in.api, nullptr, &tileSize, &density);
    LibraryScreenTools with = tools();
    with.libraryCommands = &verbs;
    with.clock = &clock;
    makeScreen(in, with);
    ASSERT_TRUE(load());
    protocol::Library many;
    many.userId = "ann";
    for (int i = 0; i < 40; ++i)
        many.tracks.push_back(
            track({.id = "m" + std::to_string(i), .title = "Song", .sortOrder = double(i)}));
    show(std::move(many));
    QQuickItem* body = find("libraryBody");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("track-m0") != nullptr; }));
    ASSERT_FALSE(controller->layout()->grid());
    const QPointF at = body->mapToScene(QPointF(body->width() / 2, 100));
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int dy) {
        QWheelEvent event(at, at, QPoint(), QPoint(0, dy), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&harness.window(), &event);
    };
    wheel(Qt::NoModifier, -240);  // towards the user: down the list
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return body->property("contentY").toDouble() > 0; }));
    EXPECT_EQ(tileSize.value(), 168);
    // Going to a folder, even the root again, shows it from its top.
    controller->navigation()->openRoot();
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return body->property("atYBeginning").toBool(); }));
    clock.advance(500);
    wheel(Qt::ControlModifier, 120);
    EXPECT_EQ(tileSize.value(), 220);
    clock.advance(500);
    wheel(Qt::MetaModifier, -120);
    EXPECT_EQ(tileSize.value(), 168);

    // Compact rows by default in a narrow pane; the button makes them
    // comfortable, and taller.
    const double compact = find("track-m0")->height();
    controller->runToolbarAction(static_cast<int>(ToolbarActionId::density));
    EXPECT_EQ(density.value(), std::optional(LibraryRowDensity::comfortable));
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("track-m0")->height() > compact; }));
    EXPECT_EQ(compact, 48);
    EXPECT_EQ(find("track-m0")->height(), 58);
    harness.screenshot("library_rows_comfortable");
}

// The member rail stands above the pane below 900 px and beside it from
// 900 px; as the room's pane in a window that wide it gives way to the
// room's own rail.
TEST_F(LibraryViewTest, TheRailStandsAboveOrBesideThePaneAndGivesWayToTheRooms) {
    benSharesToRead();
    test::ScreenHarness wide{1000, 700};
    QQuickItem* view = wide.load(QStringLiteral(R"(
            import Korvanta.Library
            LibraryScreen { width: 1000; height: 700 })"),
                                 {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}});
    ASSERT_NE(view, nullptr);
    QQuickItem* rail = test::findVisual(wide.window(), "libraryRail");
    ASSERT_NE(rail, nullptr);
    QQuickItem* divider = test::findVisual(wide.window(), "libraryRailDivider");
    struct Case {
        const char* name;
        double width;
        bool embedded;
        bool shown;
        bool beside;
    };
    for (const Case& c :
         {Case{"page, wide", 1000, false, true, true}, Case{"page, narrow", 800, false, true, false},
          Case{"room pane, wide window", 1000, true, false, false}}) {
        SCOPED_TRACE(c.name);
        view->setWidth(c.width);
        view->setProperty("embedded", c.embedded);
        ASSERT_TRUE(korvanta::testing::waitUntil(
            [&] { return rail->isVisible() == c.shown && divider->isVisible() == (c.shown && c.beside); }));
        if (!c.shown) continue;
        EXPECT_EQ(rail->property("orientation").toInt(), c.beside ? 2 : 1);  // vertical : horizontal
        QQuickItem* toolbar = test::findVisual(wide.window(), "libraryToolbar");
        const QRectF bar = toolbar->mapRectToScene(QRectF(0, 0, toolbar->width(), toolbar->height()));
        EXPECT_GE(c.beside ? bar.left() : bar.top(), c.beside ? rail->width() : rail->height());
        // Above: 8 px over the avatars, their 64 px row and 4 px under it,
        // then the toolbar's own 4 px.
        if (!c.beside) {
            EXPECT_EQ(bar.top(), 8 + 64 + 4 + 4);
        } else {
            EXPECT_EQ(rail->width(), 72);
        }
        // One's own library, a separator, then the members'.
        (void)wide.window().grabWindow();
        const auto box = [&](const char* name) {
            QQuickItem* at = test::findVisual(rail, QString::fromLatin1(name));
            if (!at || !at->isVisible()) return QRectF();
            return at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        };
        const QRectF own = box("avatar-ann");
        const QRectF line = box("railSeparator");
        const QRectF ben = box("avatar-ben");
        ASSERT_FALSE(line.isNull()) << "a separator after You";
        if (c.beside) {
            EXPECT_EQ(line.height(), 1);
            EXPECT_EQ(line.width(), 72 - 2 * 12);
            EXPECT_EQ(line.top() - own.bottom(), 10 + 6);
            EXPECT_EQ(ben.top() - line.bottom(), 6 + 10);
        } else {
            EXPECT_EQ(line.width(), 1);
            EXPECT_EQ(line.height(), 64 - 2 * 8);
            EXPECT_EQ(line.left() - own.right(), 12);
            EXPECT_EQ(ben.left() - line.right(), 12);
        }
        wide.screenshot(c.beside ? "library_rail_beside" : "library_rail_above");
    }
}

// A member chosen on the rail above the pane: while his library comes the
// skeleton shows under the rail, his avatar chosen, so another can be chosen
// meanwhile; Ann's own library is gone from the screen.
TEST_F(LibraryViewTest, WhileAMembersLibraryComesTheRailStaysOverTheSkeleton) {
    benSharesToRead();
    ValueNotifier<std::optional<QString>> chosen;
    LibraryScreenInputs in = annsInputs();
    in.viewedOwner = watchValue(chosen);
    makeScreen(in, tools());
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-salsa") != nullptr; }));
    QQuickItem* rail = find("libraryRail");
    ASSERT_NE(rail, nullptr);

    chosen.set(QStringLiteral("ben"));
    ViewedValue loading = viewed.value();
    loading.status = ViewedValue::Status::pending;
    viewed.set(loading);
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("viewedSkeleton") != nullptr; }));
    EXPECT_EQ(find("folder-salsa"), nullptr);
    EXPECT_TRUE(rail->isVisible());
    ASSERT_NE(find("avatar-ben"), nullptr);
    EXPECT_TRUE(find("avatar-ben")->property("selected").toBool());
    EXPECT_FALSE(find("avatar-ann")->property("selected").toBool());
    // A room push meanwhile asks for his library again: still his, loading.
    viewed.set(loading);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find("avatar-ben")->property("selected").toBool());
    EXPECT_FALSE(find("avatar-ann")->property("selected").toBool());
    EXPECT_NE(find("viewedSkeleton"), nullptr);
    QQuickItem* skeleton = find("viewedSkeleton");
    const QRectF bones = skeleton->mapRectToScene(QRectF(0, 0, skeleton->width(), skeleton->height()));
    EXPECT_GE(bones.top(), rail->mapRectToScene(QRectF(0, 0, rail->width(), rail->height())).bottom());
    harness.screenshot("library_member_loading_under_rail");
}

// The avatars above the pane are stops of the keyboard's own, between the
// app bar and the source tabs: each shows its ring, and Enter or Space
// opens that member's library as a tap does.
TEST_F(LibraryViewTest, TheKeyboardReachesTheAvatarsAboveThePaneAndOpensALibrary) {
    benSharesToRead();
    ASSERT_TRUE(load());
    controller->navigation()->openFolder("salsa");
    ASSERT_TRUE(korvanta::testing::waitUntil(
        [&] { return find("avatar-ben") != nullptr && find("sourceTab-0") != nullptr; }));
    QQuickItem* ann = find("avatar-ann");
    QQuickItem* ben = find("avatar-ben");
    find("sourceTab-0")->forceActiveFocus(Qt::TabFocusReason);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&harness.window(), key, modifiers);
        QCoreApplication::processEvents();
        return harness.window().activeFocusItem();
    };
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), ben);
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), ann);
    EXPECT_EQ(press(Qt::Key_Tab), ben);
    QQuickItem* ring = test::findVisual(ben, "avatarFocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(test::findVisual(ann, "avatarFocusRing")->isVisible());
    harness.screenshot("library_rail_avatar_focused");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        controller->navigation()->openFolder("salsa");
        ASSERT_FALSE(controller->navigation()->property("currentFolderId").toString().isEmpty());
        ben->forceActiveFocus(Qt::TabFocusReason);
        press(key);
        EXPECT_TRUE(controller->navigation()->property("currentFolderId").toString().isEmpty()) << key;
    }

    // A full room: the row scrolls sideways to each avatar Tab reaches.
    auto full = std::make_shared<protocol::Room>(*room.value());
    for (int i = 0; i < 9; ++i) {
        protocol::Member m;
        m.userId = "m" + std::to_string(i);
        m.displayName = "Member " + std::to_string(i);
        m.libraryShareLevel = protocol::MemberLibraryShareLevel::read;
        full->members.push_back(m);
    }
    room.set(full);
    QQuickItem* rail = find("libraryRail");
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return rail->property("count").toInt() == 11; }));
    ann->forceActiveFocus(Qt::TabFocusReason);
    const QRectF sight = rail->mapRectToScene(QRectF(0, 0, rail->width(), rail->height()));
    for (int i = 0; i < 10; ++i) {
        QQuickItem* focused = press(Qt::Key_Tab);
        ASSERT_TRUE(focused && focused->objectName().startsWith(QStringLiteral("avatar-")));
        EXPECT_TRUE(sight.contains(focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()))))
            << focused->objectName().toStdString() << " lies out of sight";
    }
    EXPECT_EQ(harness.window().activeFocusItem()->objectName(), QStringLiteral("avatar-m8"));
}

}  // namespace
}  // namespace korvanta::library
