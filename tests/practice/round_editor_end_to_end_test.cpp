// The practice area as start-up makes it, on a whole app container against
// the in-process server: a preset round is built, edited and played into the
// room's queue.

#include "practice_end_to_end.h"
#include "state/room_notifier.h"
#include "wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::practice {
namespace {

using korvanta::testing::waitUntil;

class RoundEditorEndToEnd : public PracticeEndToEnd {
protected:
    const protocol::RoundTemplate* roundNamed(const std::string& name) const {
        for (const auto& r : client->app->rounds().value())
            if (r.name == name) return &r;
        return nullptr;
    }
};

TEST_F(RoundEditorEndToEnd, APresetRoundIsEditedAndPlayedIntoTheQueue) {
    QObject owner;
    PracticeScreenModel* screen = wiring->viewModels()->screen(&owner);
    TemplateListController* list = screen->rounds();
    list->createFromPreset(1);  // International Standard
    ASSERT_TRUE(waitUntil([&] {
        const auto* r = roundNamed("International Standard");
        return r && r->slots.size() == 5 && list->selectedId() && !list->busy();
    }));
    const QString roundId = *list->selectedId();
    EXPECT_EQ(roundId.toStdString(), roundNamed("International Standard")->id);

    RoundEditorModel* editor = wiring->viewModels()->roundEditor(roundId, &owner);
    ASSERT_EQ(editor->slotCount(), 5);
    EXPECT_EQ(editor->slotList()->rows()[0].card->sourceTitle(), "Random from Root");

    // Rename the first slot by typing; it goes out once the typing stops.
    SlotCardController* first = editor->slotList()->rows()[0].card;
    first->labelTapped();
    first->labelEdited("Slow Waltz");
    first->labelSubmitted();
    client->clock->advance(500);
    ASSERT_TRUE(
        waitUntil([&] { return roundNamed("International Standard")->slots[0].label == "Slow Waltz"; }));

    // A 10 s silent break between the dances, and a one-minute play time.
    RoundBreakDialogModel* breaks = wiring->viewModels()->roundBreakDialog(roundId, &owner);
    breaks->setOn(true);
    breaks->spacer()->chooseMode("silent");
    breaks->lengthSlider()->move(10.0);
    QSignalSpy breaksClosed(breaks, &RoundDefaultsDialog::closeRequested);
    breaks->save();
    ASSERT_TRUE(waitUntil([&] { return breaksClosed.count() == 1; }));
    RoundFadeDialogModel* fade = wiring->viewModels()->roundFadeDialog(roundId, &owner);
    fade->setCustom(true);
    fade->playTimeSlider()->move(60.0);
    QSignalSpy fadeClosed(fade, &RoundDefaultsDialog::closeRequested);
    fade->save();
    ASSERT_TRUE(waitUntil([&] { return fadeClosed.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return editor->breakPillText() == "Break · 0:10"; }));
    EXPECT_EQ(editor->fadePillText(), "Fade · 1:00");
    EXPECT_EQ(editor->summary(), "5 slots · 5:00");

    playIntoQueue(*editor, "Round added");
    ASSERT_FALSE(HasFatalFailure());
    // The five dances count as songs; the four breaks between them do not.
    const auto& queue = roomQueue();
    EXPECT_EQ(queue.size(), 9u);
    EXPECT_EQ(snacks->message(), "Round added — 5 songs in your queue.");
    EXPECT_EQ(snacks->toneName(), "success");
    // The dances in order, each one apart from the next by a break.
    std::vector<std::string> dances;
    bool lastWasTrack = false;
    for (const auto& item : queue) {
        if (item.track) {
            EXPECT_FALSE(lastWasTrack) << "two dances without a break between them";
            dances.push_back(item.roundLabel.value_or("?"));
            lastWasTrack = true;
        } else {
            ASSERT_TRUE(item.spacer.has_value());
            EXPECT_EQ(item.spacer->durationMs, 10000);
            lastWasTrack = false;
        }
    }
    EXPECT_EQ(dances,
              (std::vector<std::string>{"Slow Waltz", "Tango", "Viennese Waltz", "Foxtrot", "Quickstep"}));
}

TEST_F(RoundEditorEndToEnd, ASlotOfAnEmptyFolderStopsAtTheCheck) {
    QObject owner;
    RoundEditorModel* editor =
        wiring->viewModels()->roundEditor(korvanta::testing::CompetitionFixture::roundId(), &owner);
    ASSERT_TRUE(waitUntil([&] { return editor->slotCount() == 3; }));
    QSignalSpy dialog(editor, &RoundEditorModel::notConfigured);
    const auto before = client->app->room().value()->queue.size();
    editor->play();
    ASSERT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog[0][0].toStringList(),
              QStringList{"• Samba: No uploaded songs in this folder — pick a folder that has uploads."});
    // Nothing was sent: the queue is as it was and no message shows.
    EXPECT_EQ(client->app->room().value()->queue.size(), before);
    EXPECT_FALSE(snacks->shown());
}

}  // namespace
}  // namespace korvanta::practice
