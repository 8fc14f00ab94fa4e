// What the app's start is measured against, side by side in one run
// (bench/startup/measure-start), built twice:
//   startup_bare    a bare Qt Quick window (Qt Quick only)
//   startup_floor   the stack's floor: the web engine initialised (as the
//                   app does before its application object), one libmpv
//                   handle, and the same window
// The window is the size the measurement gives the app, with one line of
// text, so each program draws a comparable first frame. Both draw with the
// renderer the app picks on the machine (its own rule, compiled in): on a
// machine whose only OpenGL runs on the processor, Qt Quick's software
// renderer; the app's ratio to them is then the cost of what it shows, not
// of a renderer the floor would not use.

#include "platform/gui/scene_graph_backend.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>

#ifdef KORVANTA_STARTUP_FLOOR
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#endif

// The same steps as the app's start logs (measure-start reads them).
Q_LOGGING_CATEGORY(lcStart, "korvanta.start", QtInfoMsg)

int main(int argc, char** argv) {
    qCDebug(lcStart) << "start: main";
#ifdef KORVANTA_STARTUP_FLOOR
    QtWebEngineQuick::initialize();
#else
    // The context the app's rule reads the renderer from: the web engine's
    // initialisation asks for the same one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QGuiApplication app(argc, argv);
    qCDebug(lcStart) << "start: application object";
    korvanta::chooseSceneGraphBackend();
    qCDebug(lcStart) << "start: renderer";
#ifdef KORVANTA_STARTUP_FLOOR
    // libmpv refuses any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (!mpv || mpv_initialize(mpv) < 0) {
        std::fprintf(stderr, "libmpv could not be started\n");
        return 1;
    }
#endif
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1280; height: 800; visible: true; color: "#0c0c10"; title: "Korvanta floor"
            Text { anchors.centerIn: parent; text: "Sign in to Korvanta"; color: "#e6e1e9"; font.pixelSize: 22 }
        })");
    if (engine.rootObjects().isEmpty()) return 1;
    qCDebug(lcStart) << "start: root view";
    const int result = app.exec();
#ifdef KORVANTA_STARTUP_FLOOR
    mpv_terminate_destroy(mpv);
#endif
    return result;
}
