// The lobby with 1,000 rooms, scrolled: time per rendered frame on the
// kit's frame timer. The goal is a 99th percentile of at most 16 ms.

#include "composition/qml_modules.h"
#include "screens/home/lobby_view_model.h"
#include "support/frame_bench.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <vector>

namespace korvanta {
namespace {

// Hands the lobby view its view model the way the app's factory does.
class BenchViewModels : public QObject {
    Q_OBJECT
public:
    ValueNotifier<std::vector<protocol::RoomSummary>> rooms;
    Q_INVOKABLE korvanta::LobbyViewModel* lobby(QObject* owner) {
        return new LobbyViewModel({&rooms, [this] { return rooms.value(); }}, {}, owner);
    }
};

void LobbyScrolledWithAThousandRooms(benchmark::State& state) {
    BenchViewModels vms;
    std::vector<protocol::RoomSummary> rooms;
    for (int i = 0; i < 1000; ++i) {
        protocol::RoomSummary room;
        room.id = "r-" + std::to_string(i);
        room.name = "Practice room " + std::to_string(i);
        room.memberCount = i % 7;
        rooms.push_back(room);
    }
    vms.rooms.set(std::move(rooms));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Home
        ApplicationWindow {
            id: window
            required property var vms
            width: 1280; height: 800; visible: true
            LobbyView { anchors.fill: parent; viewModels: window.vms }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("vms"), QVariant::fromValue<QObject*>(&vms)}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    auto* flickable = root->findChild<QQuickItem*>(QStringLiteral("roomList"));
    if (!flickable) {
        state.SkipWithError("no scrolling area in the lobby");
        return;
    }
    bench::FrameTimer timer(*window);
    timer.frame();  // the first frame builds everything

    std::vector<double> frames;
    double y = 0;
    timer.restart();
    for (auto _ : state) {
        const double maxY =
            std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height());
        y = y + 120 > maxY ? 0 : y + 120;
        flickable->setProperty("contentY", y);
        bench::timeFrame(state, timer, frames);
    }
    bench::reportFrames(state, std::move(frames));
}
BENCHMARK(LobbyScrolledWithAThousandRooms)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta

int main(int argc, char** argv) {
    korvanta::bench::prepareFrameTiming();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "lobby_frame_bench.moc"
