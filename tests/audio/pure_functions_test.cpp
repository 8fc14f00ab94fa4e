#include "audio/count_in.h"
#include "audio/fade_math.h"
#include "audio/load_decision.h"
#include "audio/queue_advance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::audio {
namespace {

using Ids = std::vector<std::string>;
using Id = std::optional<std::string>;

struct LinearCase {
    const char* name;
    Id active;
    Ids ids;
    bool wrap;
    LinearAdvance expected;
};

TEST(QueueAdvance, LinearFollowsQueueOrderAndWrapsOnlyWhenAsked) {
    const LinearCase cases[] = {
        {"empty queue", "a", {}, true, {LinearAdvanceKind::endOfQueue, std::nullopt}},
        {"middle", "a", {"a", "b", "c"}, false, {LinearAdvanceKind::advance, "b"}},
        {"last without wrap", "c", {"a", "b", "c"}, false, {LinearAdvanceKind::endOfQueue, std::nullopt}},
        {"last with wrap", "c", {"a", "b", "c"}, true, {LinearAdvanceKind::advance, "a"}},
        {"no active item", std::nullopt, {"a", "b"}, false, {LinearAdvanceKind::advance, "a"}},
        {"active id not in queue", "gone", {"a", "b"}, false, {LinearAdvanceKind::advance, "a"}},
        {"one item wraps onto itself", "a", {"a"}, true, {LinearAdvanceKind::advance, "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveLinearAdvance(c.active, c.ids, c.wrap), c.expected) << c.name;
}

struct RandomCase {
    const char* name;
    Id active;
    Ids played;
    Ids ids;
    bool repeat;
    RandomAdvance expected;
};

TEST(QueueAdvance, RandomOffersUnplayedItemsThenEndsOrStartsANewPass) {
    const RandomCase cases[] = {
        {"unplayed in queue order",
         "b",
         {"b"},
         {"a", "b", "c"},
         false,
         {{"a", "c"}, RandomAdvanceKind::pick, false}},
        {"all played",
         "b",
         {"a", "b", "c"},
         {"a", "b", "c"},
         false,
         {{}, RandomAdvanceKind::endOfQueue, false}},
        {"new pass leaves the current item out",
         "b",
         {"a", "b", "c"},
         {"a", "b", "c"},
         true,
         {{"a", "c"}, RandomAdvanceKind::pick, true}},
        {"new pass of one item offers it", "a", {"a"}, {"a"}, true, {{"a"}, RandomAdvanceKind::pick, true}},
        {"played ids no longer queued do not count",
         "a",
         {"x", "a"},
         {"a", "b"},
         false,
         {{"b"}, RandomAdvanceKind::pick, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveRandomAdvance(c.active, c.played, c.ids, c.repeat), c.expected) << c.name;
    }
}

TEST(QueueAdvance, LastItemNeedsAPresentActiveIdAtTheEnd) {
    EXPECT_TRUE(isAtLastItem("c", {"a", "b", "c"}));
    EXPECT_FALSE(isAtLastItem("b", {"a", "b", "c"}));
    EXPECT_FALSE(isAtLastItem(std::nullopt, {"a"}));
    EXPECT_FALSE(isAtLastItem("a", {}));
    EXPECT_FALSE(isAtLastItem("gone", {"a"}));
}

struct FadeCase {
    const char* name;
    std::optional<std::int64_t> duration;
    std::int64_t fadeDuration;
    std::int64_t fadeStart;
    std::int64_t position;
    std::optional<FadeEnvelope> expected;
};

TEST(FadeMath, EnvelopeRampsFromFadeStartToSilence) {
    const FadeCase cases[] = {
        {"before the ramp", 200'000, 5'000, 90'000, 10'000, FadeEnvelope{false, 85'000, 1.0, 1.0}},
        {"half way", 200'000, 5'000, 90'000, 92'500, FadeEnvelope{false, 2'500, 0.5, 0.5}},
        {"at the end", 200'000, 5'000, 90'000, 95'000, FadeEnvelope{true, 0, 0.0, 0.0}},
        {"past the end", 200'000, 5'000, 90'000, 120'000, FadeEnvelope{true, 0, 0.0, 0.0}},
        {"ramp longer than the track never ends early", 10'000, 5'000, 8'000, 9'999,
         FadeEnvelope{false, 3'001, 1.0 - 1'999.0 / 5'000.0, 1.0 - 1'999.0 / 5'000.0}},
        {"no duration", std::nullopt, 5'000, 90'000, 92'500, std::nullopt},
        {"zero duration", 0, 5'000, 0, 0, std::nullopt},
        {"fade switched off", 200'000, 0, 90'000, 92'500, std::nullopt},
        {"fade start at the end", 200'000, 5'000, 200'000, 199'000, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto env = computeFadeEnvelope(c.duration, c.fadeDuration, c.fadeStart, c.position);
        ASSERT_EQ(env.has_value(), c.expected.has_value()) << c.name;
        if (!env) continue;
        EXPECT_EQ(env->done, c.expected->done) << c.name;
        EXPECT_EQ(env->remainingMs, c.expected->remainingMs) << c.name;
        EXPECT_NEAR(env->level, c.expected->level, 1e-9) << c.name;
        EXPECT_NEAR(env->volume, c.expected->volume, 1e-9) << c.name;
    }
}

TEST(FadeMath, FadeOutFallsLinearlyOverThreeSeconds) {
    EXPECT_DOUBLE_EQ(linearFadeOutVolume(0), 1.0);
    EXPECT_DOUBLE_EQ(linearFadeOutVolume(1500), 0.5);
    EXPECT_DOUBLE_EQ(linearFadeOutVolume(3000), 0.0);
    EXPECT_DOUBLE_EQ(linearFadeOutVolume(4000), 0.0);
    EXPECT_DOUBLE_EQ(linearFadeOutVolume(-100), 1.0);
}

TEST(FadeMath, SpeedSnapsToTheRangeAndToExactlyOne) {
    struct Case {
        double in;
        double out;
    };
    for (const Case c :
         {Case{1.004, 1.0}, Case{0.996, 1.0}, Case{1.006, 1.006}, Case{1.5, 1.3}, Case{0.5, 0.7},
          Case{1.1, 1.1}, Case{std::numeric_limits<double>::quiet_NaN(), 1.0}}) {
        EXPECT_DOUBLE_EQ(snapSpeed(c.in), c.out) << c.in;
    }
}

TEST(CountIn, IntervalFitsTheBeepsIntoTheGap) {
    struct Case {
        std::int64_t beeps;
        std::int64_t gap;
        std::int64_t interval;
    };
    for (const Case c : {Case{0, 123, 800}, Case{-2, 0, 800}, Case{4, 4000, 800}, Case{4, 3999, 799},
                         Case{3, 100, 50}, Case{4, 2000, 400}, Case{8, 200, 50}}) {
        EXPECT_EQ(countInBeepIntervalMs(c.beeps, c.gap), c.interval) << c.beeps << " in " << c.gap;
    }
}

TEST(CountIn, BeepsAlreadyDueAtTheStartAreCountedFromTheFirst) {
    struct Case {
        const char* name;
        std::int64_t beeps, total, elapsed, interval, fired;
    };
    const Case cases[] = {
        {"fresh gap", 4, 10'000, 0, 800, 0},
        {"resumed after the first", 4, 10'000, 7'000, 800, 1},
        {"exactly at the second", 4, 10'000, 7'600, 800, 2},
        {"squeezed gap: five due at the start", 8, 200, 0, 50, 5},
        {"all due", 4, 10'000, 10'000, 800, 4},
        {"ten trillion from the room", 10'000'000'000'000, 10'000, 0, 800, 10'000'000'000'000 - 12},
        {"ten trillion, none due yet", 10'000'000'000'000, 10'000'000'000'000'000, 0, 800, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countInBeepsAlreadyFired(c.beeps, c.total, c.elapsed, c.interval), c.fired) << c.name;
    }
}

TEST(LoadDecision, ReloadsOnANewItemANewTrackOrAPendingReroll) {
    struct Case {
        const char* name;
        std::string active;
        Id activeKey, loadedId, loadedKey, reroll;
        LoadDecision expected;
    };
    const Case cases[] = {
        {"same item and track", "i1", "t1", "i1", "t1", std::nullopt, LoadDecision::keep},
        {"nothing loaded", "i1", "t1", std::nullopt, std::nullopt, std::nullopt, LoadDecision::reload},
        {"another item", "i2", "t1", "i1", "t1", std::nullopt, LoadDecision::reload},
        {"track swapped in place", "i1", "t2", "i1", "t1", std::nullopt, LoadDecision::reload},
        {"re-rolled to the same track", "i1", "t1", "i1", "t1", "i1", LoadDecision::reload},
        {"a re-roll of another item", "i1", "t1", "i1", "t1", "i9", LoadDecision::keep},
        {"spacer stays", "s1", std::nullopt, "s1", std::nullopt, std::nullopt, LoadDecision::keep},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decideLoad(c.active, c.activeKey, c.loadedId, c.loadedKey, c.reroll), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvanta::audio
