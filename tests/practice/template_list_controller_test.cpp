#include "screens/practice/template_list_controller.h"
#include "fake_clock.h"
#include "fake_practice_commands.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta::practice {
namespace {

using korvanta::testing::FakeClock;
using korvanta::testing::FakePracticeCommands;
using korvanta::testing::RecordingPracticeCommands;

template <typename Commands>
class TemplateListFixture : public ::testing::Test {
public:
    FakeClock clock;
    Commands commands;
    ValueNotifier<std::vector<TemplateEntry>> templates;

    std::unique_ptr<TemplateListController> make(TemplateKind kind) {
        return std::make_unique<TemplateListController>(
            kind, Watched<std::vector<TemplateEntry>>{&templates, [this] { return templates.value(); }},
            commands, clock);
    }
    void push(std::vector<QString> ids) {
        std::vector<TemplateEntry> entries;
        for (const auto& id : ids) entries.push_back({id, "Name " + id, "0 slots · —"});
        templates.set(std::move(entries));
    }
};

// What the lists ask of the app, as verbs; and, for the wording of the
// clients' own failures, on the wire.
using TemplateListTest = TemplateListFixture<RecordingPracticeCommands>;
using TemplateListWireTest = TemplateListFixture<FakePracticeCommands>;

TEST_F(TemplateListTest, PresetRoundIsBuiltDanceByDanceAndSelected) {
    auto list = make(TemplateKind::rounds);
    for (int i = 0; i < 6; ++i) commands.holdNext();
    list->createFromPreset(3);  // American Rhythm
    EXPECT_TRUE(list->busy());
    commands.answer("createRound", QString("r9"));
    commands.release();
    // One slot at a time: the next waits for the previous answer.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(commands.heldCount(), 1);
        commands.release();
    }
    EXPECT_EQ(commands.calls,
              (QStringList{"createRound American Rhythm", "addSlot r9 Cha Cha 120", "addSlot r9 Rumba 128",
                           "addSlot r9 East Coast Swing 136", "addSlot r9 Bolero 96", "addSlot r9 Mambo"}));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(commands.patch<protocol::RoundSlotSource>(i),
                  protocol::RoundSlotSource(protocol::RoundSlotSourceFolder{}));
    EXPECT_FALSE(list->busy());
    EXPECT_EQ(list->selectedId(), std::optional<QString>("r9"));
    EXPECT_TRUE(commands.snacks.isEmpty());
}

TEST_F(TemplateListTest, PresetFailures) {
    {
        SCOPED_TRACE(
            "a slot fails: the rest are not added, the round is selected all the same, and the "
            "words say it was made and which dances it lacks, not that it could not be");
        auto list = make(TemplateKind::rounds);
        commands.answer("createRound", QString("r9"));
        commands.succeed("addSlot");
        commands.refuse("addSlot");
        list->createFromPreset(0);
        EXPECT_EQ(commands.calls.size(), 3);
        EXPECT_EQ(
            commands.snacks,
            QStringList{"error: \"International Latin\" was created, but Samba, Rumba, Paso Doble and Jive "
                        "could not be added: Something went wrong on the server. Please try again."});
        EXPECT_EQ(list->selectedId(), std::optional<QString>("r9"));
        EXPECT_FALSE(list->busy());
    }
    commands.calls.clear();
    commands.snacks.clear();
    {
        SCOPED_TRACE("the round fails: nothing selected");
        auto list = make(TemplateKind::rounds);
        commands.refuse("createRound");
        list->createFromPreset(1);
        EXPECT_EQ(commands.calls.size(), 1);
        EXPECT_EQ(commands.snacks, QStringList{"error: Couldn't create preset round: Something went wrong on "
                                               "the server. Please try again."});
        EXPECT_EQ(list->selectedId(), std::nullopt);
    }
}

// The list may close while its preset is being built; the dances still all
// arrive, and nothing is shown or selected afterwards.
TEST_F(TemplateListTest, PresetFinishesAfterTheListIsGone) {
    auto list = make(TemplateKind::rounds);
    for (int i = 0; i < 6; ++i) commands.holdNext();
    list->createFromPreset(2);  // American Smooth: four dances
    commands.answer("createRound", QString("r9"));
    commands.release();
    list.reset();
    while (commands.heldCount() > 0) commands.release();
    EXPECT_EQ(commands.calls.size(), 5);
    EXPECT_TRUE(commands.snacks.isEmpty());
}

// A list goes with its room while its request is out: the failure that
// answers later is still said, once, through the session's commands.
TEST_F(TemplateListTest, AFailureAfterTheListWentIsSaidOnce) {
    struct Case {
        const char* name;
        std::function<void(TemplateListController&)> act;
        int answeredFirst;  // requests answered before the failing one
        const char* verb;
        QString said;
    };
    const QString why = QStringLiteral("Something went wrong on the server. Please try again.");
    const std::vector<Case> cases{
        {"create", [](auto& l) { l.submitPrompt("create", "", QString("Late round")); }, 0, "createRound",
         "error: Couldn't create round: " + why},
        {"rename", [](auto& l) { l.submitPrompt("rename", "r1", QString("Later")); }, 0, "updateRound",
         "error: Rename failed: " + why},
        {"delete", [](auto& l) { l.confirmDelete("r1"); }, 0, "deleteRound", "error: Delete failed: " + why},
        {"preset, its round", [](auto& l) { l.createFromPreset(2); }, 0, "createRound",
         "error: Couldn't create preset round: " + why},
        {"preset, a dance", [](auto& l) { l.createFromPreset(2); }, 2, "addSlot",
         "error: \"American Smooth\" was created, but Tango, Foxtrot and Viennese Waltz could not be "
         "added: " +
             why},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands.calls.clear();
        commands.snacks.clear();
        push({"r1"});
        auto list = make(TemplateKind::rounds);
        for (int i = 0; i < 6; ++i) commands.holdNext();
        if (c.answeredFirst > 0) commands.answer("createRound", QString("r9"));
        c.act(*list);
        for (int i = 0; i < c.answeredFirst; ++i) commands.release();
        list.reset();
        commands.refuse(c.verb);
        commands.release();
        EXPECT_EQ(commands.snacks, QStringList{c.said});
        while (commands.heldCount() > 0) commands.release();
        EXPECT_EQ(commands.snacks.size(), 1) << "said once";
    }
}

TEST_F(TemplateListTest, BlankOrUnchangedNamesSendNothing) {
    push({"r1"});
    auto list = make(TemplateKind::rounds);
    commands.answer("createRound", QString("r2"));
    list->submitPrompt("create", "", QVariant());            // cancelled
    list->submitPrompt("create", "", QString("   "));        // blank
    list->submitPrompt("rename", "r1", QString("Name r1"));  // unchanged
    list->submitPrompt("rename", "r1", QString("  "));
    EXPECT_TRUE(commands.calls.isEmpty());
    list->submitPrompt("rename", "r1", QString("  Waltz night "));
    list->submitPrompt("create", "", QString(" Latin "));
    EXPECT_EQ(commands.calls, (QStringList{"updateRound r1", "createRound Latin"}));
    EXPECT_EQ(commands.patch<RoundPatch>(0).name, QString("Waltz night"));
    EXPECT_EQ(list->selectedId(), std::optional<QString>("r2"));
}

TEST_F(TemplateListWireTest, FailuresSayWhatFailedInTheUsersWords) {
    push({"r1"});
    auto list = make(TemplateKind::rounds);
    commands.http.reply(409, R"({"message":"That round is locked."})");
    list->submitPrompt("rename", "r1", QString("New"));
    commands.http.reply(404, "gone");
    list->confirmDelete("r1");
    commands.http.failNext("connection refused");
    list->submitPrompt("create", "", QString("Latin"));
    EXPECT_EQ(
        commands.snacks,
        (QStringList{
            "error: Rename failed: That round is locked.", "error: Delete failed: That couldn't be found.",
            "error: Couldn't create round: Could not reach Korvanta. Check your connection and try again."}));
    EXPECT_FALSE(list->busy());
}

TEST_F(TemplateListTest, SignedOutNothingOpens) {
    push({"r1"});
    commands.loggedIn = false;
    for (const auto kind : {TemplateKind::rounds, TemplateKind::heats, TemplateKind::socials}) {
        auto list = make(kind);
        QSignalSpy prompts(list.get(), &TemplateListController::promptRequested);
        QSignalSpy confirms(list.get(), &TemplateListController::confirmRequested);
        list->requestCreate();
        list->requestRename("r1");
        list->requestDelete("r1");
        list->createFromPreset(0);
        EXPECT_EQ(prompts.count(), 0);
        EXPECT_EQ(confirms.count(), 0);
    }
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(TemplateListTest, PromptsAndConfirmationsPerKind) {
    push({"x1"});
    struct Case {
        TemplateKind kind;
        const char* createTitle;
        const char* hint;
        const char* renameTitle;
        const char* confirmMessage;
    };
    const Case cases[] = {
        {TemplateKind::rounds, "New round", "e.g. International Latin", "Rename round",
         "The round template will be removed. Queue items already added from this round stay in their "
         "rooms."},
        {TemplateKind::heats, "New heat", "e.g. Saturday Practice", "Rename heat",
         "The heat template will be removed. Rounds it references stay; queue items already added from this "
         "heat "
         "stay in their rooms."},
        {TemplateKind::socials, "New social", "e.g. Friday Social", "Rename social",
         "The social template will be removed. A social already running in a room keeps playing — stop it "
         "from the "
         "queue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.createTitle);
        auto list = make(c.kind);
        QSignalSpy prompts(list.get(), &TemplateListController::promptRequested);
        QSignalSpy confirms(list.get(), &TemplateListController::confirmRequested);
        list->requestCreate();
        list->requestRename("x1");
        list->requestDelete("x1");
        ASSERT_EQ(prompts.count(), 2);
        EXPECT_EQ(prompts[0], (QVariantList{"create", "", c.createTitle, c.hint, ""}));
        EXPECT_EQ(prompts[1], (QVariantList{"rename", "x1", c.renameTitle, "Name", "Name x1"}));
        ASSERT_EQ(confirms.count(), 1);
        EXPECT_EQ(confirms[0], (QVariantList{"x1", "Delete \"Name x1\"?", c.confirmMessage}));
    }
}

TEST_F(TemplateListTest, FirstTemplateRuleOnlyWhileNothingIsSelected) {
    push({"a", "b"});
    auto list = make(TemplateKind::rounds);
    clock.advance(0);
    EXPECT_EQ(list->selectedId(), std::nullopt) << "single pane shows the list";
    list->setTwoPane(true);
    EXPECT_EQ(list->selectedId(), std::nullopt) << "waits for the frame";
    clock.advance(0);
    EXPECT_EQ(list->selectedId(), std::optional<QString>("a"));
    EXPECT_TRUE(list->hasSelection());

    // A selection naming nothing stays; the empty detail asks to pick one.
    list->select("deleted-elsewhere");
    clock.advance(0);
    EXPECT_EQ(list->selectedId(), std::optional<QString>("deleted-elsewhere"));
    EXPECT_FALSE(list->hasSelection());
    EXPECT_EQ(list->emptyDetailTitle(), "Pick a round to edit");
    for (const auto& row : list->model()->rows()) EXPECT_FALSE(row.selected);
}

TEST_F(TemplateListTest, DeletingTheSelectedTemplate) {
    struct Case {
        TemplateKind kind;
        QByteArray path;
        std::optional<QString> after;  // the selection once the next frame is drawn
    };
    const Case cases[] = {
        {TemplateKind::rounds, "/api/rounds/a", QString("b")},
        {TemplateKind::socials, "/api/socials/a", QString("b")},
        {TemplateKind::heats, "/api/heats/a", QString("a")},  // the stale id stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.constData());
        push({"a", "b"});
        auto list = make(c.kind);
        list->setTwoPane(true);
        list->select("a");
        list->confirmDelete("a");
        push({"b"});
        clock.advance(0);
        EXPECT_EQ(list->selectedId(), c.after);
        EXPECT_TRUE(commands.snacks.isEmpty());
    }
}

TEST_F(TemplateListTest, BusyWhileCreatingAndRowsFollowPushesById) {
    push({"a", "b"});
    auto list = make(TemplateKind::socials);
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);
    commands.holdNext();
    list->submitPrompt("create", "", QString("Friday"));
    EXPECT_TRUE(list->busy());
    commands.answer("createSocial", QString("c"));
    commands.release();
    EXPECT_FALSE(list->busy());
    EXPECT_EQ(list->selectedId(), std::optional<QString>("c"));
    push({"b", "c"});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->model()->rows()[1].selected);
    EXPECT_EQ(list->model()->rows()[1].initials, "NC");
}

}  // namespace
}  // namespace korvanta::practice
