// Every dialog of the queue, found in the queue module's sources, opened as
// the panel opens it in a wide and a square window: through each choice
// that changes its height its Save stays where it showed, and a press there
// saves once. A dialog that re-centred moved Save away from under the
// pointer, and the press then closed it as a press outside: nothing sent,
// the edit gone.

#include "counted_playback_keys.h"
#include "dialog_frame.h"
#include "dialog_sources.h"
#include "queue_items.h"
#include "queue_panel_world.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;
using test::ScreenHarness;
using testing::waitUntil;

// A break with its own filler, and room defaults with a filler of their own.
protocol::Room withBreaks() {
    auto filler = pause("f", 20000, protocol::SpacerMode::filler);
    filler.fillerFolderId = "rumba";
    auto r = room({titled(track("a", 200000), "Por Una Cabeza", "Carlos Gardel", 120), filler,
                   titled(track("b", 180000), "Sway", "Dean Martin", 124)});
    r.queueDefaults.fadeStartAtMs = 90000;
    r.queueDefaults.fadeDurationMs = 5000;
    r.queueDefaults.defaultSpacerMs = 30000;
    r.queueDefaults.fillerFolderId = "latin";
    return r;
}

// A control inside the open dialog, by the names leading to it ("breakModes",
// "segment2": the Clap segment of the break type).
using Choice = std::vector<const char*>;

struct QueueDialog {
    const char* name;      // as the dialog's source names it
    const char* function;  // the host's opener
    const char* id;
    std::vector<Choice> choices;  // each changes what the dialog shows
    const char* confirm;          // the footer's confirming button
    std::string sent;
};

const std::vector<QueueDialog>& queueDialogs() {
    static const std::vector<QueueDialog> all{
        {"spacerDialog",
         "openSpacerDialog",
         "",
         {{"spacerLengthField", "durationMore"}, {"clearFillerButton"}},
         "saveButton",
         "defaults"},
        {"breakSettingsDialog",
         "openBreakSettings",
         "f",
         {{"breakModes", "segment2"}, {"breakModes", "segment0"}, {"breakModes", "segment1"},
          {"breakModes", "segment2"}},
         "saveButton",
         "spacer-settings f"},
        {"fadeDialog",
         "openFadeDialog",
         "",
         {{"fadeStartField", "durationMore"}, {"fadeDurationField", "durationLess"}},
         "saveButton",
         "defaults"},
        {"clearQueueDialog", "confirmClearQueue", "", {}, "clearQueueButton", "clear"},
    };
    return all;
}

class QueueDialogFooterTest : public ::testing::TestWithParam<std::tuple<int, QSize>> {
protected:
    QQuickItem* visibleUnder(QQuickItem* item, const QString& name) {
        if (!item || !item->isVisible()) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = visibleUnder(child, name)) return found;
        return nullptr;
    }
    QQuickItem* control(QQuickItem* dialogItem, const Choice& path) {
        QQuickItem* at = dialogItem;
        for (const char* name : path) at = visibleUnder(at, QString::fromLatin1(name));
        return at;
    }
    static QPointF centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }
    // Opens the dialog as the panel does; the open dialog, or none.
    static QObject* open(ScreenHarness& harness, testing::QueuePanelWorld& world, const QueueDialog& d) {
        QQuickItem* host = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Queue
            QueueDialogHost { anchors.fill: parent })"),
                                        {{QStringLiteral("factory"), QVariant::fromValue(&world.dialogs)}});
        if (!host) return nullptr;
        QVariant ignored;
        const bool called =
            *d.id ? QMetaObject::invokeMethod(host, d.function, Q_RETURN_ARG(QVariant, ignored),
                                              Q_ARG(QVariant, QString::fromLatin1(d.id)))
                  : QMetaObject::invokeMethod(host, d.function, Q_RETURN_ARG(QVariant, ignored));
        if (!called) return nullptr;
        QObject* dialog = nullptr;
        (void)waitUntil([&] {
            dialog = harness.window().contentItem()->findChild<QObject*>(QString::fromLatin1(d.name));
            return dialog && dialog->property("opened").toBool();
        });
        return dialog && dialog->property("opened").toBool() ? dialog : nullptr;
    }
    // A queue with breaks in a window of `size`, the dialog `d` opened over it.
    struct Opened {
        testing::QueuePanelWorld world;
        ScreenHarness harness;
        QObject* dialog = nullptr;
        QQuickItem* item = nullptr;
        Opened(const QueueDialog& d, QSize size) : harness(size.width(), size.height()) {
            world.room.apply(withBreaks());
            world.library.set(test::pickerLibrary());
            dialog = open(harness, world, d);
            if (dialog) item = dialog->property("contentItem").value<QQuickItem*>()->parentItem();
        }
    };
};

// The table holds every dialog the queue module declares.
TEST(QueueDialogTable, HoldsEveryDialogOfTheQueue) {
    const QStringList declared = test::dialogNamesIn(QStringLiteral("Queue"));
    EXPECT_FALSE(declared.isEmpty());
    for (const QString& name : declared) {
        const bool inTable = std::any_of(queueDialogs().begin(), queueDialogs().end(),
                                         [&](const QueueDialog& d) { return name == QLatin1String(d.name); });
        EXPECT_TRUE(inTable) << name.toStdString() << " is a dialog of the queue missing from the table";
    }
}

TEST_P(QueueDialogFooterTest, ItsSaveStaysWhereItShowedAndAPressThereSaves) {
    const QueueDialog& d = queueDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const QSize size = std::get<1>(GetParam());
    Opened opened(d, size);
    ASSERT_NE(opened.dialog, nullptr);
    testing::QueuePanelWorld& world = opened.world;
    ScreenHarness& harness = opened.harness;
    QObject* dialog = opened.dialog;
    QQuickItem* dialogItem = opened.item;
    QQuickItem* confirm = visibleUnder(dialogItem, QString::fromLatin1(d.confirm));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    // Where the user last saw it, before the last choice.
    QPointF aimedAt = centreOf(confirm);
    for (const Choice& choice : d.choices) {
        SCOPED_TRACE(choice.back());
        QQuickItem* target = control(dialogItem, choice);
        ASSERT_NE(target, nullptr);
        const QPointF pressedAt = centreOf(target);
        aimedAt = centreOf(confirm);
        const qreal heightBefore = dialog->property("height").toReal();
        ScreenHarness::click(harness.window(), target);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        EXPECT_TRUE(test::footerKept(aimedAt, centreOf(confirm), heightBefore, dialog->property("height").toReal()));
        // What the user pressed is still where the pointer is, when it stays.
        const bool capped = dialog->property("height").toReal() >= size.height() - 32;
        if (QQuickItem* still = control(dialogItem, choice); still && !capped) {
            EXPECT_EQ(centreOf(still), pressedAt);
        }
    }
    test::screenshot(harness.window(),
                     QStringLiteral("queue-dialog-kept-%1-%2x%3").arg(QString::fromLatin1(d.name)).arg(size.width()).arg(size.height()));
    world.commands.sent.clear();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, aimedAt.toPoint());
    EXPECT_EQ(world.commands.sent, std::vector<std::string>{d.sent});
    EXPECT_TRUE(waitUntil([&] {
        return !harness.window().contentItem()->findChild<QObject*>(QString::fromLatin1(d.name));
    })) << "it closes once saved";
}

INSTANTIATE_TEST_SUITE_P(EveryQueueDialog, QueueDialogFooterTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(QSize(1280, 800), QSize(800, 800))),
                         [](const auto& info) {
                             const QSize s = std::get<1>(info.param);
                             return std::string(queueDialogs()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
                                    "_" + std::to_string(s.width()) + "x" + std::to_string(s.height());
                         });

class QueueDialogReachTest : public QueueDialogFooterTest {};

// Every dialog of the queue in a short and a narrow window, before and after
// each choice that changes its height: its footer buttons stand inside the
// window, and the wheel over its body or Tab bring every control of the body
// into sight.
TEST_P(QueueDialogReachTest, EveryControlIsInReachInASmallWindow) {
    const QueueDialog& d = queueDialogs()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const QSize size = std::get<1>(GetParam());
    Opened opened(d, size);
    ASSERT_NE(opened.dialog, nullptr);
    ScreenHarness& harness = opened.harness;
    QObject* dialog = opened.dialog;
    QQuickItem* dialogItem = opened.item;
    const auto settle = [&] { (void)test::waitForFrame(harness.window()); };
    EXPECT_EQ(test::dialogOutOfReach(harness.window(), dialog, settle), "") << "as it opens";
    for (const Choice& choice : d.choices) {
        SCOPED_TRACE(choice.back());
        QQuickItem* target = control(dialogItem, choice);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(test::outOfReachAfterPressing(harness.window(), dialog, target, settle), "");
    }
    test::screenshot(harness.window(), QStringLiteral("queue-dialog-in-reach-%1-%2x%3")
                                           .arg(QString::fromLatin1(d.name))
                                           .arg(size.width())
                                           .arg(size.height()));
}

INSTANTIATE_TEST_SUITE_P(EveryQueueDialog, QueueDialogReachTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(QSize(800, 500), QSize(400, 800))),
                         [](const auto& info) {
                             const QSize s = std::get<1>(info.param);
                             const auto& d = queueDialogs()[static_cast<std::size_t>(std::get<0>(info.param))];
                             return std::string(d.name) + "_" + std::to_string(s.width()) + "x" +
                                    std::to_string(s.height());
                         });

// A break's settings open, the user typing in them, and another device
// removes the break: the dialog goes by the app's doing, and the keys the
// user types on, 0.1 s and 1.5 s after, act on nothing: nothing is sent,
// nothing opens, the room's music is neither played nor paused.
TEST(QueueDialogKeysTest, KeysTypedForABreakRemovedElsewhereActOnNothing) {
    const QueueDialog& d = *std::find_if(queueDialogs().begin(), queueDialogs().end(), [](const QueueDialog& q) {
        return std::string(q.name) == "breakSettingsDialog";
    });
    testing::QueuePanelWorld world;
    ScreenHarness harness(1280, 800);
    // The dialogs open through the window's host, as in the app.
    world.dialogHost.setWindow(&harness.window());
    const test::CountedPlaybackKeys playback(harness.keeper());
    world.room.apply(withBreaks());
    world.library.set(test::pickerLibrary());
    QQuickItem* host = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Queue
        QueueDialogHost { anchors.fill: parent })"),
                                    {{QStringLiteral("factory"), QVariant::fromValue(&world.dialogs)}});
    ASSERT_NE(host, nullptr);
    QVariant ignored;
    ASSERT_TRUE(QMetaObject::invokeMethod(host, d.function, Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, QString::fromLatin1(d.id))));
    const auto dialog = [&] {
        return harness.window().contentItem()->findChild<QObject*>(QString::fromLatin1(d.name));
    };
    ASSERT_TRUE(waitUntil([&] { return dialog() && dialog()->property("opened").toBool(); }));
    // The user's keyboard is in the dialog, Tab walking its controls.
    harness.key(Qt::Key_Tab);
    ASSERT_TRUE(test::waitForFrame(harness.window()));
    auto removed = withBreaks();
    removed.queue.erase(std::remove_if(removed.queue.begin(), removed.queue.end(),
                                       [](const protocol::QueueItem& item) { return item.id == "f"; }),
                        removed.queue.end());
    world.room.apply(removed);
    ASSERT_TRUE(waitUntil([&] { return !dialog() && world.routes.depth() == 0; }));
    world.commands.sent.clear();
    for (const int ms : {100, 1400}) {
        world.clock.advance(ms);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_E)}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " typed " +
                         std::to_string(ms == 100 ? 100 : 1500) + " ms after");
            harness.key(key);
            ASSERT_TRUE(test::waitForFrame(harness.window()));
            world.clock.advance(0);
            EXPECT_EQ(world.commands.sent, std::vector<std::string>{});
            EXPECT_EQ(world.routes.depth(), 0) << "a dialog opened";
            EXPECT_EQ(playback.toggles(), 0) << "the music was played or paused";
        }
    }
}

}  // namespace
}  // namespace korvanta::queue
