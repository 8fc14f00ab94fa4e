#include "fake_clock.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

TEST(FakeClock, FiresDueTimersInTimeOrderWithTiesInStartOrder) {
    FakeClock clock;
    std::vector<std::string> fired;
    auto c = clock.singleShot(300, [&] { fired.push_back("c@" + std::to_string(clock.nowMs())); });
    auto a = clock.singleShot(100, [&] { fired.push_back("a@" + std::to_string(clock.nowMs())); });
    auto b1 = clock.singleShot(200, [&] { fired.push_back("b1"); });
    auto b2 = clock.singleShot(200, [&] { fired.push_back("b2"); });

    clock.advance(250);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@100", "b1", "b2"}));
    EXPECT_EQ(clock.nowMs(), 250);
    EXPECT_TRUE(c.active());
    EXPECT_FALSE(a.active());

    clock.advance(50);
    EXPECT_EQ(fired.back(), "c@300");
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClock, FiresTimersThatCallbacksStartWithinTheSameAdvance) {
    FakeClock clock;
    std::vector<std::int64_t> fired;
    TimerHandle second;
    auto first = clock.singleShot(100, [&] {
        fired.push_back(clock.nowMs());
        second = clock.singleShot(50, [&] { fired.push_back(clock.nowMs()); });
    });
    clock.advance(1000);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{100, 150}));
}

TEST(FakeClock, PeriodicFiresOncePerIntervalNeitherLostNorDoubled) {
    FakeClock clock;
    std::vector<std::int64_t> ticks;
    auto timer = clock.periodic(250, [&] { ticks.push_back(clock.nowMs()); });
    clock.advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{250, 500, 750, 1000}));
    clock.advance(249);
    EXPECT_EQ(ticks.size(), 4u);
    clock.advance(1);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST(FakeClock, NeverFiresACancelledTimer) {
    FakeClock clock;
    int fired = 0;
    {
        auto dropped = clock.singleShot(10, [&] { ++fired; });
    }
    auto cancelled = clock.singleShot(10, [&] { ++fired; });
    cancelled.cancel();
    EXPECT_FALSE(cancelled.active());

    // A periodic timer cancelled by its own callback stops at once, and one
    // cancelled by an earlier timer due at the same moment never fires.
    TimerHandle selfCancelling;
    selfCancelling = clock.periodic(20, [&] {
        ++fired;
        selfCancelling.cancel();
    });
    TimerHandle victim;
    auto killer = clock.singleShot(40, [&] { victim.cancel(); });
    victim = clock.singleShot(40, [&] { fired += 100; });

    clock.advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(FakeClock, ReassigningAHandleCancelsTheTimerItHeld) {
    FakeClock clock;
    std::vector<int> fired;
    TimerHandle handle = clock.singleShot(10, [&] { fired.push_back(1); });
    handle = clock.singleShot(20, [&] { fired.push_back(2); });
    clock.advance(100);
    EXPECT_EQ(fired, (std::vector<int>{2}));
}

TEST(FakeClock, WallClockMovesWithVirtualTimeAndCanBeShiftedAlone) {
    FakeClock clock(5'000);
    clock.advance(1'000);
    EXPECT_EQ(clock.epochMs(), 6'000);
    clock.shiftWallClock(-3'600'000);
    EXPECT_EQ(clock.nowMs(), 1'000);
    EXPECT_EQ(clock.epochMs(), 6'000 - 3'600'000);
}

QCoro::Task<> sleepThenRecord(Clock& clock, std::int64_t ms, std::vector<std::int64_t>& out) {
    co_await clock.sleep(ms);
    out.push_back(clock.nowMs());
}

TEST(FakeClock, SleepResumesTheCoroutineAtTheVirtualDeadline) {
    FakeClock clock;
    std::vector<std::int64_t> woke;
    auto task = sleepThenRecord(clock, 1500, woke);
    clock.advance(1499);
    EXPECT_TRUE(woke.empty());
    clock.advance(1);
    EXPECT_EQ(woke, (std::vector<std::int64_t>{1500}));
}

}  // namespace
}  // namespace korvanta::testing
