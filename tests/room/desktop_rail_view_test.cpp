// The wide room's rail in a short window: its member avatars scroll, are
// one Tab stop, and the arrow keys bring each one they reach into sight,
// ringed.

#include "room_view_model_fixture.h"

#include "qstring_print.h"
#include "screen_harness.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvanta {
namespace {

using testing::RoomViewModelTest;

class DesktopRailViewTest : public RoomViewModelTest {
protected:
    // The room with `others` members besides this user, each sharing.
    void fillRoom(int others) {
        auto shared = std::make_shared<protocol::Room>();
        shared->id = "r1";
        protocol::Member me;
        me.userId = "me";
        me.displayName = "Me";
        me.connId = "me";
        shared->members.push_back(me);
        for (int i = 0; i < others; ++i) {
            protocol::Member m;
            m.userId = "u" + std::to_string(i);
            m.displayName = "Member " + std::to_string(i);
            m.connId = m.userId;
            m.libraryShareLevel = protocol::MemberLibraryShareLevel::read;
            shared->members.push_back(m);
        }
        room.set(shared);
    }

    static QRectF sceneBox(QQuickItem* at) { return at->mapRectToScene(QRectF(0, 0, at->width(), at->height())); }

    std::unique_ptr<RoomViewModel> vm;  // outlives the view
    test::ScreenHarness harness{72, 420};
};

TEST_F(DesktopRailViewTest, TheAvatarsAreOneTabStopAndTheArrowsBringEachIntoSightWithItsRing) {
    fillRoom(7);
    vm = make();
    QQuickItem* rail = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Room
            DesktopRail { anchors.fill: parent; dropRegistry: null })"),
                                    {{QStringLiteral("model"), QVariant::fromValue(vm.get())}});
    ASSERT_NE(rail, nullptr);
    QQuickItem* area = test::findVisual(rail, QStringLiteral("memberRail"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isVisible());
    ASSERT_GT(area->property("contentHeight").toDouble(), area->height() + 72) << "the rail must scroll";
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&harness.window(), key, modifiers);
        QCoreApplication::processEvents();
    };
    const auto focusedName = [&] {
        QQuickItem* focused = harness.window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    };

    QQuickItem* selectionRing = test::findVisual(rail, QStringLiteral("railRing"));
    ASSERT_NE(selectionRing, nullptr);
    test::findVisual(rail, QStringLiteral("railRoom"))->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("avatar-drop-me")) << "Tab enters the rail at its first avatar";
    QStringList reached{focusedName()};
    for (int step = 0; step < 8; ++step) {
        press(Qt::Key_Down);
        QQuickItem* focused = harness.window().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        reached << focused->objectName();
        EXPECT_TRUE(sceneBox(area).contains(sceneBox(focused)))
            << focused->objectName().toStdString() << " lies out of the rail's sight";
        // The focus ring rings the avatar's circle, outside the ring of the
        // shown library.
        QQuickItem* focusRing = test::findVisual(focused, QStringLiteral("railFocusRing"));
        QQuickItem* circle = test::findVisual(focused, QStringLiteral("avatarCircle"));
        ASSERT_TRUE(focusRing && circle);
        EXPECT_TRUE(focusRing->isVisible());
        EXPECT_EQ(sceneBox(focusRing).center(), sceneBox(circle).center()) << focused->objectName().toStdString();
        EXPECT_GT(focusRing->width(), selectionRing->width());
    }
    EXPECT_EQ(reached.last(), QStringLiteral("avatar-drop-u6")) << "Down stops at the last avatar";

    press(Qt::Key_Up);
    press(Qt::Key_Tab);
    EXPECT_FALSE(focusedName().startsWith(QStringLiteral("avatar-drop-")))
        << "Tab leaves the rail, not to the next avatar: " << focusedName().toStdString();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("avatar-drop-u5")) << "and Shift+Tab comes back on the avatar it left";
    press(Qt::Key_Down);
    harness.screenshot("desktop_rail_last_avatar_focused");
}

}  // namespace
}  // namespace korvanta
