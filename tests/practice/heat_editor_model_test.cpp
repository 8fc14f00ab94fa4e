#include "screens/practice/heat_editor_model.h"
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

protocol::RoundTemplate roundOf(std::string id, int slots, std::string name = {}) {
    std::vector<protocol::RoundSlot> list;
    for (int i = 0; i < slots; ++i) list.push_back(slot(id + "-s" + std::to_string(i)));
    auto r = roundWith(std::move(list));
    r.id = id;
    r.name = name.empty() ? id : std::move(name);
    return r;
}

protocol::HeatRoundRef ref(std::string id, std::string roundId, double position) {
    protocol::HeatRoundRef r;
    r.id = std::move(id);
    r.heatId = "h1";
    r.roundTemplateId = std::move(roundId);
    r.position = position;
    return r;
}

protocol::HeatTemplate heatOf(std::vector<protocol::HeatRoundRef> refs) {
    protocol::HeatTemplate h;
    h.id = "h1";
    h.userId = "ann";
    h.name = "Heat";
    h.rounds = std::move(refs);
    return h;
}

class HeatEditorTest : public ::testing::Test {
public:
    FakeClock clock;
    RecordingPracticeCommands commands;
    ValueNotifier<std::vector<protocol::HeatTemplate>> heats;
    ValueNotifier<std::vector<protocol::RoundTemplate>> rounds;
    ValueNotifier<std::optional<QString>> room{QString("room1")};

    HeatEditorTest() {
        rounds.set(
            {roundOf("a", 3, "Waltz set"), roundOf("b", 5, "Latin"), roundOf("c", 3), roundOf("one", 1)});
        heats.set({heatOf({ref("x", "a", 1.0), ref("y", "b", 2.0), ref("z", "c", 3.0)})});
    }
    std::unique_ptr<HeatEditorModel> make() {
        HeatEditorInputs inputs{{&heats, [this] { return heats.value(); }},
                                {&rounds, [this] { return rounds.value(); }},
                                {&room, [this] { return room.value(); }}};
        return std::make_unique<HeatEditorModel>("h1", inputs, commands, clock);
    }
    static QStringList refIds(HeatEditorModel& editor) {
        QStringList out;
        for (const auto& row : editor.refs()->rows()) out.push_back(row.refId);
        return out;
    }
};

TEST_F(HeatEditorTest, MetricsAndSummary) {
    struct Case {
        std::vector<std::string> roundIds;
        HeatMetrics metrics;
        std::string summary;
    };
    const std::vector<Case> cases{
        {{"a", "b", "c"}, {3, 11, 5}, "3 rounds · 11 total slots · interleaves 5 passes"},
        {{"a", "b", "c", "b"}, {4, 16, 5}, "4 rounds · 16 total slots · interleaves 5 passes"},
        {{"one"}, {1, 1, 1}, "1 round · 1 total slot · interleaves 1 pass"},
        {{"gone"}, {1, 0, 0}, "1 round · 0 total slots · interleaves 0 passes"},
        {{}, {0, 0, 0}, "Empty — drag rounds in to build a schedule."},
    };
    for (const auto& c : cases) {
        std::vector<protocol::HeatRoundRef> refs;
        for (std::size_t i = 0; i < c.roundIds.size(); ++i)
            refs.push_back(ref("r" + std::to_string(i), c.roundIds[i], static_cast<double>(i)));
        const auto heat = heatOf(refs);
        const auto metrics = heatMetrics(heat, rounds.value());
        EXPECT_EQ(metrics, c.metrics) << c.summary;
        EXPECT_EQ(heatEditorSummary(heat, metrics), c.summary);
    }
}

TEST_F(HeatEditorTest, RowsFollowPushesAndShowDeletedRoundsInert) {
    auto editor = make();
    EXPECT_EQ(refIds(*editor), (QStringList{"x", "y", "z"}));
    const auto& first = editor->refs()->rows()[0];
    EXPECT_EQ(first.name, "Waltz set");
    EXPECT_EQ(first.slotText, "3 slots");
    EXPECT_EQ(first.number, 1);
    EXPECT_TRUE(first.roundExists);

    auto list = rounds.value();
    list.erase(list.begin() + 1);  // "b" goes
    rounds.set(list);
    const auto& deleted = editor->refs()->rows()[1];
    EXPECT_EQ(deleted.name, "(round deleted)");
    EXPECT_FALSE(deleted.roundExists);
    EXPECT_TRUE(deleted.slotText.isEmpty());
    EXPECT_EQ(editor->metrics(), (HeatMetrics{3, 6, 3}));

    // The deleted round still lets the heat play.
    heats.set({heatOf({ref("y", "b", 2.0)})});
    EXPECT_EQ(refIds(*editor), QStringList{"y"});
    EXPECT_TRUE(editor->canPlay());
}

TEST_F(HeatEditorTest, ShelfListsTheRoundsAndATapAddsOne) {
    auto editor = make();
    ASSERT_EQ(editor->shelf()->rowCount(), 4);
    EXPECT_EQ(editor->shelf()->rows()[3].slotText, "1 slot");
    auto list = rounds.value();
    list.push_back(roundOf("e", 0));
    rounds.set(list);
    EXPECT_EQ(editor->shelf()->rows()[4].slotText, "Empty");

    editor->addRound("b");
    commands.refuse("addHeatRound");
    editor->addRound("b");
    EXPECT_EQ(commands.calls, (QStringList{"addHeatRound h1 b", "addHeatRound h1 b"}));
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_TRUE(commands.snacks[0].startsWith("error: Couldn't add round: "))
        << commands.snacks[0].toStdString();
}

TEST_F(HeatEditorTest, OverridePills) {
    struct Case {
        std::function<void(protocol::HeatRoundRef&)> set;
        std::string fade;
        std::string spacer;
    };
    using protocol::SpacerMode;
    const std::vector<Case> cases{
        {[](auto&) {}, "", ""},
        {[](auto& r) { r.fadeDurationMs = 2500; }, "2.5 s fade", ""},
        {[](auto& r) { r.fadeDurationMs = 0; }, "0.0 s fade", ""},
        {[](auto& r) {
             r.defaultBreakMode = SpacerMode::clap;
             r.defaultBreakMs = 45000;
         },
         "", "Clap · 0:45"},
        {[](auto& r) {
             r.defaultBreakMode = SpacerMode::clap;
             r.defaultBreakMs = 0;
         },
         "", "Clap breaks"},
        {[](auto& r) {
             r.defaultBreakMode = SpacerMode::filler;
             r.defaultBreakMs = 90000;
         },
         "", "1:30 breaks"},
        {[](auto& r) {
             r.defaultBreakMode = SpacerMode::silent;
             r.defaultBreakMs = 0;
         },
         "", "No breaks"},
        {[](auto& r) { r.defaultBreakMode = SpacerMode::filler; }, "", "Filler breaks"},
        {[](auto& r) { r.defaultBreakMode = SpacerMode::silent; }, "", "Silent breaks"},
        {[](auto& r) { r.defaultBreakFillerVolumePercent = 60; }, "", "Spacer 60%"},
        {[](auto& r) { r.defaultBreakBeeps = 3; }, "", "Custom breaks"},
        {[](auto& r) { r.defaultBreakFillerSameSong = false; }, "", "Custom breaks"},
    };
    for (const auto& c : cases) {
        auto r = ref("x", "a", 1.0);
        c.set(r);
        EXPECT_EQ(heatFadePillText(r), c.fade);
        EXPECT_EQ(heatSpacerPillText(r), c.spacer);
    }
}

TEST_F(HeatEditorTest, TheSpacerPillsIconFollowsTheMode) {
    auto h = heats.value();
    h[0].rounds[0].defaultBreakMode = protocol::SpacerMode::clap;
    h[0].rounds[1].defaultBreakMs = 0;
    heats.set(h);
    auto editor = make();
    const auto& rows = editor->refs()->rows();
    EXPECT_EQ(rows[0].spacerIcon, "\ue925");
    EXPECT_EQ(rows[1].spacerIcon, "\ue036");
    EXPECT_TRUE(rows[2].spacerIcon.isEmpty());
    const QModelIndex third = editor->refs()->index(2);
    EXPECT_FALSE(editor->refs()->data(third, HeatRefListModel::CustomisedRole).toBool());
    EXPECT_TRUE(editor->refs()->data(editor->refs()->index(0), HeatRefListModel::CustomisedRole).toBool());
}

TEST_F(HeatEditorTest, MovesSendTheNewPosition) {
    struct Case {
        int from;
        int to;
        QString body;
        QStringList order;
    };
    const std::vector<Case> cases{
        {0, 2, "moveHeatRound h1 x 4", {"y", "z", "x"}},
        {2, 0, "moveHeatRound h1 z 0", {"z", "x", "y"}},
        {0, 1, "moveHeatRound h1 x 2.5", {"y", "x", "z"}},
    };
    for (const auto& c : cases) {
        commands.calls.clear();
        auto editor = make();
        commands.holdNext();
        editor->moveRef(c.from, c.to);
        EXPECT_EQ(commands.calls, QStringList{c.body});
        EXPECT_EQ(refIds(*editor), c.order);
        commands.release();
    }
}

TEST_F(HeatEditorTest, DroppingARowOnItsOwnPlaceSendsNothing) {
    auto editor = make();
    editor->moveRef(1, 1);
    editor->moveRef(5, 0);
    EXPECT_TRUE(commands.calls.empty());
}

// Two moves before the server pushes: the second builds on the first, so
// the rows end where the user put them and no two share a position.
TEST_F(HeatEditorTest, ASecondMoveBeforeThePushComputesFromTheLocalOrder) {
    auto editor = make();
    commands.holdNext();
    editor->moveRef(2, 0);  // z to the top: 0.0
    commands.holdNext();
    editor->moveRef(2, 0);  // y to the top, above z: -1.0
    EXPECT_EQ(commands.calls, (QStringList{"moveHeatRound h1 z 0", "moveHeatRound h1 y -1"}));
    EXPECT_EQ(refIds(*editor), (QStringList{"y", "z", "x"}));
    commands.release();
    commands.release();
    // The push replaces the local order.
    heats.set({heatOf({ref("x", "a", 1.0), ref("y", "b", 2.0), ref("z", "c", 3.0)})});
    EXPECT_EQ(refIds(*editor), (QStringList{"x", "y", "z"}));
}

TEST_F(HeatEditorTest, AFailedMoveReportsAndReturnsToThePushedOrder) {
    auto editor = make();
    commands.holdNext();
    editor->moveRef(0, 2);
    EXPECT_EQ(refIds(*editor), (QStringList{"y", "z", "x"}));
    commands.refuse("moveHeatRound");
    commands.release();
    EXPECT_EQ(refIds(*editor), (QStringList{"x", "y", "z"}));
    ASSERT_EQ(commands.snacks.size(), 1);
    EXPECT_TRUE(commands.snacks[0].startsWith("error: Reorder failed: ")) << commands.snacks[0].toStdString();
}

TEST_F(HeatEditorTest, RemoveAndRename) {
    auto editor = make();
    editor->removeRef("y");
    commands.refuse("removeHeatRound");
    editor->removeRef("y");
    commands.refuse("renameHeat");
    editor->rename("  Finals ");
    editor->rename("Heat");  // unchanged
    EXPECT_EQ(commands.calls,
              (QStringList{"removeHeatRound h1 y", "removeHeatRound h1 y", "renameHeat h1 Finals"}));
    ASSERT_EQ(commands.snacks.size(), 2);
    EXPECT_TRUE(commands.snacks[0].startsWith("error: Remove failed: "));
    EXPECT_TRUE(commands.snacks[1].startsWith("error: Rename failed: "));
}

TEST_F(HeatEditorTest, PlayOutcomes) {
    struct Case {
        std::optional<HeatMaterializeResult> result;  // none: nothing to play
        std::vector<HeatSlotWarning> warnings;
        QString snack;
        QString dialog;
    };
    const std::vector<HeatSlotWarning> two{{"Waltz set", 0, "", "empty_folder"},
                                           {"Latin", 2, "Samba", "missing_track"}};
    const std::vector<Case> cases{
        // 11 slots and the breaks between them.
        {HeatMaterializeResult{21, {}},
         {},
         "success: Heat added — 11 songs interleaved into your queue.",
         ""},
        {HeatMaterializeResult{1, {}}, {}, "success: Heat added — 1 song interleaved into your queue.", ""},
        {HeatMaterializeResult{17, two},
         {},
         "success: Heat added — 9 songs interleaved into your queue. 2 slots skipped: No tracks in folder "
         "for Waltz set · Slot 1; Track missing for Latin · Samba.",
         ""},
        {HeatMaterializeResult{3, {{"R", 0, "", "empty_folder"}}},
         {},
         "success: Heat added — 3 songs interleaved into your queue. 1 slot skipped: No tracks in folder for "
         "R · Slot 1.",
         ""},
        {std::nullopt, two, "",
         "• No tracks in folder for Waltz set · Slot 1\n• Track missing for Latin · Samba"},
        {std::nullopt, {}, "", "Add tracks to the referenced folders first."},
    };
    auto editor = make();
    QSignalSpy dialog(editor.get(), &HeatEditorModel::nothingToPlay);
    for (const auto& c : cases) {
        commands.snacks.clear();
        dialog.clear();
        if (c.result)
            commands.answer("playHeat", *c.result);
        else
            commands.fail("playHeat", std::make_exception_ptr(HeatEmptyException(c.warnings)));
        editor->play();
        EXPECT_EQ(commands.snacks, c.snack.isEmpty() ? QStringList{} : QStringList{c.snack});
        if (c.dialog.isEmpty()) {
            EXPECT_EQ(dialog.count(), 0);
        } else {
            ASSERT_EQ(dialog.count(), 1);
            EXPECT_EQ(dialog[0][0].toString(), c.dialog);
        }
        EXPECT_FALSE(editor->busy());
    }
    EXPECT_EQ(commands.calls.first(), "playHeat h1 room1");
}

TEST_F(HeatEditorTest, PlayFailureAndBusy) {
    auto editor = make();
    commands.holdNext();
    editor->play();
    EXPECT_TRUE(editor->busy());
    EXPECT_FALSE(editor->canPlay());
    editor->play();
    EXPECT_EQ(commands.calls.size(), 1);
    commands.refuse("playHeat");
    commands.release();
    EXPECT_FALSE(editor->busy());
    EXPECT_EQ(
        commands.snacks,
        QStringList{"error: Couldn't play heat: Something went wrong on the server. Please try again."});
}

TEST_F(HeatEditorTest, AShelfCardLiftsAfterHalfASecondHeld) {
    auto editor = make();
    QSignalSpy lifted(editor.get(), &HeatEditorModel::shelfCardLifted);
    editor->holdShelfCard("a");
    clock.advance(499);
    editor->letGoShelfCard();
    clock.advance(100);
    EXPECT_EQ(lifted.count(), 0);
    editor->holdShelfCard("b");
    clock.advance(500);
    ASSERT_EQ(lifted.count(), 1);
    EXPECT_EQ(lifted[0][0].toString(), "b");
}

TEST_F(HeatEditorTest, PlayNeedsARoomAndAReference) {
    room.set(std::nullopt);
    auto editor = make();
    EXPECT_FALSE(editor->canPlay());
    editor->play();
    room.set(QString("room1"));
    EXPECT_TRUE(editor->canPlay());
    heats.set({heatOf({})});
    EXPECT_FALSE(editor->canPlay());
    heats.set({heatOf({ref("x", "a", 1.0)})});
    commands.loggedIn = false;
    editor->play();
    editor->addRound("a");
    editor->moveRef(0, 1);
    EXPECT_TRUE(commands.calls.empty());
}

}  // namespace
}  // namespace korvanta::practice
