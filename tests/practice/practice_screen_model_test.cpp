#include "screens/practice/practice_screen_model.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::FakeClock;
using korvanta::testing::FakePracticeCommands;

class PracticeScreenTest : public ::testing::Test {
public:
    FakeClock clock;
    FakePracticeCommands commands;
    ValueNotifier<std::vector<protocol::RoundTemplate>> rounds;
    ValueNotifier<std::vector<protocol::HeatTemplate>> heats;
    ValueNotifier<std::vector<protocol::SocialTemplate>> socials;
    PracticeScreenModel model{{{&rounds, [this] { return rounds.value(); }},
                               {&heats, [this] { return heats.value(); }},
                               {&socials, [this] { return socials.value(); }}},
                              commands,
                              clock};
};

TEST_F(PracticeScreenTest, CountsFollowEveryPush) {
    EXPECT_EQ(model.roundsSubLabel(), "0 rounds");
    EXPECT_EQ(model.heatsSubLabel(), "0 heats");
    EXPECT_EQ(model.socialsSubLabel(), "0 socials");
    QSignalSpy counts(&model, &PracticeScreenModel::countsChanged);
    rounds.set({roundWith({})});
    EXPECT_EQ(model.roundCount(), 1);
    EXPECT_EQ(model.roundsSubLabel(), "1 round");
    protocol::HeatTemplate h;
    h.id = "h1";
    heats.set({h, h});
    EXPECT_EQ(model.heatsSubLabel(), "2 heats");
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(model.heats()->count(), 2);
}

TEST_F(PracticeScreenTest, EachKindKeepsItsSelectionAcrossTabs) {
    auto a = roundWith({});
    auto b = roundWith({});
    b.id = "r2";
    rounds.set({a, b});
    model.rounds()->select("r2");
    model.setTab(1);
    model.heats()->select("h1");
    model.setTab(0);
    EXPECT_EQ(model.tab(), 0);
    EXPECT_EQ(model.rounds()->selectedId(), std::optional<QString>("r2"));
    EXPECT_EQ(model.heats()->selectedId(), std::optional<QString>("h1"));
    EXPECT_EQ(model.socials()->selectedId(), std::nullopt);
    model.setTab(7);
    EXPECT_EQ(model.tab(), 0);
}

// A room-layout switch or a reconnect builds the screen afresh: the new one
// opens on the tab and the templates the user had.
TEST_F(PracticeScreenTest, ARebuiltScreenKeepsTheTabAndTheSelections) {
    auto b = roundWith({});
    b.id = "r2";
    rounds.set({roundWith({}), b});
    const PracticeInputs inputs{{&rounds, [this] { return rounds.value(); }},
                                {&heats, [this] { return heats.value(); }},
                                {&socials, [this] { return socials.value(); }}};
    PracticeSelection kept;
    {
        PracticeScreenModel first(inputs, commands, clock, nullptr, &kept);
        first.rounds()->setTwoPane(true);
        clock.advance(0);
        first.rounds()->select("r2");
        first.setTab(2);
        first.socials()->select("s1");
    }
    PracticeScreenModel again(inputs, commands, clock, nullptr, &kept);
    again.rounds()->setTwoPane(true);
    clock.advance(0);
    EXPECT_EQ(again.tab(), 2);
    EXPECT_EQ(again.rounds()->selectedId(), std::optional<QString>("r2")) << "not the first round";
    EXPECT_EQ(again.socials()->selectedId(), std::optional<QString>("s1"));
    EXPECT_EQ(again.heats()->selectedId(), std::nullopt);
}

}  // namespace
}  // namespace korvanta::practice
