#include "screens/room/room_layout.h"
#include "screens/room/drag_splitter_tracker.h"
#include "screens/room/member_rail.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using namespace room_layout;

TEST(RoomLayoutTest, RightPaneWidthsByRoomViewWidth) {
    struct Case {
        double width;
        double stored;
        bool explicitWidth;
        double bound;
        double pane;
    };
    const Case cases[] = {
        {900, 460, false, 524, 460},  {1200, 460, false, 824, 460}, {1399, 460, false, 900, 460},
        {1400, 460, false, 900, 770}, {1600, 460, false, 900, 880}, {2000, 460, false, 900, 900},
        {1200, 1000, true, 824, 824}, {1400, 1000, true, 900, 900}, {1400, 500, true, 900, 500},
        {900, 200, true, 524, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " stored " << c.stored << " explicit " << c.explicitWidth);
        EXPECT_DOUBLE_EQ(paneBound(c.width), c.bound);
        EXPECT_DOUBLE_EQ(rightPaneWidth(c.width, c.stored, c.explicitWidth), c.pane);
    }
    EXPECT_TRUE(isWide(900));
    EXPECT_FALSE(isWide(899));
}

// The bar stays in sight from a 600 px window on, and takes its large form
// only where the queue (or the narrow tab) keeps its rows under it.
TEST(RoomLayoutTest, TheColumnPinsTheBarAndKeepsTheQueuesRows) {
    struct Case {
        ColumnPlace place;
        double windowHeight;
        double height;
        double heroBar;
        bool pinned;
        bool hero;
    };
    const Case cases[] = {
        // A laptop's 800 px: the queue would keep too little under the hero.
        {ColumnPlace::narrow, 800, 680, 395, true, false},
        {ColumnPlace::console, 800, 736, 395, true, false},
        {ColumnPlace::workspace, 800, 736, 395, true, false},
        {ColumnPlace::workspace, 768, 704, 395, true, false},
        // A full-HD window has the height for it.
        {ColumnPlace::workspace, 1080, 1016, 395, true, true},
        {ColumnPlace::narrow, 1080, 960, 395, true, true},
        // Exactly what the queue keeps, and a pixel less.
        {ColumnPlace::console, 900, 395 + kQueueKeepsWide, 395, true, true},
        {ColumnPlace::console, 900, 395 + kQueueKeepsWide - 1, 395, true, false},
        {ColumnPlace::narrow, 900, 395 + kTabKeepsNarrow - 1, 395, true, false},
        // From 600 px the column stays put; below, it scrolls.
        {ColumnPlace::narrow, 600, 480, 395, true, false},
        {ColumnPlace::narrow, 599, 479, 395, false, false},
        {ColumnPlace::console, 420, 356, 395, false, false},
        // Not measured yet: nothing ruled out.
        {ColumnPlace::console, 800, 736, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.place) << " window " << c.windowHeight << " room "
                                          << c.height << " hero " << c.heroBar);
        const ColumnFit fit = columnFit(c.place, c.windowHeight, c.height, c.heroBar);
        EXPECT_EQ(fit.pinned, c.pinned);
        EXPECT_EQ(fit.heroAllowed, c.hero);
    }
}

TEST(RoomLayoutTest, ThePaneIndexPicksTheMainPane) {
    const std::pair<int, MainPane> cases[] = {
        {0, MainPane::library}, {1, MainPane::practice}, {2, MainPane::room},
        {3, MainPane::library}, {-1, MainPane::library},
    };
    for (const auto& [index, pane] : cases) EXPECT_EQ(mainPaneOf(index), pane) << index;
}

TEST(RoomLayoutTest, TheMemberRailsMeasures) {
    EXPECT_DOUBLE_EQ(memberRailHeight(4), 312) << "three members and You";
    EXPECT_DOUBLE_EQ(memberRailHeight(2), 168);
    EXPECT_DOUBLE_EQ(memberRailRingY(0), 7);
    EXPECT_DOUBLE_EQ(memberRailRingY(3), 223);
}

TEST(RoomLayoutTest, DragSlowsDownNearEitherBoundAndStopsThere) {
    struct Case {
        double from;
        double dx;
        double to;
    };
    const Case cases[] = {
        {460, 10, 450}, {320, 10, 315.1458}, {800, -10, 805.125},
        {300, 10, 300}, {824, -10, 824},     {310, 50, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.dx);
        EXPECT_NEAR(dragWidth(c.from, c.dx, 824), c.to, 0.001);
    }
}

TEST(ConsoleCardTest, StyleByActivityOverTheSurfaces) {
    const QColor tint(0xFF, 0x00, 0x00);
    const ConsoleSurfaces surfaces{QColor(0x10, 0x10, 0x10), QColor(0x20, 0x20, 0x20)};

    const ConsoleCardStyle idle = consoleCardStyle(tint, surfaces, false, false);
    EXPECT_EQ(idle.fill, surfaces.base);
    EXPECT_FALSE(idle.hasGradient);
    EXPECT_EQ(idle.border.alpha(), 0);
    EXPECT_FALSE(idle.hasShadow);

    const ConsoleCardStyle paused = consoleCardStyle(tint, surfaces, true, false);
    EXPECT_EQ(paused.fill, blendOver(tint, 0.04, surfaces.base));
    EXPECT_EQ(paused.gradientStart, blendOver(tint, 0.06, surfaces.lifted));
    EXPECT_EQ(paused.gradientEnd, surfaces.base);
    EXPECT_NEAR(paused.border.alphaF(), 0.18, 0.01);
    EXPECT_FALSE(paused.hasShadow);

    const ConsoleCardStyle playing = consoleCardStyle(tint, surfaces, true, true);
    EXPECT_EQ(playing.fill, blendOver(tint, 0.07, surfaces.base));
    EXPECT_EQ(playing.gradientStart, blendOver(tint, 0.11, surfaces.lifted));
    EXPECT_EQ(playing.gradientMid, playing.fill);
    EXPECT_NEAR(playing.border.alphaF(), 0.34, 0.01);
    EXPECT_TRUE(playing.hasShadow);
    EXPECT_NEAR(playing.shadow.alphaF(), 0.16, 0.01);

    // 7 % red over 0x101010: red 0.07 + 0.93 × 16/255.
    EXPECT_EQ(playing.fill.red(), qRound((0.07 + 0.93 * 16.0 / 255) * 255));
    EXPECT_EQ(playing.fill.green(), qRound(0.93 * 16.0));

    const ConsoleSurfaces dark =
        consoleSurfaces(true, Qt::white, QColor(100, 100, 100), QColor(200, 200, 200));
    EXPECT_EQ(dark.base, QColor(82, 82, 82));
    EXPECT_EQ(dark.lifted, QColor(180, 180, 180));
    const ConsoleSurfaces light =
        consoleSurfaces(false, Qt::white, QColor(100, 100, 100), QColor(200, 200, 200));
    EXPECT_EQ(light.base, QColor(Qt::white));
    EXPECT_EQ(light.lifted, QColor(100, 100, 100));
}

TEST(DragSplitterTrackerTest, DeltasOnSceneXFromStartToEnd) {
    DragSplitterTracker tracker;
    QSignalSpy deltas(&tracker, &DragSplitterTracker::dragged);
    tracker.move(50);  // no drag started: nothing
    EXPECT_EQ(deltas.size(), 0);

    tracker.begin(100);
    EXPECT_TRUE(tracker.dragging());
    tracker.move(103);
    tracker.move(103);  // the same position calls nothing
    tracker.move(102);
    tracker.move(110.5);
    ASSERT_EQ(deltas.size(), 3);
    EXPECT_DOUBLE_EQ(deltas[0][0].toDouble(), 3);
    EXPECT_DOUBLE_EQ(deltas[1][0].toDouble(), -1);
    double sum = 0;
    for (const auto& call : deltas) sum += call[0].toDouble();
    EXPECT_DOUBLE_EQ(sum, 10.5) << "the calls add up to the whole movement";

    tracker.end();
    EXPECT_FALSE(tracker.dragging());
    tracker.move(200);  // after a cancel: nothing
    EXPECT_EQ(deltas.size(), 3);

    tracker.setHovered(true);
    EXPECT_TRUE(tracker.hovered());
    tracker.begin(0);
    tracker.end();
    EXPECT_TRUE(tracker.hovered()) << "hover follows the mouse, not the drag";
}

}  // namespace
}  // namespace korvanta
