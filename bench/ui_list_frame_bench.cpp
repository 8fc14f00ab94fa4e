// Frame times of the kit's long lists, each frame polished, synced and
// rendered offscreen: the reorderable list of 1,000 rows with a row lifted
// and held while the list scrolls under it in fixed steps (what the edge
// auto-scroll does), and the source picker browsing a folder of 5,000
// tracks. Counters: median and 99th percentile of the frame time.
#include "state/library_notifier.h"
#include "state/session_notifiers.h"
#include "support/frame_bench.h"
#include "ui/library_source_picker_model.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlContext>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KorvantaUiPlugin)

namespace {

using korvanta::bench::FrameTimer;

const QByteArray kListView = R"(
    import QtQuick
    import Korvanta.Ui
    Window {
        width: 480; height: 720; visible: true; color: Theme.surface
        property alias list: list
        ListModel {
            id: rows
            Component.onCompleted: {
                const dances = ["Waltz", "Tango", "Foxtrot", "Quickstep", "Samba", "Rumba", "Jive", "Cha Cha"]
                for (let i = 0; i < 1000; ++i)
                    append({title: dances[i % dances.length] + " " + (i + 1), bpm: 24 + i % 40, length: (90 + i % 120)})
            }
        }
        DeferrableReorderableList {
            id: list
            anchors.fill: parent
            model: rows
            rowDelegate: Rectangle {
                implicitHeight: 56
                color: Theme.surfaceContainer
                border.color: Theme.outlineVariant
                radius: 6
                DeferrableDragStartListener {
                    width: 44; height: parent.height
                    reorderTarget: reorderView
                    rowIndex: index
                    Text { anchors.centerIn: parent; text: "\ue945"; font.family: Theme.iconFontFamily; font.pixelSize: 22; color: Theme.onSurfaceVariant }
                }
                Column {
                    x: 52; anchors.verticalCenter: parent.verticalCenter
                    Text { text: model ? model.title : ""; font.family: Theme.fontFamily; font.pixelSize: Theme.bodyLarge; color: Theme.onSurface }
                    Text { text: model ? model.bpm + " bpm" : ""; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant }
                }
                Text {
                    anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
                    text: model ? Math.floor(model.length / 60) + ":" + String(model.length % 60).padStart(2, "0") : ""
                    font.family: Theme.monoFontFamily; font.pixelSize: Theme.bodySmall; color: Theme.onSurfaceVariant
                }
            }
        }
    })";

void loadFonts() {
    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

void ListMidDragScroll(benchmark::State& state) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kListView, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    FrameTimer timer(*window);
    timer.frame();
    auto* list = qvariant_cast<QQuickItem*>(root->property("list"));
    auto* view = qvariant_cast<QQuickItem*>(list->property("view"));
    QObject* controller = qvariant_cast<QObject*>(list->property("controller"));
    // Lift row 3 from its handle and carry it to the middle of the view.
    const QPointF handle = QPointF(20, 3 * 56 + 20);
    bool pressed = false;
    QMetaObject::invokeMethod(controller, "press", Q_RETURN_ARG(bool, pressed), Q_ARG(int, 3),
                              Q_ARG(double, handle.x()), Q_ARG(double, handle.y()));
    for (int y = 0; y <= 180; y += 20) {
        QMetaObject::invokeMethod(controller, "move", Q_ARG(double, handle.x()),
                                  Q_ARG(double, handle.y() + y));
    }
    if (!pressed || !controller->property("dragging").toBool()) {
        state.SkipWithError("the row could not be lifted");
        return;
    }
    const double maxY = view->property("contentHeight").toDouble() - view->height();
    korvanta::bench::ScrollSweep sweep(maxY);
    std::vector<double> frames;
    timer.restart();
    for (auto _ : state) {
        view->setProperty("contentY", sweep.next());
        // The auto-scroller reports each step, so the gap follows the rows.
        QMetaObject::invokeMethod(controller, "scrolled");
        korvanta::bench::timeFrame(state, timer, frames);
    }
    korvanta::bench::reportFrames(state, std::move(frames));
}
BENCHMARK(ListMidDragScroll)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);

const QByteArray kPickerView = R"(
    import QtQuick
    import Korvanta.Ui
    Window {
        width: 480; height: 900; visible: true; color: Theme.surface
        property alias sheet: sheet
        LibrarySourcePicker {
            id: sheet
            model: pickerModel
            enter: Transition {}
            exit: Transition {}
        }
        Component.onCompleted: sheet.open()
    })";

korvanta::protocol::Library fiveThousandTracks() {
    korvanta::protocol::Library library;
    library.userId = "bench";
    const char* dances[] = {"Waltz", "Tango", "Foxtrot", "Quickstep", "Samba", "Rumba", "Jive", "Cha Cha"};
    for (int i = 0; i < 5000; ++i) {
        korvanta::protocol::UploadTrack t;
        t.id = "t" + std::to_string(i);
        t.userId = "bench";
        t.title = std::string(dances[i % 8]) + " " + std::to_string(i + 1);
        t.artist = "Orchestra " + std::to_string(i % 37);
        t.blobSha = "sha-" + t.id;
        library.tracks.push_back(std::move(t));
    }
    return library;
}

void PickerBrowseScroll(benchmark::State& state) {
    korvanta::LibraryNotifier library;
    korvanta::PlaylistsNotifier playlists;
    library.set(fiveThousandTracks());
    playlists.set({});
    korvanta::LibrarySourcePickerModel model(library, playlists,
                                             korvanta::LibrarySourcePickerConfig::addSong(), std::nullopt);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("pickerModel"), &model);
    QQmlComponent component(&engine);
    component.setData(kPickerView, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    FrameTimer timer(*window);
    timer.frame();
    timer.frame();
    auto* view = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("pickerBrowser"));
    if (!view) {
        state.SkipWithError("the picker's list was not found");
        return;
    }
    const double maxY = view->property("contentHeight").toDouble() - view->height();
    korvanta::bench::ScrollSweep sweep(maxY);
    std::vector<double> frames;
    timer.restart();
    for (auto _ : state) {
        view->setProperty("contentY", sweep.next());
        korvanta::bench::timeFrame(state, timer, frames);
    }
    korvanta::bench::reportFrames(state, std::move(frames));
}
BENCHMARK(PickerBrowseScroll)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    korvanta::bench::prepareFrameTiming();
    QGuiApplication app(argc, argv);
    loadFonts();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
