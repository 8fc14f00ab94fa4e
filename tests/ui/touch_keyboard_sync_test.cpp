#include "ui/touch_keyboard_sync.h"
#include "fake_clock.h"
#include "platform/touch_keyboard.h"
#include "screen_harness.h"
#include "ui/playback_shortcuts.h"
#include "wait_until.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

class RecordingTouchKeyboard final : public TouchKeyboard {
public:
    void hide() override { ++hides; }
    int hides = 0;
};

// Two text fields and a button in a window, the sync watching the whole
// application on a fake clock.
class TouchKeyboardSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                width: 400; height: 300; visible: true
                TextField { objectName: "first"; x: 10; y: 10; width: 150 }
                TextField { objectName: "second"; x: 200; y: 10; width: 150 }
                Button { objectName: "button"; x: 10; y: 100; text: "Go" }
            })",
                          QUrl());
        root.reset(component.create());
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == window; }));
        sync.install();
    }

    QQuickItem* item(const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QPoint centreOf(QQuickItem* it) {
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    }

    testing::FakeClock clock;
    RecordingTouchKeyboard keyboard;
    TouchKeyboardSync sync{clock, keyboard, true};
    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
};

TEST_F(TouchKeyboardSyncTest, APressOutsideTextHidesAtOnceAndRetriesWhileNoFieldTakesTheFocus) {
    item("button")->forceActiveFocus();
    clock.advance(1000);
    keyboard.hides = 0;

    test::ScreenHarness::clickAt(*window, QPoint(300, 250));  // empty area
    EXPECT_EQ(keyboard.hides, 1);
    clock.advance(80);
    EXPECT_EQ(keyboard.hides, 2);
    clock.advance(170);
    EXPECT_EQ(keyboard.hides, 3);
    // A field takes the focus before the last retry: that retry sends nothing.
    item("second")->forceActiveFocus();
    clock.advance(1000);
    EXPECT_EQ(keyboard.hides, 3);
}

TEST_F(TouchKeyboardSyncTest, APressInsideAFieldSendsNothingAndCancelsEarlierRetries) {
    test::ScreenHarness::clickAt(*window, QPoint(300, 250));
    EXPECT_EQ(keyboard.hides, 1);
    // The press lands in a field (which takes the focus).
    test::ScreenHarness::click(*window, item("first"));
    EXPECT_TRUE(item("first")->hasActiveFocus());
    clock.advance(1000);
    EXPECT_EQ(keyboard.hides, 1);
    // The hit test finds the field under the pointer, not just any item.
    // Under a field's centre lies the field; beside the button its shadow,
    // which reaches far beyond it, does not count.
    EXPECT_TRUE(isInsideEditableText(TouchKeyboardSync::itemAt(window, centreOf(item("second")))));
    EXPECT_EQ(TouchKeyboardSync::itemAt(window, QPoint(120, 60)), window->contentItem());
}

TEST_F(TouchKeyboardSyncTest, FocusLeavingTextHidesAfterThePauseUnlessItReachesAnotherField) {
    item("first")->forceActiveFocus();
    clock.advance(1000);
    keyboard.hides = 0;

    item("button")->forceActiveFocus();
    clock.advance(TouchKeyboardSync::kFocusDebounceMs - 1);
    EXPECT_EQ(keyboard.hides, 0);
    clock.advance(1);
    EXPECT_EQ(keyboard.hides, 1);

    item("first")->forceActiveFocus();
    item("button")->forceActiveFocus();
    clock.advance(60);
    item("second")->forceActiveFocus();
    clock.advance(1000);
    EXPECT_EQ(keyboard.hides, 1);
}

TEST(TouchKeyboardSyncInactive, WatchesNothingWhereTheKeyboardClosesByItself) {
    testing::FakeClock clock;
    RecordingTouchKeyboard keyboard;
    TouchKeyboardSync sync(clock, keyboard, false);
    sync.install();
    QQuickWindow window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
    clock.advance(1000);
    EXPECT_EQ(keyboard.hides, 0);
}

}  // namespace
}  // namespace korvanta
