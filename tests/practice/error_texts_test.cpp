// Every failure the practice area can show, walked once: the server refuses
// each action with a reply that itself reads like a request line, and no
// text the user then sees names a method, a path, a status or a body.

#include "practice_fixtures.h"
#include "practice_view_world.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;

class PracticeErrorTexts : public ::testing::Test, public PracticeViewWorldOf<testing::FakePracticeCommands> {
public:
    PracticeErrorTexts() {
        rounds.set({roundWith({slot("s1")})});
        heats.set({heatOf("h1", "Heat")});
        socials.set({socialOf("so1", "Friday")});
    }
    QObject owner;
};

TEST_F(PracticeErrorTexts, NoRefusalShowsTheRequestTheStatusOrTheBody) {
    auto* list = viewModels->screen(&owner)->rounds();
    auto* round = viewModels->roundEditor("r1", &owner);
    auto* heat = viewModels->heatEditor("h1", &owner);
    auto* social = viewModels->socialEditor("so1", &owner);
    QString dialogError;
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"create a round", [&] { list->submitPrompt("create", "", QString("Latin")); }},
        {"rename a round", [&] { list->submitPrompt("rename", "r1", QString("Standard")); }},
        {"delete a round", [&] { list->confirmDelete("r1"); }},
        {"a preset", [&] { list->createFromPreset(0); }},
        {"add a slot", [&] { round->addSlot("folder", ""); }},
        {"play a round", [&] { round->play(); }},
        {"a slot's label",
         [&] {
             round->card("s1")->labelEdited("Waltz");
             clock.advance(500);
         }},
        {"a slot's source", [&] { round->card("s1")->chooseSource("folder", ""); }},
        {"remove a slot", [&] { round->card("s1")->remove(); }},
        {"add to a heat", [&] { heat->addRound("r1"); }},
        {"remove from a heat", [&] { heat->removeRef("x"); }},
        {"play a heat", [&] { heat->play(); }},
        {"rename a social", [&] { social->rename("Saturday"); }},
        {"add a dance", [&] { social->addDance("folder", ""); }},
        {"a dance's weight", [&] { social->cycleWeight("d1"); }},
        {"start a social", [&] { social->start(); }},
        {"the round's fade",
         [&] {
             auto* dialog = viewModels->roundFadeDialog("r1", &owner);
             dialog->setCustom(!dialog->custom());
             dialog->save();
             dialogError = dialog->error();
         }},
        {"the social's song length",
         [&] {
             auto* dialog = viewModels->socialCapDialog("so1", &owner);
             dialog->setCapped(!dialog->capped());
             dialog->save();
             dialogError = dialog->error();
         }},
        {"a heat round's fade",
         [&] {
             auto* dialog = viewModels->heatRefSettings("h1", "x", &owner);
             dialog->setCustomFade(true);
             dialogError = dialog->error();
         }},
    };
    const QStringList forbidden{"/api",  "PATCH", "POST",      "DELETE",  "(409)",
                                "(500)", "{",     "Exception", "failed ("};
    for (const int status : {409, 500}) {
        for (const auto& [name, act] : actions) {
            SCOPED_TRACE(::testing::Message() << name << " " << status);
            commands.snacks.clear();
            dialogError.clear();
            commands.http.always("", "", status,
                                 R"({"message":"PATCH /api/rounds/r1 failed (500): {\"detail\":\"x\"}"})");
            act();
            QStringList shown = commands.snacks;
            if (!dialogError.isEmpty()) shown.push_back(dialogError);
            ASSERT_FALSE(shown.isEmpty()) << "the refusal is said";
            for (const QString& text : shown)
                for (const QString& piece : forbidden)
                    EXPECT_FALSE(text.contains(piece)) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace korvanta::practice
