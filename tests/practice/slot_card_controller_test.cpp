#include "screens/practice/slot_card_controller.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"
#include "practice_fixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::practice {
namespace {

using namespace korvanta::testing::practice_fixtures;
using korvanta::testing::FakeClock;
using korvanta::testing::RecordingPracticeCommands;

class SlotCardTest : public ::testing::Test {
public:
    FakeClock clock;
    RecordingPracticeCommands commands;
    protocol::RoundSlot current = slot("s1");
    protocol::RoundTemplate round = roundWith({current});

    std::unique_ptr<SlotCardController> make() {
        return std::make_unique<SlotCardController>(shared(round), current, 0, nullptr, commands, clock);
    }
    void type(SlotCardController& card, const QString& full) {
        for (int i = 1; i <= full.size(); ++i) {
            if (i > 1) clock.advance(100);
            card.labelEdited(full.left(i));
        }
    }
    // The label of each slot update asked for, in order.
    QStringList labelsSent() const {
        QStringList out;
        for (const auto& p : commands.patches)
            if (const auto* patch = std::any_cast<RoundSlotPatch>(&p); patch && patch->label)
                out << *patch->label;
        return out;
    }
    void forgetCalls() {
        commands.calls.clear();
        commands.patches.clear();
    }
    void pushSlot(SlotCardController& card, protocol::RoundSlot next) {
        current = std::move(next);
        round.slots = {current};
        card.update(shared(round), current, 0);
    }
};

TEST_F(SlotCardTest, FastTypingSendsOnceAfterTheLastKeystroke) {
    auto card = make();
    type(*card, "Waltz");
    clock.advance(499);
    EXPECT_TRUE(commands.calls.isEmpty());
    clock.advance(1);
    EXPECT_EQ(commands.calls, QStringList{"updateSlot r1 s1"});
    EXPECT_EQ(labelsSent(), QStringList{"Waltz"});
}

TEST_F(SlotCardTest, APauseSendsTwiceAndTheLabelGoesUntrimmed) {
    auto card = make();
    card->labelEdited("Wal");
    clock.advance(600);
    card->labelEdited("Waltz ");
    clock.advance(500);
    card->labelEdited("");
    clock.advance(500);
    EXPECT_EQ(labelsSent(), (QStringList{"Wal", "Waltz ", ""}));
}

TEST_F(SlotCardTest, APushReplacesOnlyACleanField) {
    auto card = make();
    QSignalSpy replaced(card.get(), &SlotCardController::labelReplaced);
    card->labelTapped();
    card->labelEdited("Tan");
    auto pushed = current;
    pushed.label = "Quickstep";
    pushSlot(*card, pushed);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(card->fieldText(), "Tan");
    // Enter ends the edit; the pending send still goes out.
    card->labelSubmitted();
    clock.advance(500);
    EXPECT_EQ(labelsSent(), QStringList{"Tan"});
    pushed.label = "Tango";
    pushSlot(*card, pushed);
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced[0][0].toString(), "Tango");
    // The same label pushed again changes nothing in the field.
    pushSlot(*card, pushed);
    EXPECT_EQ(replaced.count(), 1);
}

TEST_F(SlotCardTest, DisposeFlushesAPendingLabelOnceUnlessTheSlotIsGone) {
    {
        auto card = make();
        card->labelEdited("Rumba");
        clock.advance(200);
        card->dispose(false);
        card.reset();
        clock.advance(1000);
        EXPECT_EQ(labelsSent(), QStringList{"Rumba"});
    }
    forgetCalls();
    {
        auto card = make();
        card->labelEdited("Jive");
        card->dispose(true);
        card.reset();
        clock.advance(1000);
        EXPECT_TRUE(commands.calls.isEmpty());
    }
    {
        // Nothing pending: nothing to flush.
        auto card = make();
        card->labelEdited("Jive");
        clock.advance(500);
        forgetCalls();
        card->dispose(false);
        EXPECT_TRUE(commands.calls.isEmpty());
    }
}

TEST_F(SlotCardTest, SignedOutTheTimerFiresAndSendsNothing) {
    commands.loggedIn = false;
    auto card = make();
    card->labelEdited("Samba");
    clock.advance(500);
    card->remove();
    card->chooseSource("playlist", "p1");
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_EQ(card->fieldText(), "Samba");
}

TEST_F(SlotCardTest, LocalLengthAndBreakFollowOnlyServerChanges) {
    auto card = make();
    card->setLocal(120000, 30000);
    EXPECT_EQ(card->musicText(), "2:00");
    EXPECT_EQ(card->breakText(), "0:30 break");
    // A push that leaves the server's values alone keeps the dialog's.
    auto pushed = current;
    pushed.label = "Other";
    pushSlot(*card, pushed);
    EXPECT_EQ(card->localDurationMs(), 120000);
    EXPECT_EQ(card->localBreakMs(), 30000);
    pushed.breakAfterMs = 15000;
    pushSlot(*card, pushed);
    EXPECT_EQ(card->localDurationMs(), 120000);
    EXPECT_EQ(card->localBreakMs(), 15000);
    pushed.durationMs = 60000;
    pushSlot(*card, pushed);
    EXPECT_EQ(card->localDurationMs(), 60000);
}

TEST_F(SlotCardTest, AFailedSettingRevertsUnlessANewerOneIsOnItsWay) {
    auto card = make();
    commands.holdNext();
    commands.holdNext();
    commands.refuse("updateSlot");
    commands.refuse("updateSlot");
    card->setLocal(std::nullopt, 20000);
    RoundSlotPatch first;
    first.breakAfterMs = 20000;
    card->sendSetting(first);
    card->setLocal(std::nullopt, 25000);
    RoundSlotPatch second;
    second.breakAfterMs = 25000;
    card->sendSetting(second);
    commands.release();
    EXPECT_EQ(card->localBreakMs(), 25000) << "the newer request still stands";
    commands.release();
    EXPECT_EQ(card->localBreakMs(), 0) << "back to the slot as last pushed";
    EXPECT_EQ(card->breakText(), "No break");
    EXPECT_EQ(commands.snacks,
              (QStringList{"error: Update failed: Something went wrong on the server. Please try again.",
                           "error: Update failed: Something went wrong on the server. Please try again."}));
}

TEST_F(SlotCardTest, FailuresOfLabelRemoveAndSource) {
    auto card = make();
    commands.refuse("updateSlot", 500, R"({"message":"a"})");
    commands.refuse("removeSlot", 409, R"({"message":"b"})");
    commands.refuse("updateSlot", 400, R"({"message":"c"})");
    card->labelEdited("X");
    clock.advance(500);
    card->remove();
    card->chooseSource("folder", "");
    EXPECT_EQ(commands.snacks,
              (QStringList{"error: Rename failed: Something went wrong on the server. Please try again.",
                           "error: Remove failed: b", "error: Update failed: c"}));
    EXPECT_EQ(commands.calls, (QStringList{"updateSlot r1 s1", "removeSlot r1 s1", "updateSlot r1 s1"}));
    EXPECT_EQ(commands.lastPatch<RoundSlotPatch>().source,
              protocol::RoundSlotSource(protocol::RoundSlotSourceFolder{}));
    // The source failure leaves the slot as pushed; the field keeps the
    // refused label while the user is still in it.
    EXPECT_EQ(card->fieldText(), "X");
}

TEST_F(SlotCardTest, ARefusedLabelGoesBackToWhatTheServerHolds) {
    struct Case {
        const char* name;
        bool leaveBeforeReply;
    };
    for (const Case c : {Case{"left with Enter", true}, Case{"still in the field", false}}) {
        SCOPED_TRACE(c.name);
        auto card = make();
        QSignalSpy replaced(card.get(), &SlotCardController::labelReplaced);
        commands.refuse("updateSlot", 500, R"({"message":"locked"})");
        card->labelEdited("Waltz");
        if (c.leaveBeforeReply) card->labelSubmitted();
        clock.advance(500);
        if (!c.leaveBeforeReply) {
            EXPECT_EQ(card->fieldText(), "Waltz") << "typing is never overwritten";
            card->labelEditingFinished();
        }
        EXPECT_EQ(card->fieldText(), "s1");
        ASSERT_EQ(replaced.count(), 1);
        EXPECT_EQ(replaced.last().at(0).toString(), "s1");
    }
}

TEST_F(SlotCardTest, ACardGoneMidRequestStillSaysTheRefusal) {
    auto card = make();
    commands.holdNext();
    card->remove();
    card.reset();
    commands.refuse("removeSlot", 409, R"({"message":"Slot is in use."})");
    commands.release();
    EXPECT_EQ(commands.snacks, QStringList{"error: Remove failed: Slot is in use."});
}

TEST_F(SlotCardTest, ChipAndErrorLineFollowTheLibrary) {
    current = slot("s1", std::nullopt, 0, protocol::RoundSlotSourceFolder{});
    round.slots = {current};
    auto card = make();
    EXPECT_TRUE(card->resolvable()) << "before the library loads, the server decides";
    protocol::Library empty;
    QSignalSpy changed(card.get(), &SlotCardController::changed);
    card->setSources(
        std::make_shared<const SourceIndex>(std::make_shared<const protocol::Library>(empty), nullptr));
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(card->resolvable());
    EXPECT_EQ(card->sourceTitle(), "Random from Root");
    EXPECT_EQ(card->sourceSubtitle(), "No upload tracks — slot will be skipped");
    EXPECT_EQ(card->problem(), "No uploaded songs in this folder — pick a folder that has uploads.");
}

}  // namespace
}  // namespace korvanta::practice
