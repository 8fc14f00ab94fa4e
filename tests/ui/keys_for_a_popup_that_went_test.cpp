// Keys typed for a popup that the app took away: a name being typed into the
// kit's name prompt over a row of a list, the window's play and pause on
// Space. The prompt goes because what it named was deleted on another device
// (its model asks for the close, or goes), and the user, who has not seen it
// go, types on: Return, Space and letters act on nothing, neither on the row
// the keyboard is handed back to nor on the window's shortcuts, until Tab or
// a press shows they aim anew. A prompt the user closed themselves (Esc,
// Cancel, Save) leaves the keys to what lies beneath, at once.

#include "ui/dialog_host.h"
#include "ui/keyboard_keeper.h"
#include "ui/name_prompt.h"
#include "counted_playback_keys.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

constexpr const char* kScene = R"(
    import QtQuick
    import Korvanta.Ui
    Item {
        id: scene
        anchors.fill: parent
        // Keys the row took: Return adds its track to the queue.
        property int rowKeys: 0
        Rectangle {
            objectName: "row"
            x: 20; y: 20; width: 300; height: 40
            color: "transparent"
            activeFocusOnTab: true
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) return
                scene.rowKeys += 1
                event.accepted = true
            }
        }
        AppButton { objectName: "beside"; x: 20; y: 80; kind: "text"; text: "Beside" }
    }
)";

class KeysForAPopupThatWentTest : public ::testing::Test {
public:
    void SetUp() override {
        view = std::make_unique<test::ScreenHarness>(640, 480);
        shortcuts = std::make_unique<test::CountedPlaybackKeys>(view->keeper());
        root = view->load(QString::fromUtf8(kScene), {});
        ASSERT_NE(root, nullptr);
        row = view->find("row");
        ASSERT_NE(row, nullptr);
    }
    void TearDown() override {
        delete prompt.data();
        shortcuts.reset();
        view.reset();
    }

    // The rename prompt, opened from the row, with a name half typed.
    void openAndType() {
        row->forceActiveFocus(Qt::OtherFocusReason);
        prompt = NamePrompt::open(&view->dialogs(), {"Rename track", "Name", "Moon River"},
                                  [this](const QString& name) { named = name; }, &keeper, row);
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* field = view->find("promptField");
            return field && field->hasActiveFocus();
        }));
        view->type(QStringLiteral("Moon"));
        ASSERT_TRUE(test::waitForFrame(view->window()));
    }
    bool promptShown() {
        for (QObject* popup : view->dialogs().popups())
            if (popup->property("visible").toBool()) return true;
        return false;
    }
    // Gone from the screen, the keyboard handed back to the row.
    void waitUntilGone() {
        ASSERT_TRUE(waitUntil([&] { return !promptShown() && row->hasActiveFocus(); }))
            << "the prompt closes and the row has the keyboard";
        ASSERT_TRUE(test::waitForFrame(view->window()));
    }
    int rowKeys() const { return root->property("rowKeys").toInt(); }
    // Whether `key` typed now acts on the row or the window's shortcuts.
    bool acts(int key) {
        const int keysBefore = rowKeys();
        const int togglesBefore = shortcuts->toggles();
        view->key(key);
        return rowKeys() != keysBefore || shortcuts->toggles() != togglesBefore;
    }

    std::unique_ptr<test::ScreenHarness> view;
    std::unique_ptr<test::CountedPlaybackKeys> shortcuts;
    QObject keeper;
    QPointer<NamePrompt> prompt;
    QQuickItem* root = nullptr;
    QQuickItem* row = nullptr;
    QString named;
};

struct TakenAway {
    const char* name;
    std::function<void(KeysForAPopupThatWentTest&)> take;
};

const TakenAway kTakenAway[] = {
    // The library's and the playlists' way: what it names went, the prompt
    // is dismissed and its model asks for the close.
    {"its model asks for the close", [](auto& t) { t.prompt->dismiss(); }},
    // A dialog whose model goes with its room or its subject.
    {"its model goes", [](auto& t) { delete t.prompt.data(); }},
};

TEST_F(KeysForAPopupThatWentTest, KeysTypedOnActOnNothingTillTheUserAimsAnew) {
    for (const TakenAway& way : kTakenAway) {
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_E)}) {
            SCOPED_TRACE(std::string(way.name) + ", key " + QKeySequence(key).toString().toStdString());
            openAndType();
            way.take(*this);
            waitUntilGone();
            EXPECT_FALSE(acts(key)) << "the key typed for the prompt acted beneath it";
            EXPECT_FALSE(acts(key)) << "typed again";
            EXPECT_TRUE(named.isEmpty());
            // Tab aims anew: the keyboard moves on, and keys act again.
            view->key(Qt::Key_Tab);
            EXPECT_FALSE(row->hasActiveFocus()) << "Tab moved the keyboard on";
            row->forceActiveFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(acts(Qt::Key_E)) << "after Tab";
        }
    }
}

TEST_F(KeysForAPopupThatWentTest, APressAimsAnew) {
    openAndType();
    prompt->dismiss();
    waitUntilGone();
    EXPECT_FALSE(acts(Qt::Key_Space));
    view->clickAt(QPoint(600, 400));
    row->forceActiveFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(acts(Qt::Key_Space)) << "after a press, Space plays or pauses";
    EXPECT_TRUE(acts(Qt::Key_Return));
}

// Closed by the user: the keys after it are meant for what lies beneath.
TEST_F(KeysForAPopupThatWentTest, APromptTheUserClosedLeavesTheKeysBeneath) {
    struct Closed {
        const char* name;
        std::function<void(KeysForAPopupThatWentTest&)> close;
    };
    const Closed ways[] = {
        {"Esc", [](auto& t) { t.view->key(Qt::Key_Escape); }},
        {"Return", [](auto& t) { t.view->key(Qt::Key_Return); }},
        {"Cancel pressed", [](auto& t) { t.view->click("promptCancel"); }},
        {"Save pressed", [](auto& t) { t.view->click("promptSubmit"); }},
    };
    for (const Closed& way : ways) {
        SCOPED_TRACE(way.name);
        openAndType();
        way.close(*this);
        waitUntilGone();
        EXPECT_TRUE(acts(Qt::Key_Space)) << "Space plays or pauses";
        EXPECT_TRUE(acts(Qt::Key_Return)) << "Return acts on the row";
    }
}

}  // namespace
}  // namespace korvanta
