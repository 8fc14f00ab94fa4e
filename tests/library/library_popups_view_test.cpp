#include "../playlists/fake_playlist_commands.h"
#include "library_values.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screens/library/library_dialog_host.h"
#include "screens/playlists/playlist_view_models.h"
#include "wait_until.h"

#include <QQuickItem>

#include <array>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::waitUntil;
using testing::folder;
using testing::track;

// The library's dialogs and menus on the window's dialog host: each opened,
// then the view that asked rebuilt (the screen made anew, as a resize across
// a layout's breakpoint does) or another member chosen, then Esc or a click
// outside. Nothing crashes, no popup or route is left behind, and a dialog
// closed without an answer sends nothing.
class LibraryPopupsViewTest : public ::testing::Test, protected testing::LibraryScreenValues {
protected:
    LibraryPopupsViewTest() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1)};
        lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1})};
        show(std::move(lib));
        enterRoom();
        LibraryDialogHost::addKinds(harness.dialogs());
    }

    // A screen as the app makes one: its controller with its dialogs on the
    // window's host, the view owning the controller. `inPage`: in the
    // window's content, as the app's pages are, where a popup that closes
    // gives the focus back.
    QQuickItem* openScreen(bool inPage = false) {
        auto* dialogs = new LibraryDialogHost(clock, &harness.routes());
        dialogs->setKit(&harness.dialogs());
        dialogs->setPlaylistViews(&playlistViews);
        host = dialogs;
        LibraryScreenInputs in = annsInputs();
        LibraryScreenTools tools{commands, *dialogs, feedback};
        tools.libraryCommands = &verbs;
        tools.menuDialogs = dialogs;
        auto* screen = new LibraryScreenController(in, tools);
        dialogs->setParent(screen);
        view = harness.load(testing::kLibraryScreenQml,
                            {{QStringLiteral("controller"), QVariant::fromValue(screen)}});
        if (view) screen->setParent(view);
        if (view && inPage)
            view->setParentItem(harness.window().property("contentItem").value<QQuickItem*>());
        current = screen;
        return view;
    }

    QQuickItem* find(const QString& name) { return testing::shownItem(harness.window().contentItem(), name); }

    // Every popup gone and no route left behind.
    bool allClosedSoon() {
        return waitUntil([&] { return harness.dialogs().openCount() == 0 && harness.routes().depth() == 0; });
    }
    bool topOpened(const char* name) {
        QObject* top = harness.dialogs().topPopup();
        return top && top->objectName() == QLatin1String(name) && top->property("opened").toBool();
    }

    test::ScreenHarness harness{600, 720};
    testing::RecordingLibraryCommands verbs;
    QQuickItem* view = nullptr;
    QPointer<LibraryScreenController> current;
    QPointer<LibraryDialogHost> host;
    // The playlists' views the playlist picker lists Ann's playlists from.
    korvanta::testing::FakePlaylistCommands playlistCommands;
    ValueNotifier<playlists::PlaylistsPtr> playlistsShown;
    ValueNotifier<std::optional<QString>> playlistRoom;
    playlists::PlaylistViewModels playlistViews{{{&playlistsShown, [this] { return playlistsShown.value(); }},
                                                 {&playlistsShown, [this] { return playlistsShown.value(); }},
                                                 {&playlistRoom, [this] { return playlistRoom.value(); }}},
                                                playlistCommands,
                                                &harness.routes()};
};

TEST_F(LibraryPopupsViewTest, EachDialogAndMenuSurvivesARebuildAndClosesWithoutALeftover) {
    enum class Opener {
        prompt,
        itemMenu,
        toolbarMenu,
        importTarget,
        importFolder,
        spotifyMode,
        folderTree,
        addToPlaylist
    };
    enum class Rebuild { screen, member };
    enum class Close { esc, outside };
    struct Case {
        const char* name;
        Opener opener;
        const char* popup;
        Rebuild rebuild;
        Close close;
    };
    const Case cases[] = {
        {"prompt, screen rebuilt, Esc", Opener::prompt, "libraryPromptDialog", Rebuild::screen, Close::esc},
        {"prompt, member chosen, Esc", Opener::prompt, "libraryPromptDialog", Rebuild::member, Close::esc},
        {"prompt, member chosen, outside", Opener::prompt, "libraryPromptDialog", Rebuild::member,
         Close::outside},
        {"item menu, screen rebuilt, Esc", Opener::itemMenu, "libraryItemMenu", Rebuild::screen, Close::esc},
        {"item menu, member chosen, outside", Opener::itemMenu, "libraryItemMenu", Rebuild::member,
         Close::outside},
        {"toolbar menu, screen rebuilt, outside", Opener::toolbarMenu, "libraryToolbarMenu", Rebuild::screen,
         Close::outside},
        {"toolbar menu, member chosen, Esc", Opener::toolbarMenu, "libraryToolbarMenu", Rebuild::member,
         Close::esc},
        // An import's sheets and the playlist picker open on the window's
        // host too, out of the screen's context, and go with the screen
        // whose flow asked.
        {"import target, screen rebuilt, Esc", Opener::importTarget, "importTargetSheet", Rebuild::screen,
         Close::esc},
        {"import folder, member chosen, Esc", Opener::importFolder, "importFolderSheet", Rebuild::member,
         Close::esc},
        {"spotify mode, screen rebuilt, outside", Opener::spotifyMode, "spotifyImportModeDialog",
         Rebuild::screen, Close::outside},
        {"folder tree, member chosen, Esc", Opener::folderTree, "folderTreePicker", Rebuild::member,
         Close::esc},
        {"playlist picker, screen rebuilt, Esc", Opener::addToPlaylist, "addToPlaylistHost", Rebuild::screen,
         Close::esc},
        {"playlist picker, member chosen, Esc", Opener::addToPlaylist, "addToPlaylistHost", Rebuild::member,
         Close::esc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        verbs.calls.clear();
        viewed.set(testing::ownLibrary([] {
            protocol::Library lib;
            lib.userId = "ann";
            lib.folders = {folder("salsa", "Salsa", std::nullopt, 1)};
            lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1})};
            return lib;
        }()));
        ASSERT_NE(openScreen(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return find("folder-salsa") != nullptr; }));
        switch (c.opener) {
            case Opener::prompt:
                korvanta::testing::start(current->createFolder());
                break;
            case Opener::itemMenu:
                harness.click(test::findVisual(find("folder-salsa"), "actions-salsa"));
                break;
            case Opener::toolbarMenu:
                harness.click(find("toolbarMenuButton"));
                break;
            case Opener::importTarget:
                korvanta::testing::start(host->chooseImportTarget(QueueTile{true, QStringLiteral("Now")}));
                break;
            case Opener::importFolder:
                korvanta::testing::start(
                    host->pickImportFolder({folder("salsa", "Salsa", std::nullopt, 1)}, {}));
                break;
            case Opener::spotifyMode:
                korvanta::testing::start(host->chooseSpotifyImportMode());
                break;
            case Opener::folderTree:
                korvanta::testing::start(host->pickFolderTree({folder("salsa", "Salsa", std::nullopt, 1)}));
                break;
            case Opener::addToPlaylist:
                korvanta::testing::start(host->addToPlaylist(QStringLiteral("t1"), QStringLiteral("One")));
                break;
        }
        ASSERT_TRUE(waitUntil([&] { return topOpened(c.popup); }));
        if (c.opener == Opener::prompt) harness.screenshot("library_popup_prompt");
        if (c.opener == Opener::itemMenu) harness.screenshot("library_popup_item_menu");
        if (c.opener == Opener::addToPlaylist) {
            EXPECT_EQ(harness.routes().depth(), 1);
        }

        if (c.rebuild == Rebuild::screen) {
            // The view and its controller go; a new screen takes their place.
            delete view;
            ASSERT_NE(openScreen(), nullptr);
        } else {
            protocol::Library bens;
            bens.userId = "ben";
            viewed.set(testing::viewedLibrary(std::make_shared<const protocol::Library>(std::move(bens)),
                                              "ben", "Ben", true, false, "r1"));
        }
        if (c.close == Close::esc)
            harness.key(Qt::Key_Escape);
        else
            harness.clickAt({5, 700});
        EXPECT_TRUE(allClosedSoon());
        EXPECT_TRUE(verbs.calls.empty());
        EXPECT_TRUE(playlistCommands.sent().isEmpty());
        delete view;
        view = nullptr;
    }
}

// The Apple Music row's menu opens on the host with what it names, and Esc
// closes it.
TEST_F(LibraryPopupsViewTest, TheHideMenuOpensOnTheHostAndClosesWithEsc) {
    ASSERT_NE(openScreen(), nullptr);
    auto* route = harness.dialogs().openWith(
        QStringLiteral("library-hide-menu"), current->playlistPanes(), view,
        {{QStringLiteral("anchorPoint"), QPointF(300, 300)},
         {QStringLiteral("rowId"), QStringLiteral("am1")},
         {QStringLiteral("rowText"), QStringLiteral("Hide \"Late night bachata\" from the top")},
         {QStringLiteral("rowHidden"), false}});
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(waitUntil([&] { return topOpened("hideMenuPopup"); }));
    QQuickItem* entry = test::findVisual(harness.window(), "hideMenuEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Hide \"Late night bachata\" from the top"));
    harness.key(Qt::Key_Escape);
    EXPECT_TRUE(allClosedSoon());
}

// A prompt answered after another member was chosen still acts on the
// library shown when it was asked.
TEST_F(LibraryPopupsViewTest, APromptAnsweredAfterAMemberSwitchActsOnTheLibraryItWasAskedFor) {
    ASSERT_NE(openScreen(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find("folder-salsa") != nullptr; }));
    auto flow = korvanta::testing::start(current->createFolder());
    ASSERT_TRUE(waitUntil([&] { return topOpened("libraryPromptDialog"); }));
    protocol::Library bens;
    bens.userId = "ben";
    viewed.set(testing::viewedLibrary(std::make_shared<const protocol::Library>(std::move(bens)), "ben",
                                      "Ben", true, false, "r1"));
    harness.type(QStringLiteral("Mambo"));
    harness.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return flow->done; }));
    // Ann's own root, not Ben's.
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"createFolder own Mambo -"}));
    EXPECT_TRUE(allClosedSoon());
}

// A prompt opened from a menu entry has the keyboard: the menu closing
// after its entry was chosen does not take it back, so the name typed at
// once reaches the field and Enter makes the folder.
TEST_F(LibraryPopupsViewTest, APromptOpenedFromAMenuEntryTakesTheKeyboard) {
    ASSERT_NE(openScreen(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find("toolbarMenuButton") != nullptr; }));
    harness.click(find("toolbarMenuButton"));
    ASSERT_TRUE(waitUntil([&] { return topOpened("libraryToolbarMenu"); }));
    const QString newFolder =
        QStringLiteral("toolbarMenu-%1").arg(static_cast<int>(ToolbarActionId::newFolder));
    harness.click(test::findVisual(harness.window(), newFolder));
    ASSERT_TRUE(waitUntil([&] { return topOpened("libraryPromptDialog"); }));
    // The menu is gone for good before anything is typed.
    ASSERT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 1; }));
    QQuickItem* field = test::findVisual(harness.window(), "promptField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    harness.type(QStringLiteral("Mambo"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Mambo"));
    harness.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return verbs.calls.size() == 1u; }));
    EXPECT_EQ(verbs.calls, (std::vector<std::string>{"createFolder own Mambo -"}));
    EXPECT_TRUE(allClosedSoon());
}

// A row deleted or moved away through its menu and dialog: once the dialog
// has gone and the library without the row has come, the list stays where
// the user saw it and the keyboard is back in the list, not in a row reused
// out of sight.
TEST_F(LibraryPopupsViewTest, ARowDeletedThroughItsDialogLeavesTheListWhereItWas) {
    struct Case {
        const char* name;
        const char* row;
        const char* id;
        // The menu's entry, then the controls of its dialog or sheet that
        // answer it (the second none where one control answers).
        const char* entry;
        std::array<const char*, 2> answer;
        const char* verb;
        // The library without the row arrives while the dialog still shows.
        bool pushFirst;
    };
    const Case cases[] = {
        {"the first folder, the push after the dialog",
         "folder-f0",
         "f0",
         "delete",
         {"confirmYes", nullptr},
         "deleteFolder own f0",
         false},
        {"the first folder, the push before the dialog goes",
         "folder-f0",
         "f0",
         "delete",
         {"confirmYes", nullptr},
         "deleteFolder own f0",
         true},
        {"a track, the push after the dialog",
         "track-t0",
         "t0",
         "delete",
         {"confirmYes", nullptr},
         "deleteTrack own t0",
         false},
        {"a track moved into a folder",
         "track-t0",
         "t0",
         "move",
         {"pickerFolder1", "pickerFolderButton"},
         "updateTrack own t0 folder=f1",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        verbs.calls.clear();
        // Ten folders, the first holding one, then twenty tracks: the list
        // scrolls, its top showing the first folders.
        protocol::Library lib;
        lib.userId = "ann";
        for (int i = 0; i < 10; ++i) {
            const std::string id = "f" + std::to_string(i);
            lib.folders.push_back(folder(id, "Folder " + std::to_string(i), std::nullopt, i));
        }
        lib.folders.push_back(folder("inner", "Inner", "f0", 1));
        for (int i = 0; i < 20; ++i)
            lib.tracks.push_back(track({.id = "t" + std::to_string(i),
                                        .title = "Track " + std::to_string(i),
                                        .sortOrder = double(i)}));
        viewed.set(testing::ownLibrary(lib));
        ASSERT_NE(openScreen(true), nullptr);
        ASSERT_TRUE(waitUntil([&] { return find("folder-f0") != nullptr; }));
        QQuickItem* body = find("libraryBody");
        ASSERT_NE(body, nullptr);
        if (std::string(c.id)[0] == 't') {
            // The track's row in the middle of the list's sight.
            body->setProperty("contentY", 300);
            ASSERT_TRUE(waitUntil([&] { return find(c.row) != nullptr; }));
        }
        const qreal seen = body->property("contentY").toReal();

        // The row's actions button, reached with the keyboard, holds the
        // focus the dialogs give back.
        QQuickItem* actions = test::findVisual(find(c.row), QStringLiteral("actions-") + c.id);
        ASSERT_NE(actions, nullptr);
        actions->forceActiveFocus(Qt::TabFocusReason);
        harness.click(actions);
        ASSERT_TRUE(waitUntil([&] { return topOpened("libraryItemMenu"); }));
        harness.click(test::findVisual(harness.window(), QStringLiteral("menuEntry-") + c.entry));
        for (const char* control : c.answer) {
            if (!control) continue;
            // Open, and in the window (a sheet slides in from its foot).
            const auto ready = [&] {
                QQuickItem* item = testing::openedControl(harness.window(), control);
                return item &&
                       QRectF(QPointF(0, 0), harness.window().size())
                           .contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
            };
            ASSERT_TRUE(waitUntil(ready, testing::kDialogOpens)) << control;
            harness.click(testing::openedControl(harness.window(), control));
            // A folder of the picker opens before its own button picks it:
            // the root's button stands there until then.
            if (std::string(control) == "pickerFolder1") {
                ASSERT_TRUE(
                    waitUntil([&] { return test::findVisual(harness.window(), "pickerCrumb1") != nullptr; }));
            }
        }
        ASSERT_TRUE(waitUntil([&] { return !verbs.calls.empty(); }));
        EXPECT_EQ(verbs.calls.back(), c.verb);
        auto without = lib;
        std::erase_if(without.folders, [&](const auto& f) { return f.id == c.id || f.id == "inner"; });
        std::erase_if(without.tracks, [&](const auto& t) { return t->id == c.id; });
        if (std::string(c.entry) == "move")
            without.tracks.push_back(track({.id = c.id, .title = "Track 0", .folderId = "f1"}));
        if (c.pushFirst) viewed.set(testing::ownLibrary(without));
        ASSERT_TRUE(allClosedSoon());
        if (!c.pushFirst) viewed.set(testing::ownLibrary(without));
        ASSERT_TRUE(waitUntil([&] { return find(c.row) == nullptr; }));
        // A few frames for anything the focus's return would move.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(test::waitForFrame(harness.window()));
        EXPECT_EQ(body->property("contentY").toReal(), seen);
        QQuickItem* focused = harness.window().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused == body || body->isAncestorOf(focused)) << focused->objectName().toStdString();
        const auto inSight = [&](QQuickItem* item) {
            const QRectF shown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
            return shown.intersects(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        };
        EXPECT_TRUE(focused == body || inSight(focused)) << "the focus in a row in sight";
        // On the item that came into the deleted one's place.
        const QString inPlace = QString::fromLatin1(c.row).chopped(1) + QLatin1Char('1');
        EXPECT_TRUE(find(inPlace) && find(inPlace)->isAncestorOf(focused))
            << focused->objectName().toStdString();
        harness.screenshot(
            QStringLiteral("library_deleted_row_%1%2").arg(c.id, c.pushFirst ? "_pushed_first" : ""));
        // Tab goes on from there, to a row that was in sight.
        harness.key(Qt::Key_Tab);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::waitForFrame(harness.window()));
        focused = harness.window().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(body->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_LT(std::abs(body->property("contentY").toReal() - seen), 60)
            << focused->objectName().toStdString();
        delete view;
        view = nullptr;
    }
}

// As a page of its own, Esc in the search field clears the search first;
// only the next Esc goes back.
TEST_F(LibraryPopupsViewTest, EscInTheSearchClearsItBeforeThePageGoesBack) {
    auto* dialogs = new LibraryDialogHost(clock, &harness.routes());
    LibraryScreenTools tools{commands, *dialogs, feedback};
    auto screen = std::make_unique<LibraryScreenController>(annsInputs(), tools);
    dialogs->setParent(screen.get());
    QQuickItem* page = harness.load(QStringLiteral(R"(
            import Korvanta.Ui
            import Korvanta.Library
            AppPage {
                id: page
                required property LibraryScreenController controller
                property int backs: 0
                anchors.fill: parent
                onBack: backs += 1
                LibraryScreen { anchors.fill: parent; controller: page.controller }
            })"),
                                    {{QStringLiteral("controller"), QVariant::fromValue(screen.get())}});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return find("librarySearchField") || find("searchToggle"); }));
    screen->navigation()->toggleSearch();
    ASSERT_TRUE(waitUntil([&] { return find("librarySearchField") != nullptr; }));
    find("librarySearchField")->forceActiveFocus();
    harness.type(QStringLiteral("salsa"));
    ASSERT_EQ(screen->navigation()->searchText(), QStringLiteral("salsa"));
    harness.key(Qt::Key_Escape);
    EXPECT_TRUE(screen->navigation()->searchText().isEmpty());
    EXPECT_EQ(page->property("backs").toInt(), 0);
    harness.key(Qt::Key_Escape);
    EXPECT_EQ(page->property("backs").toInt(), 1);
    delete page;
}

}  // namespace
}  // namespace korvanta::library
