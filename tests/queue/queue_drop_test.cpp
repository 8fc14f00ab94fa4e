#include "screens/queue/queue_drop.h"
#include "screens/queue/queue_id_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

namespace korvanta::queue {
namespace {

TEST(QueueDropIndex, MiddleOfTheBuiltRows) {
    // Rows 60 px high from y = 100; row 1 is not built.
    const std::vector<std::optional<RowGeometry>> rows{RowGeometry{100, 60}, std::nullopt,
                                                       RowGeometry{220, 60}, RowGeometry{280, 60}};
    struct Case {
        double y;
        std::int64_t index;
    };
    for (const auto& c :
         {Case{50, 0}, Case{129, 0}, Case{130, 2}, Case{255, 3}, Case{309, 3}, Case{310, 4}, Case{900, 4}}) {
        EXPECT_EQ(insertIndexForY(rows, c.y), c.index) << c.y;
    }
    EXPECT_EQ(insertIndexForY({}, 10), 0) << "an empty queue takes the drop at 0";
}

TEST(QueueDropOrder, FoldersNumbersThenNames) {
    std::vector<UploadJobKey> jobs{
        {{"Album"}, std::nullopt, "c.mp3"}, {{"Album"}, 2, "02 - b.mp3"}, {{"Album"}, 1, "01 - a.mp3"},
        {{"Album", "Disc 2"}, 1, "x.mp3"},  {{}, std::nullopt, "zz.mp3"}, {{}, std::nullopt, "Loose.mp3"},
        {{"album"}, 1, "lower.mp3"},
    };
    std::stable_sort(jobs.begin(), jobs.end(), uploadJobBefore);
    std::vector<std::string> names;
    for (const auto& j : jobs) names.push_back(j.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Loose.mp3", "zz.mp3", "01 - a.mp3", "02 - b.mp3", "c.mp3",
                                               "x.mp3", "lower.mp3"}));
    EXPECT_EQ(placeholderName("01 - a.mp3"), "01 - a");
    EXPECT_EQ(placeholderName("noext"), "noext");
}

TEST(QueueIdTracking, RowsPresentOnOpenNeverEnter) {
    QueueIdTracker t;
    t.snapshot({"a", "b"});
    EXPECT_FALSE(t.apply({"a", "b"}));
    EXPECT_TRUE(t.entering().empty());
    EXPECT_TRUE(t.apply({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(t.entering(), (std::unordered_set<std::string>{"c", "d", "e"}));

    // Before a snapshot, the first ids are taken as they are.
    QueueIdTracker late;
    EXPECT_FALSE(late.apply({"x"}));
    EXPECT_TRUE(late.entering().empty());
}

TEST(QueueIdTracking, ArrivalsTakeThePlaceholdersPlaces) {
    QueueIdTracker t;
    t.snapshot({"a"});
    t.setPendingDrop(PendingDrop{1, {"one", "two"}});
    EXPECT_TRUE(t.apply({"a", "n1", "n2", "n3"}));
    EXPECT_TRUE(t.entering().empty());
    EXPECT_FALSE(t.pendingDrop());

    QueueIdTracker partial;
    partial.snapshot({"a"});
    partial.setPendingDrop(PendingDrop{1, {"one", "two", "three"}});
    partial.apply({"a", "n1"});
    EXPECT_EQ(partial.pendingDrop(), (PendingDrop{2, {"two", "three"}}));
    partial.apply({"a", "n1", "n2"});
    EXPECT_EQ(partial.pendingDrop(), (PendingDrop{3, {"three"}}));
}

TEST(QueueIdTracking, ExitingRowsLeaveOnlyWhenTheServerDropsThem) {
    QueueIdTracker t;
    t.snapshot({"a", "b"});
    EXPECT_TRUE(t.startExit("b"));
    EXPECT_FALSE(t.startExit("b")) << "a second press starts no second exit";
    EXPECT_FALSE(t.apply({"a", "b"}));
    EXPECT_EQ(t.exiting().count("b"), 1u);
    EXPECT_TRUE(t.apply({"a"}));
    EXPECT_TRUE(t.exiting().empty());
    // The id is remembered, so the same id coming back is a new arrival.
    EXPECT_TRUE(t.apply({"a", "b"}));
    EXPECT_EQ(t.entering().count("b"), 1u);
}

// Rows that arrived and left again before the list made them enter no more:
// a room filled with thousands and cleared keeps none of their ids.
TEST(QueueIdTracking, ArrivalsThatLeaveBeforeTheyAreShownStopEntering) {
    QueueIdTracker t;
    t.snapshot({"a"});
    std::vector<std::string> filled{"a"};
    for (int i = 0; i < 1000; ++i) filled.push_back("n" + std::to_string(i));
    EXPECT_TRUE(t.apply(filled));
    EXPECT_EQ(t.entering().size(), 1000u);
    t.entered("n0");
    EXPECT_FALSE(t.isEntering("n0"));
    EXPECT_TRUE(t.isEntering("n1"));
    // By the row's place in the list, and by id where the place is another's.
    EXPECT_FALSE(t.isEntering("n0", 1));
    EXPECT_TRUE(t.isEntering("n1", 2));
    EXPECT_TRUE(t.isEntering("n1", 0));
    EXPECT_FALSE(t.isEntering("a", 0));
    t.apply({"a", "n1"});
    EXPECT_EQ(t.entering(), (std::unordered_set<std::string>{"n1"}));
    t.apply({"a"});
    EXPECT_TRUE(t.entering().empty());
    EXPECT_FALSE(t.isEntering("n1"));
}

TEST(QueueDropPlaceholders, AFailureTakesTheFirstAway) {
    EXPECT_EQ(withoutFirstPlaceholder({4, {"a", "b"}}), (PendingDrop{4, {"b"}}));
    EXPECT_FALSE(withoutFirstPlaceholder({4, {"a"}}));
}

}  // namespace
}  // namespace korvanta::queue
