#include "screen_harness.h"
#include "screenshot.h"
#include "wait_until.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

// Loads a window offscreen and records the moves its view reports.
class ReorderViewTest : public ::testing::Test {
protected:
    void load(const QByteArray& qml) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData(qml, QUrl());
        root.reset(component->create());
        ASSERT_NE(root, nullptr) << component->errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    QQuickItem* item(const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QStringList moves() { return root->property("moves").toStringList(); }

    // A press, small steps to `to` and a release, as a hand would drag.
    void drag(QPoint from, QPoint to) { test::ScreenHarness::drag(*window, from, to, 12); }

    QQmlEngine engine;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
};

const QByteArray kList = R"(
    import QtQuick
    import Korvanta.Ui
    Window {
        property var moves: []
        width: 320; height: 300; visible: true; color: Theme.surface
        DeferrableReorderableList {
            objectName: "list"
            anchors.fill: parent
            model: ["Waltz", "Tango", "Foxtrot", "Quickstep", "Viennese"]
            onReorderEnded: (i) => moves = moves.concat(["end " + i])
            onReorder: (from, to) => moves = moves.concat([from + " to " + to])
            rowDelegate: Rectangle {
                implicitHeight: 50
                color: Theme.surfaceContainer
                Text { x: 60; anchors.verticalCenter: parent.verticalCenter; text: modelData; color: Theme.onSurface }
                DeferrableDragStartListener {
                    objectName: "handle" + index
                    reorderTarget: reorderView
                    rowIndex: index
                    width: 48; height: parent.height
                }
            }
        }
    })";

TEST_F(ReorderViewTest, DraggingRowTwoPastRowThreesMiddleMovesItThere) {
    load(kList);
    // Row 2 spans 100..150; holding it at 110 and moving 26 px down puts the
    // lifted row's end at 176, past row 3's middle (175).
    drag(QPoint(20, 110), QPoint(20, 136));
    ASSERT_TRUE(waitUntil([&] { return moves().size() == 2; }, 3000)) << moves().join(", ").toStdString();
    EXPECT_EQ(moves(), (QStringList{"end 4", "2 to 3"}));
}

// A row drawn under its group's header (row 2 here, 40 px of header above
// its 50 px line), scrolled so that the header is partly above the list's
// top: lifting the row by its handle must not run the list away upward, and
// a row carried one place down lands one place down.
TEST_F(ReorderViewTest, ARowUnderAClippedHeaderLandsWhereItWasCarried) {
    QByteArray qml = kList;
    qml.replace("width: 320; height: 300", "width: 320; height: 200");
    qml.replace(R"(model: ["Waltz", "Tango", "Foxtrot", "Quickstep", "Viennese"])",
                R"(model: ["Waltz", "Tango", "Foxtrot", "Quickstep", "Viennese", "Samba", "Rumba", "Jive"])");
    qml.replace("implicitHeight: 50", "implicitHeight: index === 2 ? 90 : 50");
    qml.replace("width: 48; height: parent.height", "width: 48; height: 50; anchors.bottom: parent.bottom");
    load(qml);
    auto* view = qvariant_cast<QQuickItem*>(item("list")->property("view"));
    ASSERT_NE(view, nullptr);
    // Rows 0 and 1 take 100 px: at 120 the header's top 20 px are clipped.
    view->setProperty("contentY", 120);
    QCoreApplication::processEvents();
    QObject* edgeScroll = item("list")->findChild<QObject*>(QStringLiteral("edgeScroll"));
    ASSERT_NE(edgeScroll, nullptr);
    // Row 2's line spans 20..70 in the view, row 3 70..120 (its middle at
    // 95): the lifted row (header included) reaches past it when the
    // pointer, held at 45, is at 75.
    test::ScreenHarness::drag(*window, QPoint(20, 45), QPoint(20, 75), 10,
                              test::ScreenHarness::DragEnd::hold);
    // Half a second of the edge scroller's steps while the row is held there.
    for (int step = 0; step < 30; ++step) QMetaObject::invokeMethod(edgeScroll, "triggered");
    EXPECT_EQ(view->property("contentY").toDouble(), 120) << "the list scrolled by itself";
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(20, 75));
    ASSERT_TRUE(waitUntil([&] { return moves().size() == 2; }, 3000)) << moves().join(", ").toStdString();
    EXPECT_EQ(moves(), (QStringList{"end 4", "2 to 3"}));
}

TEST_F(ReorderViewTest, ARowMovesByAltArrowsOnlyWhereItCan) {
    load(kList);
    auto* list = item("list");
    auto* view = qvariant_cast<QQuickItem*>(list->property("view"));
    ASSERT_NE(view, nullptr);
    QQuickItem* row1 = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row1), Q_ARG(int, 1));
    ASSERT_NE(row1, nullptr);
    row1->forceActiveFocus();
    ASSERT_TRUE(row1->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_Down);  // without Alt: not a move
    QQuickItem* row0 = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row0), Q_ARG(int, 0));
    row0->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Up, Qt::AltModifier);  // the first row has no "up"
    QTest::keyClick(window, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(moves(), (QStringList{"1 to 2", "0 to 4"}));
}

// Tab and Shift+Tab walk a long list row by row, down and back up: the
// keyboard never passes over a row the list has not built yet.
TEST_F(ReorderViewTest, TabWalksTheRowsOneByOneDownAndBackUp) {
    QByteArray qml = kList;
    qml.replace(R"(model: ["Waltz", "Tango", "Foxtrot", "Quickstep", "Viennese"])",
                "model: Array.from({length: 60}, (_, i) => \"Song \" + i)");
    load(qml);
    auto* view = qvariant_cast<QQuickItem*>(item("list")->property("view"));
    ASSERT_NE(view, nullptr);
    const auto row = [&](int index) {
        QQuickItem* found = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, found), Q_ARG(int, index));
        return found;
    };
    QQuickItem* rows = view->property("contentItem").value<QQuickItem*>();
    // The row a focused item belongs to, by the slot's index.
    const auto rowOf = [&](QQuickItem* focused) {
        for (QQuickItem* up = focused; up; up = up->parentItem()) {
            if (up->parentItem() == rows) return up->property("index").toInt();
        }
        return -1;
    };
    ASSERT_TRUE(waitUntil([&] { return row(0) != nullptr; }));
    row(0)->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 1; i <= 20; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(rowOf(window->activeFocusItem()), i) << "Tab";
    }
    for (int i = 19; i >= 0; --i) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(rowOf(window->activeFocusItem()), i) << "Shift+Tab";
    }
}

// Songs in a list model, a control in each row; the window adds and
// removes them as another device's push would.
const QByteArray kSongs = R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            width: 320; height: 300; visible: true; color: Theme.surface
            ListModel { id: songs; objectName: "songs" }
            function addAt(at, name) { songs.insert(at, { name: name }) }
            function removeAt(at) { songs.remove(at) }
            DeferrableReorderableList {
                objectName: "list"
                anchors.fill: parent
                reuseRows: true
                model: songs
                rowDelegate: Rectangle {
                    implicitHeight: 50
                    color: Theme.surfaceContainer
                    Text { x: 60; anchors.verticalCenter: parent.verticalCenter; text: model ? model.name : ""; color: Theme.onSurface }
                    Rectangle { objectName: "control"; x: 200; width: 40; height: 30; activeFocusOnTab: true }
                }
            }
        })";

// Rows made later than those below them (an item inserted at the top, rows
// reused for other places after a scroll) still take Tab in the list's
// order, down and back up, each row's own control after the row.
TEST_F(ReorderViewTest, RowsMadeLaterKeepTheTabOrder) {
    load(kSongs);
    for (int i = 0; i < 40; ++i)
        QMetaObject::invokeMethod(root.get(), "addAt", Q_ARG(QVariant, i),
                                  Q_ARG(QVariant, QStringLiteral("Song %1").arg(i)));
    auto* view = qvariant_cast<QQuickItem*>(item("list")->property("view"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitForFrame(*window));
    // Rows reused for other places, then a row made for a new first item.
    view->setProperty("contentY", 1200);
    ASSERT_TRUE(test::waitForFrame(*window));
    view->setProperty("contentY", 0);
    ASSERT_TRUE(test::waitForFrame(*window));
    QMetaObject::invokeMethod(root.get(), "addAt", Q_ARG(QVariant, 0),
                              Q_ARG(QVariant, QStringLiteral("New")));
    ASSERT_TRUE(test::waitForFrame(*window));
    QQuickItem* rows = view->property("contentItem").value<QQuickItem*>();
    // The row a focused item belongs to, and whether it is the row's control.
    const auto at = [&](QQuickItem* focused) {
        for (QQuickItem* up = focused; up; up = up->parentItem())
            if (up->parentItem() == rows)
                return QStringLiteral("%1%2")
                    .arg(up->property("index").toInt())
                    .arg(focused->objectName() == QStringLiteral("control") ? QStringLiteral("c")
                                                                            : QString());
        return QString();
    };
    QStringList walk;
    for (int i = 0; i <= 12; ++i) walk << QString::number(i) << QStringLiteral("%1c").arg(i);
    QQuickItem* first = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    for (qsizetype step = 1; step < walk.size(); ++step) {
        QTest::keyClick(window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(at(window->activeFocusItem()), walk[step]) << "Tab";
    }
    for (qsizetype step = walk.size() - 2; step >= 0; --step) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(at(window->activeFocusItem()), walk[step]) << "Shift+Tab";
    }
}

// A row taken out while it held the keyboard hands it to the row that
// comes into its place, or the one before it at the end; a row taken out
// elsewhere leaves the keyboard on its row.
TEST_F(ReorderViewTest, ARemovedRowHandsTheKeyboardOnInItsPlace) {
    struct Case {
        const char* name;
        int focused;
        int removed;
        int expected;  // the row's place once the keyboard has settled
        const char* song;
    };
    const Case cases[] = {
        {"the focused row, in the middle", 2, 2, 2, "Song 3"},
        {"the focused row, the last", 4, 4, 3, "Song 3"},
        {"another row, above", 2, 0, 1, "Song 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(kSongs);
        for (int i = 0; i < 5; ++i)
            QMetaObject::invokeMethod(root.get(), "addAt", Q_ARG(QVariant, i),
                                      Q_ARG(QVariant, QStringLiteral("Song %1").arg(i)));
        auto* view = qvariant_cast<QQuickItem*>(item("list")->property("view"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(test::waitForFrame(*window));
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, c.focused));
        ASSERT_NE(row, nullptr);
        row->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(root.get(), "removeAt", Q_ARG(QVariant, c.removed));
        QQuickItem* rows = view->property("contentItem").value<QQuickItem*>();
        const auto holder = [&]() -> QQuickItem* {
            for (QQuickItem* up = window->activeFocusItem(); up; up = up->parentItem())
                if (up->parentItem() == rows) return up;
            return nullptr;
        };
        EXPECT_TRUE(waitUntil([&] { return holder() && holder()->property("index").toInt() == c.expected; }))
            << "held by "
            << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "none");
        ASSERT_TRUE(test::waitForFrame(*window));
        ASSERT_NE(holder(), nullptr);
        EXPECT_EQ(holder()->property("index").toInt(), c.expected) << "settled there";
        EXPECT_NE(test::shownText(holder(), QString::fromLatin1(c.song)), nullptr);
    }
}

TEST_F(ReorderViewTest, TheRowMenuOffersTheMovesOfItsRow) {
    load(kList);
    auto* view = qvariant_cast<QQuickItem*>(item("list")->property("view"));
    QQuickItem* row0 = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row0), Q_ARG(int, 0));
    ASSERT_NE(row0, nullptr);
    QTest::mouseClick(window, Qt::RightButton, {}, row0->mapToScene(QPointF(150, 25)).toPoint());
    QObject* menu = row0->findChild<QObject*>(QStringLiteral("rowMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    const auto menuItem = [&](const QString& text) -> QQuickItem* {
        for (QQuickItem* candidate : menu->findChildren<QQuickItem*>()) {
            if (candidate->property("text").toString() == text && candidate->isVisible() &&
                QString::fromLatin1(candidate->metaObject()->className())
                    .contains(QStringLiteral("MenuItem"))) {
                return candidate;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return menuItem(QStringLiteral("Move down")) != nullptr; }));
    EXPECT_FALSE(menuItem(QStringLiteral("Move to the start"))->isEnabled());
    EXPECT_FALSE(menuItem(QStringLiteral("Move up"))->isEnabled());
    EXPECT_TRUE(menuItem(QStringLiteral("Move to the end"))->isEnabled());
    QQuickItem* down = menuItem(QStringLiteral("Move down"));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      down->mapToScene(QPointF(20, down->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return !moves().isEmpty(); }));
    EXPECT_EQ(moves(), QStringList{"0 to 1"});
}

// In the app's window the row menu opens through the window's dialog host:
// on the route stack while it shows, closed by Esc before anything else
// hears the key, and gone at once with its row when the list is rebuilt.
TEST_F(ReorderViewTest, TheRowMenuOpensThroughTheWindowsDialogHostAndGoesWithItsRow) {
    test::ScreenHarness harness(320, 300);
    QQuickItem* list = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        DeferrableReorderableList {
            property var moves: []
            anchors.fill: parent
            model: ["Waltz", "Tango", "Foxtrot"]
            onReorder: (from, to) => moves = moves.concat([from + " to " + to])
            rowDelegate: Rectangle { implicitHeight: 50; color: Theme.surfaceContainer }
        })"),
                                    {});
    ASSERT_NE(list, nullptr);
    auto* view = qvariant_cast<QQuickItem*>(list->property("view"));
    const auto rowAt = [&](int index) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        return row;
    };
    const auto openMenu = [&] {
        ASSERT_TRUE(waitUntil([&] { return rowAt(1) != nullptr; }));
        QQuickItem* row = rowAt(1);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        QTest::mouseClick(&harness.window(), Qt::RightButton, {}, row->mapToScene(QPointF(150, 25)).toPoint());
        ASSERT_TRUE(waitUntil([&] {
            QObject* top = harness.dialogs().topPopup();
            return top && top->objectName() == QLatin1String("rowMenu") && top->property("opened").toBool();
        }));
        EXPECT_EQ(harness.routes().depth(), 1);
    };
    openMenu();
    harness.screenshot("reorder-row-menu");
    harness.key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0 && harness.routes().depth() == 0; }));

    // An entry moves the row it was opened for.
    openMenu();
    QQuickItem* down = nullptr;
    for (QQuickItem* candidate : harness.dialogs().topPopup()->findChildren<QQuickItem*>())
        if (candidate->property("text").toString() == QLatin1String("Move down")) down = candidate;
    ASSERT_NE(down, nullptr);
    harness.click(down);
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
    EXPECT_EQ(list->property("moves").toStringList(), QStringList{QStringLiteral("1 to 2")});

    openMenu();
    list->setProperty("model", QStringList{QStringLiteral("Rumba"), QStringLiteral("Samba")});
    EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0 && harness.routes().depth() == 0; }))
        << "the menu went with its row";
}

const QByteArray kGrid = R"(
    import QtQuick
    import Korvanta.Ui
    Window {
        property var moves: []
        width: 424; height: 340; visible: true; color: Theme.surface
        ReorderableSliverGridView {
            objectName: "grid"
            anchors.fill: parent
            tileWidth: 100; tileHeight: 100
            model: 12
            onReorder: (from, to) => moves = moves.concat([from + " to " + to])
            tileDelegate: Rectangle {
                color: Theme.surfaceContainerHigh
                radius: 8
                Text { anchors.centerIn: parent; text: index; color: Theme.onSurface }
                DeferrableDragStartListener { anchors.fill: parent; reorderTarget: reorderView; rowIndex: index }
            }
        }
    })";

TEST_F(ReorderViewTest, DraggingTileOneOntoTileSixReportsTheMove) {
    load(kGrid);
    auto* grid = item("grid");
    EXPECT_EQ(qvariant_cast<QObject*>(grid->property("controller"))->property("columns").toInt(), 4);
    // Tile 1's centre (158, 50) to tile 6's (266, 158).
    drag(QPoint(158, 50), QPoint(266, 158));
    EXPECT_EQ(moves(), QStringList{"1 to 6"});
    // A release in its own slot still reports.
    drag(QPoint(50, 50), QPoint(56, 52));
    EXPECT_EQ(moves(), (QStringList{"1 to 6", "0 to 0"}));
}

TEST_F(ReorderViewTest, ATileHeldBelowTheBottomScrollsTheGrid) {
    load(kGrid);
    window->setHeight(200);
    auto* grid = item("grid");
    grid->setHeight(200);
    auto* view = qvariant_cast<QQuickItem*>(grid->property("view"));
    ASSERT_TRUE(test::waitForFrame(*window)) << "laid out at its new height";
    // Tile 1 lifted and carried until its bottom is 8 px past the view's.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(158, 50));
    QTest::mouseMove(window, QPoint(158, 52));
    QTest::mouseMove(window, QPoint(158, 158));
    ASSERT_TRUE(waitUntil([&] { return view->property("contentY").toDouble() >= 20; }, 3000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(158, 158));
    const double stopped = view->property("contentY").toDouble();
    // The steps come from the grid's timer; once the drag is over it must
    // have stopped, and nothing moves by the next frame.
    QObject* steps = nullptr;
    for (QObject* child : grid->findChildren<QObject*>())
        if (child->inherits("QQmlTimer")) steps = child;
    ASSERT_NE(steps, nullptr);
    EXPECT_FALSE(steps->property("running").toBool()) << "the scrolling outlived the drag";
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_EQ(view->property("contentY").toDouble(), stopped) << "the scrolling outlived the drag";
}

TEST_F(ReorderViewTest, TheGridLaysOutTheColumnsItsRuleAllows) {
    load(kGrid);
    auto* grid = item("grid");
    auto* view = qvariant_cast<QQuickItem*>(grid->property("view"));
    for (const int width : {90, 207, 208, 300, 423, 424, 640}) {
        window->setWidth(width);
        grid->setWidth(width);
        ASSERT_TRUE(test::waitForFrame(*window)) << width;
        const int expected = std::max(1, static_cast<int>(std::floor((width + 8.0) / 108.0)));
        QQuickItem* last = nullptr;
        QQuickItem* next = nullptr;
        QMetaObject::invokeMethod(view, "forceLayout");
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                  Q_ARG(int, expected - 1));
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, next), Q_ARG(int, expected));
        ASSERT_NE(last, nullptr) << width;
        ASSERT_NE(next, nullptr) << width;
        EXPECT_EQ(last->y(), 0) << width;
        EXPECT_GT(next->y(), 0) << width << ": a row holds more than " << expected;
    }
}

TEST_F(ReorderViewTest, TheInsertGapPreviewsThreeItemsAndCountsTheRest) {
    load(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            width: 400; height: 400; visible: true; color: Theme.surface
            OsDropInsertGap {
                objectName: "five"; width: 400; shown: true
                items: [{isDir: true, name: "Latin"}, {isDir: false, name: "01 Waltz"},
                        {isDir: false, name: "02 Tango"}, {isDir: false, name: "03 Jive"},
                        {isDir: false, name: "04 Samba"}]
            }
            OsDropInsertGap { objectName: "empty"; y: 250; width: 400; shown: true }
            OsDropInsertGap { objectName: "hidden"; y: 350; width: 400 }
        })");
    const std::function<int(QQuickItem*)> countRows = [&](QQuickItem* at) {
        int count = at->objectName() == QStringLiteral("osDropItemRow") && at->isVisible() ? 1 : 0;
        for (QQuickItem* child : at->childItems()) count += countRows(child);
        return count;
    };
    const auto rows = [&](const char* name) { return countRows(item(name)); };
    const auto more = [&](const char* name) {
        return item(name)->findChild<QQuickItem*>(QStringLiteral("moreLine"))->property("text").toString();
    };
    EXPECT_EQ(rows("five"), 3);
    EXPECT_EQ(more("five"), QStringLiteral("+2 more"));
    EXPECT_EQ(rows("empty"), 1);
    EXPECT_EQ(more("empty"), QString());
    ASSERT_TRUE(waitUntil([&] { return item("hidden")->height() == 0 && item("five")->height() > 150; }));
    // Every list row holds a closed gap: it makes nothing until it opens.
    EXPECT_EQ(item("hidden")->findChild<QQuickItem*>(QStringLiteral("moreLine")), nullptr);
    EXPECT_EQ(rows("hidden"), 0);
}

// A closed gap is in every queue row: what it holds must not move (its
// placeholder bars breathe), or the window draws every frame for nothing.
TEST_F(ReorderViewTest, AClosedInsertGapRunsNoAnimationAndAnOpenOneBreathes) {
    load(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            width: 400; height: 300; visible: true; color: Theme.surface
            OsDropInsertGap { objectName: "gap"; width: 400 }
        })");
    QQuickItem* gap = item("gap");
    // The animations of every item drawn inside the gap (a repeater's rows
    // hang in the item tree, not below the gap as objects).
    const std::function<int(QQuickItem*)> runningIn = [&](QQuickItem* at) {
        int count = 0;
        for (QObject* child : at->children()) {
            if (child->inherits("QQuickAbstractAnimation") && child->property("running").toBool()) ++count;
        }
        for (QQuickItem* child : at->childItems()) count += runningIn(child);
        return count;
    };
    const auto running = [&] { return runningIn(gap); };
    EXPECT_EQ(running(), 0) << "closed from the start";
    gap->setProperty("shown", true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return gap->height() > 20 && gap->height() == gap->implicitHeight(); }));
    EXPECT_GT(running(), 0) << "the open gap's placeholder breathes";
    gap->setProperty("shown", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gap->height() == 0 && running() == 0; }))
        << running() << " animations still run in the closed gap";
}

// A long list with a row lifted and the list scrolled under it row by row,
// as the edge auto-scroll moves it: the rows slide aside for the gap, and
// those scrolled out are let go by the list while they slide.
const QByteArray kLongList = R"(
    import QtQuick
    import Korvanta.Ui
    Window {
        width: 320; height: 400; visible: true; color: Theme.surface
        property alias list: list
        DeferrableReorderableList {
            id: list
            anchors.fill: parent
            model: 400
            rowDelegate: Rectangle {
                implicitHeight: 50
                color: Theme.surfaceContainer
                DeferrableDragStartListener {
                    reorderTarget: reorderView
                    rowIndex: index
                    width: 48; height: parent.height
                }
            }
        }
    })";

TEST(ReorderListTeardown, AListTakenAwayMidDragLeavesNoRowSlidingAfterItsEngine) {
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(engine.get());
    component.setData(kLongList, QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* list = qvariant_cast<QQuickItem*>(root->property("list"));
    auto* view = qvariant_cast<QQuickItem*>(list->property("view"));
    QObject* controller = qvariant_cast<QObject*>(list->property("controller"));
    // Shown before anything is lifted: its rows are laid out and count then.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->grabWindow();
    // Row 3 lifted from its handle and carried to the middle of the view.
    bool pressed = false;
    QMetaObject::invokeMethod(controller, "press", Q_RETURN_ARG(bool, pressed), Q_ARG(int, 3),
                              Q_ARG(double, 20), Q_ARG(double, 170));
    for (int y = 170; y <= 330; y += 20) {
        QMetaObject::invokeMethod(controller, "move", Q_ARG(double, 20), Q_ARG(double, y));
    }
    ASSERT_TRUE(pressed && controller->property("dragging").toBool());
    // Each frame scrolls 24 px; a slide takes 250 ms, so the rows let go in
    // the last frames are still sliding when the list goes.
    for (int frame = 1; frame <= 60; ++frame) {
        view->setProperty("contentY", frame * 24);
        QMetaObject::invokeMethod(controller, "scrolled");
        QCoreApplication::processEvents();
        window->grabWindow();
    }
    // The list and then its engine go, as a benchmark or a test ends; the
    // rows the list let go wait to be deleted by an event loop that never
    // runs here.
    root.reset();
    engine.reset();
    // The animation frames of the next 300 ms, longer than a slide, run as
    // a benchmark's next frames would run them: events processed outside any
    // event loop. A probe animation on the same clock marks their end.
    QVariantAnimation probe;
    probe.setDuration(300);
    probe.setStartValue(0.0);
    probe.setEndValue(1.0);
    probe.start();
    while (probe.state() == QAbstractAnimation::Running) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The rows let go are deleted here, not by a later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace korvanta
