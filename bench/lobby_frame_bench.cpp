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

// The lobby only scrolls here: no command is sent.
class NoHomeCommands final : public HomeCommands {
public:
    void clearError() override {}
    void retryNow() override {}
    void storeServerUrl(const QString&) override {}
    QCoro::Task<std::optional<Session>> loadStoredSession() override { co_return std::nullopt; }
    QCoro::Task<> signInWithGoogle(QString) override { co_return; }
    QCoro::Task<> signInDev(QString) override { co_return; }
    void createRoom(const std::string&) override {}
    void joinRoom(const std::string&) override {}
    void leaveRoom() override {}
    QCoro::Task<std::optional<QString>> runUpdate() override { co_return std::nullopt; }
    void dismissUpdate() override {}
    QCoro::Task<QUrl> startSpotifyLink() override { co_return QUrl(); }
    QCoro::Task<> unlinkPlatform(QString) override { co_return; }
    bool openBrowser(const QUrl&) override { return false; }
    void openAppleMusicPlayer() override {}
    void showYouTubeSignIn() override {}
};

void LobbyScrolledWithAThousandRooms(benchmark::State& state) {
    ValueNotifier<std::vector<protocol::RoomSummary>> roomList;
    NoHomeCommands commands;
    std::vector<protocol::RoomSummary> rooms;
    for (int i = 0; i < 1000; ++i) {
        protocol::RoomSummary room;
        room.id = "r-" + std::to_string(i);
        room.name = "Practice room " + std::to_string(i);
        room.memberCount = i % 7;
        rooms.push_back(room);
    }
    roomList.set(std::move(rooms));
    LobbyViewModel lobby({&roomList, [&roomList] { return roomList.value(); }}, commands);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Home
        ApplicationWindow {
            id: window
            required property LobbyViewModel lobby
            width: 1280; height: 800; visible: true
            LobbyView { anchors.fill: parent; lobby: window.lobby }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("lobby"), QVariant::fromValue<QObject*>(&lobby)}}));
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
