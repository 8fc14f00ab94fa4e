#include "composition/app_container.h"
#include "composition/app_window.h"
#include "core/crash_reporter.h"
#include "platform/font_files.h"
#include "platform/gui/crash_hooks.h"
#include "platform/gui/scene_graph_backend.h"
#include "platform/start_preload.h"
#include "platform/trusted_roots.h"
#include "state/app_version.h"
#include "ui/app_fonts.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QtConcurrent/QtConcurrentRun>

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>

namespace {

using namespace korvanta;

// The start's steps as they pass, for bench/startup/measure-start; off
// unless the logging rules turn its debug lines on.
Q_LOGGING_CATEGORY(lcStart, "korvanta.start", QtInfoMsg)

bool audioBackendStarts() {
    mpv_handle* probe = mpv_create();
    if (!probe) return false;
    mpv_destroy(probe);
    return true;
}

// The start-up body, in its fixed order. A step that throws ends it; the
// error is reported by the guard around it.
int startAndRun(GuardedApplication& app) {
    // The store is read beside the rest of the start rather than ahead of
    // the window.
    QFuture<QList<QSslCertificate>> trustedRoots = QtConcurrent::run(collectTrustedRoots);
    // libmpv refuses to start under any other numeric locale, and Qt resets
    // it when the application object is made.
    std::setlocale(LC_NUMERIC, "C");
    // The fonts (read and parsed from the resources) and libmpv's probe
    // each take a few tens of milliseconds that need neither the window nor
    // each other, so they run beside the state's making: the fonts are
    // waited for before the first view lays out text, the probe before the
    // window draws.
    QFuture<void> fonts = QtConcurrent::run(loadAppFonts);
    QFuture<bool> audioBackend = QtConcurrent::run(audioBackendStarts);
    AppVersion::init(AppVersion::compiledIn);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    chooseSceneGraphBackend();
    qCDebug(lcStart) << "start: renderer";

    AppContainer::Dependencies dependencies;
    dependencies.browserOpener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The state container outlives the window, so no binding ever reads a
    // destroyed object.
    AppContainer container(std::move(dependencies));
    qCDebug(lcStart) << "start: container";
    fonts.waitForFinished();
    AppWindow window(app, container);
    qCDebug(lcStart) << "start: root view";
    if (!audioBackend.result()) throw std::runtime_error("libmpv could not be started");
    // The session, and with it every request, starts once the roots are in
    // place; the window draws its first frame meanwhile.
    QFutureWatcher<QList<QSslCertificate>> trustedRootsRead;
    QObject::connect(&trustedRootsRead, &QFutureWatcherBase::finished, &container, [&] {
        applyTrustedRoots(trustedRootsRead.result());
        container.startSession();
    });
    trustedRootsRead.setFuture(trustedRoots);
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    korvanta::installTerminateHandler();
    qCDebug(lcStart) << "start: main";
    // While the application object connects to the display and the web
    // engine makes its context, the sign-in form's QML plugins are loaded on
    // a thread of their own; the type loader then only registers their
    // types while the window waits for it. Qt's folders are read here, on
    // the thread that makes the application object.
    korvanta::LibraryPreload qmlPlugins(
        korvanta::signInFormQmlPlugins(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)));
    // Before anything lists a font: the first frame opens each family from
    // its font file, not from a web format decompressed on every open.
    korvanta::leaveWebFontFilesOut();
    // Web views need their context before the application object exists.
    QtWebEngineQuick::initialize();
    korvanta::GuardedApplication app(argc, argv);
    qCDebug(lcStart) << "start: application object";
    QGuiApplication::setApplicationName(QStringLiteral("Korvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Korvanta"));
    try {
        return startAndRun(app);
    } catch (...) {
        korvanta::CrashReporter::instance().report(std::current_exception(), QStringLiteral("zone"), true);
        return 1;
    }
}
