#include "fake_clock.h"
#include "library_builders.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_dialog_host.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace korvanta::library {
namespace {

using korvanta::testing::start;
using korvanta::testing::waitUntil;
using testing::kDialogOpens;
using testing::folder;
using testing::track;
using Tempo = std::optional<std::optional<double>>;

// The host without a view: what each answer gives the asking flow, and the
// route each open dialog holds.
class LibraryDialogHostTest : public ::testing::Test {
protected:
    korvanta::testing::FakeClock clock;
    RouteStack routes;
    LibraryDialogHost host{clock, &routes};
};

TEST_F(LibraryDialogHostTest, AConfirmationHoldsARouteUntilAnswered) {
    struct Case {
        const char* name;
        bool destructive;
        bool yes;
        QString label;
    };
    for (const Case& c : {Case{"destructive yes", true, true, QStringLiteral("Delete forever")},
                          Case{"plain yes", false, true, QStringLiteral("Re-analyze")},
                          Case{"dismissed", false, false, QStringLiteral("Re-analyze")}}) {
        SCOPED_TRACE(c.name);
        auto answer = start(host.confirm({QStringLiteral("Sure?"), QStringLiteral("Really."),
                                          QStringLiteral("Re-analyze"), c.destructive}));
        auto* dialog = qobject_cast<LibraryConfirmModel*>(host.dialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->confirmLabel(), c.label);
        EXPECT_EQ(routes.depth(), 1);
        EXPECT_FALSE(answer->done);
        if (c.yes)
            dialog->confirm();
        else
            dialog->dismiss();
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        EXPECT_EQ(*answer->value, c.yes);
        EXPECT_EQ(routes.depth(), 0);
        EXPECT_EQ(host.dialog(), nullptr);
    }
}

TEST_F(LibraryDialogHostTest, APromptAnswersTheTrimmedTextOrNothing) {
    auto named = start(host.promptText(QStringLiteral("New folder"), QStringLiteral("Create"),
                                       QStringLiteral("Folder name"), QString()));
    qobject_cast<LibraryPromptModel*>(host.dialog())->submit(QStringLiteral("  Salsa \n"));
    ASSERT_TRUE(waitUntil([&] { return named->done; }));
    EXPECT_EQ(*named->value, std::optional<QString>(QStringLiteral("Salsa")));

    auto cancelled = start(host.promptText(QStringLiteral("New folder"), QStringLiteral("Create"),
                                           QStringLiteral("Folder name"), QString()));
    host.dialog()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_EQ(*cancelled->value, std::nullopt);

    // Closed by the screen (its folder went): nothing, and its route goes.
    auto closed = start(host.promptText(QStringLiteral("Rename folder"), QStringLiteral("Rename"), QString(),
                                        QStringLiteral("Salsa")));
    const auto close = host.closerOfLast();
    EXPECT_EQ(routes.depth(), 1);
    close();
    ASSERT_TRUE(waitUntil([&] { return closed->done; }));
    EXPECT_EQ(*closed->value, std::nullopt);
    EXPECT_EQ(routes.depth(), 0);
    close();  // once gone, again does nothing
}

TEST_F(LibraryDialogHostTest, TempoDialogsAnswerAValueNoValueOrNothing) {
    const auto tuned = track({.id = "t1", .title = "Song", .detectedBpm = 120, .manualBpm = 124});
    const auto untuned = track({.id = "t2", .title = "Other", .detectedBpm = 120});
    struct Case {
        const char* name;
        std::function<QCoro::Task<Tempo>()> open;
        std::function<void(LibraryDialogModel*)> answer;
        Tempo expected;
    };
    const std::vector<Case> cases{
        {"typed tempo saved", [&] { return host.correctBpm(untuned); },
         [](LibraryDialogModel* d) {
             auto* m = qobject_cast<LibraryCorrectBpmModel*>(d);
             m->setText(QStringLiteral(" 96.5 "));
             m->save();
         },
         Tempo(std::optional<double>(96.5))},
        {"out of range never saves", [&] { return host.correctBpm(untuned); },
         [](LibraryDialogModel* d) {
             auto* m = qobject_cast<LibraryCorrectBpmModel*>(d);
             m->setText(QStringLiteral("301"));
             m->save();
             EXPECT_FALSE(m->isFinished());
             m->dismiss();
         },
         Tempo()},
        {"use detected", [&] { return host.correctBpm(tuned); },
         [](LibraryDialogModel* d) { qobject_cast<LibraryCorrectBpmModel*>(d)->useDetected(); },
         Tempo(std::optional<double>())},
        {"use detected needs a manual tempo", [&] { return host.correctBpm(untuned); },
         [](LibraryDialogModel* d) {
             qobject_cast<LibraryCorrectBpmModel*>(d)->useDetected();
             EXPECT_FALSE(d->isFinished());
             d->dismiss();
         },
         Tempo()},
        {"target nudged past the top", [&] { return host.folderTargetBpm(folder("f", "Fast", {}, 0, 219)); },
         [](LibraryDialogModel* d) {
             auto* m = qobject_cast<LibraryTargetBpmModel*>(d);
             m->nudge(1);
             m->nudge(1);
             m->save();
         },
         Tempo(std::optional<double>(220))},
        {"target cleared", [&] { return host.folderTargetBpm(folder("f", "Fast", {}, 0, 180)); },
         [](LibraryDialogModel* d) { qobject_cast<LibraryTargetBpmModel*>(d)->clear(); },
         Tempo(std::optional<double>())},
        {"nothing to clear", [&] { return host.trackTargetBpm(untuned); },
         [](LibraryDialogModel* d) {
             qobject_cast<LibraryTargetBpmModel*>(d)->clear();
             EXPECT_FALSE(d->isFinished());
             d->dismiss();
         },
         Tempo()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = start(c.open());
        ASSERT_NE(host.dialog(), nullptr);
        c.answer(host.dialog());
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        EXPECT_EQ(*answer->value, c.expected);
        EXPECT_EQ(routes.depth(), 0);
    }
}

TEST_F(LibraryDialogHostTest, AScreenGoneWithADialogOpenLeavesTheRoutes) {
    auto host = std::make_unique<LibraryDialogHost>(clock, &routes);
    auto answer = start(host->eraseLibrary(3, 1));
    EXPECT_EQ(routes.depth(), 1);
    host.reset();
    EXPECT_EQ(routes.depth(), 0);
    if (answer->done) {
        EXPECT_FALSE(*answer->value);
    }
}

// The dialogs as the screen's layer shows them.
class LibraryDialogViewTest : public LibraryDialogHostTest {
protected:
    QQuickItem* load() { return testing::loadDialogLayer(harness, &host); }
    QQuickItem* find(const QString& name) { return testing::openedControl(harness.window(), name); }
    void type(QQuickItem* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        harness.click(field);
        field->forceActiveFocus();
        for (const QChar ch : text) QTest::keyClick(&harness.window(), ch.toLatin1());
    }

    test::ScreenHarness harness{600, 720};
};

TEST_F(LibraryDialogViewTest, TheTapPadSetsTheTempoAndStartsOverAfterAPause) {
    ASSERT_TRUE(load());
    auto answer = start(host.correctBpm(track({.id = "t1", .title = "Song"})));
    ASSERT_TRUE(waitUntil([&] { return find("tapPad") != nullptr; }, kDialogOpens));
    EXPECT_EQ(find("tapPadText")->property("text").toString(), QStringLiteral("Tap along with the beat"));
    EXPECT_FALSE(find("bpmSave")->isEnabled());

    // Four taps half a second apart: 120 BPM.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) clock.advance(500);
        harness.click(find("tapPad"));
    }
    EXPECT_EQ(find("bpmField")->property("text").toString(), QStringLiteral("120"));
    EXPECT_EQ(find("tapPadText")->property("text").toString(), QStringLiteral("Keep tapping · 4 taps"));
    EXPECT_TRUE(find("bpmSave")->isEnabled());

    // A pause of more than two seconds starts over; two taps 0.6 s apart.
    clock.advance(2001);
    harness.click(find("tapPad"));
    EXPECT_EQ(find("tapPadText")->property("text").toString(), QStringLiteral("Tap along with the beat"));
    clock.advance(600);
    harness.click(find("tapPad"));
    EXPECT_EQ(find("bpmField")->property("text").toString(), QStringLiteral("100"));
    harness.screenshot("library_correct_bpm");

    harness.click(find("bpmSave"));
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_EQ(*answer->value, Tempo(std::optional<double>(100)));
    EXPECT_TRUE(waitUntil([&] { return find("correctBpmDialog") == nullptr && find("tapPad") == nullptr; }));
}

// A dialog with one field gives it the keyboard as it opens: what is typed
// at once goes in, with no click first.
TEST_F(LibraryDialogViewTest, TheTempoAndEraseFieldsTakeTheKeyboardAsTheyOpen) {
    ASSERT_TRUE(load());
    auto tempo = start(host.correctBpm(track({.id = "t1", .title = "Song"})));
    ASSERT_TRUE(waitUntil([&] { return find("bpmField") != nullptr; }, kDialogOpens));
    EXPECT_TRUE(waitUntil([&] { return find("bpmField")->hasActiveFocus(); }));
    for (const char c : {'9', '6'}) QTest::keyClick(&harness.window(), c);
    EXPECT_EQ(find("bpmField")->property("text").toString(), QStringLiteral("96"));
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return tempo->done; }));
    EXPECT_EQ(*tempo->value, Tempo(std::optional<double>(96)));

    auto erased = start(host.eraseLibrary(12, 3));
    ASSERT_TRUE(waitUntil([&] { return find("eraseField") != nullptr; }, kDialogOpens));
    EXPECT_TRUE(waitUntil([&] { return find("eraseField")->hasActiveFocus(); }));
    for (const char c : std::string("ERASE")) QTest::keyClick(&harness.window(), c);
    EXPECT_TRUE(find("eraseConfirm")->isEnabled());
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return erased->done; }));
    EXPECT_FALSE(*erased->value) << "Esc answers no";
}

TEST_F(LibraryDialogViewTest, EraseIsArmedOnlyByTheWordAndCancelAnswersNo) {
    ASSERT_TRUE(load());
    auto cancelled = start(host.eraseLibrary(12, 3));
    ASSERT_TRUE(waitUntil([&] { return find("eraseConfirm") != nullptr; }, kDialogOpens));
    EXPECT_FALSE(find("eraseConfirm")->isEnabled());
    type(find("eraseField"), QStringLiteral("erase"));
    EXPECT_FALSE(find("eraseConfirm")->isEnabled());
    // A press on the disarmed button, where the user would press it, does nothing.
    QQuickItem* disarmed = find("eraseConfirm");
    harness.clickAt(disarmed->mapToScene(QPointF(disarmed->width() / 2, disarmed->height() / 2)).toPoint());
    EXPECT_FALSE(cancelled->done);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return cancelled->done; }));
    EXPECT_FALSE(*cancelled->value);
    EXPECT_EQ(routes.depth(), 0);

    auto erased = start(host.eraseLibrary(12, 3));
    ASSERT_TRUE(waitUntil([&] { return find("eraseField") != nullptr; }, kDialogOpens));
    EXPECT_TRUE(find("eraseField")->property("text").toString().isEmpty()) << "a new dialog starts empty";
    type(find("eraseField"), QStringLiteral(" ERASE "));
    ASSERT_TRUE(waitUntil([&] { return find("eraseConfirm")->isEnabled(); }));
    harness.screenshot("library_erase");
    harness.click(find("eraseConfirm"));
    ASSERT_TRUE(waitUntil([&] { return erased->done; }));
    EXPECT_TRUE(*erased->value);
}

TEST_F(LibraryDialogViewTest, ADestructiveConfirmationReadsDeleteForever) {
    ASSERT_TRUE(load());
    auto answer = start(host.confirm({QStringLiteral("Delete “Salsa”?"),
                                      QStringLiteral("1 track will be permanently deleted."),
                                      QStringLiteral("Delete"), true}));
    ASSERT_TRUE(waitUntil([&] { return find("confirmYes") != nullptr; }, kDialogOpens));
    EXPECT_EQ(find("confirmYes")->property("text").toString(), QStringLiteral("Delete forever"));
    harness.click(find("confirmCancel"));
    ASSERT_TRUE(waitUntil([&] { return answer->done; }));
    EXPECT_FALSE(*answer->value);
}

}  // namespace
}  // namespace korvanta::library
