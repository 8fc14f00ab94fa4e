// A press acts only on what the user could aim at, over a scene of its own:
// a control that slides under a still pointer, a list whose row goes from
// under it, and a handle a press would drag, each pressed where the pointer
// rests right after the change, after the pointer moved onto it, and after
// it rested there longer than the interval.

#include "screen_harness.h"

#include "../room/animation_time.h"

#include "fake_clock.h"
#include "ui/press_aim.h"

#include <QGuiApplication>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {
namespace {

using test::ScreenHarness;
using testing::waitUntil;

// "first" at the top left; "second" (a tap handler's) lower down until
// `slide` brings it over the first; a handle a press drags, lower down, over
// a bed that takes clicks; a list of rows; a tooltip shown on `tip`; an icon
// whose row pops as it is pressed, and a toggle that relabels itself and
// grows to its left as it is pressed.
constexpr const char* kSceneQml = R"(
import QtQuick
import QtQuick.Controls
Item {
    id: scene
    anchors.fill: parent
    required property var rows
    property var log: []
    property real slide: 0
    property bool tip: false
    property bool popped: false
    property bool advanced: false
    function note(what) { log = log.concat([what]) }
    Rectangle {
        objectName: "first"
        x: 20; y: 20; width: 120; height: 40
        MouseArea { anchors.fill: parent; onClicked: scene.note("first") }
    }
    Rectangle {
        objectName: "second"
        x: 20; y: 220 - scene.slide; width: 120; height: 40
        TapHandler { onTapped: scene.note("second") }
    }
    Rectangle {
        objectName: "handleBed"
        x: 200; y: 20; width: 120; height: 40
        MouseArea { anchors.fill: parent; onClicked: scene.note("bed") }
    }
    Rectangle {
        objectName: "handle"
        x: 200; y: 220; width: 120; height: 40
        DragHandler { yAxis.enabled: false }
    }
    ListView {
        objectName: "list"
        x: 400; y: 20; width: 160; height: 200
        clip: true
        reuseItems: true
        model: scene.rows
        delegate: Rectangle {
            required property string display
            objectName: "row-" + display
            width: 160; height: 40
            MouseArea { anchors.fill: parent; onClicked: scene.note(parent.display) }
        }
    }
    Rectangle {
        objectName: "popRow"
        x: 200; y: 80; width: 120; height: 50
        scale: scene.popped ? 1.1 : 1
        Rectangle {
            objectName: "popIcon"
            x: 60; y: 5; width: 50; height: 40
            MouseArea { anchors.fill: parent; onClicked: { scene.note("pop"); scene.popped = !scene.popped } }
        }
    }
    Item {
        x: 200; y: 150; width: 180; height: 40
        Rectangle {
            objectName: "relabel"
            anchors.right: parent.right
            width: scene.advanced ? 150 : 90; height: 40
            Text { anchors.centerIn: parent; text: scene.advanced ? "Hide advanced" : "Advanced" }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    scene.note(scene.advanced ? "hide" : "advanced")
                    scene.advanced = !scene.advanced
                }
            }
        }
    }
    ToolTip { x: 400; y: 260; visible: scene.tip; text: "A tip" }
})";

class PressAimViewTest : public ::testing::Test {
public:
    PressAimViewTest() {
        fill("r");
        harness.dialogs().aimPresses(clock);
        scene =
            harness.load(QString::fromLatin1(kSceneQml), {{"rows", QVariant::fromValue<QObject*>(&rows)}});
        // A mouse comes into the window before it presses.
        QTest::mouseMove(&harness.window(), QPoint(620, 300));
    }
    // Thirty rows, named `prefix` and their place from 1.
    void fill(const char* prefix) {
        rows.clear();
        for (int i = 1; i <= 30; ++i)
            rows.appendRow(new QStandardItem(QString::fromLatin1(prefix) + QString::number(i)));
    }
    QStringList log() const { return scene->property("log").toStringList(); }
    static QPoint middleOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void clickAt(QPoint at) {
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
    }
    // A scene left alone for long: nothing that went before counts.
    void reset() {
        scene->setProperty("slide", 0);
        scene->setProperty("tip", false);
        scene->setProperty("popped", false);
        scene->setProperty("advanced", false);
        scene->setProperty("log", QStringList());
        fill("r");
        harness.find("list")->setProperty("contentY", 0);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        clock.advance(10 * PressAim::intervalMs());
    }

    testing::FakeClock clock;
    QStandardItemModel rows;
    ScreenHarness harness{640, 320};
    QQuickItem* scene = nullptr;
};

TEST_F(PressAimViewTest, APressOnWhatChangedUnderTheStillPointerActsOnNothing) {
    ASSERT_TRUE(scene);
    const std::int64_t interval = PressAim::intervalMs();
    ASSERT_GE(interval, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QQuickItem* list = harness.find("list");
    ASSERT_TRUE(list);
    enum class Then { stays, movesOntoIt, restsPastTheInterval, pressesBeforeAFrame };
    struct Case {
        const char* name;
        const char* first;  // pressed first, where the pointer then rests
        std::function<void(QPoint at)> change;
        Then then;
        // What the second press acts on: null, nothing.
        std::function<QString()> second;
    };
    const auto slide = [&](QPoint) { scene->setProperty("slide", 200); };
    // Qt's overlay filters the window while any popup of its own shows.
    const auto slideUnderATip = [&](QPoint) {
        scene->setProperty("tip", true);
        scene->setProperty("slide", 200);
    };
    const auto removeRow = [&](QPoint) { rows.removeRow(0); };
    // Every row another item, in delegates the list reuses at their places.
    const auto replaceRows = [&](QPoint) { fill("s"); };
    // Three notches of a user's wheel, apart in time as a hand turns it.
    const auto wheel = [&](QPoint at) {
        static ulong timestamp = 0;
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent turn(at, harness.window().mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                             Qt::NoButton, {}, Qt::NoScrollPhase, false);
            turn.setTimestamp(timestamp += 25);
            QCoreApplication::sendEvent(&harness.window(), &turn);
        }
        ASSERT_TRUE(waitUntil(
            [&] { return list->property("contentY").toDouble() > 0 && !list->property("moving").toBool(); }));
    };
    const auto named = [](const char* name) { return [name] { return QString::fromLatin1(name); }; };
    // The row the list shows under the pointer at the list's top.
    const auto rowShown = [&] {
        return QStringLiteral("r%1").arg(static_cast<int>((list->property("contentY").toDouble() + 20) / 40) +
                                         1);
    };
    const Case cases[] = {
        {"a control slid under it", "first", slide, Then::stays, nullptr},
        {"a control slid under it as a tooltip showed", "first", slideUnderATip, Then::stays, nullptr},
        {"a control slid under it, not drawn yet", "first", slide, Then::pressesBeforeAFrame, nullptr},
        {"a control slid under it, then the pointer moved onto it", "first", slide, Then::movesOntoIt,
         named("second")},
        {"a control slid under it, then it rested there", "first", slide, Then::restsPastTheInterval,
         named("second")},
        {"a list's row went from under it", "row-r1", removeRow, Then::stays, nullptr},
        {"a list's row went, then the pointer moved onto the next", "row-r1", removeRow, Then::movesOntoIt,
         named("r2")},
        {"a list's rows became other items", "row-r1", replaceRows, Then::stays, nullptr},
        {"a list's rows became other items, then it rested there", "row-r1", replaceRows,
         Then::restsPastTheInterval, named("s1")},
        {"the user's wheel brought a row under it", "row-r1", wheel, Then::stays, rowShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        QQuickItem* first = harness.find(c.first);
        ASSERT_TRUE(first);
        const QPoint at = middleOf(first);
        clickAt(at);
        QStringList expected = log();
        ASSERT_EQ(expected.size(), 1);
        c.change(at);
        QPoint then = at;
        switch (c.then) {
            case Then::stays:
                ASSERT_TRUE(test::waitForFrame(harness.window()));
                clock.advance(interval - 1);
                break;
            case Then::pressesBeforeAFrame:
                QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
                EXPECT_EQ(log(), expected);
                continue;
            case Then::movesOntoIt:
                ASSERT_TRUE(test::waitForFrame(harness.window()));
                then = at + QPoint(12, 8);
                QTest::mouseMove(&harness.window(), then);
                break;
            case Then::restsPastTheInterval:
                ASSERT_TRUE(test::waitForFrame(harness.window()));
                clock.advance(interval);
                break;
        }
        if (c.second) expected << c.second();
        clickAt(then);
        EXPECT_EQ(log(), expected);
    }
}

// A hand at rest on a mouse drifts a pixel or two every 80 ms while the app
// changes what lies under it: the drift aims at nothing new, so a press
// there acts on nothing, as it would under a still pointer. A pointer that
// arrives from afar on a list the app keeps scrolling under it has arrived
// on nothing yet. What the user set going (the wheel), and a control's own
// feedback to its press (a pop, a new label), are no change of target: the
// press acts.
TEST_F(PressAimViewTest, AHandAtRestDriftsButAimsAtNothingNew) {
    ASSERT_TRUE(scene);
    QQuickItem* list = harness.find("list");
    ASSERT_TRUE(list);
    // Where the drift takes the pointer from its place of rest, in turn.
    const QPoint drift[] = {{1, 0}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {0, 0}};
    constexpr int kSteps = 6;
    struct Case {
        const char* name;
        const char* first;  // pressed first, where the pointer then rests; null: none
        // The app's doing at each step of the drift, before its frame.
        std::function<void(int step)> during;
        bool wheels = false;  // the user's wheel turns at the rest point first
        // The pointer comes from afar along these points, one a step, and
        // rests on the last.
        std::vector<QPoint> arrives;
        // What the second press acts on: null, nothing.
        std::function<QString()> second;
    };
    const auto scrollBy = [&](double dy) {
        list->setProperty("contentY", list->property("contentY").toDouble() + dy);
    };
    const auto named = [](const char* name) { return [name] { return QString::fromLatin1(name); }; };
    const auto rowShown = [&] {
        return QStringLiteral("r%1").arg(static_cast<int>((list->property("contentY").toDouble() + 20) / 40) +
                                         1);
    };
    const Case cases[] = {
        {"a row removed as the held answer came",
         "row-r1",
         [&](int step) {
             if (step == 3) rows.removeRow(0);
         },
         false,
         {},
         nullptr},
        {"a list following the playing row under it",
         "row-r1",
         [&](int step) {
             if (step >= 1) scrollBy(9);
         },
         false,
         {},
         nullptr},
        {"a control sliding in under it",
         "first",
         [&](int step) {
             if (step >= 1 && step <= 4) scene->setProperty("slide", 50 * step);
         },
         false,
         {},
         nullptr},
        {"arriving from afar on a list that scrolls by itself",
         nullptr,
         [&](int) { scrollBy(9); },
         false,
         {{600, 230}, {560, 180}, {520, 140}},
         nullptr},
        {"the user's wheel scrolled the list under it", "row-r1", [](int) {}, true, {}, rowShown},
        {"an icon whose row popped at its press", "popIcon", [](int) {}, false, {}, named("pop")},
        {"a toggle relabelled by its press", "relabel", [](int) {}, false, {}, named("hide")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        QPoint rest = c.arrives.empty() ? QPoint() : c.arrives.back();
        if (c.first) {
            QQuickItem* first = harness.find(c.first);
            ASSERT_TRUE(first);
            rest = middleOf(first);
            // Pressed on the right, where a toggle growing to its left
            // stays under the pointer.
            if (QLatin1String(c.first) == QLatin1String("relabel")) rest.rx() += 30;
            clickAt(rest);
            // Drawn before the hand next drifts.
            ASSERT_TRUE(test::waitForFrame(harness.window()));
        }
        QStringList expected = log();
        // The list glides on in the clock's time, a frame each 16 ms of it.
        std::optional<testing::AnimationTime> animations;
        if (c.wheels) {
            animations.emplace();
            static ulong timestamp = 0;
            for (int notch = 0; notch < 3; ++notch) {
                QWheelEvent turn(rest, harness.window().mapToGlobal(QPointF(rest)), QPoint(), QPoint(0, -120),
                                 Qt::NoButton, {}, Qt::NoScrollPhase, false);
                turn.setTimestamp(timestamp += 25);
                QCoreApplication::sendEvent(&harness.window(), &turn);
            }
            // The hand drifts as the list glides on, a frame at a time.
            const auto glided = [&] {
                return list->property("contentY").toDouble() > 0 && !list->property("moving").toBool();
            };
            for (int frame = 0; frame < 600 && !glided(); ++frame) {
                clock.advance(16);
                animations->advance(16);
                QTest::mouseMove(&harness.window(), rest + drift[frame % kSteps]);
                ASSERT_TRUE(test::waitForFrame(harness.window()));
            }
            ASSERT_TRUE(glided());
        }
        for (int step = 0; step < kSteps + static_cast<int>(c.arrives.size()); ++step) {
            clock.advance(80);
            // Along the way from afar, then drifting where it came to rest.
            const auto leg = static_cast<std::size_t>(step);
            QTest::mouseMove(&harness.window(),
                             leg + 1 < c.arrives.size() ? c.arrives[leg] : rest + drift[step % kSteps]);
            c.during(step);
            ASSERT_TRUE(test::waitForFrame(harness.window()));
        }
        if (c.second) expected << c.second();
        clickAt(rest);
        EXPECT_EQ(log(), expected);
    }
}

// A list easing to a stop under a resting pointer moves less than half a
// pixel a frame at its end: it still moves, and a press on it acts on
// nothing until it has stood still for the interval.
TEST_F(PressAimViewTest, AListEasingToAStopUnderTheRestingPointerStillMoves) {
    ASSERT_TRUE(scene);
    reset();
    QQuickItem* list = harness.find("list");
    ASSERT_TRUE(list);
    const QPoint at = middleOf(harness.find("row-r1"));
    QTest::mouseMove(&harness.window(), at);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    clock.advance(10 * PressAim::intervalMs());
    for (int frame = 0; frame < 6; ++frame) {
        clock.advance(16);
        list->setProperty("contentY", list->property("contentY").toDouble() + 0.3);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
    }
    clickAt(at);
    EXPECT_EQ(log(), QStringList{});
    clock.advance(PressAim::intervalMs());
    clickAt(at);
    EXPECT_EQ(log(), QStringList{"r1"});
}

// The pointer moves from one control onto another and presses there once
// the app has been busy a moment, no frame drawn between: it aimed at what
// it moved onto.
TEST_F(PressAimViewTest, APressAfterAMoveActsThoughNoFrameCameBetween) {
    ASSERT_TRUE(scene);
    reset();
    QTest::mouseMove(&harness.window(), middleOf(harness.find("first")));
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    clock.advance(10 * PressAim::intervalMs());
    const QPoint bed = middleOf(harness.find("handleBed"));
    QTest::mouseMove(&harness.window(), bed);
    clock.advance(300);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, bed);
    EXPECT_EQ(log(), QStringList{"bed"});
}

// A drag starts with its press: one that lands on a handle slid under the
// still pointer drags nothing, one the pointer moved onto drags.
TEST_F(PressAimViewTest, ADragStartsOnlyFromWhatThePointerAimedAt) {
    ASSERT_TRUE(scene);
    QQuickItem* handle = harness.find("handle");
    ASSERT_TRUE(handle);
    const QPoint at = middleOf(harness.find("handleBed"));
    for (const bool movesOntoIt : {false, true}) {
        SCOPED_TRACE(movesOntoIt ? "moved onto it" : "still");
        // Placed by hand: a drag handler writes both coordinates.
        handle->setPosition({200, 220});
        reset();
        clickAt(at);
        handle->setY(20);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        QPoint from = at;
        if (movesOntoIt) {
            from += QPoint(-12, 6);
            QTest::mouseMove(&harness.window(), from);
        }
        harness.drag(from, from + QPoint(60, 0));
        EXPECT_EQ(handle->x(), movesOntoIt ? 260 : 200);
        EXPECT_EQ(log(), QStringList{"bed"});
    }
}

}  // namespace
}  // namespace korvanta
