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
