#include "screens/library/fly_to_queue.h"
#include "fake_clock.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screens/library/library_screen_controller.h"
#include "state/ui_signals.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using testing::folder;
using testing::track;

const QRectF kPanel{1000, 100, 360, 700};  // lands at (1180, 164)

TEST(FlightPlanTest, FliesOnlyFromABoxInAWideWindowToAPanelOnScreen) {
    struct Case {
        const char* what;
        std::optional<QRectF> origin;
        double window;
        std::optional<QRectF> panel;
        bool flies;
    };
    const QRectF tile{100, 300, 200, 260};
    const std::vector<Case> cases = {
        {"a tile in a wide window", tile, 1280, kPanel, true},
        {"exactly 900 px wide", tile, 900, kPanel, true},
        {"899 px wide", tile, 899, kPanel, false},
        {"no box for the item", std::nullopt, 1280, kPanel, false},
        {"an item without size", QRectF(100, 300, 0, 0), 1280, kPanel, false},
        {"no queue panel", tile, 1280, std::nullopt, false},
        {"a queue panel without size", tile, 1280, QRectF(1000, 100, 0, 700), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planFlight(c.origin, c.window, c.panel).has_value(), c.flies) << c.what;
    }
}

TEST(FlightPlanTest, ArcsFromTheItemsCentreAboveBothEndsToThePanelsTop) {
    struct Case {
        const char* what;
        QRectF origin;
        QPointF from;
        QPointF control;
        double startSize;
    };
    const std::vector<Case> cases = {
        // Below the landing point: the arc peaks 90 px over the landing.
        {"a 200 px tile starts at the 120 px cap", {100, 300, 200, 260}, {200, 430}, {690, 74}, 120},
        {"a 40 px high row starts at 44 px", {0, 600, 560, 40}, {280, 620}, {730, 74}, 44},
        // Above it: over the item itself.
        {"a 96 px tile keeps its width", {400, 20, 96, 156}, {448, 98}, {814, 8}, 96},
    };
    for (const auto& c : cases) {
        const auto plan = planFlight(c.origin, 1280, kPanel);
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->from, c.from) << c.what;
        EXPECT_EQ(plan->to, QPointF(1180, 164)) << c.what;
        EXPECT_EQ(plan->control, c.control) << c.what;
        EXPECT_DOUBLE_EQ(plan->startSize, c.startSize) << c.what;
    }
}

TEST(FlightPlanTest, TheGhostEasesAlongTheCurveShrinksTo40AndFadesAtTheEnd) {
    const auto plan = *planFlight(QRectF{100, 300, 200, 260}, 1280, kPanel);
    struct Case {
        double progress;
        QPointF centre;
        double size;
        double opacity;
    };
    // Halfway in time is halfway along the eased curve: t = 0.5.
    const QPointF half = plan.from * 0.25 + plan.control * 0.5 + plan.to * 0.25;
    // At 80 % of the time the eased t is 1 - 0.4³ / 2 = 0.968.
    const double t80 = 0.968;
    const QPointF at80 =
        plan.from * ((1 - t80) * (1 - t80)) + plan.control * (2 * t80 * (1 - t80)) + plan.to * (t80 * t80);
    const std::vector<Case> cases = {
        {0, plan.from, 120, 1},
        {0.5, half, 80, 1},
        {0.7, QPointF(), -1, 1},
        {0.8, at80, 120 - 80 * t80, 2.0 / 3},
        {0.85, QPointF(), -1, 0.5},
        {1, plan.to, 40, 0},
        // Past either end it stays at that end.
        {1.2, plan.to, 40, 0},
        {-0.1, plan.from, 120, 1},
    };
    for (const auto& c : cases) {
        const GhostFrame f = ghostFrame(plan, c.progress);
        if (c.size >= 0) {
            EXPECT_NEAR(f.centre.x(), c.centre.x(), 1e-6) << c.progress;
            EXPECT_NEAR(f.centre.y(), c.centre.y(), 1e-6) << c.progress;
            EXPECT_NEAR(f.size, c.size, 1e-6) << c.progress;
        }
        EXPECT_NEAR(f.opacity, c.opacity, 1e-9) << c.progress;
    }
    // A row's ghost ends as small and as gone as a tile's.
    const auto row = *planFlight(QRectF{0, 600, 560, 40}, 1280, kPanel);
    EXPECT_DOUBLE_EQ(ghostFrame(row, 0).size, 44);
    EXPECT_DOUBLE_EQ(ghostFrame(row, 1).size, 40);
    EXPECT_DOUBLE_EQ(ghostFrame(row, 1).opacity, 0);
}

protocol::Library libraryWithCovers() {
    protocol::Library lib;
    lib.userId = "ann";
    lib.folders = {folder("salsa", "Salsa", std::nullopt, 1), folder("waltz", "Waltz", std::nullopt, 2)};
    lib.tracks = {track({.id = "t1", .title = "One", .folderId = "salsa", .sortOrder = 1}),
                  track({.id = "t2", .title = "Two", .folderId = "waltz", .sortOrder = 1})};
    return lib;
}

// The queue panel laid out in a window; it outlives the screen.
struct QueuePanelWindow {
    QQuickWindow window;
    QQuickItem panel;
    QueuePanelAnchor anchor;
};

// A screen in a room with the queue panel laid out in a window.
class FlightsOfAScreen : public ::testing::Test,
                         protected QueuePanelWindow,
                         protected testing::LibraryScreenValues {
protected:
    FlightsOfAScreen() {
        viewed.set(testing::ownLibrary(libraryWithCovers()));
        enterRoom();
        panel.setParentItem(window.contentItem());
        panel.setPosition({1000, 100});
        panel.setSize({360, 700});
        anchor.attach(&panel);

        LibraryScreenTools with = tools();
        with.queuePanel = &anchor;
        makeScreen(annsInputs(), with);
        controller->flights()->setWindowWidth(1280);
    }

    std::size_t flying() const { return controller->flights()->ghosts().size(); }
};

TEST_F(FlightsOfAScreen, AQueuedFolderFliesFromItsMenusItemAndLandsOnce) {
    LibraryFlights& flights = *controller->flights();
    flights.setOrigin("salsa", QRectF(100, 300, 200, 260));
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    ASSERT_EQ(flying(), 1u);
    FlyGhost* ghost = flights.ghosts().front();
    EXPECT_EQ(ghost->name(), QStringLiteral("Salsa"));
    EXPECT_DOUBLE_EQ(ghost->size(), 120);
    ghost->setProgress(1);
    EXPECT_DOUBLE_EQ(ghost->centreX(), 1180);
    EXPECT_DOUBLE_EQ(ghost->centreY(), 164);

    // The item's place was spent: the next add of it has none.
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(flying(), 1u);
    // Another folder's add does not start from the place of the first.
    flights.setOrigin("salsa", QRectF(100, 300, 200, 260));
    korvanta::testing::start(controller->addFolderToQueue("waltz"));
    EXPECT_EQ(flying(), 1u);

    flights.land(ghost);
    flights.land(ghost);
    EXPECT_EQ(flying(), 0u);
}

TEST_F(FlightsOfAScreen, NothingFliesWhenNothingWentOrThereIsNowhereToLand) {
    LibraryFlights& flights = *controller->flights();
    const QRectF tile(100, 300, 200, 260);

    commands.connected = false;
    flights.setOrigin("salsa", tile);
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(flying(), 0u);
    commands.connected = true;

    flights.setWindowWidth(899);
    flights.setOrigin("salsa", tile);
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(commands.added.size(), 1u) << "the add itself goes out";
    EXPECT_EQ(flying(), 0u);
    flights.setWindowWidth(900);

    panel.setVisible(false);
    flights.setOrigin("salsa", tile);
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(flying(), 0u);
    panel.setVisible(true);

    anchor.detach(&panel);
    flights.setOrigin("salsa", tile);
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(flying(), 0u);
    anchor.attach(&panel);

    flights.setOrigin("salsa", tile);
    korvanta::testing::start(controller->addFolderToQueue("salsa"));
    EXPECT_EQ(flying(), 1u);
}

}  // namespace
}  // namespace korvanta::library
