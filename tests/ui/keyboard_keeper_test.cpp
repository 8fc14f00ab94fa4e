// The window's keyboard keeper against a tiny fixture: two buttons in a
// focus scope inside a panel, and a button beside it. Whatever takes the
// focused control out of reach (hidden itself, hidden with its scope or
// panel, disabled), the keyboard leaves it before the next key, and Space
// and Enter press nothing the user cannot see.

#include "ui/keyboard_keeper.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

constexpr const char* kFixture = R"(
    import QtQuick
    import QtQuick.Controls
    import Korvanta.Ui
    Item {
        id: fixture
        anchors.fill: parent
        property int presses: 0
        Row {
            Item {
                objectName: "panel"
                width: 200; height: 40
                FocusScope {
                    objectName: "scope"
                    anchors.fill: parent
                    Row {
                        AppButton { objectName: "first"; kind: "text"; text: "First"; onClicked: fixture.presses += 1 }
                        AppButton { objectName: "second"; kind: "text"; text: "Second"; onClicked: fixture.presses += 10 }
                    }
                }
            }
            AppButton { objectName: "beside"; kind: "text"; text: "Beside"; onClicked: fixture.presses += 100 }
        }
    })";

class KeyboardKeeperTest : public ::testing::Test {
public:
    void SetUp() override {
        view = std::make_unique<test::ScreenHarness>(400, 120);
        root = view->load(QString::fromUtf8(kFixture), {});
        ASSERT_NE(root, nullptr);
    }
    QQuickItem* item(const char* name) { return view->find(name); }
    int pressed() const { return root->property("presses").toInt(); }

    std::unique_ptr<test::ScreenHarness> view;
    QQuickItem* root = nullptr;
};

TEST_F(KeyboardKeeperTest, AControlOutOfReachLetsGoOfTheKeyboardAndTakesNoKey) {
    struct Case {
        const char* name;
        std::function<void(KeyboardKeeperTest&)> takeAway;
        std::function<void(KeyboardKeeperTest&)> giveBack;
    };
    const auto set = [](const char* name, const char* property, bool value) {
        return [name, property, value](KeyboardKeeperTest& t) { t.item(name)->setProperty(property, value); };
    };
    const Case cases[] = {
        {"the control hidden", set("second", "visible", false), set("second", "visible", true)},
        {"its scope hidden", set("scope", "visible", false), set("scope", "visible", true)},
        {"the panel around its scope hidden", set("panel", "visible", false), set("panel", "visible", true)},
        {"the control disabled", set("second", "enabled", false), set("second", "enabled", true)},
        {"the panel disabled", set("panel", "enabled", false), set("panel", "enabled", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = pressed();
        item("second")->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(item("second")->hasActiveFocus());
        c.takeAway(*this);
        // Space and Enter at once, before anything else has run.
        view->key(Qt::Key_Space);
        view->key(Qt::Key_Return);
        EXPECT_EQ(pressed(), before) << "a key pressed what the user cannot see";
        QQuickItem* holder = view->window().activeFocusItem();
        EXPECT_TRUE(KeyboardKeeper::inReach(holder))
            << "held by " << (holder ? holder->objectName().toStdString() : "");
        c.giveBack(*this);
        EXPECT_FALSE(item("second")->hasActiveFocus()) << "shown again, it does not take the keyboard back";
    }
}

// Hidden between two keys, with the event loop running in between: the
// keyboard has gone by the time the user could press anything.
TEST_F(KeyboardKeeperTest, TheKeyboardLeavesAHiddenControlAtOnce) {
    item("first")->forceActiveFocus(Qt::TabFocusReason);
    item("scope")->setVisible(false);
    EXPECT_TRUE(waitUntil([&] { return KeyboardKeeper::inReach(view->window().activeFocusItem()); }));
    // Tab goes on from there to what is shown.
    view->key(Qt::Key_Tab);
    EXPECT_EQ(view->window().activeFocusItem(), item("beside"));
    view->key(Qt::Key_Space);
    EXPECT_EQ(pressed(), 100);
}

}  // namespace
}  // namespace korvanta
