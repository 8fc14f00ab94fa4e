#include "screens/queue/queue_workspace.h"

#include "queue_items.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

protocol::QueueItem clapBreak(std::string id, std::int64_t ms, std::optional<std::int64_t> beeps) {
    auto item = pause(std::move(id), ms, protocol::SpacerMode::clap);
    item.spacer->countInBeeps = beeps;
    return item;
}

protocol::QueueItem withTrack(protocol::QueueItem item, std::string artist, std::optional<double> manualBpm,
                              std::optional<std::int64_t> durationMs) {
    protocol::UploadTrack t = *item.track->as<protocol::UploadTrack>();
    t.artist = std::move(artist);
    t.manualBpm = manualBpm;
    t.detectedBpm = 90;  // the manual tempo wins
    t.durationMs = durationMs;
    item.track = protocol::Track(t);
    return item;
}

TEST(QueueWorkspaceTest, CardTexts) {
    auto silent = pause("p", 90000, protocol::SpacerMode::silent);
    silent.spacer->countInBeeps = 1;
    auto untitled = track("u");
    protocol::UploadTrack t = *untitled.track->as<protocol::UploadTrack>();
    t.title.clear();
    untitled.track = protocol::Track(t);
    protocol::QueueItem bareSpacer = pause("bare");
    bareSpacer.spacer.reset();

    struct Case {
        const char* what;
        std::optional<protocol::QueueItem> item;
        std::string title;
        std::optional<std::string> subtitle;
    };
    const std::vector<Case> cases{
        {"no item", std::nullopt, "Nothing queued", std::nullopt},
        {"clap break without a limit", clapBreak("c", 0, 3), "Clap break", "No max wait · 3 beeps"},
        {"clap break with a limit", clapBreak("c", 60000, std::nullopt), "Clap break", "Max 1:00"},
        {"silent break", silent, "Break", "1:30 · 1 beep"},
        {"break without its payload", bareSpacer, "Break", "0:00"},
        {"empty artist, manual tempo, no duration", withTrack(track("a"), "", 121.6, std::nullopt), "Song a",
         "122 BPM"},
        {"artist, tempo and length", withTrack(track("b"), "Santana", std::nullopt, 150400), "Song b",
         "Santana · 90 BPM · 2:30"},
        {"no title", untitled, "Track", "2:00"},
    };
    for (const auto& c : cases) {
        const protocol::QueueItem* item = c.item ? &*c.item : nullptr;
        EXPECT_EQ(workspaceItemTitle(item), c.title) << c.what;
        EXPECT_EQ(workspaceItemSubtitle(item), c.subtitle) << c.what;
    }
}

TEST(QueueWorkspaceTest, NextItemAfterTheActiveOne) {
    const auto queue = room({track("a"), track("b"), track("c")}).queue;
    struct Case {
        int activeIndex;
        const char* next;
    };
    for (const auto& c : std::vector<Case>{{-1, "a"}, {0, "b"}, {1, "c"}, {2, nullptr}}) {
        const auto* next = nextQueueItem(queue, c.activeIndex);
        if (c.next) {
            ASSERT_NE(next, nullptr) << c.activeIndex;
            EXPECT_EQ(next->id, c.next);
        } else {
            EXPECT_EQ(next, nullptr) << c.activeIndex;
        }
    }
    EXPECT_EQ(nextQueueItem({}, -1), nullptr);
}

// Two heats of three rounds each, one round on its own and a social.
std::vector<protocol::QueueItem> evening() {
    std::vector<protocol::QueueItem> q;
    for (const char* h : {"H1", "H2"})
        for (int r = 1; r <= 3; ++r) {
            const std::string round = std::string(h) + "-R" + std::to_string(r);
            q.push_back(
                heat(::korvanta::testing::queue_items::round(track(round + "-t", 60000), round, "Waltz"), h,
                     std::string("Heat ") + h));
        }
    q.push_back(heat(pause("H2-break", 30000), "H2"));
    q.push_back(::korvanta::testing::queue_items::round(track("solo-1", 90000), "SOLO", "Tango"));
    q.push_back(::korvanta::testing::queue_items::round(track("solo-2", 90000), "SOLO"));
    // A live social's item also carries a round id: it is the social's.
    q.push_back(
        social(::korvanta::testing::queue_items::round(track("s1", 200000), "R9"), "S1", "Late social"));
    return q;
}

TEST(QueueWorkspaceTest, SummaryCountsEveryRoundAndHeat) {
    const auto s = summarizeQueueWorkspace(evening());
    EXPECT_EQ(s, (WorkspaceSummary{9, 1, 7, 2, 6 * 60000 + 30000 + 2 * 90000 + 200000}));
    const auto metrics = workspaceMetrics(s);
    std::vector<std::string> texts;
    for (const auto& m : metrics) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"9 tracks", "1 break", "7 rounds", "2 heats", "12:50"}));

    // Counts of none still show tracks and breaks, never rounds, heats or time.
    std::vector<std::string> empty;
    for (const auto& m : workspaceMetrics(summarizeQueueWorkspace({}))) empty.push_back(m.text);
    EXPECT_EQ(empty, (std::vector<std::string>{"0 tracks", "0 breaks"}));
    std::vector<std::string> one;
    for (const auto& m : workspaceMetrics(summarizeQueueWorkspace({pause("p", 0)}))) one.push_back(m.text);
    EXPECT_EQ(one, (std::vector<std::string>{"0 tracks", "1 break"}));
}

TEST(QueueWorkspaceTest, StructureListsHeatsAndLoneRoundsWithTheActiveOnesProgress) {
    const auto queue = evening();
    const auto idle = queueWorkspaceGroups(queue, std::nullopt, 0);
    ASSERT_EQ(idle.size(), 3u) << "rounds in heats and socials get no entry";
    EXPECT_EQ(idle[0], (WorkspaceGroup{true, "Heat H1", "3 rounds · 3 dances · 3:00", false}));
    EXPECT_EQ(idle[1], (WorkspaceGroup{true, "Heat H2", "3 rounds · 3 dances · 3:30", false}));
    EXPECT_EQ(idle[2], (WorkspaceGroup{false, "Tango", "2 dances · 3:00", false}));

    // Second round of H2 playing, 20 s in: two rounds of H2 have played by then.
    const auto playing = queueWorkspaceGroups(queue, std::string("H2-R2-t"), 20000);
    EXPECT_FALSE(playing[0].active);
    EXPECT_TRUE(playing[1].active);
    EXPECT_EQ(playing[1].detail, "3 rounds · 3 dances · 1:20 / 3:30");
    EXPECT_EQ(playing[2].detail, "2 dances · 3:00") << "only the active group shows its progress";
}

}  // namespace
}  // namespace korvanta::queue
