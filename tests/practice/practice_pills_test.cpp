#include "screens/practice/practice_pills.h"
#include "practice_fixtures.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;

TEST(PracticePills, SlotMusicPill) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> slotFade;
        std::optional<std::int64_t> localDuration;
        std::optional<std::int64_t> roundPlayTime;
        PillIcon icon;
        const char* text;
        bool emphasised;
    };
    const Case cases[] = {
        {"inherits everything", std::nullopt, std::nullopt, std::nullopt, PillIcon::fade, "1:30", false},
        {"round play time", std::nullopt, std::nullopt, 120000, PillIcon::fade, "2:00", false},
        {"own length", std::nullopt, 75000, 120000, PillIcon::fade, "1:15", true},
        {"own fade only", 3000, std::nullopt, std::nullopt, PillIcon::fade, "1:30", true},
        {"fade 0 is the full song, even with a length", 0, 75000, std::nullopt, PillIcon::musicNote,
         "Full song", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = slot("a", c.localDuration);
        s.fadeDurationMs = c.slotFade;
        const Pill pill = slotMusicPill(s, c.localDuration, roundWith({s}, c.roundPlayTime));
        EXPECT_EQ(pill.icon, c.icon);
        EXPECT_EQ(pill.text, c.text);
        EXPECT_EQ(pill.emphasised, c.emphasised);
    }
}

TEST(PracticePills, SlotBreakAndTempoPills) {
    struct BreakCase {
        std::int64_t localBreak;
        std::optional<std::int64_t> roundDefault;
        const char* text;
        bool emphasised;
    };
    const BreakCase breaks[] = {
        {45000, 30000, "0:45 break", true},
        {0, 30000, "Default break · 0:30", false},
        {0, std::nullopt, "No break", false},
        {0, 0, "No break", false},
    };
    for (const auto& c : breaks) {
        SCOPED_TRACE(c.text);
        const Pill pill = slotBreakPill(c.localBreak, roundWith({}, std::nullopt, c.roundDefault));
        EXPECT_EQ(pill.text, c.text);
        EXPECT_EQ(pill.emphasised, c.emphasised);
    }

    auto s = slot("a");
    EXPECT_EQ(slotTempoPill(s).text, "Default BPM");
    EXPECT_FALSE(slotTempoPill(s).emphasised);
    for (const auto& [bpm, text] : std::vector<std::pair<double, std::string>>{
             {127.6, "128 BPM"}, {127.5, "128 BPM"}, {127.49, "127 BPM"}, {128.0, "128 BPM"}}) {
        s.targetBpm = bpm;
        EXPECT_EQ(slotTempoPill(s).text, text);
        EXPECT_TRUE(slotTempoPill(s).emphasised);
    }
}

TEST(PracticePills, RoundFadeAndBreakPills) {
    auto round = roundWith({});
    EXPECT_EQ(roundFadePill(round).text, "Fade · Room default");
    EXPECT_FALSE(roundFadePill(round).emphasised);
    round.fadeDurationMs = 4000;
    EXPECT_EQ(roundFadePill(round).text, "Fade · Custom");
    EXPECT_TRUE(roundFadePill(round).emphasised);
    round.fadeStartAtMs = 90000;
    EXPECT_EQ(roundFadePill(round).text, "Fade · 1:30");

    struct Case {
        std::optional<std::int64_t> ms;
        std::optional<protocol::SpacerMode> mode;
        const char* text;
        PillIcon icon;
        bool customised;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "Break · Off", PillIcon::pauseCircle, false},
        {0, protocol::SpacerMode::silent, "Break · Off", PillIcon::pauseCircle, false},
        {30000, protocol::SpacerMode::filler, "Break · 0:30", PillIcon::pauseCircle, true},
        {0, protocol::SpacerMode::clap, "Break · Clap", PillIcon::raisedHand, true},
        {45000, protocol::SpacerMode::clap, "Break · Clap", PillIcon::raisedHand, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = roundWith({}, std::nullopt, c.ms);
        r.defaultBreakMode = c.mode;
        const Pill pill = roundBreakPill(r);
        EXPECT_EQ(pill.text, c.text);
        EXPECT_EQ(pill.icon, c.icon);
        EXPECT_EQ(pill.emphasised, c.customised);
    }
}

}  // namespace
}  // namespace korvanta::practice
