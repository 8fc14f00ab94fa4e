#include "screens/practice/slot_settings_state.h"
#include "patch_bodies.h"
#include "practice_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::bodyOf;

// What the dialog opens on; each setter names one value, the rest unset.
struct Seed {
    std::optional<std::int64_t> roundPlayTime_;
    std::optional<std::int64_t> roundFade_;
    std::optional<std::int64_t> slotFade_;
    std::optional<std::int64_t> localDuration_;
    std::int64_t localBreak_ = 0;
    std::optional<double> slotBpm_;
    std::optional<std::int64_t> roundDefaultBreak_;

    Seed& roundPlayTime(std::int64_t v) { return roundPlayTime_ = v, *this; }
    Seed& roundFade(std::int64_t v) { return roundFade_ = v, *this; }
    Seed& slotFade(std::int64_t v) { return slotFade_ = v, *this; }
    Seed& localDuration(std::int64_t v) { return localDuration_ = v, *this; }
    Seed& localBreak(std::int64_t v) { return localBreak_ = v, *this; }
    Seed& slotBpm(double v) { return slotBpm_ = v, *this; }
    Seed& roundDefaultBreak(std::int64_t v) { return roundDefaultBreak_ = v, *this; }
};

SlotSettingsState open(const Seed& seed, SlotSettingsSection section = SlotSettingsSection::all) {
    auto s = slot("s1", seed.localDuration_, seed.localBreak_);
    s.fadeDurationMs = seed.slotFade_;
    s.targetBpm = seed.slotBpm_;
    const auto round = roundWith({s}, seed.roundPlayTime_, seed.roundDefaultBreak_, seed.roundFade_);
    return SlotSettingsState(round, s, seed.localDuration_, seed.localBreak_, section);
}

// Each script moves the dialog's controls as a user would and lists the
// bodies its requests carry, in order.
TEST(SlotSettingsState, EventScriptsSendExactBodies) {
    using Step = std::function<std::optional<RoundSlotPatch>(SlotSettingsState&)>;
    struct Case {
        const char* what;
        Seed seed;
        std::vector<Step> steps;
        std::vector<QByteArray> bodies;
    };
    const auto customOn = [](SlotSettingsState& s) { return std::optional(s.setCustomTiming(true)); };
    const auto customOff = [](SlotSettingsState& s) { return std::optional(s.setCustomTiming(false)); };
    const auto fullSong = [](SlotSettingsState& s) { return s.chooseFadeMode(SlotFadeMode::fullSong); };
    const auto timed = [](SlotSettingsState& s) { return s.chooseFadeMode(SlotFadeMode::timed); };
    const Case cases[] = {
        {"custom on with nothing set anywhere",
         Seed(),
         {customOn},
         {R"({"durationMs":90000,"fadeDurationMs":5000})"}},
        {"custom on takes the round's values",
         Seed().roundPlayTime(120000).roundFade(8000),
         {customOn},
         {R"({"durationMs":120000,"fadeDurationMs":8000})"}},
        {"custom off clears both",
         Seed().slotFade(3000).localDuration(60000),
         {customOff},
         {R"({"durationMs":null,"fadeDurationMs":null})"}},
        {"full song, then back to a fade of the round's length",
         Seed().roundFade(6000).slotFade(3000).localDuration(60000),
         {fullSong, timed},
         {R"({"durationMs":null,"fadeDurationMs":0})", R"({"durationMs":60000,"fadeDurationMs":6000})"}},
        {"back to a fade when the round's fade is 0",
         Seed().roundFade(0).slotFade(0),
         {timed},
         {R"({"durationMs":90000,"fadeDurationMs":5000})"}},
        {"choosing the chosen segment sends nothing", Seed().slotFade(3000), {timed}, {}},
        {"More on 297 s sends the top",
         Seed().localBreak(297000),
         {[](SlotSettingsState& s) {
             return std::optional(s.releaseBreak(SlotSettingsState::kBreakRange.more(s.breakMs() / 1000.0)));
         }},
         {R"({"breakAfterMs":300000})"}},
        {"play time dragged to the lowest stop",
         Seed().slotFade(3000).localDuration(60000),
         {[](SlotSettingsState& s) { return std::optional(s.releasePlayTime(15.0)); }},
         {R"({"durationMs":15000})"}},
        {"fade and break in integer milliseconds",
         {},
         {[](SlotSettingsState& s) { return std::optional(s.releaseFade(2.5)); },
          [](SlotSettingsState& s) { return std::optional(s.releaseBreak(12.3456)); }},
         {R"({"fadeDurationMs":2500})", R"({"breakAfterMs":12346})"}},
        {"use round default",
         Seed().localBreak(45000),
         {[](SlotSettingsState& s) { return std::optional(s.useRoundDefault()); }},
         {R"({"breakAfterMs":0})"}},
        {"tempo off and on sends the last tempo shown",
         Seed().slotBpm(100.0),
         {[](SlotSettingsState& s) { return std::optional(s.releaseTempo(128.0)); },
          [](SlotSettingsState& s) { return std::optional(s.setTempoOn(false)); },
          [](SlotSettingsState& s) { return std::optional(s.setTempoOn(true)); }},
         {R"({"targetBpm":128.0})", R"({"targetBpm":null})", R"({"targetBpm":128.0})"}},
        {"tempo on without one sends 120",
         Seed(),
         {[](SlotSettingsState& s) { return std::optional(s.setTempoOn(true)); }},
         {R"({"targetBpm":120.0})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlotSettingsState state = open(c.seed);
        std::vector<QByteArray> bodies;
        for (const auto& step : c.steps) {
            if (auto patch = step(state)) bodies.push_back(bodyOf(*patch));
        }
        EXPECT_EQ(bodies, c.bodies);
    }
}

TEST(SlotSettingsState, SeedsAndTexts) {
    {
        SCOPED_TRACE("nothing set");
        const auto s = open(Seed());
        EXPECT_FALSE(s.customTiming());
        EXPECT_EQ(s.fadeFootnote(),
                  "Inheriting from the room — the song fades however the room is currently set.");
        EXPECT_EQ(s.breakValueText(), "Default");
        EXPECT_EQ(s.breakLabel(), "Break after");
        EXPECT_EQ(s.breakHelp(), "No break — set this to add one just after this song.");
        EXPECT_FALSE(s.offersRoundDefault());
        EXPECT_EQ(s.cardDurationMs(), std::nullopt);
    }
    {
        SCOPED_TRACE("round fade, default break");
        const auto s = open(Seed().roundPlayTime(120000).roundFade(8000).roundDefaultBreak(30000));
        EXPECT_EQ(s.fadeFootnote(), "Inheriting round fade · 2:00 play + 8.0 s ramp.");
        EXPECT_EQ(s.breakHelp(), "Using round default (0:30). Set above 0 to override for this slot only.");
    }
    {
        SCOPED_TRACE("reopened after full song");
        const auto s = open(Seed().slotFade(0));
        EXPECT_TRUE(s.customTiming());
        EXPECT_EQ(s.fadeMode(), SlotFadeMode::fullSong);
        EXPECT_EQ(s.fadeFootnote(), "Don't fade. Play full song.");
        EXPECT_EQ(s.cardDurationMs(), std::nullopt);
    }
    {
        SCOPED_TRACE("custom timed");
        auto s = open(Seed().slotFade(3000).localDuration(75000).localBreak(20000));
        EXPECT_EQ(s.fadeFootnote(), "Custom fade just for this song.");
        EXPECT_EQ(s.cardDurationMs(), 75000);
        EXPECT_EQ(s.breakLabel(), "Break after (custom)");
        EXPECT_EQ(s.breakValueText(), "0:20");
        EXPECT_EQ(s.breakHelp(), "This slot uses a custom break length.");
        EXPECT_EQ(s.fadeValueText(), "3.0 s");
        // The card follows the sliders while they move.
        s.movePlayTime(100.2);
        s.moveBreak(40);
        EXPECT_EQ(s.cardDurationMs(), 100200);
        EXPECT_EQ(s.breakMs(), 40000);
    }
    {
        SCOPED_TRACE("a stored tempo beyond the slider");
        const auto s = open(Seed().slotBpm(230.0));
        EXPECT_EQ(s.tempoValueText(), "230 BPM");
        const auto& range = SlotSettingsState::kTempoRange;
        EXPECT_EQ(range.clamped(s.tempo()), 220.0);
        EXPECT_FALSE(range.canMore(s.tempo()));
        EXPECT_EQ(range.less(s.tempo()), 220.0);
    }
}

TEST(SlotSettingsState, SectionsAndSliders) {
    struct Case {
        SlotSettingsSection section;
        const char* subtitle;
        bool breakShown, fadeShown, tempoShown;
    };
    const Case cases[] = {
        {SlotSettingsSection::all, "Slot settings", true, true, true},
        {SlotSettingsSection::breakAfter, "Break after", true, false, false},
        {SlotSettingsSection::fade, "Fade", false, true, false},
        {SlotSettingsSection::targetBpm, "Target tempo", false, false, true},
    };
    for (const auto& c : cases) {
        const auto s = open(Seed(), c.section);
        EXPECT_EQ(s.subtitle(), c.subtitle);
        EXPECT_EQ(s.showsBreak(), c.breakShown);
        EXPECT_EQ(s.showsFade(), c.fadeShown);
        EXPECT_EQ(s.showsTempo(), c.tempoShown);
    }
    // The play time's stops lie 1185/240 s apart.
    EXPECT_DOUBLE_EQ(SlotSettingsState::kPlayTimeRange.stopSize(), 1185.0 / 240.0);
    EXPECT_FALSE(SlotSettingsState::kPlayTimeRange.canLess(15.0));
    EXPECT_TRUE(SlotSettingsState::kPlayTimeRange.canLess(15.1));
    EXPECT_EQ(SlotSettingsState::kBreakRange.more(297.0), 300.0);
    EXPECT_FALSE(SlotSettingsState::kBreakRange.canMore(300.0));
}

}  // namespace
}  // namespace korvanta::practice
