#include "screens/queue/queue_follow.h"
#include "queue_items.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

TEST(QueueFollow, AlignmentKeepsThePreviousRowOfTheGroupInView) {
    // The active item third in its round.
    const auto r =
        room({track("x"), round(track("a"), "R"), round(track("b"), "R"), round(track("c"), "R")}, "c");
    struct Case {
        double viewport;
        double alignment;
    };
    for (const auto& c : {Case{400, 0.15}, Case{150, 0.3}, Case{100, 0}, Case{108, 0}}) {
        EXPECT_DOUBLE_EQ(followAlignment(&r, {}, c.viewport, true), c.alignment) << c.viewport;
    }
    EXPECT_EQ(followAlignment(&r, {}, 400, false), 0) << "no scroll position yet";
    EXPECT_EQ(followAlignment(nullptr, {}, 400, true), 0);

    // First of its run, first in the queue, or in no group: the top edge.
    EXPECT_EQ(followAlignment(&r, {}, 400, true) > 0, true);
    auto first = r;
    first.activeItemId = "a";
    EXPECT_EQ(followAlignment(&first, {}, 400, true), 0);
    auto loose = r;
    loose.activeItemId = "x";
    EXPECT_EQ(followAlignment(&loose, {}, 400, true), 0);

    // Hidden in a collapsed round: its header goes to the top edge.
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    EXPECT_EQ(followAlignment(&r, collapsed, 400, true), 0);
    EXPECT_EQ(activeScrollAnchorId(r, collapsed), "a");
}

TEST(QueueFollow, AnchorAndVisibleIndexFollowTheOneGroupRule) {
    // A social whose items carry a round id: collapsing that round id hides
    // nothing, since the rows are the social's.
    const auto r =
        room({track("0"), heat(round(track("h1"), "R1"), "H"), heat(round(track("h2"), "R1"), "H"),
              social(round(track("s1"), "R2"), "S"), social(round(track("s2"), "R2"), "S"), track("9")},
             "s2");
    CollapsedGroups roundOfSocial;
    roundOfSocial.toggle(GroupKind::round, "R2");
    EXPECT_EQ(activeScrollAnchorId(r, roundOfSocial), "s2");
    EXPECT_EQ(visibleIndexOf(r, roundOfSocial, "s2"), 4);

    CollapsedGroups socialAndHeat;
    socialAndHeat.toggle(GroupKind::social, "S");
    socialAndHeat.toggle(GroupKind::heat, "H");
    EXPECT_EQ(activeScrollAnchorId(r, socialAndHeat), "s1");
    // 0, the heat's header, the social's header.
    EXPECT_EQ(visibleIndexOf(r, socialAndHeat, "s1"), 2);
    EXPECT_EQ(visibleIndexOf(r, socialAndHeat, "9"), 3);
    EXPECT_EQ(visibleIndexOf(r, socialAndHeat, "missing"), -1);

    auto nothing = r;
    nothing.activeItemId = "gone";
    EXPECT_FALSE(activeScrollAnchorId(nothing, {}));
}

TEST(QueueFollow, ScrollDurationAndEstimate) {
    EXPECT_EQ(scrollDurationFor(50), 650);
    EXPECT_EQ(scrollDurationFor(-300), 900);
    EXPECT_EQ(scrollDurationFor(0), 600);
    EXPECT_EQ(scrollDurationFor(5000), 1800);

    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 40; ++i) q.push_back(round(track(std::to_string(i)), "R"));
    const auto r = room(q, "25");
    EXPECT_EQ(estimatedScrollTarget(r, {}, 0.15, 10000), 1440);
    EXPECT_EQ(estimatedScrollTarget(r, {}, 0, 10000), 1500);
    EXPECT_EQ(estimatedScrollTarget(r, {}, 0.15, 1000), 1000);
}

// Where the list scrolls to bring the active item into view: onto a built
// row at its alignment, else to the 60 px estimate and then a settle.
TEST(QueueFollow, ScrollPlans) {
    std::vector<protocol::QueueItem> q;
    for (int i = 0; i < 40; ++i) q.push_back(round(track(std::to_string(i)), "R"));
    const auto r = room(q, "25");
    const auto idle = room(q);
    const auto list = [](std::optional<double> anchorTop, double contentY = 0, double height = 400) {
        return ListViewport{contentY, 0, height, 5000, anchorTop};
    };
    struct Case {
        const char* name;
        const protocol::Room* room;
        ListViewport list;
        bool animate;
        std::optional<ScrollPlan> expected;
    };
    const std::vector<Case> cases{
        // 60 px of the row before it stay in view (alignment 0.15 of 400).
        {"a built row, animated by its distance", &r, list(1600, 100), true, ScrollPlan{1540, 1800, false}},
        {"a built row near by", &r, list(460, 300), true, ScrollPlan{400, 760, false}},
        {"a built row, by a jump", &r, list(1600, 100), false, ScrollPlan{1540, 0, false}},
        {"never past the end", &r, ListViewport{0, 0, 400, 1000, 900}, false, ScrollPlan{600, 0, false}},
        {"never above the top", &r, ListViewport{0, -20, 400, 5000, 10}, false, ScrollPlan{-20, 0, false}},
        {"not built: the estimate, then a settle", &r, list(std::nullopt, 0), true,
         ScrollPlan{1440, 1800, true}},
        {"not built, by a jump", &r, list(std::nullopt, 1400), false, ScrollPlan{1440, 0, true}},
        // The queue has just arrived and its rows are still growing in.
        {"not built, rows not measured yet", &r, ListViewport{0, 0, 400, 600, std::nullopt}, false,
         ScrollPlan{1440, 0, true}},
        {"not laid out yet", &r, list(std::nullopt, 0, 0), false, std::nullopt},
        {"nothing active", &idle, list(100), true, std::nullopt},
        {"no room", nullptr, list(100), true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planScrollToActive(c.room, {}, c.list, c.animate), c.expected) << c.name;

    // The settle corrects the estimate onto the built row, in 450 ms.
    EXPECT_EQ(planSettleOnActive(&r, {}, list(1600, 1440)), (ScrollPlan{1540, kSettleMs, false}));
    EXPECT_FALSE(planSettleOnActive(&r, {}, list(1600, 1540.3))) << "already there";
    EXPECT_FALSE(planSettleOnActive(&r, {}, list(std::nullopt, 1440))) << "still not built";

    // Hidden in a collapsed round: its header goes to the top edge.
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    EXPECT_EQ(planScrollToActive(&r, collapsed, list(0, 500), false), (ScrollPlan{0, 0, false}));
}

TEST(QueuePlayNext, MovesRightAfterTheActiveItem) {
    const auto r = room({track("a"), track("b"), track("c"), track("d")}, "b");
    EXPECT_EQ(playNextTarget(r, "d"), 2);
    EXPECT_EQ(playNextTarget(r, "a"), 1);
    EXPECT_FALSE(playNextTarget(r, "c")) << "already next";
    EXPECT_FALSE(playNextTarget(r, "zz"));

    auto idle = r;
    idle.activeItemId.reset();
    EXPECT_EQ(playNextTarget(idle, "c"), 0);
    EXPECT_FALSE(playNextTarget(idle, "a"));
}

}  // namespace
}  // namespace korvanta::queue
