#include "../room/animation_time.h"
#include "library_builders.h"
#include "library_fakes.h"
#include "screen_harness.h"
#include "screens/library/library_screen_controller.h"
#include "state/ui_signals.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;
using ViewedValue = AsyncValue<std::optional<ViewedLibraryState>>;

// A wide window: the library's tiles on the left, a stand-in for the queue
// panel on the right, in a room.
class FlyToQueueView : public ::testing::Test {
protected:
    FlyToQueueView() {
        protocol::Library lib;
        lib.userId = "ann";
        lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("waltz", "Waltz", std::nullopt, 2)};
        lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1}),
                      track({.id = "t2", .title = "Two", .folderId = "salsa", .sortOrder = 2})};
        ViewedValue value;
        value.status = ViewedValue::Status::finished;
        value.value = ViewedLibraryState{std::make_shared<const protocol::Library>(std::move(lib)), "ann",
                                         "Ann", true, true};
        viewed.set(value);
        auto r = std::make_shared<protocol::Room>();
        r->id = "r1";
        room.set(r);

        LibraryScreenInputs in;
        in.viewed = {&viewed, [this] { return viewed.value(); }};
        in.room = {&room, [this] { return room.value(); }};
        in.userId = {nullptr, [] { return QStringLiteral("ann"); }};
        LibraryScreenTools tools{commands, dialogs, feedback};
        tools.queuePanel = &anchor;
        controller = std::make_unique<LibraryScreenController>(in, tools);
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
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        controller->chooseMenuEntry(QStringLiteral("queue_all"));
    }

    korvanta::testing::AnimationTime animations;
    QueuePanelAnchor anchor;
    ValueNotifier<ViewedValue> viewed;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    testing::RecordingRoomCommands commands;
    testing::ScriptedDialogs dialogs;
    testing::RecordingFeedback feedback;
    std::unique_ptr<LibraryScreenController> controller;
    test::ScreenHarness harness{1280, 800};
};

TEST_F(FlyToQueueView, AQueuedFolderTilesCoverFliesToThePanelAndIsGoneWhenItLands) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return find("folder-tile-salsa") != nullptr; }));
    EXPECT_EQ(find("folderFlyGhost"), nullptr);

    queueFolderFromItsMenu("salsa");
    ASSERT_EQ(commands.added, (std::vector<std::string>{"t1", "t2"}));
    QQuickItem* ghost = nullptr;
    ASSERT_TRUE(korvanta::testing::waitUntil([&] { return (ghost = find("folderFlyGhost")) != nullptr; }));
    // It sets off over the tile, as wide as the 120 px cap.
    QQuickItem* tile = find("folder-tile-salsa");
    const QRectF tileBox = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
    EXPECT_DOUBLE_EQ(ghost->width(), 120);
    EXPECT_NEAR(ghost->mapToScene(QPointF(60, 60)).x(), tileBox.center().x(), 1);

    // Halfway it is still whole, smaller, on its way right.
    animations.advance(310);
    EXPECT_DOUBLE_EQ(ghost->opacity(), 1);
    EXPECT_DOUBLE_EQ(ghost->width(), 80);
    EXPECT_GT(ghost->mapToScene(QPointF(40, 40)).x(), tileBox.center().x());

    // After the flight's 620 ms it has landed and left.
    animations.advance(320);
    EXPECT_TRUE(korvanta::testing::waitUntil([&] { return find("folderFlyGhost") == nullptr; }));
    EXPECT_TRUE(controller->flights()->ghosts().empty());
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
