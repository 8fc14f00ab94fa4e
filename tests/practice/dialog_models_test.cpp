#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "patch_bodies.h"
#include "practice_fixtures.h"
#include "screens/practice/round_defaults_dialogs.h"
#include "screens/practice/slot_settings_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::bodyOf;
using korvanta::testing::FakeClock;
using korvanta::testing::RecordingPracticeCommands;

// What each change asked for carries, as the patch's fields.
template <typename Patch>
QStringList patchesSent(const RecordingPracticeCommands& commands) {
    QStringList out;
    for (const auto& p : commands.patches)
        if (const auto* patch = std::any_cast<Patch>(&p)) out << QString::fromUtf8(bodyOf(*patch));
    return out;
}

class SlotSettingsModelTest : public ::testing::Test {
public:
    FakeClock clock;
    RecordingPracticeCommands commands;
    protocol::RoundSlot current = slot("s1");
    std::unique_ptr<SlotCardController> card;

    void open(protocol::RoundSlot s) {
        current = std::move(s);
        card = std::make_unique<SlotCardController>(shared(roundWith({current})), current, 0, nullptr,
                                                    commands, clock);
    }
};

TEST_F(SlotSettingsModelTest, TheCardFollowsTheSlidersAndReleasesSend) {
    open(slot("s1"));
    SlotSettingsModel dialog(*card, SlotSettingsSection::all);
    dialog.setCustomTiming(true);
    EXPECT_EQ(card->musicText(), "1:30");
    dialog.playTimeSlider()->move(100.0);
    EXPECT_EQ(card->musicText(), "1:40") << "follows while the slider moves";
    EXPECT_EQ(commands.calls.size(), 1) << "only the switch has sent so far";
    dialog.playTimeSlider()->release(100.0);
    dialog.breakSlider()->move(45.0);
    EXPECT_EQ(card->breakText(), "0:45 break");
    dialog.breakSlider()->release(45.0);
    dialog.fadeSlider()->move(2.5);
    dialog.fadeSlider()->release(2.5);
    dialog.chooseFullSong(true);
    EXPECT_EQ(dialog.fadeFootnote(), "Don't fade. Play full song.");
    EXPECT_EQ(commands.calls, QStringList(5, "updateSlot r1 s1"));
    EXPECT_EQ(patchesSent<RoundSlotPatch>(commands), (QStringList{
                                                         R"({"durationMs":90000,"fadeDurationMs":5000})",
                                                         R"({"durationMs":100000})",
                                                         R"({"breakAfterMs":45000})",
                                                         R"({"fadeDurationMs":2500})",
                                                         R"({"durationMs":null,"fadeDurationMs":0})",
                                                     }));
    // The stored full song shows once the server pushes it.
    auto pushed = current;
    pushed.fadeDurationMs = 0;
    pushed.breakAfterMs = 45000;
    card->update(shared(roundWith({pushed})), pushed, 0);
    EXPECT_EQ(card->musicText(), "Full song");
}

// The editor was rebuilt (a resize, a reconnect) and took the card with it:
// what the user changes in the open dialog still goes, and a refusal is said.
TEST_F(SlotSettingsModelTest, ChangesAfterTheCardWentAreStillSent) {
    open(slot("s1"));
    SlotSettingsModel dialog(*card, SlotSettingsSection::all);
    card.reset();
    dialog.breakSlider()->move(45.0);
    dialog.breakSlider()->release(45.0);
    EXPECT_EQ(commands.calls, QStringList{"updateSlot r1 s1"});
    EXPECT_EQ(patchesSent<RoundSlotPatch>(commands), QStringList{R"({"breakAfterMs":45000})"});
    commands.refuse("updateSlot", 409, R"({"message":"This round is playing."})");
    dialog.setTempoOn(true);
    EXPECT_EQ(commands.calls.size(), 2);
    EXPECT_EQ(commands.snacks, QStringList{"error: Update failed: This round is playing."});
}

// A change the server refused (the connection was cut meanwhile) is said,
// the card behind the dialog goes back to what the server holds, and so does
// the open dialog: it never keeps showing a value the server did not take.
// While a newer change of its own is still on its way, it waits for that.
TEST_F(SlotSettingsModelTest, ARefusedChangeShowsWhatTheServerHoldsAgain) {
    auto s = slot("s1");
    s.breakAfterMs = 20000;
    open(s);
    SlotSettingsModel dialog(*card, SlotSettingsSection::all);
    ASSERT_EQ(dialog.breakSlider()->valueText(), "0:20");
    ASSERT_FALSE(dialog.tempoOn());

    commands.refuse("updateSlot", 503, R"({"message":"down"})");
    dialog.breakSlider()->move(45.0);
    dialog.breakSlider()->release(45.0);
    EXPECT_EQ(card->breakText(), "0:20 break");
    EXPECT_EQ(dialog.breakSlider()->valueText(), "0:20");

    commands.refuse("updateSlot", 503, R"({"message":"down"})");
    dialog.setTempoOn(true);
    EXPECT_FALSE(dialog.tempoOn());
    EXPECT_EQ(commands.snacks.size(), 2);

    // Refused while another change of its own is on its way: the dialog
    // waits for that one, then shows what the card shows.
    commands.holdNext();
    dialog.breakSlider()->release(30.0);
    commands.refuse("updateSlot", 503, R"({"message":"down"})");
    dialog.setTempoOn(true);
    EXPECT_TRUE(dialog.tempoOn());
    commands.release();
    EXPECT_EQ(dialog.breakSlider()->valueText(), "0:30");
    EXPECT_FALSE(dialog.tempoOn());
}

// A refused Target BPM goes back to the tempo the server holds, in the
// dialog as on the card, also where the card went with its editor (a
// reconnect rebuilt it) before the refusal came.
TEST_F(SlotSettingsModelTest, ARefusedTempoShowsTheServersTempoAgain) {
    for (const bool cardGone : {false, true}) {
        SCOPED_TRACE(cardGone ? "the card went meanwhile" : "the card stays");
        auto s = slot("s1");
        s.targetBpm = 100.0;
        open(s);
        SlotSettingsModel dialog(*card, SlotSettingsSection::all);
        ASSERT_EQ(dialog.tempoSlider()->valueText(), "100 BPM");
        if (cardGone) card.reset();
        commands.holdNext();
        dialog.tempoSlider()->move(101.0);
        dialog.tempoSlider()->release(101.0);
        EXPECT_EQ(dialog.tempoSlider()->valueText(), "101 BPM") << "shown while on its way";
        commands.refuse("updateSlot", 503, R"({"message":"down"})");
        commands.release();
        EXPECT_EQ(dialog.tempoSlider()->valueText(), "100 BPM");
        EXPECT_EQ(dialog.tempoSlider()->sliderValue(), 100.0);
    }
}

TEST_F(SlotSettingsModelTest, StepButtonsAndAStoredValueBeyondTheTrack) {
    auto s = slot("s1", 15000);
    s.fadeDurationMs = 3000;
    s.targetBpm = 230.0;
    s.breakAfterMs = 297000;
    open(s);
    SlotSettingsModel dialog(*card, SlotSettingsSection::all);
    EXPECT_FALSE(dialog.playTimeSlider()->canLess());
    EXPECT_DOUBLE_EQ(dialog.playTimeSlider()->stopSize(), 1185.0 / 240.0);
    auto* tempo = dialog.tempoSlider();
    EXPECT_EQ(tempo->sliderValue(), 220.0);
    EXPECT_EQ(tempo->valueText(), "230 BPM");
    EXPECT_FALSE(tempo->canMore());
    tempo->less();
    dialog.breakSlider()->more();
    EXPECT_FALSE(dialog.breakSlider()->canMore());
    dialog.breakSlider()->more();
    EXPECT_EQ(patchesSent<RoundSlotPatch>(commands),
              (QStringList{R"({"targetBpm":220.0})", R"({"breakAfterMs":300000})"}));
}

TEST_F(SlotSettingsModelTest, APushDoesNotChangeTheOpenDialog) {
    open(slot("s1"));
    SlotSettingsModel dialog(*card, SlotSettingsSection::breakAfter);
    auto pushed = current;
    pushed.breakAfterMs = 60000;
    card->update(shared(roundWith({pushed})), pushed, 0);
    EXPECT_EQ(dialog.breakSlider()->valueText(), "Default");
    EXPECT_EQ(dialog.subtitle(), "Break after");
    EXPECT_FALSE(dialog.showsFade());
}

class RoundDialogsTest : public ::testing::Test {
public:
    RecordingPracticeCommands commands;
    protocol::RoundTemplate round = roundWith({});
};

TEST_F(RoundDialogsTest, SavedDialogsClose) {
    RoundFadeDialogModel fade(round, commands);
    QSignalSpy closed(&fade, &RoundDefaultsDialog::closeRequested);
    fade.setCustom(true);
    fade.playTimeSlider()->move(120.0);
    fade.save();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(commands.calls, QStringList{"updateRound r1"});
    EXPECT_EQ(patchesSent<RoundPatch>(commands),
              QStringList{R"({"fadeStartAtMs":120000,"fadeDurationMs":5000})"});
}

TEST_F(RoundDialogsTest, SignedOutSaveKeepsTheDialog) {
    commands.loggedIn = false;
    RoundFadeDialogModel fade(round, commands);
    QSignalSpy closed(&fade, &RoundDefaultsDialog::closeRequested);
    fade.setCustom(true);
    fade.save();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(fade.saving());
    EXPECT_TRUE(commands.calls.empty());
}

// The user's values stay in the dialog and the failure says what happened;
// a second press while the first request runs sends nothing.
TEST_F(RoundDialogsTest, AFailedSaveKeepsTheDialogWithTheUsersValues) {
    RoundBreakDialogModel dialog(round, FillerPick(), commands);
    QSignalSpy closed(&dialog, &RoundDefaultsDialog::closeRequested);
    dialog.setOn(true);
    dialog.spacer()->chooseMode("clap");
    dialog.lengthSlider()->move(0.0);
    commands.holdNext();
    dialog.save();
    EXPECT_TRUE(dialog.saving());
    dialog.save();
    EXPECT_EQ(commands.calls.size(), 1);
    commands.refuse("updateRound", 500, R"({"message":"read only"})");
    commands.release();
    EXPECT_FALSE(dialog.saving());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(dialog.error(), "Update failed: Something went wrong on the server. Please try again.");
    EXPECT_EQ(dialog.spacer()->mode(), "clap");
    EXPECT_EQ(dialog.lengthSlider()->valueText(), "until clap");
    // Saving again tries the same values, and a success clears the message.
    dialog.save();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(dialog.error().isEmpty());
    const auto sent = patchesSent<RoundPatch>(commands);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], sent[1]);
}

// The user let the dialog go, not the save: a refusal that comes after it
// closed is said once where the user is.
TEST_F(RoundDialogsTest, ADialogGoneMidSaveStillSaysItsFailureOnce) {
    auto dialog = std::make_unique<RoundFadeDialogModel>(round, commands);
    dialog->setCustom(true);
    commands.holdNext();
    dialog->save();
    dialog.reset();
    commands.refuse("updateRound");
    commands.release();
    EXPECT_EQ(commands.snacks.size(), 1);
}

TEST_F(RoundDialogsTest, BreakDialogModesFillerAndBeeps) {
    RoundBreakDialogModel dialog(round, FillerPick(), commands);
    dialog.setOn(true);
    dialog.spacer()->chooseMode("filler");
    EXPECT_EQ(dialog.spacer()->pickFillerLabel(), "Pick filler…");
    dialog.spacer()->pickFiller(LibrarySourcePick(LibrarySourcePickFolder{std::string("f1"), "Fillers"}));
    EXPECT_TRUE(dialog.spacer()->fillerIsFolder());
    EXPECT_EQ(dialog.spacer()->pickFillerLabel(), "Change…");
    dialog.spacer()->setSameSong(true);
    dialog.spacer()->volumeSlider()->move(150.0);
    EXPECT_EQ(dialog.spacer()->volumeSlider()->valueText(), "100%");
    EXPECT_FALSE(dialog.spacer()->canFewer());
    dialog.spacer()->more();
    dialog.spacer()->more();
    EXPECT_EQ(dialog.spacer()->beepsLine(), "2 beeps before each song");
    // Dismissed picker: the filler stays.
    dialog.spacer()->pickFiller(std::nullopt);
    EXPECT_TRUE(dialog.spacer()->fillerIsFolder());
    dialog.save();
    EXPECT_EQ(patchesSent<RoundPatch>(commands),
              QStringList{R"({"defaultBreakMs":30000,"defaultBreakFillerFolderId":"f1",)"
                          R"("defaultBreakFillerSameSong":true,"defaultBreakFillerVolumePercent":100,)"
                          R"("defaultBreakMode":"filler","defaultBreakBeeps":2})"});
}

}  // namespace
}  // namespace korvanta::practice
