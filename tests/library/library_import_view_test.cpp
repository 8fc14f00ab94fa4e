#include "fake_clock.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_dialog_host.h"
#include "screens/library/library_import_dialogs.h"
#include "screens/library/library_screen_controller.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta::library {
namespace {

using korvanta::testing::start;
using korvanta::testing::waitUntil;
using testing::folder;

// A sheet's entrance runs on the wall clock; a loaded machine can hold
// its frames back for seconds.
constexpr int kOpens = 20000;

// The import's sheets as the window's dialog host shows them.
class ImportSheetViewTest : public ::testing::Test {
protected:
    QQuickItem* load() { return testing::showDialogsOn(harness, host); }
    QQuickItem* find(const QString& name) {
        return testing::shownItem(harness.window().contentItem(), name, testing::PooledRows::count);
    }
    // Once every sheet and dialog shown has finished coming in (and none
    // is on its way out), a control stays where a tap lands.
    bool settled(const QString& name) {
        if (!find(name)) return false;
        const auto objects = harness.window().findChildren<QObject*>();
        return std::none_of(objects.begin(), objects.end(), [](QObject* o) {
            return o->inherits("QQuickPopup") && o->property("visible").toBool() &&
                   !o->property("opened").toBool();
        });
    }
    QString text(const QString& name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    std::vector<QString> rowNames() {
        std::vector<QString> names;
        auto* rows = qobject_cast<LibraryImportFolderModel*>(host.dialog())->rows();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const auto at = rows->index(i);
            QString name = rows->data(at, LibraryImportFolderModel::LabelRole).toString();
            if (rows->data(at, LibraryImportFolderModel::SelectedRole).toBool()) name += " *";
            names.push_back(name);
        }
        return names;
    }

    korvanta::testing::FakeClock clock;
    RouteStack routes;
    LibraryDialogHost host{clock, &routes};
    test::ScreenHarness harness{600, 720};
};

TEST_F(ImportSheetViewTest, TheQueueIsOfferedOnlyInARoom) {
    ASSERT_TRUE(load());
    auto outside = start(host.chooseImportTarget(queueTile(nullptr)));
    ASSERT_TRUE(waitUntil([&] { return settled("importToQueue"); }, kOpens));
    EXPECT_EQ(harness.routes().depth(), 1);
    harness.click(find("importToQueue"));
    EXPECT_FALSE(outside->done);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return outside->done; }));
    EXPECT_EQ(*outside->value, std::nullopt);
    EXPECT_EQ(harness.routes().depth(), 0);

    protocol::Room room;
    room.id = "r1";
    room.name = "Friday social";
    auto inside = start(host.chooseImportTarget(queueTile(&room)));
    ASSERT_TRUE(waitUntil([&] { return settled("importToQueue"); }, kOpens));
    harness.screenshot("import_target_sheet");
    harness.click(find("importToQueue"));
    ASSERT_TRUE(waitUntil([&] { return inside->done; }));
    EXPECT_EQ(*inside->value, std::optional<ImportTargetChoice>(ImportTargetChoice::queue));
}

TEST_F(ImportSheetViewTest, TheFolderSheetOpensAtTheRememberedFolderAndImportsWhereTapped) {
    ASSERT_TRUE(load());
    const std::vector<protocol::Folder> folders = {folder("latin", "Latin", std::nullopt, 1),
                                                   folder("salsa", "Salsa", "latin", 1),
                                                   folder("waltz", "Waltz", std::nullopt, 2)};
    auto picked = start(host.pickImportFolder(folders, std::string("salsa")));
    ASSERT_TRUE(waitUntil([&] { return settled("importHere"); }, kOpens));
    EXPECT_EQ(rowNames(), (std::vector<QString>{"(root)", "Latin", "Salsa *", "Waltz"}));
    ASSERT_NE(find("importFolderRow-salsa"), nullptr);

    // Folding Latin hides the selection but keeps it.
    harness.click(test::findVisual(find("importFolderRow-latin"), "importFolderToggle"));
    ASSERT_TRUE(waitUntil([&] { return find("importFolderRow-salsa") == nullptr; }));
    EXPECT_EQ(rowNames(), (std::vector<QString>{"(root)", "Latin", "Waltz"}));

    harness.click(find("importFolderRow-waltz"));
    ASSERT_TRUE(waitUntil([&] {
        auto* row = find("importFolderRow-waltz");
        return row && row->property("selected").toBool();
    }));
    harness.click(find("importHere"));
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_EQ(*picked->value, std::optional<PickResult>(PickResult{"waltz"}));

    auto cancelled = start(host.pickImportFolder({}, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return settled("importFolderCancel"); }, kOpens));
    EXPECT_EQ(rowNames(), (std::vector<QString>{"(root) *"}));
    harness.click(find("importFolderCancel"));
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(*cancelled->value, std::nullopt);
}

// Tab reaches each choice and each folder row, ringed; Enter answers as a
// tap does, and Left and Right fold and unfold a branch.
TEST_F(ImportSheetViewTest, TheKeyboardChoosesTheTargetAndTheFolder) {
    ASSERT_TRUE(load());
    const auto tabTo = [&](const QString& name) -> QQuickItem* {
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            QQuickItem* focused = harness.window().activeFocusItem();
            if (focused && focused->objectName() == name) return focused;
        }
        return nullptr;
    };
    auto target = start(host.chooseImportTarget(queueTile(nullptr)));
    ASSERT_TRUE(waitUntil([&] { return settled("importToLibrary"); }, kOpens));
    QQuickItem* choice = tabTo("importToLibrary");
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(testing::shownItem(choice, "choiceFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return target->done; }));
    EXPECT_EQ(*target->value, std::optional<ImportTargetChoice>(ImportTargetChoice::library));

    const std::vector<protocol::Folder> folders = {folder("latin", "Latin", std::nullopt, 1),
                                                   folder("salsa", "Salsa", "latin", 1),
                                                   folder("waltz", "Waltz", std::nullopt, 2)};
    auto picked = start(host.pickImportFolder(folders, std::string("salsa")));
    ASSERT_TRUE(waitUntil([&] { return settled("importHere"); }, kOpens));
    QQuickItem* latin = tabTo("importFolderRow-latin");
    ASSERT_NE(latin, nullptr);
    EXPECT_NE(testing::shownItem(latin, "importFolderFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Left);
    ASSERT_TRUE(waitUntil([&] { return find("importFolderRow-salsa") == nullptr; }));
    QTest::keyClick(&harness.window(), Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return find("importFolderRow-salsa") != nullptr; }));
    ASSERT_NE(tabTo("importFolderRow-waltz"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        auto* row = find("importFolderRow-waltz");
        return row && row->property("selected").toBool();
    }));
    harness.click(find("importHere"));
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_EQ(*picked->value, std::optional<PickResult>(PickResult{"waltz"}));
    ASSERT_TRUE(waitUntil([&] { return find("importHere") == nullptr; }, kOpens));

    auto mode = start(host.chooseSpotifyImportMode());
    ASSERT_TRUE(waitUntil([&] { return settled("importOnce"); }, kOpens));
    QQuickItem* once = tabTo("importOnce");
    ASSERT_NE(once, nullptr);
    EXPECT_NE(testing::shownItem(once, "choiceFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return mode->done; }));
    EXPECT_EQ(*mode->value, std::optional<bool>(false));
    ASSERT_TRUE(waitUntil([&] { return find("importOnce") == nullptr; }, kOpens));

    auto moved = start(host.pickFolderTree(folders));
    ASSERT_TRUE(waitUntil([&] { return settled("folderTreeCancel"); }, kOpens));
    QQuickItem* branch = tabTo("folderTreeRow-latin");
    ASSERT_NE(branch, nullptr);
    EXPECT_NE(testing::shownItem(branch, "folderTreeFocusRing"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return find("folderTreeRow-salsa") != nullptr; }));
    EXPECT_FALSE(moved->done);
    ASSERT_NE(tabTo("folderTreeRow-salsa"), nullptr);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return moved->done; }));
    EXPECT_EQ(*moved->value, std::optional<PickResult>(PickResult{"salsa"}));
}

// A copy's destination: the top level, then the tree with every folder
// collapsed; the chevron only opens a folder, a tap on a row answers.
TEST_F(ImportSheetViewTest, TheCopysFolderTreeStartsCollapsedAndAnswersTheTappedRow) {
    ASSERT_TRUE(load());
    const std::vector<protocol::Folder> folders = {folder("waltz", "Waltz", std::nullopt, 2),
                                                   folder("latin", "Latin", std::nullopt, 1),
                                                   folder("salsa", "Salsa", "latin", 1),
                                                   folder("orphan", "Tango", "gone", 3)};
    const auto shownRows = [&] {
        std::vector<std::pair<QString, int>> rows;
        auto* model = qobject_cast<LibraryFolderTreePickerModel*>(host.dialog())->rows();
        for (int i = 0; i < model->rowCount(); ++i) {
            const auto at = model->index(i);
            rows.emplace_back(model->data(at, LibraryImportFolderModel::LabelRole).toString(),
                              model->data(at, LibraryImportFolderModel::DepthRole).toInt());
        }
        return rows;
    };
    using Rows = std::vector<std::pair<QString, int>>;
    // Taps land once the picker has fully opened, and each next picker
    // opens once the one before has gone.
    const auto pickers = [&] {
        return harness.window().findChildren<QObject*>(QStringLiteral("folderTreePicker"));
    };
    const auto opened = [&] {
        return waitUntil(
            [&] {
                const auto all = pickers();
                return std::any_of(all.begin(), all.end(), [](QObject* p) { return p->property("opened").toBool(); });
            },
            kOpens);
    };
    const auto gone = [&] {
        return waitUntil(
            [&] {
                const auto all = pickers();
                return std::none_of(all.begin(), all.end(), [](QObject* p) { return p->property("visible").toBool(); });
            },
            kOpens);
    };
    auto picked = start(host.pickFolderTree(folders));
    ASSERT_TRUE(opened());
    EXPECT_EQ(shownRows(), (Rows{{"Library (top level)", 0}, {"Latin", 1}, {"Waltz", 1}, {"Tango", 1}}));

    harness.click(test::findVisual(find("folderTreeRow-latin"), "folderTreeToggle"));
    ASSERT_TRUE(waitUntil([&] { return find("folderTreeRow-salsa") != nullptr; }));
    EXPECT_EQ(shownRows(),
              (Rows{{"Library (top level)", 0}, {"Latin", 1}, {"Salsa", 2}, {"Waltz", 1}, {"Tango", 1}}));
    EXPECT_FALSE(picked->done) << "the chevron only opens the folder";
    harness.screenshot("library_copy_tree");
    harness.click(find("folderTreeRow-salsa"));
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_EQ(*picked->value, std::optional<PickResult>(PickResult{"salsa"}));

    ASSERT_TRUE(gone());
    auto top = start(host.pickFolderTree(folders));
    ASSERT_TRUE(opened());
    harness.click(find("folderTreeRow-top"));
    ASSERT_TRUE(waitUntil([&] { return top->done; }));
    EXPECT_EQ(*top->value, std::optional<PickResult>(PickResult{std::nullopt}));

    ASSERT_TRUE(gone());
    auto cancelled = start(host.pickFolderTree(folders));
    ASSERT_TRUE(opened());
    harness.click(find("folderTreeCancel"));
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(*cancelled->value, std::nullopt);
    EXPECT_EQ(harness.routes().depth(), 0);
}

TEST_F(ImportSheetViewTest, TheKeepInSyncQuestionAnswersEitherWayOrNothing) {
    ASSERT_TRUE(load());
    const struct {
        const char* button;
        std::optional<bool> answer;
    } cases[] = {{"keepInSync", true}, {"importOnce", false}, {"spotifyModeCancel", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto asked = start(host.chooseSpotifyImportMode());
        ASSERT_TRUE(waitUntil([&] { return settled(c.button); }, kOpens));
        harness.click(find(c.button));
        ASSERT_TRUE(waitUntil([&] { return asked->done; }));
        EXPECT_EQ(*asked->value, c.answer);
        ASSERT_TRUE(waitUntil([&] { return find(c.button) == nullptr; }, kOpens));
    }
}

// The screen's verbs, recorded; they outlive the screen.
struct RecordedVerbs {
    testing::RecordingLibraryCommands verbs;
};

// The synced tab on a screen of one's own library.
class SyncedTabViewTest : public ::testing::Test,
                          protected RecordedVerbs,
                          protected testing::LibraryViewWorld {
protected:
    SyncedTabViewTest() {
        show(library({}));
        LibraryScreenInputs in = viewedInputs();
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        LibraryScreenTools with = tools();
        with.clock = &clock;
        with.libraryCommands = &verbs;
        makeScreen(in, with);
    }

    protocol::Library library(std::vector<protocol::Folder> folders) {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = std::move(folders);
        lib.folders.push_back(folder("plain", "Plain folder"));
        return lib;
    }
    protocol::Folder synced(std::string id, std::string name, std::optional<protocol::FolderSyncState> state,
                            std::optional<std::int64_t> agoMs) {
        auto f = folder(std::move(id), std::move(name));
        f.lockedSource = protocol::FolderLockedSource::spotify;
        f.syncState = state;
        if (agoMs) f.syncedAt = clock.epochMs() - *agoMs;
        return f;
    }
    void openSyncedTab() {
        const auto& tiles = controller->sources()->tiles()->tiles();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i].tab == LibraryTab::spotify) controller->sources()->tap(static_cast<int>(i));
        }
        ASSERT_EQ(controller->sources()->tab(), LibraryTab::spotify);
    }
    QQuickItem* find(const QString& name) {
        return testing::shownItem(harness.window().contentItem(), name, testing::PooledRows::count);
    }
    QString textIn(const QString& row, const QString& child) { return textOf(find(row), child); }
};

TEST_F(SyncedTabViewTest, ListsTheSyncedFoldersWithTheirStatusAsTheServerChangesThem) {
    ASSERT_TRUE(load());
    openSyncedTab();
    ASSERT_TRUE(waitUntil([&] { return find("syncedEmpty") != nullptr; }));
    EXPECT_EQ(test::findVisual(find("syncedEmpty"), "importSpotifyPlaylist")->isEnabled(), true);

    using S = protocol::FolderSyncState;
    show(library({synced("m", "mambo night", S::ok, 3 * 3'600'000),
                  synced("b", "Bachata", S::syncing, std::nullopt),
                  synced("z", "Zouk", S::unavailable, 90'000)}));
    ASSERT_TRUE(waitUntil([&] { return find("syncedFolder-z") != nullptr; }));
    EXPECT_EQ(find("syncedEmpty"), nullptr);
    EXPECT_EQ(find("syncedFolder-plain"), nullptr);
    EXPECT_EQ(textIn("syncedFolder-b", "syncedFolderStatus"), QStringLiteral("Syncing with Spotify…"));
    EXPECT_EQ(textIn("syncedFolder-m", "syncedFolderStatus"), QStringLiteral("Synced 3h ago"));
    EXPECT_EQ(textIn("syncedFolder-z", "syncedFolderStatus"), QStringLiteral("No longer on Spotify"));
    const auto colourOf = [&](const char* row) {
        return test::findVisual(find(row), "syncedFolderStatus")->property("color").value<QColor>();
    };
    EXPECT_NE(colourOf("syncedFolder-z"), colourOf("syncedFolder-m"));
    EXPECT_LT(find("syncedFolder-b")->y(), find("syncedFolder-m")->y());
    EXPECT_LT(find("syncedFolder-m")->y(), find("syncedFolder-z")->y());
    harness.screenshot("library_synced_tab");

    // A failed sync pushed by the server shows in that row.
    show(library({synced("m", "mambo night", S::error, 3 * 3'600'000), synced("b", "Bachata", S::ok, 0),
                  synced("z", "Zouk", S::unavailable, 90'000)}));
    ASSERT_TRUE(waitUntil([&] {
        return textIn("syncedFolder-m", "syncedFolderStatus") ==
               QStringLiteral("Sync failed — tap ⋯ to retry");
    }));
    EXPECT_EQ(colourOf("syncedFolder-m"), colourOf("syncedFolder-z"));
    EXPECT_EQ(textIn("syncedFolder-b", "syncedFolderStatus"), QStringLiteral("Synced just now"));

    // A tap opens the folder in the library tab.
    harness.click(test::findVisual(find("syncedFolder-b"), "syncedFolderName"));
    EXPECT_EQ(controller->sources()->tab(), LibraryTab::library);
    EXPECT_EQ(controller->navigation()->currentFolderId(), std::optional<std::string>("b"));

    // So does Enter on a row Tab reached.
    openSyncedTab();
    ASSERT_TRUE(waitUntil([&] { return find("syncedFolder-z") != nullptr; }));
    QQuickItem* focused = nullptr;
    for (int i = 0; i < 40 && !(focused && focused->objectName() == "syncedFolder-z"); ++i) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        focused = harness.window().activeFocusItem();
    }
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->objectName(), QStringLiteral("syncedFolder-z"));
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(controller->sources()->tab(), LibraryTab::library);
    EXPECT_EQ(controller->navigation()->currentFolderId(), std::optional<std::string>("z"));
}

TEST_F(SyncedTabViewTest, SyncNowShowsWhatRunsAndHoldsOtherActionsBack) {
    show(library({synced("m", "mambo night", protocol::FolderSyncState::ok, 60'000)}));
    ASSERT_TRUE(load());
    openSyncedTab();
    ASSERT_TRUE(waitUntil([&] { return find("syncedFolder-m") != nullptr; }));
    EXPECT_EQ(find("libraryBusyPill"), nullptr);

    // The row lays its button out at the end once polished.
    QQuickItem* syncNow = test::findVisual(find("syncedFolder-m"), "syncNow");
    ASSERT_TRUE(waitUntil([&] { return syncNow->mapToScene(QPointF()).x() > harness.window().width() / 2; }));
    verbs.refuse("syncOwnFolder");
    verbs.holdNext();
    harness.click(syncNow);
    ASSERT_TRUE(waitUntil([&] { return find("libraryBusyPill") != nullptr; }));
    EXPECT_EQ(find("libraryBusyLabel")->property("text").toString(),
              QStringLiteral("Syncing \"mambo night\" with Spotify…"));
    EXPECT_FALSE(test::findVisual(find("syncedFolder-m"), "syncNow")->isEnabled());
    EXPECT_EQ(verbs.calls, std::vector<std::string>{"syncOwnFolder own m"});

    verbs.release();
    ASSERT_TRUE(waitUntil([&] { return find("libraryBusyPill") == nullptr; }));
    EXPECT_TRUE(test::findVisual(find("syncedFolder-m"), "syncNow")->isEnabled());
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].message, QStringLiteral("Couldn't sync \"mambo night\" with Spotify."));

    // Without synced folders the tab offers the import, held back the same way.
    show(library({}));
    ASSERT_TRUE(waitUntil([&] { return find("importSpotifyPlaylist") != nullptr; }));
    EXPECT_TRUE(find("importSpotifyPlaylist")->isEnabled());
    dialogs.prompts = {QStringLiteral("Kizomba")};
    verbs.refuse("createFolder");
    verbs.holdNext();
    korvanta::testing::start(controller->createFolder());
    ASSERT_TRUE(waitUntil([&] { return !find("importSpotifyPlaylist")->isEnabled(); }));
    EXPECT_EQ(verbs.calls.back(), "createFolder own Kizomba -");
    verbs.release();
    ASSERT_TRUE(waitUntil([&] { return find("importSpotifyPlaylist")->isEnabled(); }));
}

}  // namespace
}  // namespace korvanta::library
