// The window's keyboard keeper against a tiny fixture: two buttons in a
// focus scope inside a panel, and a button beside it. Whatever takes the
// focused control out of reach (hidden itself, hidden with its scope or
// panel, disabled), the keyboard leaves it before the next key, Space and
// Enter press nothing the user cannot see, and the user's place is kept:
// driven by keys, the keyboard goes on to the next control in sight, and
// comes back to a control that was only disabled while its action ran.

#include "ui/keyboard_keeper.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QPointer>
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
            TextField {
                objectName: "field"
                width: 120
                AppIconButton {
                    objectName: "clear"
                    anchors.right: parent.right
                    glyph: "x"
                    readonly property Item keyboardHeir: heir
                }
            }
            AppButton { objectName: "after"; kind: "text"; text: "After" }
            AppButton { id: heir; objectName: "heir"; kind: "text"; text: "Heir" }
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
        bool byKeys;          // the keyboard reached "second" by Tab, else a pointer press came last
        const char* holder;   // where the keyboard is once handed on; null: no control
        bool takenBack;       // "second" holds the keyboard again once given back
    };
    const auto set = [](const char* name, const char* property, bool value) {
        return [name, property, value](KeyboardKeeperTest& t) { t.item(name)->setProperty(property, value); };
    };
    const Case cases[] = {
        {"the control hidden", set("second", "visible", false), set("second", "visible", true), true, "beside",
         false},
        {"its scope hidden", set("scope", "visible", false), set("scope", "visible", true), true, "beside", false},
        {"the panel around its scope hidden", set("panel", "visible", false), set("panel", "visible", true), true,
         "beside", false},
        {"the control hidden after a pointer press", set("second", "visible", false),
         set("second", "visible", true), false, nullptr, false},
        {"the control disabled", set("second", "enabled", false), set("second", "enabled", true), true, nullptr,
         true},
        {"the panel disabled", set("panel", "enabled", false), set("panel", "enabled", true), true, nullptr, true},
        {"the control disabled after a pointer press", set("second", "enabled", false),
         set("second", "enabled", true), false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = pressed();
        item("first")->forceActiveFocus(Qt::TabFocusReason);
        view->key(Qt::Key_Tab);
        ASSERT_TRUE(item("second")->hasActiveFocus());
        // A press on the window's empty corner: the pointer was used last.
        if (!c.byKeys) view->clickAt(QPoint(390, 110));
        c.takeAway(*this);
        // Space and Enter at once, before anything else has run: meant for
        // the control that went, they press nothing.
        view->key(Qt::Key_Space);
        EXPECT_EQ(pressed(), before) << "a key pressed what the user cannot see";
        QQuickItem* holder = view->window().activeFocusItem();
        EXPECT_TRUE(KeyboardKeeper::inReach(holder))
            << "held by " << (holder ? holder->objectName().toStdString() : "");
        if (c.holder) {
            EXPECT_EQ(holder, item(c.holder)) << "held by " << (holder ? holder->objectName().toStdString() : "");
            EXPECT_TRUE(holder->property("visualFocus").toBool()) << "where the keyboard went is shown";
        } else {
            EXPECT_FALSE(holder && holder->property("visualFocus").toBool()) << "an unseen control holds it";
            view->key(Qt::Key_Return);
            EXPECT_EQ(pressed(), before) << "Enter pressed a control with no ring";
        }
        c.giveBack(*this);
        // Given back once the change has run through the tree.
        QCoreApplication::processEvents();
        EXPECT_EQ(item("second")->hasActiveFocus(), c.takenBack);
        if (c.takenBack) {
            EXPECT_TRUE(item("second")->property("visualFocus").toBool()) << "given back without its ring";
        }
        item("beside")->setFocus(false);
    }
}

// A control hidden inside another that stays (a field's clear button)
// hands the keyboard to that control; hidden with it, to the control it
// names as its heir rather than the next in Tab order.
TEST_F(KeyboardKeeperTest, AClearButtonHandsTheKeyboardToItsFieldOrItsHeir) {
    for (const auto& [hidden, holder] : {std::pair{"clear", "field"}, std::pair{"field", "heir"}}) {
        SCOPED_TRACE(hidden);
        item("clear")->forceActiveFocus(Qt::TabFocusReason);
        view->key(Qt::Key_A);  // driven by keys
        ASSERT_TRUE(item("clear")->hasActiveFocus());
        item(hidden)->setVisible(false);
        ASSERT_TRUE(waitUntil([&] { return KeyboardKeeper::inReach(view->window().activeFocusItem()); }));
        EXPECT_EQ(view->window().activeFocusItem(), item(holder));
        item("field")->setVisible(true);
        item("clear")->setVisible(true);
    }
}

// A control disabled while its action runs gets the keyboard back only if
// the user has not moved it meanwhile.
TEST_F(KeyboardKeeperTest, ADisabledControlDoesNotTakeBackAKeyboardMovedOn) {
    item("first")->forceActiveFocus(Qt::TabFocusReason);
    view->key(Qt::Key_Tab);
    item("second")->setEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return KeyboardKeeper::inReach(view->window().activeFocusItem()); }));
    item("beside")->forceActiveFocus(Qt::TabFocusReason);
    item("second")->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(item("beside")->hasActiveFocus());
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

constexpr const char* kRebuilt = R"(
    import QtQuick
    import QtQuick.Controls
    import Korvanta.Ui
    Row {
        id: fixture
        property bool shown: true
        property bool twin: false
        Loader { active: fixture.shown; sourceComponent: TextField { objectName: "search"; width: 100 } }
        AppButton { objectName: "beside"; kind: "text"; text: "Beside" }
        Loader { active: fixture.twin; sourceComponent: TextField { objectName: "search"; width: 100 } }
    })";

// The search typed in, then its view hidden: the place the keyboard was on
// is gone and the keeper waits for a copy of it.
struct HiddenSearch {
    void typeInThenHide() {
        root = view.load(QString::fromUtf8(kRebuilt), {});
        ASSERT_NE(root, nullptr);
        view.click("search");
        view.key(Qt::Key_A);
        old = view.find("search");
        ASSERT_TRUE(old && old->hasActiveFocus());
        root->setProperty("shown", false);
        ASSERT_TRUE(waitUntil([&] { return old.isNull() || !old->hasActiveFocus(); }));
    }
    // The keyboard is on a copy of the search, not on the one hidden.
    bool back() {
        QQuickItem* now = view.window().activeFocusItem();
        return now && now != old && now->objectName() == QLatin1String("search");
    }

    test::ScreenHarness view{400, 120};
    QQuickItem* root = nullptr;
    QPointer<QQuickItem> old;
};

// A control whose view is made anew gets the keyboard back in its new copy,
// unless the user went on meanwhile (a press of the pointer, a key on a
// control in sight) or two copies come back and which was the user's is
// not known.
TEST(KeyboardKeeperRebuild, TheKeyboardComesBackToTheNewCopyOfItsControl) {
    struct Case {
        const char* name;
        std::function<void(test::ScreenHarness&)> meanwhile;
        bool twin;
        bool comesBack;
    };
    const Case cases[] = {
        {"nothing done meanwhile", [](test::ScreenHarness&) {}, false, true},
        {"a press of the pointer meanwhile", [](test::ScreenHarness& v) { v.click("beside"); }, false, false},
        {"a key on a control in sight meanwhile",
         [](test::ScreenHarness& v) {
             v.find("beside")->forceActiveFocus(Qt::TabFocusReason);
             v.key(Qt::Key_A);
         },
         false, false},
        {"two copies come back", [](test::ScreenHarness&) {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenSearch search;
        ASSERT_NO_FATAL_FAILURE(search.typeInThenHide());
        test::ScreenHarness& view = search.view;
        c.meanwhile(view);
        search.root->setProperty("twin", c.twin);
        search.root->setProperty("shown", true);
        ASSERT_TRUE(test::waitForFrame(view.window()));
        QQuickItem* now = view.window().activeFocusItem();
        EXPECT_EQ(search.back(), c.comesBack) << (now ? now->objectName().toStdString() : "nothing");
    }
}

// A place that went stays away a while (the room's search, while the
// connection is down and an animation draws every frame): the keeper walks
// the scene for it on a few of those frames, not on each. Its copy made long
// after still gets the keyboard back within a few frames, and a key typed
// before that goes to the copy.
TEST(KeyboardKeeperRebuild, APlaceAwayIsLookedForOnAFewFramesOnly) {
    struct Case {
        const char* name;
        bool keyBeforeAFrame;
    };
    const Case cases[] = {{"found by its frames", false}, {"found by a key typed at once", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiddenSearch search;
        ASSERT_NO_FATAL_FAILURE(search.typeInThenHide());
        test::ScreenHarness& view = search.view;
        const int before = view.keeper().placeSearches();
        constexpr int kFramesAway = 64;
        for (int frame = 0; frame < kFramesAway; ++frame) ASSERT_TRUE(test::waitForFrame(view.window()));
        EXPECT_LE(view.keeper().placeSearches() - before, kFramesAway / 4);

        search.root->setProperty("shown", true);
        if (c.keyBeforeAFrame) {
            view.key(Qt::Key_B);
            ASSERT_TRUE(search.back());
            EXPECT_EQ(view.window().activeFocusItem()->property("text").toString(), QStringLiteral("b"));
            continue;
        }
        int frames = 0;
        while (!search.back() && frames < 20) {
            ASSERT_TRUE(test::waitForFrame(view.window()));
            ++frames;
        }
        EXPECT_TRUE(search.back()) << "not back after " << frames << " frames";
    }
}

}  // namespace
}  // namespace korvanta
