#include "fake_clock.h"
#include "queue_items.h"
#include "recording_queue_commands.h"
#include "screens/queue/queue_panel_controller.h"
#include "screenshot.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using namespace testing::queue_items;

protocol::QueueItem named(protocol::QueueItem item, const char* title, const char* artist, double bpm) {
    protocol::UploadTrack t = *item.track->as<protocol::UploadTrack>();
    t.title = title;
    t.artist = artist;
    t.detectedBpm = bpm;
    item.track = protocol::Track(t);
    return item;
}

// An evening: a finished warm-up, a heat of two rounds, a live social.
protocol::Room evening() {
    auto yt = track("v1", 150000);
    protocol::YouTubeTrack video;
    video.title = "Cumbia Sampuesana";
    video.durationMs = 150000;
    yt.track = protocol::Track(video);
    auto r =
        room({named(track("w1", 140000), "Moon River", "Andy Williams", 84),
              named(track("w2", 150000), "Fly Me to the Moon", "Frank Sinatra", 120),
              heat(round(named(track("h1", 90000), "Por Una Cabeza", "Carlos Gardel", 64), "R1", "Tango"),
                   "H1", "Heat A"),
              heat(round(pause("hp", 20000, protocol::SpacerMode::silent), "R1"), "H1"),
              heat(round(randomPick(named(track("h2", 95000), "Libertango", "Astor Piazzolla", 66), "Tangos"),
                         "R1"),
                   "H1"),
              heat(round(named(track("h3", 100000), "Sway", "Dean Martin", 124), "R2", "Cha cha"), "H1"),
              heat(round(named(track("h4", 110000), "Smooth", "Santana", 116), "R2"), "H1"),
              social(round(yt, "R9"), "S1", "Late social"),
              social(named(track("s2", 200000), "Despacito", "Luis Fonsi", 89), "S1")},
             "h2");
    r.activeSocial = liveSocial("S1");
    r.queueDefaults.fadeStartAtMs = 90000;
    r.queueDefaults.fadeDurationMs = 5000;
    r.queueDefaults.defaultSpacerMs = 30000;
    return r;
}

class QueuePanelViewTest : public ::testing::Test {
protected:
    void show(protocol::Room r, int width, int height) {
        roomState.apply(std::move(r));
        controller = std::make_unique<QueuePanelController>(
            QueuePanelController::Services{roomState, commands, clock, fadeMemory, nullptr, nullptr}, false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Korvanta.Queue
            Window {
                id: w
                required property QueuePanelController controller
                width: 100; height: 100; visible: true
                color: "black"
                QueuePanel { objectName: "panel"; anchors.fill: parent; controller: w.controller }
            }
        )",
                          QUrl());
        // Qt 6.4 crashes creating a component that did not compile.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(controller.get())}}));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(root.get());
        window->resize(width, height);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50);
    }
    // Delegates hang in the visual tree only, so the search walks child items.
    QQuickItem* find(const char* name) { return findIn(window->contentItem(), QString::fromUtf8(name)); }
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = findIn(child, name)) return found;
        for (auto* child : item->children())
            if (auto* found = qobject_cast<QQuickItem*>(child); found && found->objectName() == name)
                return found;
        return nullptr;
    }

    testing::FakeClock clock;
    RoomNotifier roomState{clock};
    testing::RecordingQueueCommands commands{&roomState};
    LastFadeMemory fadeMemory;
    std::unique_ptr<QueuePanelController> controller;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
};

TEST_F(QueuePanelViewTest, GroupsWithACollapsedRoundDimmedRowsAndAPinnedHeader) {
    show(evening(), 600, 760);
    controller->toggleGroup("round", "R2");
    QTest::qWait(50);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 9);
    // Scroll the heat's header just out of view: its round is pinned.
    list->setProperty("contentY", 160);
    // The rows' geometry reaches the controller once per drawn frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->pinnedHeader().isEmpty(); }, 5000));
    korvanta::test::saveScreenshot(*window, "queue_groups", KORVANTA_TEST_OUTPUT_DIR);
}

TEST_F(QueuePanelViewTest, DraggingBBetweenCAndDSendsIndexTwoAndShowsTheOrderAtOnce) {
    show(room({track("a"), track("b"), track("c"), track("d")}), 600, 500);
    auto* handle = find("dragHandle-b");
    auto* target = find("dragHandle-c");
    ASSERT_TRUE(handle && target);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2 + 10)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(window, from + (to - from) * step / 10);
    QTest::qWait(30);
    EXPECT_TRUE(controller->reordering());
    korvanta::test::saveScreenshot(*window, "queue_drag", KORVANTA_TEST_OUTPUT_DIR);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    // The lifted row settles into its gap first; the move is made when it lands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commands.sent.empty(); }, 3000));
    EXPECT_FALSE(controller->reordering());
    EXPECT_EQ(commands.sent, std::vector<std::string>{"reorder b 2"});
    QStringList shown;
    for (const auto& r : controller->rows()->rows()) shown << r.itemId;
    EXPECT_EQ(shown, (QStringList{"a", "c", "b", "d"})) << "before the server answers";
}

TEST_F(QueuePanelViewTest, MoveDownByKey) {
    show(room({track("a"), track("b"), track("c")}), 600, 500);
    auto* rowA = find("queueRow-a");
    ASSERT_TRUE(rowA);
    rowA->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(commands.sent, std::vector<std::string>{"reorder a 1"});
    QTest::keyClick(window, Qt::Key_Down);  // without Alt the key is the playback shortcuts'
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(QueuePanelViewTest, AnEmptyQueueShowsTheEmptyState) {
    show(room({}), 600, 500);
    auto* list = find("queueList");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace korvanta::queue
