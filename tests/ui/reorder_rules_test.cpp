#include "ui/reorder_rules.h"
#include "ui/reorder_grid_controller.h"
#include "ui/reorder_list_controller.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace korvanta {
namespace {
using namespace reorder;

// Five rows of 50 px, rows 0..4 at 0, 50, 100, 150, 200.
std::vector<RowSpan> fiveRows(const std::function<double(int)>& offset = [](int) { return 0.0; }) {
    std::vector<RowSpan> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({i, i * 50 + offset(i), i * 50 + 50 + offset(i)});
    return rows;
}

TEST(ListReorderRules, InsertIndexFollowsTheProxyEdges) {
    struct Case {
        const char* what;
        int drag;
        int current;
        double proxyStart;
        int expected;
    };
    const Case cases[] = {
        {"over its own slot", 2, 2, 100, 2},
        {"end past the middle of the next row", 2, 2, 126, 4},
        {"end short of the next row's middle", 2, 2, 124, 2},
        {"start inside the upper half of the row above", 2, 2, 60, 1},
        {"to the very top", 2, 2, 0, 0},
        {"beyond the last row", 2, 2, 260, 5},
        {"above every row", 3, 3, -80, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listInsertIndex(fiveRows(), c.drag, c.current, c.proxyStart, c.proxyStart + 50), c.expected)
            << c.what;
    }
}

TEST(ListReorderRules, AnOpenGapIsStableUnderThePointerThatOpenedIt) {
    // Row 2 dragged down to insert 4: row 3 slid up into row 2's slot.
    const auto rows = fiveRows([](int i) { return listGapOffset(i, 2, 4, 50); });
    EXPECT_EQ(rows[3].start, 100);
    EXPECT_EQ(listInsertIndex(rows, 2, 4, 126, 176), 4);
}

TEST(ListReorderRules, ReversedListsCountFromTheOtherEnd) {
    // An upward list: row 0 at the bottom (200..250), row 4 at the top.
    std::vector<RowSpan> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({i, 200.0 - i * 50, 250.0 - i * 50});
    // Row 2 (100..150) lifted up so its end passes row 3's middle.
    EXPECT_EQ(listInsertIndex(rows, 2, 2, 60, 110, true), 4);
    EXPECT_EQ(listInsertIndex(rows, 2, 2, 130, 180, true), 1);
}

TEST(ListReorderRules, GapOffsetsMoveOnlyTheRowsBetweenSlotAndGap) {
    struct Case {
        int drag, gap;
        std::vector<double> offsets;  // rows 0..4
    };
    const Case cases[] = {
        {2, 4, {0, 0, 0, -50, 0}},  {2, 5, {0, 0, 0, -50, -50}}, {3, 1, {0, 50, 50, 0, 0}},
        {3, 0, {50, 50, 50, 0, 0}}, {2, 2, {0, 0, 0, 0, 0}},     {2, 3, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(listGapOffset(row, c.drag, c.gap, 50), c.offsets[row])
                << "drag " << c.drag << " gap " << c.gap << " row " << row;
            EXPECT_EQ(listGapOffset(row, c.drag, c.gap, 50, true), -c.offsets[row]);
        }
    }
}

TEST(ListReorderRules, AReleaseMovesOnlyWhenTheOrderChanges) {
    using Move = std::optional<std::pair<int, int>>;
    EXPECT_EQ(listMove(2, 4), Move({2, 3}));
    EXPECT_EQ(listMove(2, 3), Move());
    EXPECT_EQ(listMove(2, 2), Move());
    EXPECT_EQ(listMove(3, 0), Move({3, 0}));
    EXPECT_EQ(listMove(0, 5), Move({0, 4}));
}

TEST(ListReorderRules, TheProxySettlesIntoItsFinalSlot) {
    struct Case {
        int drag, insert;
        double expected;
    };
    const Case cases[] = {{2, 4, 150}, {2, 3, 100}, {2, 2, 100}, {2, 0, 0}, {2, 5, 200}, {3, 1, 50}};
    for (const Case& c : cases) {
        const auto start = [&](int i) { return i * 50 + listGapOffset(i, c.drag, c.insert, 50); };
        const auto extent = [](int) { return 50.0; };
        EXPECT_EQ(listSettlePosition(c.drag, c.insert, 50, 5, false, start, extent), c.expected)
            << "drag " << c.drag << " insert " << c.insert;
    }
}

TEST(ListReorderRules, KeyboardMovesAtTheEndsAndTheirTargets) {
    EXPECT_EQ(rowMovesFor(0, 5), (std::vector<RowMove>{RowMove::down, RowMove::toEnd}));
    EXPECT_EQ(rowMovesFor(4, 5), (std::vector<RowMove>{RowMove::toStart, RowMove::up}));
    EXPECT_EQ(rowMovesFor(0, 1), std::vector<RowMove>{});
    EXPECT_EQ(rowMovesFor(2, 5).size(), 4u);
    // "Move down" on row 1 ends as onReorder(1, 2).
    EXPECT_EQ(listMove(1, rowMoveTarget(RowMove::down, 1, 5)), (std::optional<std::pair<int, int>>({1, 2})));
    EXPECT_EQ(listMove(3, rowMoveTarget(RowMove::up, 3, 5)), (std::optional<std::pair<int, int>>({3, 2})));
    EXPECT_EQ(listMove(1, rowMoveTarget(RowMove::toEnd, 1, 5)), (std::optional<std::pair<int, int>>({1, 4})));
    EXPECT_EQ(listMove(3, rowMoveTarget(RowMove::toStart, 3, 5)),
              (std::optional<std::pair<int, int>>({3, 0})));
}

TEST(GridReorderRules, ColumnsFitTilesWithSpacingBetweenThem) {
    struct Case {
        double width, tile;
        int columns;
    };
    const Case cases[] = {{0, 100, 1},   {50, 100, 1},  {100, 100, 1}, {207, 100, 1}, {208, 100, 2},
                          {423, 100, 3}, {424, 100, 4}, {431, 100, 4}, {1000, 0, 126}};
    for (const Case& c : cases) {
        EXPECT_EQ(gridColumns(c.width, c.tile), c.columns) << c.width << " / " << c.tile;
        EXPECT_EQ(c.columns, std::max(1, static_cast<int>(std::floor((c.width + 8) / (c.tile + 8)))));
    }
}

TEST(GridReorderRules, DropIndexNeedsTheCentreStrictlyInsideACell) {
    std::vector<CellBox> cells;
    for (int i = 0; i < 8; ++i)
        cells.push_back({i, QRectF(gridSlotPosition(i, 4, 100, 100), QSizeF(100, 100))});
    EXPECT_EQ(gridDropIndex(cells, QPointF(266, 158), 1), 6);
    EXPECT_EQ(gridDropIndex(cells, QPointF(100, 50), 1), 1);  // on tile 0's right border
    EXPECT_EQ(gridDropIndex(cells, QPointF(104, 50), 3), 3);  // in the spacing
    EXPECT_EQ(gridDropIndex(cells, QPointF(50, 108), 2), 2);  // on tile 4's top border
    EXPECT_EQ(gridDropIndex(cells, QPointF(50, 108.5), 2), 4);
}

TEST(GridReorderRules, TilesBetweenTheSlotsSlideIntoTheirNeighbours) {
    const auto slot = [](int i) -> std::optional<QPointF> {
        if (i > 11) return std::nullopt;  // not built
        return gridSlotPosition(i, 4, 100, 100);
    };
    struct Case {
        int index;
        std::optional<int> drag, drop;
        QPointF offset;
    };
    const Case cases[] = {
        {2, 1, 6, {-108, 0}}, {4, 1, 6, {324, -108}}, {6, 1, 6, {-108, 0}}, {7, 1, 6, {0, 0}},
        {0, 1, 6, {0, 0}},    {1, 1, 6, {0, 0}},      {5, 6, 1, {108, 0}},  {3, 6, 1, {-324, 108}},
        {1, 6, 1, {108, 0}},  {2, 1, 1, {0, 0}},      {2, {}, 6, {0, 0}},   {11, 12, 11, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gridOffsetInDrag(c.index, c.drag, c.drop, slot), c.offset)
            << "tile " << c.index << " drag " << c.drag.value_or(-1) << " drop " << c.drop.value_or(-1);
    }
}

TEST(ListReorderRules, OnlyThePointerMovedTowardAnEdgeScrollsTheList) {
    struct Case {
        const char* what;
        double pointer, lift, speed;
    };
    // A view from 100 to 500 with its 24 px bands.
    const Case cases[] = {
        {"still where the handle was pressed, near the top", 110, 110, 0},
        {"moved down from a press near the top", 120, 110, 0},
        {"moved up into the top band", 112, 130, -0.5},
        {"moved up onto the top edge", 100, 130, -1},
        {"moved up past the top edge", 60, 130, -1},
        {"in the middle", 300, 200, 0},
        {"moved down into the bottom band", 488, 300, 0.5},
        {"moved down past the bottom edge", 540, 300, 1},
        {"pressed in the bottom band, moved up", 480, 490, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(listAutoScrollSpeed(c.pointer, c.lift, 100, 500), c.speed) << c.what;
    }
}

TEST(GridReorderRules, AutoScrollStepsAtMostFivePixelsTowardTheEdge) {
    struct Case {
        const char* what;
        double tileTop, offset;
        std::optional<double> next;
    };
    // A 100 px tile in a view from 0 to 500, scroll range 0..1000.
    const Case cases[] = {
        {"3 px below the bottom", 403, 100, 103}, {"8 px below the bottom", 408, 100, 105},
        {"below, at the end", 408, 1000, {}},     {"below, near the end", 408, 998, 1000},
        {"3 px above the top", -3, 100, 97},      {"above, at the start", -8, 0, {}},
        {"inside the view", 200, 100, {}},        {"under a pixel", 400.5, 100, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gridAutoScrollStep(c.tileTop, c.tileTop + 100, 0, 500, c.offset, 0, 1000), c.next)
            << c.what;
    }
}

// The list controller over five laid-out 50 px rows (no window needed: the
// rows only report where they are).
class ReorderListControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_unique<QQuickItem>();
        for (int i = 0; i < 5; ++i) {
            auto* row = new QQuickItem(root.get());
            row->setPosition(QPointF(0, i * 50));
            row->setSize(QSizeF(300, 50));
            controller.registerRow(i, row);
        }
        controller.setItemCount(5);
        controller.setDropConsumedAsMove([this] { return consumed; });
        controller.setReorderGapDeferred([this] { return deferred; });
        QObject::connect(&controller, &ReorderListController::reorderStarted,
                         [this](int i) { calls << QStringLiteral("start %1").arg(i); });
        QObject::connect(&controller, &ReorderListController::reorderEnded,
                         [this](int i) { calls << QStringLiteral("end %1").arg(i); });
        QObject::connect(&controller, &ReorderListController::settleRequested,
                         [this](double y) { calls << QStringLiteral("settle %1").arg(y); });
        QObject::connect(&controller, &ReorderListController::reordered,
                         [this](int f, int t) { calls << QStringLiteral("reorder %1 %2").arg(f).arg(t); });
    }

    // Holds row 2 ten pixels below its top and lifts it.
    void lift() {
        ASSERT_TRUE(controller.press(2, 20, 110));
        controller.move(20, 111);
        ASSERT_TRUE(controller.dragging());
    }

    std::unique_ptr<QQuickItem> root;
    ReorderListController controller;
    bool consumed = false;
    bool deferred = false;
    QStringList calls;
};

TEST_F(ReorderListControllerTest, ADragPastTheNextRowsMiddleSettlesAndMoves) {
    lift();
    controller.move(80, 136);  // proxy 126..176; the sideways part is dropped
    EXPECT_EQ(controller.insertIndex(), 4);
    EXPECT_EQ(controller.offsetFor(3), -50);
    EXPECT_EQ(controller.offsetFor(4), 0);
    EXPECT_EQ(controller.proxyY(), 126);
    controller.release();
    EXPECT_TRUE(controller.settling());
    controller.move(20, 300);  // the pointer no longer moves a settling row
    EXPECT_EQ(controller.insertIndex(), 4);
    controller.completeDrop();
    EXPECT_EQ(calls, (QStringList{"start 2", "end 4", "settle 150", "reorder 2 3"}));
    EXPECT_FALSE(controller.dragging());
    EXPECT_EQ(controller.offsetFor(3), 0);
}

TEST_F(ReorderListControllerTest, ReleaseEdgeCases) {
    // Over its own slot: the end is reported, no move.
    lift();
    controller.release();
    controller.completeDrop();
    EXPECT_EQ(calls, (QStringList{"start 2", "end 2", "settle 100"}));

    // A consumed drop completes at once, still moving when the index differs.
    calls.clear();
    consumed = true;
    lift();
    controller.move(20, 60);  // proxy 50..100: insert 1
    controller.release();
    EXPECT_EQ(calls, (QStringList{"start 2", "end 1", "reorder 2 1"}));
    EXPECT_FALSE(controller.dragging());

    // Pressed and let go without moving: no drag, no callback.
    calls.clear();
    ASSERT_TRUE(controller.press(1, 20, 60));
    controller.release();
    EXPECT_TRUE(calls.isEmpty());

    // A row that is not built cannot be lifted.
    EXPECT_FALSE(controller.press(9, 20, 60));
}

TEST_F(ReorderListControllerTest, ADeferredGapStaysUntilTheHookLetsGo) {
    lift();
    deferred = true;
    controller.move(20, 270);  // across rows 3 and 4
    EXPECT_EQ(controller.insertIndex(), 2);
    EXPECT_EQ(controller.offsetFor(3), 0);
    deferred = false;
    controller.scrolled();  // an auto-scroll step re-measures too
    EXPECT_EQ(controller.insertIndex(), 5);
    EXPECT_EQ(controller.offsetFor(3), -50);
    EXPECT_EQ(controller.offsetFor(4), -50);
}

TEST_F(ReorderListControllerTest, ANewCountOrACancelEndsTheDragSilently) {
    lift();
    controller.move(20, 136);
    controller.setItemCount(6);
    EXPECT_FALSE(controller.dragging());
    EXPECT_EQ(controller.offsetFor(3), 0);
    controller.release();
    controller.completeDrop();
    lift();
    controller.cancel();
    controller.release();
    EXPECT_EQ(calls, (QStringList{"start 2", "start 2"}));
}

TEST_F(ReorderListControllerTest, RowMovesOfferedAndMade) {
    EXPECT_EQ(controller.movesFor(0), (QStringList{"down", "toEnd"}));
    EXPECT_EQ(controller.movesFor(4), (QStringList{"toStart", "up"}));
    controller.moveRow(1, QStringLiteral("down"));
    controller.moveRow(0, QStringLiteral("up"));  // not offered: nothing
    controller.moveRow(3, QStringLiteral("toEnd"));
    EXPECT_EQ(calls, (QStringList{"reorder 1 2", "reorder 3 4"}));
}

TEST(ReorderGridControllerTest, ReleaseAlwaysReportsAndTheDeferredGapHolds) {
    QQuickItem root;
    ReorderGridController grid;
    grid.setViewWidth(424);
    grid.setTileWidth(100);
    grid.setTileHeight(100);
    ASSERT_EQ(grid.columns(), 4);
    std::vector<QQuickItem*> tiles;
    for (int i = 0; i < 12; ++i) {
        auto* tile = new QQuickItem(&root);
        tile->setPosition(grid.slotPosition(i));
        tile->setSize(QSizeF(100, 100));
        grid.registerCell(i, tile);
        tiles.push_back(tile);
    }
    bool deferred = false;
    grid.setReorderGapDeferred([&] { return deferred; });
    QSignalSpy reordered(&grid, &ReorderGridController::reordered);

    // Lifted and let go inside its own slot: onReorder(i, i).
    ASSERT_TRUE(grid.press(1, 158, 50));
    grid.move(160, 52);
    grid.release();
    ASSERT_EQ(reordered.count(), 1);
    EXPECT_EQ(reordered.takeFirst(), (QVariantList{1, 1}));

    ASSERT_TRUE(grid.press(1, 158, 50));
    grid.move(159, 50);
    deferred = true;
    grid.move(266, 158);  // over tile 6
    EXPECT_EQ(grid.dropIndex(), 1);
    deferred = false;
    grid.move(266, 159);
    EXPECT_EQ(grid.dropIndex(), 6);
    EXPECT_EQ(grid.offsetFor(2), QPointF(-108, 0));
    EXPECT_EQ(grid.offsetFor(4), QPointF(324, -108));
    grid.release();
    ASSERT_EQ(reordered.count(), 1);
    EXPECT_EQ(reordered.takeFirst(), (QVariantList{1, 6}));
    EXPECT_EQ(grid.offsetFor(2), QPointF());

    // A cancel reports nothing.
    ASSERT_TRUE(grid.press(3, 370, 50));
    grid.move(371, 50);
    grid.cancel();
    grid.release();
    EXPECT_EQ(reordered.count(), 0);
}

}  // namespace
}  // namespace korvanta
