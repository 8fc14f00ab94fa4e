#include "audio/fade_out.h"

#include "fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvanta {
namespace {

using testing::FakeClock;

struct FadeRecord {
    std::vector<double> volumes;
    int done = 0;
    double last() const { return volumes.empty() ? -1.0 : volumes.back(); }
};

void startInto(FadeOut& fade, double from, FadeRecord& record) {
    fade.start(
        from, [&record](double v) { record.volumes.push_back(v); }, [&record] { ++record.done; });
}

TEST(FadeOut, FallsLinearlyFromItsStartVolumeToSilenceInThreeSecondsThenIsDone) {
    struct Case {
        double from;
        std::int64_t atMs;
        double volume;
    };
    const Case cases[] = {
        {1.0, 80, 1.0 - 80.0 / 3000},
        {1.0, 1520, 1.0 - 1520.0 / 3000},
        {0.4, 1500, 0.2},
        {0.4, 2950, 0.4 / 60},
        {1.7, 1500, 0.5},  // a start above full counts as full
    };
    for (const auto& c : cases) {
        FakeClock clock;
        FadeOut fade(clock, 10);
        FadeRecord record;
        startInto(fade, c.from, record);
        clock.advance(c.atMs);
        EXPECT_NEAR(record.last(), c.volume, 1e-9) << c.from << " at " << c.atMs;
        EXPECT_EQ(record.done, 0);
    }

    FakeClock clock;
    FadeOut fade(clock, 80);
    FadeRecord record;
    startInto(fade, 1.0, record);
    clock.advance(79);
    EXPECT_TRUE(record.volumes.empty());
    clock.advance(2961);  // the step at 3040 is the first at or past 3 s
    EXPECT_EQ(record.done, 1);
    EXPECT_EQ(record.last(), 0.0);
    EXPECT_EQ(record.volumes.size(), 38u);
    EXPECT_FALSE(fade.running());
    clock.advance(1000);
    EXPECT_EQ(record.volumes.size(), 38u);
    EXPECT_EQ(record.done, 1);
}

TEST(FadeOut, CancelOrAFreshStartEndsTheFadeWithoutItsDone) {
    FakeClock clock;
    FadeOut fade(clock, 50);
    FadeRecord first;
    startInto(fade, 1.0, first);
    clock.advance(1000);
    EXPECT_TRUE(fade.cancel());
    EXPECT_FALSE(fade.cancel());
    const std::size_t steps = first.volumes.size();
    clock.advance(5000);
    EXPECT_EQ(first.volumes.size(), steps);
    EXPECT_EQ(first.done, 0);

    startInto(fade, 1.0, first);
    clock.advance(2000);
    FadeRecord second;
    startInto(fade, 0.5, second);
    clock.advance(50);
    EXPECT_NEAR(second.last(), 0.5 * (1.0 - 50.0 / 3000), 1e-9);
    clock.advance(3000);
    EXPECT_EQ(first.done, 0);
    EXPECT_EQ(second.done, 1);
}

TEST(FadeOut, ItsCallbacksMayEndOrRestartIt) {
    FakeClock clock;
    FadeOut fade(clock, 50);
    // A setter that cancels: no further step, no done.
    int steps = 0;
    bool done = false;
    fade.start(
        1.0,
        [&](double) {
            ++steps;
            fade.cancel();
        },
        [&] { done = true; });
    clock.advance(4000);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(done);

    // A done that starts the next fade: that one runs in full.
    FadeRecord next;
    fade.start(
        1.0, [](double) {}, [&] { startInto(fade, 0.8, next); });
    clock.advance(3000);
    EXPECT_TRUE(fade.running());
    clock.advance(3000);
    EXPECT_EQ(next.done, 1);
    EXPECT_EQ(next.last(), 0.0);
}

}  // namespace
}  // namespace korvanta
