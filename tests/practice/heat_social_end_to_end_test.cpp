// The heat and social editors as start-up makes them, on a whole app
// container against the in-process server: a heat built from two rounds is
// reordered and played into the room's queue slot by slot, and a social is
// started and stopped as the room's state says.

#include "practice_end_to_end.h"
#include "rest_script.h"
#include "state/room_notifier.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvanta::practice {
namespace {

using korvanta::testing::CompetitionFixture;
using korvanta::testing::waitUntil;

class HeatSocialEndToEnd : public PracticeEndToEnd {
protected:
    const protocol::HeatTemplate* fixtureHeat() const {
        for (const auto& h : client->app->heats().value())
            if (h.id == CompetitionFixture::heatId().toStdString()) return &h;
        return nullptr;
    }
    std::vector<std::string> heatRounds() const {
        std::vector<std::string> ids;
        if (const auto* heat = fixtureHeat())
            for (const auto& ref : heat->rounds) ids.push_back(ref.roundTemplateId);
        return ids;
    }
    int framesOfType(const QString& type) const {
        int count = 0;
        for (const auto& frame : server.receivedFrames()) count += frame.type == type ? 1 : 0;
        return count;
    }
};

TEST_F(HeatSocialEndToEnd, AHeatPlaysTheFirstDanceOfEveryRoundThenTheSecond) {
    QObject owner;
    // A second round: the five Latin dances.
    TemplateListController* rounds = wiring->viewModels()->screen(&owner)->rounds();
    rounds->createFromPreset(0);
    ASSERT_TRUE(waitUntil([&] { return rounds->selectedId() && !rounds->busy(); }));
    const QString latin = *rounds->selectedId();

    // The fixture's heat: its round, a round deleted since, its round again.
    HeatEditorModel* editor = wiring->viewModels()->heatEditor(CompetitionFixture::heatId(), &owner);
    ASSERT_TRUE(waitUntil([&] { return editor->roundCount() == 3; }));
    editor->addRound(latin);
    const std::string round = CompetitionFixture::roundId().toStdString();
    ASSERT_TRUE(waitUntil([&] { return heatRounds().size() == 4; }));
    EXPECT_EQ(heatRounds(), (std::vector<std::string>{round, "comp-round-gone", round, latin.toStdString()}));
    ASSERT_TRUE(waitUntil([&] { return editor->roundCount() == 4; }));

    // The Latin round to the top; the server's next push has it first.
    editor->moveRef(3, 0);
    ASSERT_TRUE(waitUntil([&] { return heatRounds().front() == latin.toStdString(); }));
    EXPECT_EQ(heatRounds(), (std::vector<std::string>{latin.toStdString(), round, "comp-round-gone", round}));
    EXPECT_EQ(editor->summary(), "4 rounds · 11 total slots · interleaves 5 passes");

    playIntoQueue(*editor, "Heat added");
    ASSERT_FALSE(HasFatalFailure());
    const auto& queue = roomQueue();
    // The fixture round's empty Samba folder is skipped in both its places.
    EXPECT_EQ(snacks->message(),
              "Heat added — 9 songs interleaved into your queue. 2 slots skipped: No tracks in folder for "
              "Saturday Final · Samba; No tracks in folder for Saturday Final · Samba.");
    std::vector<std::string> dances;
    for (const auto& item : queue) {
        if (item.track)
            dances.push_back(item.roundName.value_or("?") + " / " + item.roundLabel.value_or("?"));
    }
    EXPECT_EQ(dances, (std::vector<std::string>{
                          "International Latin / Cha Cha", "Saturday Final / Waltz", "Saturday Final / Waltz",
                          "International Latin / Samba", "Saturday Final / Tango", "Saturday Final / Tango",
                          "International Latin / Rumba", "International Latin / Paso Doble",
                          "International Latin / Jive"}));
    EXPECT_FALSE(editor->busy());
}

TEST_F(HeatSocialEndToEnd, ASocialStartsAndStopsByTheRoomsState) {
    QObject owner;
    SocialEditorModel* editor = wiring->viewModels()->socialEditor(CompetitionFixture::socialId(), &owner);
    ASSERT_TRUE(waitUntil([&] { return editor->danceCount() == 3 && editor->canStart(); }));
    EXPECT_FALSE(editor->active());

    editor->start();
    ASSERT_TRUE(waitUntil([&] { return snacks->message().startsWith("Social started"); }));
    EXPECT_EQ(snacks->message(), "Social started — mixing 3 dances.");
    // "Stop social" comes with the room's state naming this social.
    ASSERT_TRUE(waitUntil([&] { return editor->active(); }));
    ASSERT_TRUE(client->app->room().value()->activeSocial.has_value());
    EXPECT_FALSE(editor->canStart());
    const auto queued = client->app->room().value()->queue.size();
    EXPECT_GT(queued, 0u);

    editor->stop();
    ASSERT_TRUE(waitUntil([&] { return !editor->active(); }));
    EXPECT_EQ(framesOfType("social_stop"), 1);
    for (const auto& frame : server.receivedFrames()) {
        if (frame.type == "social_stop") {
            EXPECT_FALSE(frame.object.contains("removeUpcoming")) << frame.text.toStdString();
        }
    }
    // The songs it dealt stay in the queue.
    EXPECT_EQ(client->app->room().value()->queue.size(), queued);
    EXPECT_TRUE(editor->canStart());
}

// The server refuses a save: the dialog stays with the user's values and
// the reason, in words; saved again, it closes and the server holds them.
TEST_F(HeatSocialEndToEnd, ASaveTheServerRefusesKeepsTheDialogAndItsValues) {
    korvanta::testing::RestScript script(server);
    QObject owner;
    SocialEditorModel* editor = wiring->viewModels()->socialEditor(CompetitionFixture::socialId(), &owner);
    ASSERT_TRUE(waitUntil([&] { return editor->exists(); }));
    SocialCapDialogModel* dialog =
        wiring->viewModels()->socialCapDialog(CompetitionFixture::socialId(), &owner);
    ASSERT_NE(dialog, nullptr);
    bool closed = false;
    QObject::connect(dialog, &EditorDialog::closeRequested, [&closed] { closed = true; });
    dialog->setCapped(true);
    dialog->playSlider()->move(100.0);
    const QString path = "/api/socials/" + CompetitionFixture::socialId();
    script.replyToNth("PATCH", path, 1, 409, R"({"code":"locked","message":"This social is being edited."})");
    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return !dialog->saving(); }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(dialog->error(), "Update failed: This social is being edited.");
    EXPECT_TRUE(dialog->capped());
    EXPECT_EQ(dialog->playSlider()->valueText(), "1:40");

    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(dialog->error().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return editor->capPillText() == "Songs · 1:40"; }));
}

}  // namespace
}  // namespace korvanta::practice
