#include "player_harness.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// The engine reports the end of a file while its output still holds the
// last moments of it, and lets go of it only then. The next upload, waiting
// open on the standby deck, sounds once the ended deck has gone quiet: not
// over its end, and not later.
TEST(PlayerStandby, TheNextUploadSoundsOnceTheEndedDeckHasGoneQuiet) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b"), uploadItem("c")}, "a"));
    h.player->play();
    FakeAudioDeck* first = &h.deck();
    FakeAudioDeck* ahead = h.decks.last();
    ASSERT_NE(ahead, first);
    first->holdStops = true;

    h.clock.advance(20'000);  // a's end
    ASSERT_EQ(&h.deck(), ahead);
    EXPECT_EQ(h.state().itemId(), "b");
    EXPECT_TRUE(h.state().playing);
    EXPECT_TRUE(ahead->isPlaying());
    EXPECT_FALSE(ahead->sounding()) << "the next upload sounded over the end of the last";
    h.clock.advance(300);
    EXPECT_EQ(ahead->positionMs(), 0);

    first->finishStops();
    EXPECT_TRUE(ahead->sounding());
    h.clock.advance(1'000);
    EXPECT_NEAR(static_cast<double>(ahead->positionMs()), 1'000, 60);
}

// A pause while the next upload waits for the ended one holds.
TEST(PlayerStandby, APauseWhileTheNextUploadWaitsHolds) {
    PlayerHarness h;
    h.decks.autoOpenDurationMs = 20'000;
    h.build();
    h.setRoom(PlayerHarness::makeRoom({uploadItem("a"), uploadItem("b")}, "a"));
    h.player->play();
    FakeAudioDeck* first = &h.deck();
    FakeAudioDeck* ahead = h.decks.last();
    first->holdStops = true;
    h.clock.advance(20'000);
    ASSERT_EQ(&h.deck(), ahead);
    h.player->pause();
    first->finishStops();
    EXPECT_FALSE(ahead->sounding());
    h.clock.advance(1'000);
    EXPECT_EQ(ahead->positionMs(), 0);
}

}  // namespace
}  // namespace korvanta::testing
