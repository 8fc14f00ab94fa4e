#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "composition/app_root.h"
#include "composition/artwork_adapters.h"
#include "composition/qml_modules.h"
#include "core/crash_reporter.h"
#include "platform/clock.h"
#include "platform/desktop_drop.h"
#include "platform/full_screen_controller.h"
#include "platform/gui/crash_hooks.h"
#include "platform/gui/global_key_filter.h"
#include "platform/gui/qt_touch_keyboard.h"
#include "platform/gui/qt_window_control.h"
#include "platform/gui/text_scale.h"
#include "platform/gui/window_drop_filter.h"
#include "platform/trusted_roots.h"
#include "state/app_version.h"
#include "state/room_notifier.h"
#include "ui/artwork_services.h"
#include "ui/playback_shortcuts.h"
#include "ui/touch_keyboard_sync.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>

namespace {

using namespace korvanta;

void initAudioBackend() {
    // libmpv refuses to start under any other numeric locale, and Qt resets
    // it when the application object is made.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* probe = mpv_create();
    if (!probe) throw std::runtime_error("libmpv could not be started");
    mpv_destroy(probe);
}

void loadFonts() {
    for (const char* font :
         {":/fonts/opentype/inter/Inter-Regular.otf", ":/fonts/opentype/inter/Inter-Medium.otf",
          ":/fonts/opentype/inter/Inter-SemiBold.otf", ":/fonts/opentype/inter/Inter-Bold.otf",
          ":/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
          ":/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
}

PlaybackShortcutTarget playbackShortcutTarget(AppContainer& container) {
    PlaybackShortcutTarget target;
    target.inRoom = [&container] { return container.room().value() != nullptr; };
    target.canToggle = [&container] { return container.player().state().canControlTransport(); };
    // The player reports its own failures; nobody awaits a key's transport.
    target.togglePlayPause = [&container] { container.player().togglePlayPause(); };
    target.next = [&container] { container.player().next(); };
    target.prev = [&container] { container.player().prev(); };
    target.focusLibrarySearch = [&container](bool inRoom) {
        if (inRoom) {
            container.roomTabIndex().set(1);
            container.desktopPaneIndex().set(0);
        }
        container.librarySearchFocus().request();
    };
    return target;
}

// The start-up body, in its fixed order. A step that throws ends it; the
// error is reported by the guard around it.
int startAndRun(GuardedApplication& app) {
    installLetsEncryptTrust();
    initAudioBackend();
    AppVersion::init(AppVersion::compiledIn);

    QtClock clock;
    QtWindowControl windowControl;
    FullScreenController fullScreen(windowControl, clock);
    // Nobody awaits a transition the keyboard started; its failure goes to
    // the crash log like any other escaped error.
    fullScreen.setErrorSink([](std::exception_ptr error) {
        CrashReporter::instance().report(error, QStringLiteral("zone"), true);
    });
    GlobalKeyFilter keyFilter(fullScreen);
    app.installEventFilter(&keyFilter);

    loadFonts();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // The state container and the root it hands QML outlive the engine, so
    // no binding ever reads a destroyed object.
    AppContainer container;
    container.setBrowserOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    // Installed after the full-screen keys, so Qt asks it first; the two
    // never share a key.
    PlaybackShortcutFilter playbackKeys(playbackShortcutTarget(container));
    app.installEventFilter(&playbackKeys);
    // Watches presses and focus on Windows only; it consumes no event.
    QtTouchKeyboard touchKeyboard;
    TouchKeyboardSync touchKeyboardSync(clock, touchKeyboard, TouchKeyboardSync::activeOnThisPlatform());
    touchKeyboardSync.install();
    AppRoot root(container, {&fullScreen, systemTextScale()});
    // Covers, tints and waveform peaks, shared by every view of the window.
    ArtworkServices artwork(container.transport(), container.clock());
    // The scrub row's peaks and the console card's tint come from the same
    // caches as every cover and waveform of the window.
    ServicePeaksSource peaksSource(artwork.peaks());
    root.viewModels()->setPeaksSource(&peaksSource);
    root.viewModels()->setTintMaker(
        [&artwork](QObject* owner) -> ConsoleTint* { return new CoverConsoleTint(artwork.tints(), owner); });
    QQmlApplicationEngine engine;
    artwork.attach(engine);
    // Qt 6.4 does not yet look for modules under the resource root by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installQmlErrorHook(engine);
    engine.setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(&root)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) throw std::runtime_error("the root view could not be loaded");
    windowControl.attach(window);
    WindowDropFilter fileDrops(DesktopDrop::instance());
    window->installEventFilter(&fileDrops);
    container.startSession();

    return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    korvanta::installTerminateHandler();
    // Web views need their context before the application object exists.
    QtWebEngineQuick::initialize();
    korvanta::GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Korvanta"));
    try {
        return startAndRun(app);
    } catch (...) {
        korvanta::CrashReporter::instance().report(std::current_exception(), QStringLiteral("zone"), true);
        return 1;
    }
}
