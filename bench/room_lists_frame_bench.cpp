// The room's long lists, scrolled: the room pane with 200 members and the
// library sharing page with 2,000 folders, each in its own offscreen window,
// timed a frame at a time by the kit's frame timer. The goal is a 99th
// percentile of at most 16 ms.

#include "composition/qml_modules.h"
#include "core/nullable_notifier.h"
#include "platform/clock.h"
#include "screens/account/room_pane_view_model.h"
#include "screens/account/share_settings_view_model.h"
#include "state/room_notifier.h"
#include "support/frame_bench.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace korvanta {
namespace {

using bench::FrameTimer;

// Sends nothing; the sharing calls answer at once, the profile sharing
// every folder the library has.
class BenchAccountCommands final : public account::AccountCommands {
public:
    std::vector<std::string> folderIds;
    void leaveRoom() override {}
    void closeRoom() override {}
    void disconnectOthers() override {}
    void disconnectMember(const std::string&) override {}
    void promoteMaster(const std::string&) override {}
    void setPlaying(bool) override {}
    void addToQueue(const std::string&) override {}
    void nextTrack() override {}
    void previousTrack() override {}
    QCoro::Task<> setSpeed(double) override { co_return; }
    void commitSpeed(double) override {}
    QCoro::Task<VoiceTranscriptionResponse> transcribe(QString) override { co_return {}; }
    QCoro::Task<VoiceInterpretResponse> interpret(QString, std::optional<QString>, QString,
                                                  std::string) override {
        co_return {};
    }
    QCoro::Task<QString> exportData() override { co_return QString(); }
    QCoro::Task<> signOutEverywhere() override { co_return; }
    QCoro::Task<> deleteAccount() override { co_return; }
    QCoro::Task<ProfileShareSettings> fetchProfileSharing() override {
        ProfileShareSettings settings{{ShareScope::specific, false}, {}};
        for (std::size_t i = 0; i < folderIds.size(); ++i)
            settings.folderGrants.push_back({folderIds[i], i % 3 == 0});
        co_return settings;
    }
    QCoro::Task<> setProfileDefault(ShareDefault) override { co_return; }
    QCoro::Task<> setProfileFolderShare(QString, bool) override { co_return; }
    QCoro::Task<> deleteProfileFolderShare(QString) override { co_return; }
    QCoro::Task<RoomShareSettings> fetchRoomSharing(QString) override {
        co_return RoomShareSettings{{ShareMode::useProfile, false}, {}};
    }
    QCoro::Task<> setRoomOverride(QString, ShareOverride) override { co_return; }
    QCoro::Task<> setRoomFolderShare(QString, QString, bool) override { co_return; }
    QCoro::Task<> deleteRoomFolderShare(QString, QString) override { co_return; }
    void signOut() override {}
    void setThemeColor(std::uint32_t) override {}
    void copyText(const QString&) override {}
    bool openBrowser(const QUrl&) override { return false; }
};

void loadFonts() {
    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

// The first scrolling area of the view that the user scrolls, in tree order.
QQuickItem* firstFlickable(QObject* root) {
    for (auto* item : root->findChildren<QQuickItem*>())
        if (item->inherits("QQuickFlickable") && item->property("interactive").toBool()) return item;
    return nullptr;
}

// Scrolls `view` up and down in 24 px steps (about 1,400 px/s at 60 Hz),
// one timed frame per step.
void scrollAndTime(benchmark::State& state, QQuickWindow& window, QQuickItem& view) {
    FrameTimer timer(window);
    // The first frames build everything; the settings arrive on the loop.
    auto scrollRange = [&] { return view.property("contentHeight").toDouble() - view.height(); };
    for (int i = 0; i < 50 && scrollRange() <= 0; ++i) timer.frame();
    const double maxY = std::max(0.0, scrollRange());
    if (maxY <= 0) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    bench::ScrollSweep sweep(maxY);
    std::vector<double> frames;
    timer.restart();
    for (auto _ : state) {
        view.setProperty("contentY", sweep.next());
        bench::timeFrame(state, timer, frames);
    }
    bench::reportFrames(state, std::move(frames));
}

std::unique_ptr<QObject> loadWindow(QQmlEngine& engine, const char* body, QObject* vm,
                                    benchmark::State& state) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(QByteArray(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        import Korvanta.Ui
        import Korvanta.Account
        ApplicationWindow {
            id: window
            required property QtObject vm
            width: 480; height: 800; visible: true
            color: Theme.surface
            Material.theme: Material.Dark
            )") + body + "\n}",
                      QUrl());
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue<QObject*>(vm)}}));
    if (!qobject_cast<QQuickWindow*>(root.get())) {
        state.SkipWithError(qPrintable(component.errorString()));
        return nullptr;
    }
    return root;
}

void RoomPaneWithTwoHundredMembers(benchmark::State& state) {
    QtClock clock;
    RoomNotifier rooms(clock);
    protocol::Room room;
    room.id = "8f3a2c";
    room.name = "Saturday competition";
    for (int i = 0; i < 200; ++i) {
        protocol::Member m;
        m.connId = "c" + std::to_string(i);
        m.userId = "u" + std::to_string(i);
        m.deviceId = "device-" + m.connId;
        m.displayName = "Dancer " + std::to_string(i);
        m.deviceKind = i % 3 == 0 ? protocol::DeviceKind::phone : protocol::DeviceKind::desktop;
        m.isMaster = i == 0;
        if (i % 9 == 4) m.online = false;
        room.members.push_back(m);
    }
    room.masterConnId = "c0";
    rooms.apply(room);
    BenchAccountCommands commands;
    account::RoomPaneViewModel vm({{&rooms, [&rooms] { return rooms.value(); }},
                                   {nullptr, [] { return std::optional<std::string>("c0"); }},
                                   {nullptr, [] { return QStringLiteral("http://127.0.0.1:8080"); }},
                                   {nullptr, [] { return std::optional<QString>(); }}},
                                  commands, clock, nullptr);
    QQmlEngine engine;
    auto root = loadWindow(engine, "RoomPane { anchors.fill: parent; vm: window.vm }", &vm, state);
    if (!root) return;
    QQuickItem* view = firstFlickable(root.get());
    if (!view) {
        state.SkipWithError("no scrolling area in the room pane");
        return;
    }
    scrollAndTime(state, *qobject_cast<QQuickWindow*>(root.get()), *view);
}
BENCHMARK(RoomPaneWithTwoHundredMembers)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void SharingPageWithTwoThousandFolders(benchmark::State& state) {
    QtClock clock;
    RoomNotifier rooms(clock);
    protocol::Room room;
    room.id = "r1";
    room.name = "Tuesday practice";
    rooms.apply(room);
    NullableNotifier<protocol::Library> library;
    protocol::Library lib;
    BenchAccountCommands sharing;
    // 100 top folders of 19 children each: 2,000 in all.
    for (int top = 0; top < 100; ++top) {
        protocol::Folder parent;
        parent.id = "f" + std::to_string(top);
        parent.name = "Dance " + std::to_string(top);
        parent.sortOrder = top;
        lib.folders.push_back(parent);
        sharing.folderIds.push_back(parent.id);
        for (int child = 0; child < 19; ++child) {
            protocol::Folder f;
            f.id = parent.id + "-" + std::to_string(child);
            f.parentId = parent.id;
            f.name = "Set " + std::to_string(child);
            f.sortOrder = child;
            lib.folders.push_back(f);
            sharing.folderIds.push_back(f.id);
        }
    }
    library.set(lib);
    account::ShareSettingsViewModel vm({{nullptr, [] { return true; }},
                                        {&rooms, [&rooms] { return rooms.value(); }},
                                        {&library, [&library] { return library.value(); }}},
                                       sharing);
    QQmlEngine engine;
    auto root =
        loadWindow(engine, "LibraryShareSettingsPage { anchors.fill: parent; vm: window.vm }", &vm, state);
    if (!root) return;
    QCoreApplication::processEvents();
    QQuickItem* view = firstFlickable(root.get());
    if (!view) {
        state.SkipWithError("no scrolling area on the sharing page");
        return;
    }
    scrollAndTime(state, *qobject_cast<QQuickWindow*>(root.get()), *view);
}
BENCHMARK(SharingPageWithTwoThousandFolders)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta

int main(int argc, char** argv) {
    korvanta::bench::prepareFrameTiming();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    korvanta::loadFonts();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
