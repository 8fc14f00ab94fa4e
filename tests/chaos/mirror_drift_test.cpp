#include "chaos_venue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace korvanta::testing {
namespace {

// The phone shows the laptop's music where it is: its shown position, read
// at every step of an evening's tracks (their changes and a few pushes held
// back on the way included), is rarely more than a quarter second from where
// the laptop's deck plays.
TEST(MirrorDrift, TheMirrorsShownPositionStaysWithTheMastersMusic) {
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    std::vector<std::int64_t> apart;
    const auto sample = [&] {
        const PlayerState& lead = venue.master->app->player().state();
        const PlayerState& shown = venue.mirror->app->player().state();
        const AudioDeck* deck = venue.master->app->player().uploadDeck();
        if (!deck || !deck->isPlaying() || lead.loading || shown.loading || !shown.playing) return;
        if (!lead.item || !shown.item || lead.item->id != shown.item->id) return;
        apart.push_back(std::llabs(shown.positionMs - deck->positionMs()));
    };
    for (int step = 0; step < 1'200; ++step) {
        if (step == 400) venue.chaos->inject(Fault{FaultKind::delayPushes, -1, 1'500});
        venue.run(100);
        sample();
    }
    ASSERT_GT(apart.size(), 600U);
    std::sort(apart.begin(), apart.end());
    const std::int64_t median = apart[apart.size() / 2];
    const std::int64_t p95 = apart[apart.size() * 95 / 100];
    std::cout << "[drift] |mirror - master| over " << apart.size() << " samples: median " << median
              << " ms, p95 " << p95 << " ms, max " << apart.back() << " ms\n";
    RecordProperty("median_ms", static_cast<int>(median));
    RecordProperty("p95_ms", static_cast<int>(p95));
    EXPECT_LE(p95, 250);
}

}  // namespace
}  // namespace korvanta::testing
