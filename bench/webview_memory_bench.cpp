// What each video-site web view adds to the app's memory: the hidden player
// page and the watch page (with its video playing), each in a named
// persistent profile of its own, served by the test server. Memory is the
// resident size of the app and of every process the web engine started
// for it, measured (as proportional set size) before the view and once its page
// has settled. The engine itself starts with the first view of a run; a
// blank view measured first takes that cost, so the two views after it show
// what each adds. The
// goal is at most 120 MB per view.

#include "test_server.h"
#include "test_server_rest.h"
#include "virtual_bridges.h"

#include <benchmark/benchmark.h>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using korvanta::testing::TestServer;
using korvanta::testing::TestServerRest;

// Proportional set size: pages shared between the engine's processes
// count once in all, not once in each.
qint64 pssKb(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// This process and all it started, down the whole tree.
qint64 treePssKb(qint64 pid) {
    qint64 total = pssKb(pid);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty()) total += treePssKb(child.trimmed().toLongLong());
        }
    }
    return total;
}

const char* kViewQml = R"(
import QtQuick
import QtWebEngine
Window {
    width: 1280; height: 800; visible: true
    property alias view: view
    WebEngineProfile {
        id: profile
        storageName: STORAGE
        offTheRecord: false
        persistentStoragePath: FOLDER
        persistentCookiesPolicy: WebEngineProfile.ForcePersistentCookies
    }
    WebEngineView {
        id: view
        width: WIDTH; height: HEIGHT
        profile: profile
        settings.playbackRequiresUserGesture: false
        url: ADDRESS
    }
}
)";

void measureView(benchmark::State& state, const QString& storage, const QString& path, int width,
                 int height) {
    TestServer server;
    TestServerRest rest(server);
    server.world().bridges->watchVideoDelayMs = 0;
    if (!server.start()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    QTemporaryDir folder;
    QString qml = QString::fromLatin1(kViewQml);
    qml.replace(QStringLiteral("STORAGE"), QStringLiteral("\"%1\"").arg(storage));
    qml.replace(QStringLiteral("FOLDER"), QStringLiteral("\"%1\"").arg(folder.path()));
    qml.replace(QStringLiteral("WIDTH"), QString::number(width));
    qml.replace(QStringLiteral("HEIGHT"), QString::number(height));
    qml.replace(QStringLiteral("ADDRESS"), QStringLiteral("\"%1\"").arg(server.httpUrl().toString() + path));
    for (auto _ : state) {
        QTest::qWait(500);
        const qint64 before = treePssKb(QCoreApplication::applicationPid());
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl());
        std::unique_ptr<QObject> window(component.create());
        if (!window) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        QObject* view = window->property("view").value<QObject*>();
        (void)QTest::qWaitFor([view] { return !view->property("loading").toBool(); }, 20000);
        // Let the page start its video and the engine settle.
        QTest::qWait(4000);
        const qint64 after = treePssKb(QCoreApplication::applicationPid());
        state.counters["added_MB"] = static_cast<double>(after - before) / 1024.0;
        state.counters["total_MB"] = static_cast<double>(after) / 1024.0;
    }
}

void BM_EngineStart(benchmark::State& state) {
    measureView(state, QStringLiteral("bench.WebView2"), QStringLiteral("/account"), 1, 1);
}
BENCHMARK(BM_EngineStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayerView(benchmark::State& state) {
    measureView(state, QStringLiteral("lumora_yt_player.WebView2"),
                QStringLiteral("/youtube-player.html?userId=bench&embedded=1"), 1, 1);
}
BENCHMARK(BM_PlayerView)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WatchView(benchmark::State& state) {
    measureView(state, QStringLiteral("lumora.WebView2"), QStringLiteral("/watch?v=bench"), 1, 1);
}
BENCHMARK(BM_WatchView)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
