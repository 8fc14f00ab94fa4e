#include "screens/practice/practice_format.h"
#include "practice_fixtures.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;

TEST(PracticeFormat, MinutesAndSeconds) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00"},     {499, "0:00"},     {500, "0:01"},      {1499, "0:01"},
        {1500, "0:02"},  {5000, "0:05"},    {59499, "0:59"},    {59500, "1:00"},
        {90000, "1:30"}, {600000, "10:00"}, {4500000, "75:00"}, {-500, "-0:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(formatMss(c.ms), c.text);
    }
}

TEST(PracticeFormat, RoundTotalsAndSummaries) {
    struct Case {
        const char* what;
        protocol::RoundTemplate round;
        std::int64_t total;
        const char* summary;
    };
    const Case cases[] = {
        {"no slots", roundWith({}), 0, "0 slots · —"},
        {"one slot inherits 1:30", roundWith({slot("a")}), 90000, "1 slot · 1:30"},
        {"own lengths and breaks count", roundWith({slot("a", 60000, 15000), slot("b", std::nullopt, 5000)}),
         60000 + 15000 + 90000 + 5000, "2 slots · 2:50"},
        {"the round's play time fills in", roundWith({slot("a"), slot("b", 30000)}, 120000), 150000,
         "2 slots · 2:30"},
        {"default break and fade are not added", roundWith({slot("a")}, 60000, 45000, 8000), 60000,
         "1 slot · 1:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(totalRoundMs(c.round), c.total);
        EXPECT_EQ(roundSummary(c.round), c.summary);
    }
}

TEST(PracticeFormat, HeatAndSocialSummaries) {
    protocol::HeatTemplate heat;
    EXPECT_EQ(heatSummary(heat), "Empty");
    heat.rounds.resize(1);
    EXPECT_EQ(heatSummary(heat), "1 round");
    // References to deleted rounds still count.
    heat.rounds.resize(2);
    EXPECT_EQ(heatSummary(heat), "2 rounds");

    protocol::SocialTemplate social;
    EXPECT_EQ(socialSummary(social), "0 dances · full songs");
    social.slots = {dance("a"), dance("b"), dance("c")};
    social.defaultDurationMs = 150000;
    EXPECT_EQ(socialSummary(social), "3 dances · 2:30 cap");
}

TEST(PracticeFormat, Monogram) {
    struct Case {
        QString name;
        QString initials;
        int hue;  // -1: not checked
    };
    const Case cases[] = {
        {"Waltz", "W", -1},
        {"International Latin", "IL", 90},
        {"abc", "A", 218},
        {"   ", "·", -1},
        {"", "·", 0},
        {"  friday   social night ", "FN", -1},
        {QString::fromUtf8("élan vital"), QString::fromUtf8("ÉV"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(monogramInitials(c.name), c.initials);
        if (c.hue >= 0) {
            EXPECT_EQ(monogramHue(c.name), c.hue);
        }
    }
    // The hue follows the name as typed, spaces included.
    EXPECT_NE(monogramHue(" abc"), monogramHue("abc"));
    // Outside the basic plane the first UTF-16 unit is what the tile shows.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB5 Mix");
    EXPECT_EQ(monogramInitials(emoji).size(), 2);
    EXPECT_EQ(monogramInitials(emoji).at(0), emoji.at(0));
}

}  // namespace
}  // namespace korvanta::practice
