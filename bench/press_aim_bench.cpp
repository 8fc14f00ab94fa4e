// What the press rule's look under the pointer costs over a playing room's
// whole scene: the home screen with the room open, as the app's root builds
// it on a whole client against the test server (1280 × 800): the practice
// evening's queue playing, the dance library in the music pane, now playing
// and the console. The rule looks once a frame while the pointer is in the
// window, so a look is what a frame pays for it; the goal is at most 0.05 ms.
// Each iteration looks at one of a few places the pointer rests on in turn:
// a queue row's remove, a row's title, the transport's play button, the app
// bar, and an empty stretch of the console.

#include "composition/app_root.h"
#include "library_demo.h"
#include "queue_fixture.h"
#include "screen_harness.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "ui/press_aim.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>
#include <vector>

namespace korvanta {
namespace {

using testing::waitUntil;

int countItems(const QQuickItem* item) {
    int count = 1;
    for (const QQuickItem* child : item->childItems()) count += countItems(child);
    return count;
}

int countVisible(const QQuickItem* item) {
    if (!item->isVisible()) return 0;
    int count = 1;
    for (const QQuickItem* child : item->childItems()) count += countVisible(child);
    return count;
}

// The middle of the first shown item whose name starts with `prefix`.
std::optional<QPointF> middleOf(QQuickItem* item, const QString& prefix) {
    if (!item->isVisible()) return std::nullopt;
    if (item->objectName().startsWith(prefix) && item->width() > 0 && item->height() > 0)
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (QQuickItem* child : item->childItems())
        if (auto found = middleOf(child, prefix)) return found;
    return std::nullopt;
}

void PressAimLookOverAPlayingRoom(benchmark::State& state) {
    testing::TestServer server;
    testing::TestServerBlobs blobs{server};
    if (!server.start()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    seedDanceLibrary(server, QStringLiteral("anna"), nullptr);
    serveLibraryAudio(server, blobs);
    testing::TestClient anna(server.wsUrl());
    AppRoot root(*anna.app, AppRoot::Window{});
    test::ScreenHarness view(1280, 800);
    if (!view.loadHome({root.shell(), root.viewModels(), false})) {
        state.SkipWithError("the home screen did not load");
        return;
    }
    QQuickWindow& window = view.window();
    root.dialogs()->setWindow(&window);
    anna.connectAs(QStringLiteral("Anna"));
    if (!anna.waitForStatus(ConnectionState::Status::ready)) {
        state.SkipWithError("Anna did not sign in");
        return;
    }
    anna.roomCommands().createRoom("Evening");
    if (!anna.waitForRoom()) {
        state.SkipWithError("the room did not open");
        return;
    }
    testing::addQueueFixtureAudio(blobs, testing::QueueFixture::evening);
    const QString roomId = QString::fromStdString(anna.app->room().value()->id);
    if (!testing::installQueueFixture(server, roomId, testing::QueueFixture::evening) || !waitUntil([&] {
            anna.clock->advance(0);
            return anna.app->room().value()->queue.size() > 20;
        })) {
        state.SkipWithError("the evening's queue did not come");
        return;
    }
    anna.roomCommands().setPlaying(true);
    // The room's view made in its turns, the rows grown in, the queue
    // scrolled to its playing song.
    const bool built = waitUntil([&] {
        anna.clock->advance(0);
        QQuickItem* wide = view.find("roomWide");
        return wide && wide->parentItem() && wide->parentItem()->property("built").toBool() &&
               anna.app->room().value()->playing;
    });
    if (!built) {
        state.SkipWithError("the room's view was not built");
        return;
    }
    for (int frame = 0; frame < 120; ++frame) {
        anna.clock->advance(16);
        (void)test::waitForFrame(window);
    }
    QQuickItem* top = window.contentItem();
    while (top->parentItem()) top = top->parentItem();
    std::vector<QPointF> points;
    for (const char* prefix : {"removeButton-", "rowTitle", "playPauseButton", "roomTitle"})
        if (auto at = middleOf(top, QString::fromLatin1(prefix))) points.push_back(*at);
    points.emplace_back(640, 780);
    std::size_t next = 0;
    int onAControl = 0;
    for (auto _ : state) {
        const PressAim::Aim aim = PressAim::aimAt(&window, points[next]);
        onAControl += aim.target ? 1 : 0;
        next = (next + 1) % points.size();
        benchmark::DoNotOptimize(aim);
    }
    state.counters["items"] = countItems(top);
    state.counters["shown_items"] = countVisible(top);
    state.counters["places"] = static_cast<double>(points.size());
    state.counters["looks_on_a_control"] = onAControl;
}
BENCHMARK(PressAimLookOverAPlayingRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanta

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
