#include "picker_fixture.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screenshot.h"
#include "state/library_notifier.h"
#include "state/session_notifiers.h"
#include "ui/library_source_picker_model.h"
#include "wait_until.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::start;
using testing::waitUntil;

// Delegates of views and repeaters have no QObject parent: search the item
// tree, where the sheet's overlay is too.
QQuickItem* findVisualItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* findItem(QQuickWindow* window, const QString& name) {
    return findVisualItem(window->contentItem(), name);
}

// A window whose content item hosts the sheet, and the library it browses.
class PickerSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = view.load(QStringLiteral(R"(
            import QtQuick
            Item { objectName: "host"; anchors.fill: parent })"),
                         {});
        ASSERT_NE(host, nullptr);
        window = &view.window();
        library.set(test::pickerLibrary());
        playlists.set(test::pickerPlaylists());
    }

    // The sheet has slid in all the way, so its rows take taps.
    bool sheetOpen(const char* probe) {
        return waitUntil([&] {
            QObject* sheet =
                window->contentItem()->findChild<QObject*>(QStringLiteral("librarySourcePicker"));
            QQuickItem* item = findItem(window, QString::fromLatin1(probe));
            return sheet && sheet->property("position").toReal() >= 1.0 && item && item->isVisible();
        });
    }

    test::ScreenHarness view{420, 760};
    QQuickWindow* window = nullptr;
    QQuickItem* host = nullptr;
    LibraryNotifier library;
    PlaylistsNotifier playlists;
};

TEST_F(PickerSheetTest, BrowsesFollowsAPushAndEndsWithTheTappedFolder) {
    auto outcome =
        start(showLibrarySourcePicker(host, library, playlists, LibrarySourcePickerConfig::addSong()));
    ASSERT_TRUE(sheetOpen("pickerFolder0"));
    test::screenshot(*window, QStringLiteral("picker-sheet"));

    // A push while the sheet is open adds a folder at the top.
    auto pushed = test::pickerLibrary();
    pushed.folders.push_back(test::folder("bachata", std::nullopt, "Bachata"));
    library.set(pushed);
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* first = findItem(window, QStringLiteral("pickerFolder0"));
        return first && first->property("name") == "Bachata";
    }));

    test::ScreenHarness::click(*window, findItem(window, QStringLiteral("pickerFolder2")));  // Latin
    ASSERT_TRUE(waitUntil([&] { return findItem(window, QStringLiteral("pickerCrumb1")) != nullptr; }));
    test::ScreenHarness::click(*window, findItem(window, QStringLiteral("pickerFolderButton")));
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value() && outcome->value->has_value());
    EXPECT_EQ(**outcome->value, LibrarySourcePick(LibrarySourcePickFolder{std::string("latin"), "Latin"}));
}

// The playlists are walked the same way: one stop, the arrows, Enter.
TEST_F(PickerSheetTest, TheKeyboardPicksAPlaylist) {
    auto outcome =
        start(showLibrarySourcePicker(host, library, playlists, LibrarySourcePickerConfig::addSong()));
    ASSERT_TRUE(sheetOpen("pickerModes"));
    test::ScreenHarness::click(
        *window, findVisualItem(findItem(window, QStringLiteral("pickerModes")), QStringLiteral("segment1")));
    QQuickItem* list = findItem(window, QStringLiteral("pickerPlaylists"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->property("count").toInt() > 1; }));
    for (int press = 0; press < 12 && !list->hasActiveFocus(); ++press) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(list->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value() && outcome->value->has_value());
    const auto* pick = std::get_if<LibrarySourcePickPlaylist>(&**outcome->value);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->playlist.id, test::pickerPlaylists()[1].id);
}

// "Add a song" and "Move to…" keep the queue sheets' readable width on a wide
// window, centred, their texts and fields inside; a narrow window gives them
// all of its width. A press beside the sheet dismisses it.
TEST_F(PickerSheetTest, TheSheetKeepsAReadableWidthAtEveryWindowWidth) {
    const auto sceneBox = [](QQuickItem* at) {
        return at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    };
    const struct {
        int window;
        double sheet;
    } cases[] = {{400, 400}, {640, 640}, {800, 640}, {1280, 640}, {1920, 640}};
    for (const bool move : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(move ? "Move to " : "Add a song ") + std::to_string(c.window));
            window->resize(c.window, 760);
            auto outcome =
                start(showLibrarySourcePicker(host, library, playlists,
                                              move ? LibrarySourcePickerConfig::moveTo(std::nullopt)
                                                   : LibrarySourcePickerConfig::addSong()));
            ASSERT_TRUE(sheetOpen("pickerSearch"));
            // The search field spans the sheet less its 16 px sides.
            const QRectF field = sceneBox(findItem(window, QStringLiteral("pickerSearch")));
            EXPECT_NEAR(field.width(), c.sheet - 2 * 16, 0.5);
            EXPECT_NEAR(field.center().x(), c.window / 2.0, 0.5) << "the sheet stands centred";
            const QRectF sheet = field.adjusted(-16, 0, 16, 0);
            QQuickItem* surface = findItem(window, QStringLiteral("pickerSurface"));
            EXPECT_NE(surface, nullptr);
            if (surface) {
                EXPECT_NEAR(sceneBox(surface).left(), sheet.left(), 0.5)
                    << "the sheet is drawn where it lies";
                EXPECT_NEAR(sceneBox(surface).width(), sheet.width(), 0.5);
            }
            for (const char* part : {"pickerTitle", "pickerFolder0"}) {
                QQuickItem* shown = findItem(window, QString::fromLatin1(part));
                ASSERT_NE(shown, nullptr) << part;
                const QRectF box = sceneBox(shown);
                EXPECT_GE(box.left(), sheet.left() - 0.5) << part;
                EXPECT_LE(box.right(), sheet.right() + 0.5) << part;
            }
            if (c.window == 1280 && !move) test::screenshot(*window, QStringLiteral("picker-sheet-wide"));
            if (sheet.left() >= 40) {
                view.clickAt(QPoint(20, window->height() - 40));
                EXPECT_TRUE(waitUntil([&] { return outcome->done; }))
                    << "a press beside the sheet dismisses it";
            } else {
                QTest::keyClick(window, Qt::Key_Escape);
            }
            ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
            EXPECT_FALSE(outcome->value->has_value());
            ASSERT_TRUE(waitUntil([&] {
                return window->contentItem()->findChild<QObject*>(QStringLiteral("librarySourcePicker")) ==
                       nullptr;
            }));
        }
    }
}

TEST_F(PickerSheetTest, TheFillerPickerKeepsSameSongForTheSameFolderAndEscapeKeepsTheFiller) {
    const FillerPick current = FillerPick::folder("rumba", "Rumba", true);
    auto picked = start(showFillerPicker(host, library, playlists, current));
    // It opens inside the filler's folder, with the silent-gap row.
    ASSERT_TRUE(sheetOpen("pickerNoneRow"));
    test::screenshot(*window, QStringLiteral("picker-filler"));
    test::ScreenHarness::click(*window, findItem(window, QStringLiteral("pickerFolderButton")));
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    ASSERT_TRUE(picked->value->has_value());
    EXPECT_EQ(**picked->value, FillerPick::folder("rumba", "Rumba", true));

    auto dismissed = start(showFillerPicker(host, library, playlists, current));
    ASSERT_TRUE(sheetOpen("pickerNoneRow"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed->done; }));
    EXPECT_FALSE(dismissed->value->has_value());
}

TEST_F(PickerSheetTest, PlaylistModeListsOnlyUploadOnlyPlaylistsForTheFiller) {
    auto picked = start(showFillerPicker(host, library, playlists, FillerPick()));
    ASSERT_TRUE(sheetOpen("pickerModes"));
    test::ScreenHarness::click(
        *window, findVisualItem(findItem(window, QStringLiteral("pickerModes")), QStringLiteral("segment1")));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* row = findItem(window, QStringLiteral("pickerPlaylist0"));
        return row && row->isVisible();
    }));
    EXPECT_EQ(findItem(window, QStringLiteral("pickerPlaylist1")), nullptr);
    // The new list takes presses once a frame has laid it out.
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    window->update();
    ASSERT_TRUE(frames.wait());
    test::ScreenHarness::click(*window, findItem(window, QStringLiteral("pickerPlaylist0")));
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    ASSERT_TRUE(picked->value->has_value());
    EXPECT_EQ((**picked->value).choice(), protocol::FillerChoice::playlist("uploads"));
}

TEST_F(PickerSheetTest, TheHandleDragsTheSheetBetweenFortyAndNinetyFivePercent) {
    auto outcome =
        start(showLibrarySourcePicker(host, library, playlists, LibrarySourcePickerConfig::addSong()));
    ASSERT_TRUE(sheetOpen("pickerDragHandle"));
    QObject* sheet = window->contentItem()->findChild<QObject*>(QStringLiteral("librarySourcePicker"));
    QQuickItem* handle = findItem(window, QStringLiteral("pickerDragHandle"));
    auto drag = [&](int dy) {
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        view.drag(from, from + QPoint(0, dy), 4);
    };
    drag(-window->height());
    EXPECT_NEAR(sheet->property("heightFraction").toReal(), 0.95, 1e-9);
    drag(window->height());
    EXPECT_NEAR(sheet->property("heightFraction").toReal(), 0.4, 1e-9);
    EXPECT_FALSE(outcome->done);  // dragging the handle is no dismissal
}

// The keyboard alone picks: Tab reaches the list as one stop, the arrows
// walk its rows with the ring on the one they are on, Enter opens a folder,
// and the folder's button and the crumbs are stops of their own.
TEST_F(PickerSheetTest, TheKeyboardWalksTheRowsOpensAFolderAndPicksIt) {
    auto outcome =
        start(showLibrarySourcePicker(host, library, playlists, LibrarySourcePickerConfig::addSong()));
    ASSERT_TRUE(sheetOpen("pickerFolder0"));
    QQuickItem* browser = findItem(window, QStringLiteral("pickerBrowser"));
    ASSERT_NE(browser, nullptr);
    const auto tabTo = [&](QQuickItem* wanted) {
        for (int press = 0; press < 12 && !wanted->hasActiveFocus(); ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return wanted->hasActiveFocus();
    };
    // The row the keyboard is on, by name, when its ring shows (rows the
    // list keeps for reuse carry old names: the focused one is asked).
    const auto ringed = [&](const char* row) {
        QQuickItem* focused = window->activeFocusItem();
        if (!focused || focused->objectName() != QString::fromLatin1(row)) return false;
        QQuickItem* ring = findVisualItem(focused, QStringLiteral("pickerRowFocusRing"));
        return ring && ring->isVisible();
    };
    for (int press = 0; press < 12 && !ringed("pickerFolder0"); ++press) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(ringed("pickerFolder0"));
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_TRUE(ringed("pickerFolder1"));
    QQuickItem* first = findItem(window, QStringLiteral("pickerFolder0"));
    EXPECT_FALSE(findVisualItem(first, QStringLiteral("pickerRowFocusRing"))->isVisible());
    test::screenshot(*window, QStringLiteral("picker-sheet-keyboard"));
    // Latin comes second.
    ASSERT_EQ(findItem(window, QStringLiteral("pickerFolder1"))->property("name"), QStringLiteral("Latin"));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return findItem(window, QStringLiteral("pickerCrumb1")) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return ringed("pickerFolder0"); }));

    QQuickItem* crumb = findItem(window, QStringLiteral("pickerCrumb0"));
    QQuickItem* folderButton = findItem(window, QStringLiteral("pickerFolderButton"));
    ASSERT_TRUE(crumb && folderButton);
    EXPECT_TRUE(tabTo(crumb));
    EXPECT_TRUE(tabTo(folderButton));
    // Round again: the list is a stop each time, back at its first row.
    int presses = 0;
    for (; presses < 12 && !ringed("pickerFolder0"); ++presses) QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_LT(presses, 12);
    EXPECT_TRUE(tabTo(folderButton));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value() && outcome->value->has_value());
    EXPECT_EQ(**outcome->value, LibrarySourcePick(LibrarySourcePickFolder{std::string("latin"), "Latin"}));
}

// In a short window the keyboard alone browses and picks: Tab from the
// search reaches the list, the arrows move through its rows (the list
// follows), Enter opens a folder, and Tab then reaches the way back (the
// crumb) and the folder's button, which Enter picks. The wheel over the list
// scrolls it.
TEST_F(PickerSheetTest, InAShortWindowTheKeyboardBrowsesAndPicksAndTheWheelScrolls) {
    window->resize(400, 420);
    auto outcome =
        start(showLibrarySourcePicker(host, library, playlists, LibrarySourcePickerConfig::addSong()));
    ASSERT_TRUE(sheetOpen("pickerBrowser"));
    auto* browser = findItem(window, QStringLiteral("pickerBrowser"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(test::waitForFrame(*window));
    const QPointF middle = browser->mapRectToScene(QRectF(0, 0, browser->width(), browser->height())).center();
    QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_TRUE(waitUntil([&] { return browser->property("contentY").toReal() > browser->property("originY").toReal(); }))
        << "the wheel scrolls the list";

    findItem(window, QStringLiteral("pickerSearch"))->forceActiveFocus(Qt::TabFocusReason);
    // In reading order: the folder's button above the rows, then the rows.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(window->activeFocusItem(), findItem(window, QStringLiteral("pickerFolderButton")))
        << "Tab from the search reaches \"Random from Library\" first";
    QTest::keyClick(window, Qt::Key_Tab);
    // The list holds the keyboard through its current row, which is marked.
    QQuickItem* first = findItem(window, QStringLiteral("pickerFolder0"));
    ASSERT_TRUE(first && browser->hasActiveFocus());
    EXPECT_EQ(window->activeFocusItem(), first) << "then the list";
    const auto ringed = [](QQuickItem* row) {
        QQuickItem* ring = row ? findVisualItem(row, QStringLiteral("pickerRowFocusRing")) : nullptr;
        return ring && ring->isVisible();
    };
    EXPECT_TRUE(ringed(first));
    QTest::keyClick(window, Qt::Key_Down);
    QQuickItem* latin = findItem(window, QStringLiteral("pickerFolder1"));
    ASSERT_TRUE(ringed(latin)) << "the row the arrow moved to is marked";
    ASSERT_TRUE(test::waitForFrame(*window));
    const QRectF shown = browser->mapRectToScene(QRectF(0, 0, browser->width(), browser->height()));
    EXPECT_TRUE(shown.contains(latin->mapRectToScene(QRectF(0, 0, latin->width(), latin->height()))))
        << "the list follows the marked row";
    test::screenshot(*window, QStringLiteral("picker-short-window-keyboard"));
    QTest::keyClick(window, Qt::Key_Return);
    // The folder opened, its rows in, the keyboard still in the list.
    ASSERT_TRUE(waitUntil([&] {
        return findItem(window, QStringLiteral("pickerCrumb1")) != nullptr && browser->hasActiveFocus() &&
               browser->property("currentIndex").toInt() == 0;
    }));
    // Shift+Tab goes back up the way Tab came: the folder's button, then
    // the way back (the crumb); Tab comes down again.
    QTest::keyClick(window, Qt::Key_Backtab);
    EXPECT_EQ(window->activeFocusItem(), findItem(window, QStringLiteral("pickerFolderButton")))
        << window->activeFocusItem()->objectName().toStdString();
    QTest::keyClick(window, Qt::Key_Backtab);
    EXPECT_EQ(window->activeFocusItem(), findItem(window, QStringLiteral("pickerCrumb0")))
        << window->activeFocusItem()->objectName().toStdString();
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(window->activeFocusItem(), findItem(window, QStringLiteral("pickerFolderButton")));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value() && outcome->value->has_value());
    EXPECT_EQ(**outcome->value, LibrarySourcePick(LibrarySourcePickFolder{std::string("latin"), "Latin"}));
}

}  // namespace
}  // namespace korvanta
