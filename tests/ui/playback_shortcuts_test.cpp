#include "ui/playback_shortcuts.h"


#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvanta {
namespace {

TEST(PlaybackShortcutDecision, ActsOnlyWhereTheKeyAndTheStateAllow) {
    using K = ShortcutKey;
    using A = ShortcutAction;
    struct Case {
        const char* name;
        ShortcutInput input;
        ShortcutAction expected;
    };
    // keyDown, ctrl, meta, typing, inRoom, canToggle, spaceTaken
    const Case cases[] = {
        {"space toggles", {K::space, true, false, false, false, true, true}, A::togglePlayPause},
        {"space presses a button the keyboard reached",
         {K::space, true, false, false, false, true, true, true},
         A::none},
        {"media play/pause toggles beside that button",
         {K::mediaPlayPause, true, false, false, false, true, true, true},
         A::togglePlayPause},
        {"ctrl+right skips beside that button",
         {K::arrowRight, true, true, false, false, true, true, true},
         A::next},
        {"space while typing types a blank", {K::space, true, false, false, true, true, true}, A::none},
        {"media play/pause toggles while typing",
         {K::mediaPlayPause, true, false, false, true, true, true},
         A::togglePlayPause},
        {"space with nothing to control", {K::space, true, false, false, false, true, false}, A::none},
        {"media play/pause with nothing to control",
         {K::mediaPlayPause, true, false, false, false, true, false},
         A::none},
        {"a held space repeats nothing", {K::space, false, false, false, false, true, true}, A::none},
        {"ctrl+right skips in a room", {K::arrowRight, true, true, false, false, true, false}, A::next},
        {"ctrl+left goes back in a room", {K::arrowLeft, true, true, false, false, true, false}, A::prev},
        {"ctrl+right outside a room", {K::arrowRight, true, true, false, false, false, true}, A::none},
        {"meta+right is no shortcut", {K::arrowRight, true, false, true, false, true, true}, A::none},
        {"a plain arrow is no shortcut", {K::arrowLeft, true, false, false, false, true, true}, A::none},
        {"ctrl+right while typing moves the cursor",
         {K::arrowRight, true, true, false, true, true, true},
         A::none},
        {"media next while typing", {K::mediaNext, true, false, false, true, true, false}, A::next},
        {"media previous outside a room",
         {K::mediaPrevious, true, false, false, false, false, true},
         A::none},
        {"ctrl+k while typing", {K::k, true, true, false, true, true, false}, A::focusLibrarySearch},
        {"cmd+k outside a room", {K::k, true, false, true, false, false, false}, A::focusLibrarySearch},
        {"a plain k types", {K::k, true, false, false, false, true, true}, A::none},
        {"another key", {K::other, true, true, false, false, true, true}, A::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decidePlaybackShortcut(c.input), c.expected);
    }
}

TEST(PlaybackShortcutDecision, MediaKeysOfEveryPlatformMapToTheSameShortcuts) {
    const std::pair<int, ShortcutKey> cases[] = {
        {Qt::Key_MediaTogglePlayPause, ShortcutKey::mediaPlayPause},
        {Qt::Key_MediaPlay, ShortcutKey::mediaPlayPause},
        {Qt::Key_MediaPause, ShortcutKey::mediaPlayPause},
        {Qt::Key_MediaNext, ShortcutKey::mediaNext},
        {Qt::Key_MediaPrevious, ShortcutKey::mediaPrevious},
        {Qt::Key_Space, ShortcutKey::space},
        {Qt::Key_K, ShortcutKey::k},
        {Qt::Key_MediaStop, ShortcutKey::other},
        {Qt::Key_J, ShortcutKey::other},
    };
    for (const auto& [qtKey, expected] : cases) {
        SCOPED_TRACE(qtKey);
        EXPECT_EQ(shortcutKeyOf(qtKey), expected);
    }
    EXPECT_EQ(tooltipWithShortcut(QStringLiteral("Next"), QStringLiteral("Ctrl+→")),
              QStringLiteral("Next (Ctrl+→)"));
}

// A window with a text field and a plain button, the filter on the
// application and a target that records what it was asked.
class PlaybackShortcutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                width: 320; height: 200; visible: true
                Column {
                    TextField { objectName: "field"; width: 200 }
                    TextField { objectName: "readOnlyField"; width: 200; readOnly: true }
                    Button { objectName: "button"; text: "x"; onClicked: presses += 1; property int presses: 0 }
                }
            })",
                          QUrl());
        root.reset(component.create());
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();

        PlaybackShortcutTarget target;
        target.inRoom = [this] { return inRoom; };
        target.canToggle = [this] { return canToggle; };
        target.togglePlayPause = [this] { calls.push_back("toggle"); };
        target.next = [this] { calls.push_back("next"); };
        target.prev = [this] { calls.push_back("prev"); };
        target.focusLibrarySearch = [this](bool room) {
            calls.push_back(room ? "search in room" : "search");
        };
        filter = std::make_unique<PlaybackShortcutFilter>(std::move(target));
        qApp->installEventFilter(filter.get());
    }
    void TearDown() override {
        if (filter) qApp->removeEventFilter(filter.get());
    }

    QQuickItem* item(const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }

    QQmlEngine engine;
    QQmlComponent component{&engine};
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    std::unique_ptr<PlaybackShortcutFilter> filter;
    bool inRoom = true;
    bool canToggle = true;
    std::vector<std::string> calls;
};

TEST_F(PlaybackShortcutWindowTest, SpaceTypesInATextFieldWhileTheMediaKeyStillToggles) {
    QQuickItem* field = item("field");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());

    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("a "));
    EXPECT_TRUE(calls.empty());

    // QTest has no text for this key; the platform sends it without any.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_MediaTogglePlayPause, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_MediaTogglePlayPause, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &press);
    QGuiApplication::sendEvent(window, &release);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle", "search in room"}));
    // The consumed Ctrl+K typed nothing.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("a "));
}

TEST_F(PlaybackShortcutWindowTest, OutsideTextSpaceTogglesOnceWhileHeldAndUnhandledKeysGoOn) {
    QQuickItem* readOnlyField = item("readOnlyField");
    ASSERT_NE(readOnlyField, nullptr);
    readOnlyField->forceActiveFocus();

    // A press and two repeats of one held key.
    QTest::keyPress(window, Qt::Key_Space);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QGuiApplication::sendEvent(window, &repeat);
    QGuiApplication::sendEvent(window, &repeat);
    QTest::keyRelease(window, Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle"}));

    calls.clear();
    inRoom = false;
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_MediaNext);
    QTest::keyClick(window, Qt::Key_K, Qt::MetaModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"search"}));

    calls.clear();
    inRoom = true;
    canToggle = false;
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"prev"}));
}

// Space presses a button the keyboard reached (Tab), and stays the playback
// key for a button the mouse clicked, which takes the focus all the same.
TEST_F(PlaybackShortcutWindowTest, SpacePressesAButtonReachedByTabOnly) {
    QQuickItem* button = item("button");
    ASSERT_NE(button, nullptr);
    const QPoint middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, middle);
    ASSERT_EQ(button->property("presses").toInt(), 1);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle"}));
    EXPECT_EQ(button->property("presses").toInt(), 1);

    calls.clear();
    item("readOnlyField")->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(button->property("visualFocus").toBool());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button->property("presses").toInt(), 2);
}

}  // namespace
}  // namespace korvanta
