// The practice verbs over the real clients: each goes to its client once,
// with what it was given, and answers what the view models need; signed out,
// a verb fails in the user's words before any request. The bodies and paths
// themselves are the clients' (services) tests.

#include "fake_practice_commands.h"
#include "protocol/humanize_error.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using korvanta::testing::FakePracticeCommands;
using korvanta::testing::start;

TEST(PracticeCommands, VerbsGoToTheirClientAndAnswerWhatTheViewsNeed) {
    FakePracticeCommands commands;
    commands.http.reply(201, korvanta::testing::roundReply("r9", "Latin"));
    auto created = start(commands.createRound("Latin"));
    ASSERT_TRUE(created->value) << created->errorText();
    EXPECT_EQ(*created->value, "r9");
    commands.http.reply(201, R"({"heatInstanceId":"i","appended":3.0,"warnings":[]})");
    auto played = start(commands.playHeat("h1", "room1"));
    ASSERT_TRUE(played->value) << played->errorText();
    EXPECT_EQ(played->value->appended, 3);
    commands.http.reply(201, R"({"socialInstanceId":"i","appended":4.0})");
    EXPECT_TRUE(start(commands.playSocial("s1", "room1"))->value);
    EXPECT_EQ(commands.sent(), (QStringList{R"(POST /api/rounds {"name":"Latin"})",
                                            R"(POST /api/heats/h1/play {"roomId":"room1"})",
                                            R"(POST /api/socials/s1/play {"roomId":"room1"})"}));
}

TEST(PracticeCommands, SignedOutAVerbFailsInTheUsersWordsBeforeAnyRequest) {
    FakePracticeCommands practice;
    practice.loggedIn = false;
    const std::vector<std::shared_ptr<korvanta::testing::TaskOutcome<korvanta::testing::Unit>>> outcomes{
        start(practice.updateSlot("r1", "s1", {})),
        start(practice.deleteHeat("h1")),
        start(practice.removeSocialSlot("s1", "d1")),
    };
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome->done);
        ASSERT_TRUE(outcome->error);
        const std::string said = protocol::humanizeError(outcome->error);
        EXPECT_TRUE(said.starts_with("Not signed in — ")) << said;
    }
    EXPECT_TRUE(practice.http.requests().empty());
}

}  // namespace
}  // namespace korvanta::practice
