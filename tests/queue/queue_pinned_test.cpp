#include "screens/queue/queue_pinned.h"
#include "queue_items.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

// Every row 60 px high, the list's top at y = 0 and scrolled by `scroll`.
PinnedInputs scrolled(const protocol::Room& r, const CollapsedGroups& collapsed, double scroll) {
    PinnedInputs in;
    in.room = &r;
    in.collapsed = &collapsed;
    in.listTop = 0;
    for (std::size_t i = 0; i < r.queue.size(); ++i)
        in.rows.push_back(RowGeometry{60.0 * static_cast<double>(i) - scroll, 60});
    return in;
}

protocol::Room threeRounds() {
    return room({round(track("a"), "R1", "Rumba"), round(track("b"), "R1"), round(track("c"), "R1"),
                 heat(round(track("d"), "R2", "Tango"), "H", "Heat A"), heat(round(track("e"), "R2"), "H"),
                 heat(pause("p"), "H")});
}

TEST(QueuePinned, PinsOnceTheHeaderHasLeftByMoreThanEightPixels) {
    const auto r = threeRounds();
    EXPECT_FALSE(resolvePinnedGroup(scrolled(r, {}, 8)));
    const auto pinned = resolvePinnedGroup(scrolled(r, {}, 9));
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->kind, GroupKind::round);
    EXPECT_EQ(pinned->id, "R1");
    EXPECT_EQ(pinned->offset, 0);
}

TEST(QueuePinned, TheLastRowPushesTheHeaderUp) {
    const auto r = threeRounds();
    // Row c ends at 180 - scroll: 20 px below the top at 160.
    struct Case {
        double scroll;
        std::optional<double> offset;
    };
    for (const auto& c : {Case{160, -34}, Case{126, 0}, Case{100, 0}, Case{190, std::nullopt}}) {
        const auto pinned = resolvePinnedGroup(scrolled(r, {}, c.scroll));
        if (!c.offset) {
            // Row c has left: the next row's round takes over.
            ASSERT_TRUE(pinned) << c.scroll;
            EXPECT_EQ(pinned->id, "R2");
            continue;
        }
        ASSERT_TRUE(pinned) << c.scroll;
        EXPECT_EQ(pinned->id, "R1");
        EXPECT_DOUBLE_EQ(pinned->offset, *c.offset) << c.scroll;
    }
}

TEST(QueuePinned, NothingPinsWhileDraggingCollapsedOrPlayed) {
    const auto r = threeRounds();
    auto dragging = scrolled(r, {}, 30);
    dragging.reordering = true;
    EXPECT_FALSE(resolvePinnedGroup(dragging));
    auto hovering = scrolled(r, {}, 30);
    hovering.dropHovering = true;
    EXPECT_FALSE(resolvePinnedGroup(hovering));
    auto notLaidOut = scrolled(r, {}, 30);
    notLaidOut.listTop.reset();
    EXPECT_FALSE(resolvePinnedGroup(notLaidOut));

    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R1");
    EXPECT_FALSE(resolvePinnedGroup(scrolled(r, collapsed, 30)));

    auto played = r;
    played.activeItemId = "d";
    EXPECT_FALSE(resolvePinnedGroup(scrolled(played, {}, 30)))
        << "the whole round lies before the active item";
    played.activeItemId = "c";
    EXPECT_TRUE(resolvePinnedGroup(scrolled(played, {}, 30)));
}

TEST(QueuePinned, RoundInAHeatPinsTheRoundAndABreakOfTheHeatPinsTheHeat) {
    const auto r = threeRounds();
    const auto round = resolvePinnedGroup(scrolled(r, {}, 60 * 3 + 30));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->id, "R2");
    const auto header = buildPinnedGroupHeader(r, *round, 0);
    EXPECT_EQ(header.title, "Tango");
    EXPECT_EQ(header.subtitle, "Heat A · 2 dances");
    EXPECT_EQ(header.collapseTooltip, "Collapse round");
    ASSERT_EQ(header.actions.size(), 2u);
    EXPECT_EQ(header.actions.back().tooltip, "Remove round");

    // The break row of the heat: its run's first row (d) is far above.
    const auto heatPin = resolvePinnedGroup(scrolled(r, {}, 60 * 5 + 10));
    ASSERT_TRUE(heatPin);
    EXPECT_EQ(heatPin->kind, GroupKind::heat);
    EXPECT_EQ(buildPinnedGroupHeader(r, *heatPin, 0).subtitle, "1 round · 2 dances");
}

TEST(QueuePinned, HeaderOfASocialAndOfAnEmptyRound) {
    auto r = room({social(track("a"), "S", "Night"), social(track("b"), "S")}, "b");
    r.activeSocial = liveSocial("S");
    auto live = buildPinnedGroupHeader(r, {GroupKind::social, "S", 0}, 60000);
    EXPECT_EQ(live.subtitle, "2 songs · 3:00 / 4:00 · more on the way");
    ASSERT_TRUE(live.progress);
    EXPECT_DOUBLE_EQ(*live.progress, 0.75);
    EXPECT_EQ(live.actions.size(), 2u);
    r.activeSocial.reset();
    auto ended = buildPinnedGroupHeader(r, {GroupKind::social, "S", 0}, 60000);
    ASSERT_EQ(ended.actions.size(), 1u);
    EXPECT_EQ(ended.actions[0].tooltip, "Remove social songs");

    const auto empty =
        buildPinnedGroupHeader(room({round(pause("p", 0), "R")}), {GroupKind::round, "R", 0}, 0);
    EXPECT_EQ(empty.subtitle, "0 dances");
    EXPECT_EQ(empty.actions.back().tooltip, "Remove round");
}

TEST(QueuePinned, HalfPixelMovesAreNotChanges) {
    const PinnedGroup a{GroupKind::round, "R", -10};
    EXPECT_FALSE(pinnedGroupChanged(a, PinnedGroup{GroupKind::round, "R", -10.5}));
    EXPECT_TRUE(pinnedGroupChanged(a, PinnedGroup{GroupKind::round, "R", -10.6}));
    EXPECT_TRUE(pinnedGroupChanged(a, PinnedGroup{GroupKind::heat, "R", -10}));
    EXPECT_FALSE(pinnedGroupChanged(std::nullopt, std::nullopt));
    EXPECT_TRUE(pinnedGroupChanged(std::nullopt, a));
}

}  // namespace
}  // namespace korvanta::queue
