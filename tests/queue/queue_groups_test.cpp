#include "screens/queue/queue_groups.h"
#include "queue_items.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

// What a row's frames say, in one line per row, so a table compares them.
std::string describe(const RowFrames& row) {
    if (row.hidden) return "hidden";
    std::string out;
    const auto frame = [](const FrameSpec& f) {
        std::string s = f.kind == GroupKind::round ? "round" : f.kind == GroupKind::heat ? "heat" : "social";
        s += ":" + f.id;
        if (f.isFirst) s += " first";
        if (f.isLast) s += " last";
        if (f.collapsed) s += " collapsed";
        if (f.isFirst) s += " [" + frameTitle(f) + " | " + frameSubtitle(f) + "]";
        return s;
    };
    if (row.heat) out += frame(*row.heat);
    if (row.inner) out += (out.empty() ? "" : " > ") + frame(*row.inner);
    if (!row.showsRow) out += " (header only)";
    if (row.dimmed) out += " dimmed";
    return out.empty() ? "plain" : out;
}

std::vector<std::string> describeAll(const protocol::Room& r, const CollapsedGroups& collapsed,
                                     std::int64_t positionMs = 0) {
    std::vector<std::string> out;
    for (const auto& row : buildRowFrames(r, collapsed, positionMs)) out.push_back(describe(row));
    return out;
}

// A round split by a foreign item, and a social whose items also carry a
// round id.
protocol::Room splitRoundAndSocial() {
    return room({round(track("a"), "R1", "Waltz round"), round(track("b"), "R1"), track("x"),
                 round(track("c", 60000), "R1"), round(social(track("s1"), "S1", "Friday social"), "R9"),
                 social(track("s2"), "S1")});
}

TEST(QueueFrames, SplitRoundAndSocialExpanded) {
    EXPECT_EQ(
        describeAll(splitRoundAndSocial(), {}),
        (std::vector<std::string>{"round:R1 first [Waltz round | 2 dances · 4:00]", "round:R1 last", "plain",
                                  "round:R1 first last [Round | 1 dance · 1:00]",
                                  "social:S1 first [Friday social | 2 songs · 4:00]", "social:S1 last"}));
}

TEST(QueueFrames, CollapsingASplitRoundLeavesOneHeaderAtItsFirstOccurrence) {
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R1");
    // The social row with round id R9 stays a social row whatever its round.
    collapsed.toggle(GroupKind::round, "R9");
    EXPECT_EQ(describeAll(splitRoundAndSocial(), collapsed),
              (std::vector<std::string>{
                  "round:R1 first last collapsed [Waltz round | 3 dances · 5:00] (header only)", "hidden",
                  "plain", "hidden", "social:S1 first [Friday social | 2 songs · 4:00]", "social:S1 last"}));
}

protocol::Room heatOfTwoRounds() {
    return room({heat(round(track("a"), "R1", "Samba"), "H1", "Heat A"), heat(round(track("b"), "R1"), "H1"),
                 heat(round(track("c"), "R2", "Jive"), "H1"), heat(round(track("d"), "R2"), "H1"),
                 heat(pause("p", 30000), "H1")});
}

TEST(QueueFrames, HeatsWrapTheirRoundsAndCollapseWhole) {
    EXPECT_EQ(
        describeAll(heatOfTwoRounds(), {}),
        (std::vector<std::string>{
            "heat:H1 first [Heat A | 2 rounds · 4 dances · 8:30] > round:R1 first [Samba | 2 dances · 4:00]",
            "heat:H1 > round:R1 last", "heat:H1 > round:R2 first [Jive | 2 dances · 4:00]",
            "heat:H1 > round:R2 last", "heat:H1 last"}));

    CollapsedGroups heatCollapsed;
    heatCollapsed.toggle(GroupKind::heat, "H1");
    EXPECT_EQ(describeAll(heatOfTwoRounds(), heatCollapsed),
              (std::vector<std::string>{
                  "heat:H1 first last collapsed [Heat A | 2 rounds · 4 dances · 8:30] (header only)",
                  "hidden", "hidden", "hidden", "hidden"}));

    CollapsedGroups roundCollapsed;
    roundCollapsed.toggle(GroupKind::round, "R2");
    EXPECT_EQ(
        describeAll(heatOfTwoRounds(), roundCollapsed),
        (std::vector<std::string>{
            "heat:H1 first [Heat A | 2 rounds · 4 dances · 8:30] > round:R1 first [Samba | 2 dances · 4:00]",
            "heat:H1 > round:R1 last",
            "heat:H1 > round:R2 first last collapsed [Jive | 2 dances · 4:00] (header only)", "hidden",
            "heat:H1 last"}));
}

TEST(QueueFrames, CollapsedRoundShowsPlayedOverTotalWithItsBand) {
    auto r =
        room({round(track("a", 120000), "R"), round(track("b", 120000), "R"), round(track("c", 180000), "R")},
             "c");
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    const auto rows = buildRowFrames(r, collapsed, 30000);
    ASSERT_TRUE(rows[0].inner && rows[0].inner->progress);
    EXPECT_EQ(frameSubtitle(*rows[0].inner), "3 dances · 4:30 / 7:00");
    EXPECT_EQ(rows[0].inner->progress->playedMs * 14, rows[0].inner->progress->totalMs * 9);
    EXPECT_FALSE(rows[0].dimmed) << "the playing group's header is never dimmed";

    const auto expanded = buildRowFrames(r, {}, 30000);
    EXPECT_EQ(frameSubtitle(*expanded[0].inner), "3 dances · 7:00");
    EXPECT_FALSE(expanded[0].inner->progress);
}

TEST(QueueFrames, SubtitlesAndTooltipsOfSmallRounds) {
    const auto oneEach =
        buildRowFrames(room({round(track("a", 90000), "R"), round(pause("p", 30000), "R")}), {}, 0);
    EXPECT_EQ(frameSubtitle(*oneEach[0].inner), "1 dance · 2:00");
    EXPECT_EQ(frameRemoveTooltip(*oneEach[0].inner), "Remove round (1)");

    const auto breaksOnly = buildRowFrames(room({round(pause("p", 30000), "R")}), {}, 0);
    EXPECT_EQ(frameSubtitle(*breaksOnly[0].inner), "");
    EXPECT_EQ(frameRemoveTooltip(*breaksOnly[0].inner), "Remove round");
    EXPECT_FALSE(breaksOnly[0].inner->canReshuffle);

    const auto random =
        buildRowFrames(room({round(track("a"), "R"), round(randomPick(track("b")), "R")}), {}, 0);
    EXPECT_TRUE(random[0].inner->canReshuffle);
    EXPECT_FALSE(random[1].inner->canReshuffle) << "actions sit on the header row only";

    // An empty round id is no round at all.
    auto emptyId = track("e");
    emptyId.roundInstanceId = "";
    EXPECT_EQ(describe(buildRowFrames(room({emptyId}), {}, 0)[0]), "plain");
}

TEST(QueueFrames, LiveSocialOffersOptionsOnlyWhileRunning) {
    auto r = room({social(track("a"), "S", "Social night"), social(track("b"), "S")});
    r.activeSocial = liveSocial("S");
    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::social, "S");
    auto rows = buildRowFrames(r, collapsed, 0);
    EXPECT_EQ(frameSubtitle(*rows[0].inner), "2 songs · 4:00 · more on the way");
    EXPECT_TRUE(rows[0].inner->canSettings);
    EXPECT_EQ(frameRemoveTooltip(*rows[0].inner), "End social — stop mixing and remove its songs");

    r.activeSocial.reset();
    rows = buildRowFrames(r, collapsed, 0);
    EXPECT_FALSE(rows[0].inner->canSettings);
    EXPECT_TRUE(rows[0].inner->canRemove);
    EXPECT_EQ(frameRemoveTooltip(*rows[0].inner), "Remove social songs");
}

TEST(QueueFrames, TimelineUsesOwnFadeOrDuration) {
    auto faded = track("f", 200000);
    faded.fadeStartAtMs = 90000;
    faded.fadeDurationMs = 5000;
    EXPECT_EQ(queueItemTimelineMs(faded), 95000);
    auto halfFade = track("g", 200000);
    halfFade.fadeStartAtMs = 90000;
    EXPECT_EQ(queueItemTimelineMs(halfFade), 200000);
    auto noDuration = track("n");
    protocol::UploadTrack t = *noDuration.track->as<protocol::UploadTrack>();
    t.durationMs.reset();
    noDuration.track = protocol::Track(t);
    EXPECT_EQ(queueItemTimelineMs(noDuration), 0);
    EXPECT_EQ(queueItemTimelineMs(pause("p", 45000)), 45000);

    // Items of no length are skipped by progress: the active one adds nothing.
    auto r = room({round(track("a", 60000), "R"), round(noDuration, "R")}, "n");
    const auto progress = groupProgress(r, {GroupKind::round, "R"}, 5000);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->playedMs, 60000);
    EXPECT_EQ(progress->totalMs, 60000);
    EXPECT_FALSE(groupProgress(room({round(noDuration, "R")}, "n"), {GroupKind::round, "R"}, 0));
}

TEST(QueueDimming, RowsBeforeTheActiveItemExceptThePlayingCollapsedGroup) {
    auto r = room({track("0"), round(track("1"), "R"), round(track("2"), "R"), round(track("3"), "R"),
                   round(track("4"), "R"), track("5")},
                  "3");
    std::vector<bool> dimmed;
    for (const auto& row : buildRowFrames(r, {}, 0)) dimmed.push_back(row.dimmed);
    EXPECT_EQ(dimmed, (std::vector<bool>{true, true, true, false, false, false}));

    CollapsedGroups collapsed;
    collapsed.toggle(GroupKind::round, "R");
    const auto rows = buildRowFrames(r, collapsed, 0);
    EXPECT_TRUE(rows[0].dimmed);
    EXPECT_FALSE(rows[1].dimmed);
    EXPECT_FALSE(rows[1].showsRow);

    // One active item alone: nothing is dimmed.
    EXPECT_FALSE(buildRowFrames(room({track("only")}, "only"), {}, 0)[0].dimmed);
}

}  // namespace
}  // namespace korvanta::queue
