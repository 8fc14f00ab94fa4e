// Enter on the library's dialogs as the window's dialog host shows them: it
// answers a dialog whose yes is safe to give by a key, never one that
// deletes.

#include "fake_clock.h"
#include "library_fakes.h"
#include "library_view_world.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screens/library/library_menu_dialogs.h"
#include "ui/route_stack.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::library {
namespace {

using korvanta::testing::start;
using korvanta::testing::waitUntil;
using testing::kDialogOpens;

class LibraryDialogKeysViewTest : public ::testing::Test {
protected:
    QQuickItem* find(const QString& name) { return testing::openedControl(harness.window(), name); }

    korvanta::testing::FakeClock clock;
    RouteStack routes;
    LibraryDialogHost host{clock, &routes};
    test::ScreenHarness harness{600, 720};
};

// The folder's share dialog has no text field: a level picked with the
// pointer, Enter saves it, once.
TEST_F(LibraryDialogKeysViewTest, EnterSavesTheShareLevelJustPicked) {
    protocol::Folder salsa;
    salsa.id = "salsa";
    salsa.userId = "ann";
    salsa.name = "Salsa";
    auto verbs = std::make_shared<testing::RecordingLibraryCommands>();
    ASSERT_TRUE(testing::showDialogsOn(harness, host));
    verbs->answer("fetchShareProfile", ProfileShareSettings{{ShareScope::all, false}, {{"salsa", false}}});
    auto saved = start(host.shareFolder(salsa, verbs));
    ASSERT_TRUE(waitUntil([&] { return find("shareLevels") != nullptr; }, kDialogOpens));
    harness.click(find("segment2"));
    harness.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return saved->done; }));
    EXPECT_TRUE(*saved->value);
    EXPECT_EQ(std::count(verbs->calls.begin(), verbs->calls.end(), "shareOwnFolder own salsa write"), 1);
    EXPECT_TRUE(waitUntil([&] { return find("folderShareDialog") == nullptr; }));
}

// A question answers Enter with its yes unless the yes deletes; a deleting
// one waits for its button.
TEST_F(LibraryDialogKeysViewTest, EnterAnswersAQuestionUnlessItsYesDeletes) {
    ASSERT_TRUE(testing::showDialogsOn(harness, host));
    for (const bool destructive : {false, true}) {
        SCOPED_TRACE(destructive ? "delete" : "re-analyze");
        Confirmation question{QStringLiteral("Sure?"), QStringLiteral("It happens to every track."),
                              destructive ? QStringLiteral("Delete") : QStringLiteral("Re-analyze"),
                              destructive};
        auto answer = start(host.confirm(question));
        ASSERT_TRUE(waitUntil([&] { return find("confirmYes") != nullptr; }, kDialogOpens));
        harness.key(Qt::Key_Return);
        harness.key(Qt::Key_Enter, Qt::KeypadModifier);
        if (!destructive) {
            ASSERT_TRUE(waitUntil([&] { return answer->done; }));
            EXPECT_TRUE(*answer->value);
        } else {
            EXPECT_FALSE(answer->done);
            EXPECT_NE(find("confirmYes"), nullptr);
            harness.key(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return answer->done; }));
            EXPECT_FALSE(*answer->value);
        }
        // Gone, not only closing: a closing one's button would be found first
        // in the next round.
        EXPECT_TRUE(waitUntil([&] { return test::findVisual(harness.window(), "confirmYes") == nullptr; }));
    }
}

}  // namespace
}  // namespace korvanta::library
