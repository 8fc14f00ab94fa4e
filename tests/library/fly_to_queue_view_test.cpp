#include "../room/animation_time.h"
#include "library_view_world.h"
#include "state/ui_signals.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

// Virtual time for the flights and the queue panel they land on: they
// outlive the screen.
struct FlightTime {
    korvanta::testing::AnimationTime animations;
    QueuePanelAnchor anchor;
};

// A wide window: the library's tiles on the left, a stand-in for the queue
// panel on the right, in a room.
class FlyToQueueView : public ::testing::Test, protected FlightTime, protected testing::LibraryViewWorld {
protected:
    FlyToQueueView() : LibraryViewWorld(1280, 800) {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("waltz", "Waltz", std::nullopt, 2)};
        lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1}),
                      track({.id = "t2", .title = "Two", .folderId = "salsa", .sortOrder = 2})};
        show(std::move(lib));
        enterRoom();
        LibraryScreenTools with = tools();
        with.queuePanel = &anchor;
        makeScreen(annsInputs(), with);
    }

    QQuickItem* load() {
        QQuickItem* view =
            harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Library
            Item {
                id: root
                required property LibraryScreenController controller
                property alias queuePanel: panel
                anchors.fill: parent
                LibraryScreen { width: 900; height: parent.height; controller: root.controller }
                Rectangle { id: panel; x: 920; width: 360; height: parent.height; color: "#222" }
            })"),
                         {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}});
        if (view) anchor.attach(view->property("queuePanel").value<QQuickItem*>());
        return view;
    }
    QQuickItem* find(const QString& name) { return test::findVisual(harness.window(), name); }
    // The folder's actions button pressed, then "Add all to queue" chosen.
    void queueFolderFromItsMenu(const QString& folderId) {
        QQuickItem* button = find("actions-" + folderId);
        ASSERT_NE(button, nullptr);
        harness.click(button);
        controller->chooseMenuEntry(QStringLiteral("queue_all"));
    }
};

TEST_F(FlyToQueueView, AQueuedFolderTilesCoverFliesToThePanelAndIsGoneWhenItLands) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-tile-salsa") != nullptr; }));
    EXPECT_EQ(find("folderFlyGhost"), nullptr);
    // The flights' layer is in the window's overlay only while one flies.
    EXPECT_EQ(test::overlayResidentsIn(harness.window()), QStringList());

    queueFolderFromItsMenu("salsa");
    ASSERT_EQ(commands.added, (std::vector<std::string>{"t1", "t2"}));
    QQuickItem* ghost = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return (ghost = find("folderFlyGhost")) != nullptr; }));
    EXPECT_TRUE(test::overlayResidentsIn(harness.window()).contains(QStringLiteral("folderFlights")));
    // It sets off over the tile, as wide as the 120 px cap.
    QQuickItem* tile = find("folder-tile-salsa");
    const QRectF tileBox = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
    EXPECT_DOUBLE_EQ(ghost->width(), 120);
    EXPECT_NEAR(ghost->mapToScene(QPointF(60, 60)).x(), tileBox.center().x(), 1);

    // Halfway it is still whole, smaller, on its way right. (Qt's animation
    // clock counts from the wall clock until its driver starts, so a loaded
    // machine can add a millisecond or two to the flight's start.)
    animations.advance(310);
    EXPECT_DOUBLE_EQ(ghost->opacity(), 1);
    EXPECT_NEAR(ghost->width(), 80, 1);
    EXPECT_GT(ghost->mapToScene(QPointF(40, 40)).x(), tileBox.center().x());

    // After the flight's 620 ms it has landed and left.
    animations.advance(320);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("folderFlyGhost") == nullptr; }));
    EXPECT_TRUE(controller->flights()->ghosts().empty());
    EXPECT_FALSE(test::overlayResidentsIn(harness.window()).contains(QStringLiteral("folderFlights")));
}

TEST_F(FlyToQueueView, ANarrowWindowQueuesWithoutAFlight) {
    harness.window().resize(899, 800);
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-tile-salsa") != nullptr; }));
    queueFolderFromItsMenu("salsa");
    EXPECT_EQ(commands.added, (std::vector<std::string>{"t1", "t2"}));
    animations.advance(16);
    EXPECT_EQ(find("folderFlyGhost"), nullptr);
    EXPECT_TRUE(controller->flights()->ghosts().empty());
}

}  // namespace
}  // namespace korvanta::library
