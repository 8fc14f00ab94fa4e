// How long a room state of 1,000 grouped queue items takes to reach the
// queue list's rows, and how many row signals each kind of change costs. The
// goal is a quarter of a 16 ms frame per update, with signals in proportion
// to the change (none for the same queue, one for a move or a removal).
//
// Then the queue panel itself over the test server's "queue1000" room,
// offscreen, a frame at a time on the kit's frame timer: the whole list
// scrolled there and back, and a row dragged by its handle across 30 rows.
// The goal is a 95th percentile of at most 16 ms.

#include "composition/qml_modules.h"
#include "platform/clock.h"
#include "protocol/json.h"
#include "queue_fixture.h"
#include "screens/queue/queue_commands.h"
#include "screens/queue/queue_dialog_models.h"
#include "screens/queue/queue_follow_controller.h"
#include "screens/queue/queue_panel_factory.h"
#include "screens/queue/queue_rows_model.h"
#include "screens/queue/queue_workspace.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"
#include "support/frame_bench.h"
#include "test_server.h"
#include "test_server_json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvanta;

protocol::Room bigRoom(int items) {
    protocol::Room room;
    room.id = "bench";
    for (int i = 0; i < items; ++i) {
        protocol::UploadTrack t;
        t.id = "t" + std::to_string(i);
        t.title = "Song " + std::to_string(i);
        t.artist = "Artist";
        t.durationMs = 90000 + i;
        t.detectedBpm = 120;
        protocol::QueueItem item;
        item.id = "q" + std::to_string(i);
        item.addedByUserId = "u";
        item.track = protocol::Track(t);
        // Heats of two rounds of five dances, with a social every 100 items.
        if (i % 100 < 90) {
            item.heatInstanceId = "h" + std::to_string(i / 20);
            item.roundInstanceId = "r" + std::to_string(i / 10);
            item.roundName = "Round";
        } else {
            item.socialInstanceId = "s" + std::to_string(i / 100);
        }
        room.queue.push_back(std::move(item));
    }
    room.activeItemId = "q500";
    return room;
}

struct Counting {
    explicit Counting(queue::QueueRowsModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++signals; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++signals; });
    }
    long signals = 0;
};

// A build of the rows over a room held as the panel holds it.
std::vector<queue::QueueRowData> rowsOf(const std::shared_ptr<const protocol::Room>& room,
                                        const queue::CollapsedGroups& collapsed, std::int64_t positionMs) {
    return queue::buildQueueRows({room.get(), &collapsed, positionMs, nullptr, {}, room});
}

// What the list reads of the rows it makes: every role of its first screen.
void readFirstRows(const queue::QueueRowsModel& model, int rows) {
    for (int i = 0; i < rows && i < model.rowCount(); ++i)
        for (int role = queue::QueueRowsModel::ItemIdRole; role <= queue::QueueRowsModel::GapBelowRole;
             ++role)
            benchmark::DoNotOptimize(model.data(model.index(i), role));
}

enum class Change { same, move, removal, positionTick };

void BM_RoomStateToRows(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    const auto base = std::make_shared<const protocol::Room>(bigRoom(1000));
    auto changed = *base;
    std::int64_t otherPosition = 1000;
    switch (change) {
        case Change::same:
            break;
        case Change::move:
            std::rotate(changed.queue.begin() + 10, changed.queue.begin() + 11, changed.queue.begin() + 900);
            break;
        case Change::removal:
            changed.queue.erase(changed.queue.begin() + 300);
            break;
        case Change::positionTick:
            otherPosition = 2000;
            break;
    }
    const auto other = std::make_shared<const protocol::Room>(std::move(changed));
    queue::CollapsedGroups collapsed;
    collapsed.toggle(queue::GroupKind::round, "r50");  // the playing round, so ticks reach its header
    queue::QueueRowsModel model;
    model.update(rowsOf(base, collapsed, 1000));
    readFirstRows(model, 20);
    Counting counting(model);
    // Each update goes back and forth between the two states, so every one
    // is the change measured (a removal's way back is an insertion).
    bool toOther = true;
    for (auto _ : state) {
        if (toOther)
            model.update(rowsOf(other, collapsed, otherPosition));
        else
            model.update(rowsOf(base, collapsed, 1000));
        toOther = !toOther;
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["row_signals"] =
        benchmark::Counter(static_cast<double>(counting.signals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoomStateToRows)
    ->ArgName("change")
    ->Arg(static_cast<int>(Change::same))
    ->Arg(static_cast<int>(Change::move))
    ->Arg(static_cast<int>(Change::removal))
    ->Arg(static_cast<int>(Change::positionTick))
    ->Unit(benchmark::kMillisecond);

// One second of a 1,000-item room playing, as the panel now takes it: the
// playing folded round's progress moves and nothing is built again (the
// "positionTick" change above is what a whole build cost for it).
void BM_PositionSecondToProgress(benchmark::State& state) {
    const auto shared = std::make_shared<const protocol::Room>(bigRoom(1000));
    const auto& room = *shared;
    queue::CollapsedGroups collapsed;
    collapsed.toggle(queue::GroupKind::round, "r50");
    queue::QueueRowsModel model;
    model.update(rowsOf(shared, collapsed, 1000));
    Counting counting(model);
    std::int64_t position = 1000;
    for (auto _ : state) {
        position = position == 1000 ? 2000 : 1000;
        model.updateProgress([&](const queue::FrameSpec& frame) {
            return queue::groupProgress(room, queue::GroupRef{frame.kind, frame.id}, position);
        });
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["row_signals"] =
        benchmark::Counter(static_cast<double>(counting.signals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PositionSecondToProgress)->Unit(benchmark::kMicrosecond);

// A push that renames one item of a long queue (1,000 or 100,000 items),
// as the panel takes it, after the list has read its first screen of rows:
// the rows read keep their texts, and the renamed one, off screen, builds
// none (`texts_built` per push). `arrival_ms` is the room arriving into an
// empty model, `arrival_texts` the texts it built, `arrival_onto_1000_ms`
// the room arriving where the list had its first 1,000 rows, `row_bytes`
// what each row takes besides its texts and frames.
void BM_OneItemChangedInALongQueue(benchmark::State& state) {
    const auto items = static_cast<int>(state.range(0));
    const auto base = std::make_shared<const protocol::Room>(bigRoom(items));
    auto changed = *base;
    auto& renamed = changed.queue[static_cast<std::size_t>(items / 2)];
    auto track = *renamed.track->as<protocol::UploadTrack>();
    track.title = "Renamed";
    renamed.track = protocol::Track(track);
    const auto other = std::make_shared<const protocol::Room>(std::move(changed));
    queue::CollapsedGroups collapsed;
    queue::QueueRowsModel model;
    QElapsedTimer arrival;
    arrival.start();
    model.update(rowsOf(base, collapsed, 1000));
    state.counters["arrival_ms"] = static_cast<double>(arrival.nsecsElapsed()) / 1e6;
    state.counters["arrival_texts"] = static_cast<double>(model.textsBuilt());
    state.counters["row_bytes"] = static_cast<double>(sizeof(queue::QueueRowData));
    {
        // The same room arriving where the list had its first 1,000 rows.
        auto first = *base;
        first.queue.resize(std::min<std::size_t>(first.queue.size(), 1000));
        queue::QueueRowsModel grown;
        grown.update(rowsOf(std::make_shared<const protocol::Room>(std::move(first)), collapsed, 1000));
        QElapsedTimer onto;
        onto.start();
        grown.update(rowsOf(base, collapsed, 1000));
        state.counters["arrival_onto_1000_ms"] = static_cast<double>(onto.nsecsElapsed()) / 1e6;
    }
    readFirstRows(model, 20);
    Counting counting(model);
    const auto builtBefore = model.textsBuilt();
    bool toOther = true;
    for (auto _ : state) {
        model.update(rowsOf(toOther ? other : base, collapsed, 1000));
        toOther = !toOther;
    }
    state.counters["texts_built"] = benchmark::Counter(static_cast<double>(model.textsBuilt() - builtBefore),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["row_signals"] =
        benchmark::Counter(static_cast<double>(counting.signals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneItemChangedInALongQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A second of a long queue playing, as the workspace's summary and group
// list take it (they are built again each second for the playing group's
// progress): heats of two rounds, 1,000 to 100,000 items.
void BM_WorkspaceGroupsOfALongQueue(benchmark::State& state) {
    const auto room = bigRoom(static_cast<int>(state.range(0)));
    std::int64_t position = 1000;
    std::size_t groups = 0;
    for (auto _ : state) {
        position = position == 1000 ? 2000 : 1000;
        benchmark::DoNotOptimize(queue::summarizeQueueWorkspace(room.queue));
        groups = queue::queueWorkspaceGroups(room.queue, room.activeItemId, position).size();
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_WorkspaceGroupsOfALongQueue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- the panel, offscreen ------------------------------------------------------

// What a panel sends goes nowhere, except that a reorder moves the row in
// the local room at once, as the app's commands do.
class LocalQueueCommands final : public queue::QueueCommands {
public:
    explicit LocalQueueCommands(RoomNotifier& room) : room_(room) {}
    void selectQueueItem(const std::string&) override {}
    void reorderQueue(const std::string& itemId, std::int64_t toIndex) override {
        const std::string copy = itemId;  // the patch replaces the room that may own `itemId`
        if (const auto& room = room_.value()) {
            for (std::size_t i = 0; i < room->queue.size(); ++i)
                if (room->queue[i].id == copy)
                    rowsCrossed += std::abs(toIndex - static_cast<std::int64_t>(i));
        }
        ++reorders;
        room_.patchQueueReorder(copy, toIndex);
    }
    // What the drags did: moves sent, and how far they went in all.
    long reorders = 0;
    std::int64_t rowsCrossed = 0;
    void removeFromQueue(const std::string&) override {}
    void rerollRandomItem(const std::string&) override {}
    void addToQueue(const std::string&) override {}
    void addRandomFromFolder(std::optional<std::string>, std::optional<std::string>) override {}
    void addRandomFromPlaylist(const std::string&, const std::string&) override {}
    void addSpacerToQueue(std::optional<std::int64_t>, std::optional<protocol::SpacerMode>) override {}
    void clearQueue() override {}
    void reshuffleRound(const std::string&) override {}
    void removeRoundFromQueue(const std::string&) override {}
    void removeHeatFromQueue(const std::string&) override {}
    void removeSocialFromQueue(const std::string&) override {}
    void stopSocial(bool) override {}
    void updateRound(const std::string&, std::optional<std::int64_t>, std::optional<std::int64_t>) override {}
    void setPlaybackMode(protocol::PlaybackMode) override {}
    void setQueueDefaults(QueueDefaultsChange) override {}
    void setQueueItemFade(protocol::SetQueueItemFadeFields) override {}
    void setQueueItemSpeed(const std::string&, double) override {}
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields) override {}

private:
    RoomNotifier& room_;
};

// Pushes of a 100,000-item room (heats of two rounds) to a whole panel, no
// view: one that changes only the play state, as most pushes of a playing
// room do, and one that renames an item. `all_parts_ms` is the first: the
// room arriving into the panel.
void BM_PushToALongQueuePanel(benchmark::State& state) {
    const bool renames = state.range(0) != 0;
    QtClock clock;
    RoomNotifier room{clock};
    LocalQueueCommands commands{room};
    LastFadeMemory fadeMemory;
    Watched<std::shared_ptr<const protocol::Room>> watchedRoom{&room, [&room] { return room.value(); }};
    queue::QueueDialogsFactory dialogs{{watchedRoom, {}, {}, {}}, commands, nullptr};
    queue::QueuePanelFactory panels{{watchedRoom, {}, {}, {}, {}},
                                    commands,
                                    {clock, fadeMemory, nullptr, nullptr, nullptr, &dialogs, {}}};
    protocol::Room empty = bigRoom(0);
    room.apply(empty);
    std::unique_ptr<queue::QueuePanelController> controller(panels.create(false, nullptr));
    controller->setParent(nullptr);
    const protocol::Room base = bigRoom(100000);
    QElapsedTimer first;
    first.start();
    room.apply(base);
    state.counters["all_parts_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    protocol::Room other = base;
    if (renames) {
        auto& renamed = other.queue[50000];
        auto track = *renamed.track->as<protocol::UploadTrack>();
        track.title = "Renamed";
        renamed.track = protocol::Track(track);
    } else {
        other.playing = !base.playing;
    }
    bool toOther = true;
    for (auto _ : state) {
        state.PauseTiming();
        protocol::Room next = toOther ? other : base;
        state.ResumeTiming();
        room.apply(std::move(next));
        toOther = !toOther;
    }
}
BENCHMARK(BM_PushToALongQueuePanel)->ArgName("renames")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The test server's "queue1000" room as the app decodes it from the wire.
protocol::Room queue1000Room() {
    testing::TestServer server;
    auto room = std::make_unique<testing::Room>();
    room->id = QStringLiteral("bench");
    room->name = QStringLiteral("Bench");
    room->hostUserId = QStringLiteral("bench");
    server.world().rooms.push_back(std::move(room));
    testing::installQueueFixture(server, QStringLiteral("bench"), testing::QueueFixture::queue1000);
    const QString text = testing::json::write(server.roomJson(QStringLiteral("bench")));
    return protocol::decodeJson<protocol::Room>(text.toStdString());
}

void loadFonts() {
    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

// The first item of that name under `root`, in the visual tree.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The items under `root`, itself included: Qt Quick walks every one of a
// list's items each time the list moves, whether shown, hidden or parked.
int countItems(QQuickItem* root) {
    int count = 1;
    for (QQuickItem* child : root->childItems()) count += countItems(child);
    return count;
}

// One panel over the queue, in its own window, made as the app makes it. The
// panel is reached only through its `controller` and its list ("queueList").
struct PanelWindow {
    QtClock clock;
    RoomNotifier room{clock};
    LocalQueueCommands commands{room};
    LastFadeMemory fadeMemory;
    Watched<std::shared_ptr<const protocol::Room>> watchedRoom{&room, [this] { return room.value(); }};
    queue::QueueDialogsFactory dialogs{{watchedRoom, {}, {}, {}}, commands, nullptr};
    queue::QueuePanelFactory panels{{watchedRoom, {}, {}, {}, {}},
                                    commands,
                                    {clock, fadeMemory, nullptr, nullptr, nullptr, &dialogs, {}}};
    std::unique_ptr<queue::QueuePanelController> controller;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* list = nullptr;

    // `arriving`: the room is shown empty and its queue arrives afterwards,
    // as a new room's does in the app (every row new to the panel).
    // `bigRound`: the first 300 items are one round, in no heat.
    bool open(int width, int height, benchmark::State& state, bool arriving = false, bool bigRound = false) {
        protocol::Room full = queue1000Room();
        if (bigRound) {
            for (std::size_t i = 0; i < 300 && i < full.queue.size(); ++i) {
                full.queue[i].roundInstanceId = "big-round";
                full.queue[i].roundName = "Big round";
                full.queue[i].heatInstanceId.reset();
                full.queue[i].heatName.reset();
            }
        }
        if (arriving) {
            protocol::Room empty = full;
            empty.queue.clear();
            room.apply(std::move(empty));
        } else {
            room.apply(full);
        }
        controller.reset(panels.create(false, nullptr));
        controller->setParent(nullptr);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Korvanta.Ui
            import Korvanta.Queue
            ApplicationWindow {
                id: window
                required property QueuePanelController controller
                visible: true
                color: Theme.surface
                Material.theme: Material.Dark
                QueuePanel { anchors.fill: parent; controller: window.controller }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}})));
        if (!window) {
            state.SkipWithError(qPrintable(component.errorString()));
            return false;
        }
        window->resize(width, height);
        list = findItem(window->contentItem(), QStringLiteral("queueList"));
        if (!list) {
            state.SkipWithError("the panel has no \"queueList\"");
            return false;
        }
        if (arriving) {
            QCoreApplication::processEvents();
            room.apply(std::move(full));
        }
        return true;
    }

    double contentY() const { return list->property("contentY").toDouble(); }
    // The queue row under a point of the list's content, -1 between rows.
    int indexAt(double contentX, double contentY) const {
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, contentX),
                                  Q_ARG(qreal, contentY));
        return index;
    }
    // A row's span (top and bottom) in the list's own coordinates, found
    // by probing the visible content every 2 px.
    std::optional<std::pair<double, double>> rowSpan(int index) const {
        const double top = contentY();
        std::optional<double> first;
        double last = 0;
        for (double y = 0; y < list->height(); y += 2) {
            if (indexAt(list->width() / 2, top + y) != index) {
                if (first) break;
                continue;
            }
            if (!first) first = y;
            last = y;
        }
        if (!first) return std::nullopt;
        return std::pair{*first, last};
    }

    // The centre of a row's drag handle in the list's coordinates.
    std::optional<QPointF> handleOf(int index) const {
        QAbstractItemModel* rows = controller->rows()->model();
        const int role = rows->roleNames().key("itemId", -1);
        if (role < 0) return std::nullopt;
        const QString id = rows->data(rows->index(index, 0), role).toString();
        QQuickItem* handle = findItem(window->contentItem(), QStringLiteral("dragHandle-") + id);
        if (!handle) return std::nullopt;
        return list->mapFromItem(handle, QPointF(handle->width() / 2, handle->height() / 2));
    }

    void mouse(QEvent::Type type, QPointF inList, Qt::MouseButtons buttons) {
        const QPointF scene = list->mapToScene(inList);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, scene, scene, list->window()->mapToGlobal(scene), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

// The rows the list let go are deleted later, by the event loop; the frames
// here are pumped without one, so they would all stay alive (and be marked
// by every garbage collection) unless deleted as the app's loop deletes
// them, at the start of the next frame.
void releaseLetGoRows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// `reuseRows` false builds every row coming into view afresh, as the list
// did before it reused them: the baseline of the same run.
void scrollThroughAThousandItems(benchmark::State& state, bool reuseRows) {
    PanelWindow panel;
    if (!panel.open(1040, 800, state)) return;
    if (QQuickItem* reorderList = findItem(panel.window->contentItem(), QStringLiteral("queueReorderList")))
        reorderList->setProperty("reuseRows", reuseRows);
    bench::FrameTimer timer(*panel.window);
    const auto range = [&] {
        return panel.list->property("contentHeight").toDouble() - panel.list->height();
    };
    for (int i = 0; i < 50 && range() <= 0; ++i) timer.frame();
    const double maxY = range();
    if (maxY <= 0) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    // The whole list there and back over the run's frames, never slower
    // than a brisk flick.
    const double step = std::max(24.0, 2 * maxY / static_cast<double>(state.max_iterations));
    bench::ScrollSweep sweep(maxY, step);
    std::vector<double> frames;
    // The panel's first frame builds every row in view: that is opening it,
    // reported on its own, not a frame of the scroll.
    const double firstFrameMs = timer.frame();
    timer.restart();
    for (auto _ : state) {
        releaseLetGoRows();
        panel.list->setProperty("contentY", sweep.next());
        bench::timeFrame(state, timer, frames);
    }
    state.counters["scroll_px_per_frame"] = step;
    state.counters["first_frame_ms"] = firstFrameMs;
    if (auto* content = panel.list->property("contentItem").value<QQuickItem*>())
        state.counters["list_items"] = countItems(content);
    bench::reportFrames(state, std::move(frames));
}
void QueuePanelScrolledThroughAThousandItems(benchmark::State& state) {
    scrollThroughAThousandItems(state, true);
}
void QueuePanelScrolledThroughAThousandItemsBuildingRows(benchmark::State& state) {
    scrollThroughAThousandItems(state, false);
}
BENCHMARK(QueuePanelScrolledThroughAThousandItems)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QueuePanelScrolledThroughAThousandItemsBuildingRows)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

// The queue scrolled as a user scrolls it: a touchpad stroke, which opens
// "Now playing"; every 120 frames the pill is pressed and the list
// goes back to the playing song (those frames are following, not counted),
// so the next stroke opens the pill again. What a frame of the wheel costs
// with the pill coming and going, as the app's scroll does.
void wheelWithNowPlaying(benchmark::State& state, bool arriving) {
    constexpr int kNotches = 120;
    PanelWindow panel;
    if (!panel.open(1040, 800, state, arriving)) return;
    bench::FrameTimer timer(*panel.window);
    // The arrival's rows have grown in before the wheel starts.
    for (int i = 0; i < 50; ++i) timer.frame();
    if (arriving) {
        QElapsedTimer grow;
        grow.start();
        while (grow.elapsed() < 500) timer.frame();
    }
    auto* follow = panel.controller->follow();
    std::vector<double> frames;
    int notch = 0;
    long openings = 0;
    bool pill = follow->showFollowPill();
    timer.restart();
    for (auto _ : state) {
        releaseLetGoRows();
        if (notch == kNotches) {
            notch = 0;
            follow->resumeFollow();
            // The scroll back and its settle, 2.25 s at most, run on wall time.
            QElapsedTimer back;
            back.start();
            while (back.elapsed() < 2500) timer.frame();
            timer.restart();
        }
        ++notch;
        // A touchpad's stroke, 24 px a frame: it moves the list at once,
        // where a wheel's notch starts a flick that runs on wall time.
        const Qt::ScrollPhase phase = notch == 1          ? Qt::ScrollBegin
                                      : notch == kNotches ? Qt::ScrollEnd
                                                          : Qt::ScrollUpdate;
        const QPointF at = panel.list->mapToScene(QPointF(panel.list->width() / 2, panel.list->height() / 2));
        QWheelEvent wheel(at, panel.window->mapToGlobal(at), QPoint(0, phase == Qt::ScrollEnd ? 0 : -24),
                          QPoint(0, phase == Qt::ScrollEnd ? 0 : -24), Qt::NoButton, Qt::NoModifier, phase,
                          false, Qt::MouseEventSynthesizedBySystem);
        QCoreApplication::sendEvent(panel.window.get(), &wheel);
        bench::timeFrame(state, timer, frames);
        if (follow->showFollowPill() && !pill) ++openings;
        pill = follow->showFollowPill();
    }
    state.counters["pill_openings"] = static_cast<double>(openings);
    if (auto* content = panel.list->property("contentItem").value<QQuickItem*>())
        state.counters["list_items"] = countItems(content);
    if (QQuickItem* rows = findItem(panel.window->contentItem(), QStringLiteral("queueReorderList"))) {
        state.counters["rows_parked"] = rows->property("parkedRows").toDouble();
        state.counters["rows_shown"] = rows->property("shownRows").toDouble();
    }
    bench::reportFrames(state, std::move(frames));
}
void QueuePanelWheeledWithNowPlaying(benchmark::State& state) {
    wheelWithNowPlaying(state, false);
}
// The same after the queue arrived in the shown room: the app's case, where
// each of the thousand rows is new to the panel.
void QueuePanelWheeledWithNowPlayingAfterTheQueueArrived(benchmark::State& state) {
    wheelWithNowPlaying(state, true);
}
BENCHMARK(QueuePanelWheeledWithNowPlaying)->UseManualTime()->Iterations(960)->Unit(benchmark::kMillisecond);
BENCHMARK(QueuePanelWheeledWithNowPlayingAfterTheQueueArrived)
    ->UseManualTime()
    ->Iterations(960)
    ->Unit(benchmark::kMillisecond);

// A round of 300 songs at the top of the queue folded and opened again, as
// its header's button does, every 30 frames: the frames that fold or open
// it and the 29 after (its rows laid out, the ones past the view let go).
void QueuePanelLargeRoundFoldedAndOpened(benchmark::State& state) {
    constexpr int kEvery = 30;
    PanelWindow panel;
    if (!panel.open(1040, 800, state, false, true)) return;
    bench::FrameTimer timer(*panel.window);
    for (int i = 0; i < 50; ++i) timer.frame();
    auto* rows = panel.controller->rows();
    std::vector<double> frames;
    std::vector<double> foldFrames, openFrames, afterFrames;
    int frame = 0;
    long folds = 0;
    double mostItems = 0;
    double foldCallMs = 0, openCallMs = 0;
    timer.restart();
    for (auto _ : state) {
        releaseLetGoRows();
        const bool toggle = frame++ % kEvery == 0;
        if (toggle) {
            QElapsedTimer call;
            call.start();
            rows->toggleGroup(QStringLiteral("round"), QStringLiteral("big-round"));
            // The toggle itself: the rows' states change, before the list lays them out.
            double& callMs = folds % 2 ? openCallMs : foldCallMs;
            callMs = std::max(callMs, static_cast<double>(call.nsecsElapsed()) / 1e6);
            ++folds;
        }
        bench::timeFrame(state, timer, frames);
        if (toggle)
            (folds % 2 ? foldFrames : openFrames).push_back(frames.back());
        else if (frame % kEvery < 5)
            afterFrames.push_back(frames.back());
        if (auto* content = panel.list->property("contentItem").value<QQuickItem*>())
            mostItems = std::max(mostItems, static_cast<double>(content->childItems().size()));
    }
    state.counters["folds_and_opens"] = static_cast<double>(folds);
    state.counters["most_list_rows"] = mostItems;
    // The frame that folds, the one that opens, and the four after either.
    const bench::FrameStats folded = bench::summarizeFrames(std::move(foldFrames));
    const bench::FrameStats opened = bench::summarizeFrames(std::move(openFrames));
    const bench::FrameStats after = bench::summarizeFrames(std::move(afterFrames));
    state.counters["fold_median_ms"] = folded.medianMs;
    state.counters["fold_max_ms"] = folded.maxMs;
    state.counters["open_median_ms"] = opened.medianMs;
    state.counters["open_max_ms"] = opened.maxMs;
    state.counters["next4_max_ms"] = after.maxMs;
    state.counters["fold_call_max_ms"] = foldCallMs;
    state.counters["open_call_max_ms"] = openCallMs;
    if (QQuickItem* list = findItem(panel.window->contentItem(), QStringLiteral("queueReorderList"))) {
        state.counters["rows_parked"] = list->property("parkedRows").toDouble();
        state.counters["rows_shown"] = list->property("shownRows").toDouble();
    }
    bench::reportFrames(state, std::move(frames));
}
BENCHMARK(QueuePanelLargeRoundFoldedAndOpened)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// A row lifted by its handle and carried down across 30 rows in 60 frames
// (a second at 60 Hz), dropped, and the next one lifted. The window is tall
// enough to hold the 30 rows: the plain list does not scroll while a row is
// dragged.
void QueuePanelRowDraggedAcrossThirtyRows(benchmark::State& state) {
    constexpr int kRows = 30;
    constexpr int kSteps = 60;
    PanelWindow panel;
    if (!panel.open(1040, 2400, state)) return;
    bench::FrameTimer timer(*panel.window);
    for (int i = 0; i < 20; ++i) timer.frame();
    std::vector<double> frames;
    int step = -1;  // -1: the next frame lifts a row
    QPointF from, to;
    long drags = 0;
    for (auto _ : state) {
        releaseLetGoRows();
        if (step < 0) {
            // The first row that starts below the top edge, and the row 30 further down.
            const int first = panel.indexAt(panel.list->width() / 2, panel.contentY() + 40);
            const auto start = panel.rowSpan(first);
            const auto end = panel.rowSpan(first + kRows);
            if (first < 0 || !start || !end) {
                state.SkipWithError("rows not found in the list");
                return;
            }
            // The row's handle, by the name the panel gives it.
            const std::optional<QPointF> handle = panel.handleOf(first);
            if (!handle) {
                state.SkipWithError("no drag handle on the row");
                return;
            }
            // Looking for the rows and the handle is the benchmark's work;
            // the press is the frame's.
            timer.restart();
            panel.mouse(QEvent::MouseButtonPress, *handle, Qt::LeftButton);
            from = *handle;
            // Onto the lower half of the row 30 further down.
            to = QPointF(handle->x(), end->first + (end->second - end->first) * 0.75);
            step = 0;
        } else if (step < kSteps) {
            ++step;
            panel.mouse(QEvent::MouseMove, from + (to - from) * (static_cast<double>(step) / kSteps),
                        Qt::LeftButton);
        } else {
            panel.mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
            step = -1;
            ++drags;
            // The dropped row glides into its gap (250 ms) and the move is sent
            // when it lands: drawn, but not counted as dragging frames.
            QElapsedTimer landing;
            landing.start();
            while (panel.commands.reorders < drags && landing.elapsed() < 3000) timer.frame();
            if (panel.commands.reorders < drags) {
                state.SkipWithError("the dropped row never landed");
                return;
            }
        }
        bench::timeFrame(state, timer, frames);
    }
    state.counters["drags"] = static_cast<double>(drags);
    // Each drop moves the row: 30 rows a drop when the drags land where
    // they were aimed.
    state.counters["moves"] = static_cast<double>(panel.commands.reorders);
    state.counters["rows_per_move"] =
        panel.commands.reorders ? static_cast<double>(panel.commands.rowsCrossed) / panel.commands.reorders
                                : 0;
    bench::reportFrames(state, std::move(frames));
}
BENCHMARK(QueuePanelRowDraggedAcrossThirtyRows)
    ->UseManualTime()
    ->Iterations(620)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    korvanta::bench::prepareFrameTiming();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    loadFonts();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
