#include "ui/beat_pulse.h"
#include "fake_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace korvanta {
namespace {

TEST(BeatPulseMath, PulseShapeAndTempoLimits) {
    struct Case {
        double phase;
        double pulse;
    };
    // Rises to the peak over the first 12 % of the beat, then falls to 0.
    const Case shape[] = {{0, 0}, {0.06, 0.875}, {0.12, 1}, {0.56, 0.5}, {1, 0}};
    for (const Case& c : shape) {
        SCOPED_TRACE(c.phase);
        EXPECT_NEAR(beatPulseForPhase(c.phase), c.pulse, 1e-9);
    }

    struct Advance {
        double phase;
        double seconds;
        double bpm;
        double expected;
    };
    const Advance advances[] = {
        {0, 0.25, 120, 0.5},
        {0.75, 0.5, 120, 0.75},   // wraps past a beat
        {0, 0.1, 300, 0.366667},  // held to 220
        {0, 0.5, 20, 0.333333},   // held to 40
    };
    for (const Advance& a : advances) {
        SCOPED_TRACE(a.bpm);
        EXPECT_NEAR(advanceBeatPhase(a.phase, a.seconds, a.bpm), a.expected, 1e-6);
    }
}

TEST(BeatPulseDriverTest, PeaksSixtyMillisecondsIntoABeatAtOneTwentyAndResetsWhenPaused) {
    testing::FakeClock clock;
    BeatPulseDriver driver(clock);
    driver.setBpm(120);
    EXPECT_FALSE(driver.running());
    driver.setActive(true);
    ASSERT_TRUE(driver.running());

    // The first frame only takes the time; 60 ms after it the beat peaks.
    clock.advance(BeatPulseDriver::kFrameMs);
    EXPECT_EQ(driver.pulse(), 0);
    double peak = 0;
    std::int64_t peakAt = 0;
    for (std::int64_t t = BeatPulseDriver::kFrameMs; t <= 500; t += BeatPulseDriver::kFrameMs) {
        clock.advance(BeatPulseDriver::kFrameMs);
        if (driver.pulse() > peak) {
            peak = driver.pulse();
            peakAt = t;
        }
    }
    EXPECT_GT(peak, 0.95);
    EXPECT_NEAR(static_cast<double>(peakAt), 60, BeatPulseDriver::kFrameMs);

    // A tempo change carries on from the current phase.
    const double phase = driver.phase();
    driver.setBpm(60);
    clock.advance(BeatPulseDriver::kFrameMs);
    EXPECT_NEAR(driver.phase(), advanceBeatPhase(phase, 0.016, 60), 1e-9);

    driver.setActive(false);
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(driver.pulse(), 0);
    clock.advance(1000);
    EXPECT_EQ(driver.pulse(), 0);

    // Resumed: a new beat from phase 0, moving on the second frame.
    driver.setActive(true);
    clock.advance(BeatPulseDriver::kFrameMs);
    EXPECT_EQ(driver.phase(), 0);
    clock.advance(BeatPulseDriver::kFrameMs);
    EXPECT_NEAR(driver.phase(), 0.016, 1e-9);

    // An unknown tempo stops it like a pause.
    driver.setBpm(0);
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(driver.pulse(), 0);
}

// The pulse is redrawn only when it moves by a visible step: it changes by
// at least a step each time (or reaches the peak), stays within a step of
// the curve while it falls, and rests from its last step down until the
// next beat starts.
TEST(BeatPulseDriverTest, ChangesByVisibleStepsAndRestsBetweenBeats) {
    for (const double bpm : {60.0, 96.0, 120.0}) {
        SCOPED_TRACE(bpm);
        testing::FakeClock clock;
        BeatPulseDriver driver(clock);
        driver.setBpm(bpm);
        driver.setActive(true);
        clock.advance(BeatPulseDriver::kFrameMs);  // the first frame takes the time
        const std::int64_t start = clock.nowMs();
        const double beatMs = 60000.0 / bpm;

        struct Change {
            std::int64_t at;
            double pulse;
        };
        std::vector<Change> changes;
        QObject::connect(&driver, &BeatPulseDriver::pulseChanged, [&] {
            changes.push_back({clock.nowMs(), driver.pulse()});
        });
        const std::int64_t span = 10'000;
        for (std::int64_t t = 0; t < span; ++t) {
            clock.advance(1);
            const double phase = driver.phase();
            if (phase > 0.13) {
                EXPECT_LE(std::abs(driver.pulse() - beatPulseForPhase(phase)), kBeatPulseStep + 1e-6)
                    << "at " << t << " ms";
            }
        }

        ASSERT_FALSE(changes.empty());
        double shown = 0;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const Change& c = changes[i];
            if (c.pulse < 1 - kBeatPulseStep) {
                EXPECT_GE(std::abs(c.pulse - shown), kBeatPulseStep - 0.005)
                    << "at " << c.at - start << " ms";
            }
            // Fallen to its last step: the next change is the next beat
            // (met on its millisecond or just before it).
            const double phase = std::fmod(static_cast<double>(c.at - start) / beatMs, 1.0);
            const bool atTheBeat = phase > 1 - 1.5 / beatMs;
            if (phase > 0.5 && !atTheBeat && c.pulse <= kBeatPulseStep + 1e-6 && i + 1 < changes.size()) {
                const double nextPhase = static_cast<double>(changes[i + 1].at - start) / beatMs;
                EXPECT_NEAR(nextPhase, std::round(nextPhase), 1.5 / beatMs) << "at " << c.at - start << " ms";
            }
            shown = c.pulse;
        }
        // Up at most once a frame, down once a step, and once at the beat.
        const double beats = static_cast<double>(span) / beatMs;
        const double perBeat =
            std::ceil(0.12 * beatMs / BeatPulseDriver::kFrameMs) + 1 + 1 / kBeatPulseStep + 1;
        EXPECT_LE(static_cast<double>(changes.size()), (beats + 1) * perBeat);
    }
}

// A playing room draws what the pulse changes, so a beat asks few frames:
// the glow moves a step its inner rings show at a time, not a pixel of its
// faint outer ring at a time.
TEST(BeatPulseDriverTest, ABeatAsksAFewFramesNotOneAPixelOfTheFaintestRing) {
    struct Case {
        double bpm;
        int atMostPerBeat;
    };
    for (const Case& c : {Case{120, 12}, Case{96, 12}, Case{60, 12}}) {
        SCOPED_TRACE(c.bpm);
        testing::FakeClock clock;
        BeatPulseDriver driver(clock);
        driver.setBpm(c.bpm);
        driver.setActive(true);
        clock.advance(BeatPulseDriver::kFrameMs);
        int changes = 0;
        QObject::connect(&driver, &BeatPulseDriver::pulseChanged, [&] { ++changes; });
        const int beats = 20;
        clock.advance(static_cast<std::int64_t>(beats * 60000.0 / c.bpm));
        EXPECT_LE(changes, beats * c.atMostPerBeat);
        EXPECT_GE(changes, beats * 4) << "the pulse still rises and falls on every beat";
    }
}

// The view binds its content's scale to the driver; with no tempo it stays
// still although active.
TEST(BeatPulseView, LoadsAndStaysStillWithoutATempo) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        BeatPulse {
            width: 100; height: 100; active: true; bpm: 0
            Rectangle { anchors.fill: parent; color: "red" }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* content = root->findChild<QQuickItem*>(QStringLiteral("beatPulseContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->scale(), 1.0);
    EXPECT_EQ(content->childItems().size(), 1);
    root->setProperty("largestScale", 1.03);
    EXPECT_EQ(content->scale(), 1.0);
}

// A pulse out of sight runs no ticker and rests, so it asks for no frames;
// shown again, it runs on.
TEST(BeatPulseView, RestsWhileHiddenAndRunsAgainWhenShown) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            BeatPulse {
                width: 100; height: 100; active: true; bpm: 120
                Rectangle { anchors.fill: parent; color: "red" }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* driver = root->findChild<BeatPulseDriver*>(QStringLiteral("beatPulseDriver"));
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->running());
    root->setProperty("visible", false);
    EXPECT_FALSE(driver->running());
    EXPECT_EQ(driver->pulse(), 0.0);
    root->setProperty("visible", true);
    EXPECT_TRUE(driver->running());
}

// Repeated items are found through the item tree, not the object tree.
QQuickItem* findVisualItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name)) return found;
    }
    return nullptr;
}

TEST(MotionWidgets, SkeletonRowsPopRestartAndTheGlassButtonShines) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            property int presses: 0
            width: 500; height: 500; visible: true
            SkeletonList { objectName: "skeleton"; width: 400; height: 400 }
            PopScale { objectName: "pop"; x: 420; width: 50; height: 50; peakScale: 1.05 }
            GlassActionButton {
                objectName: "glass"; y: 420; width: 300
                label: "Random song"; detail: "from Waltz"
                onClicked: presses++
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    for (int i = 0; i < 3; ++i) {
        auto* bar = findVisualItem(window->contentItem(), QStringLiteral("skeletonTitle%1").arg(i));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->width(), 120 + 40 * i);
    }

    // A new trigger starts again from scale 1, wherever the last one was.
    QObject* pop = root->findChild<QObject*>(QStringLiteral("pop"));
    auto* popContent = pop->findChild<QQuickItem*>(QStringLiteral("popContent"));
    popContent->setScale(1.04);
    QMetaObject::invokeMethod(pop, "trigger");
    EXPECT_EQ(popContent->scale(), 1.0);

    auto* glass = root->findChild<QQuickItem*>(QStringLiteral("glass"));
    auto* shine = glass->findChild<QQuickItem*>(QStringLiteral("glassShine"));
    ASSERT_NE(shine, nullptr);
    EXPECT_FALSE(shine->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {},
                      glass->mapToScene(QPointF(20, glass->height() / 2)).toPoint());
    EXPECT_EQ(root->property("presses").toInt(), 1);
    EXPECT_TRUE(shine->isVisible());
    // The shine starts at the left, a button width and more outside.
    EXPECT_LT(shine->x(), 0);
}

}  // namespace
}  // namespace korvanta
