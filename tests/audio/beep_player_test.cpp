#include "audio/beep_player.h"

#include "fake_audio_deck.h"
#include "fake_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvanta {
namespace {

using testing::FakeAudioDeck;
using testing::FakeAudioDeckFactory;
using testing::FakeClock;

std::uint32_t readLe32(const QByteArray& bytes, int at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// How long an engine finds the tone file to be: its data over its byte rate.
std::int64_t wavDurationMs(const QByteArray& wav) {
    return static_cast<std::int64_t>(readLe32(wav, 40)) * 1000 / readLe32(wav, 28);
}

// Beeps on a fake deck that plays in virtual time and ends at the length of
// the real tone file.
struct BeepFixture : ::testing::Test {
    BeepFixture() { decks.clock = &clock; }

    FakeAudioDeck* deck() const { return decks.last(); }

    FakeClock clock;
    FakeAudioDeckFactory decks;
    BeepPlayer beeps{decks.factory()};
};

TEST_F(BeepFixture, KeepsTheToneOpenFromBeepToBeep) {
    decks.autoOpenDurationMs = wavDurationMs(BeepPlayer::toneWav());
    // A count-in after a clap: a beep every 800 ms.
    for (int i = 0; i < 4; ++i) {
        beeps.beep();
        ASSERT_NE(deck(), nullptr);
        EXPECT_TRUE(deck()->isPlaying()) << "beep " << i;
        EXPECT_EQ(deck()->positionMs(), 0) << "beep " << i;
        clock.advance(800);
        // Silent between beeps, and not claiming to play.
        EXPECT_FALSE(deck()->isPlaying()) << "after beep " << i;
    }
    EXPECT_EQ(decks.count(), 1u);
    EXPECT_EQ(deck()->opened.size(), 1);
}

TEST_F(BeepFixture, BeepsAskedForWhileTheToneOpensMakeOneBeepOnceItIsOpen) {
    beeps.beep();
    clock.advance(300);
    beeps.beep();
    beeps.beep();
    ASSERT_TRUE(deck()->openPending());
    EXPECT_FALSE(deck()->calls.contains("play"));
    deck()->finishOpen(wavDurationMs(BeepPlayer::toneWav()));
    EXPECT_TRUE(deck()->isPlaying());
    EXPECT_EQ(deck()->calls.count("play"), 1);
    EXPECT_EQ(deck()->opened.size(), 1);
}

TEST_F(BeepFixture, AToneThatWouldNotOpenOrSoundIsTriedAgainOnTheNextBeep) {
    beeps.beep();
    beeps.beep();
    deck()->failOpen("unreadable");
    EXPECT_FALSE(deck()->calls.contains("play"));

    decks.last()->autoOpenDurationMs = wavDurationMs(BeepPlayer::toneWav());
    beeps.beep();
    EXPECT_EQ(deck()->opened.size(), 2);
    EXPECT_TRUE(deck()->isPlaying());

    // The deck gives up on its source (no audio output): open it again.
    deck()->reportFailure("The audio output could not be opened: no device.");
    clock.advance(800);
    beeps.beep();
    EXPECT_EQ(deck()->opened.size(), 3);
    EXPECT_TRUE(deck()->isPlaying());
}

}  // namespace
}  // namespace korvanta
