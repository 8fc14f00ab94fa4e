#include "composition/app_window.h"

#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "core/crash_reporter.h"
#include "platform/desktop_drop.h"
#include "platform/gui/crash_hooks.h"
#include "platform/gui/quick_dialog_surfaces.h"
#include "platform/gui/text_scale.h"
#include "state/room_notifier.h"
#include "ui/keyboard_keeper.h"
#include "ui/webhosts/web_view_profiles.h"
#include "ui/webhosts/youtube_hosts_model.h"
#include "ws/connection_controller.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvanta {

namespace {

// What the playback keys act on: the player, the room and the library search.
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

// glibc keeps what a thread freed in that thread's arena (the QML type
// loader's, the render thread's, the trust store reader's) and returns it to
// the system only when asked; the ask walks every arena, so it runs on a
// worker. Elsewhere the allocator returns memory itself.
void releaseFreedHeap() {
#if defined(__GLIBC__)
    (void)QtConcurrent::run([] { malloc_trim(0); });
#endif
}

// Long enough for the type loader to finish and for the views a room let go
// to be deleted.
constexpr std::int64_t kHeapReleaseDelayMs = 3000;

// What a room and its first video would otherwise make at that moment, made
// once the user is signed in and before anyone is in a room: the web
// engine's profiles (a second or more of the GUI thread, and the web
// engine's processes, about 100 MB), the QML of the room and of the web
// views, compiled on the type loader's thread, and then, once the blank
// pages' QML is compiled, a blank page in each profile, dropped once
// loaded. The sign-in form has no use for any of it.
constexpr std::int64_t kWarmUpDelayMs = 1500;
const char* const kWarmQml[] = {
    "qrc:/qt/qml/Korvanta/Home/RoomBody.qml",
    "qrc:/qt/qml/Korvanta/WebHosts/YouTubePlayerHost.qml",
    "qrc:/qt/qml/Korvanta/WebHosts/YouTubeWatchHost.qml",
};
const char* const kWarmUpPagesQml = "qrc:/qt/qml/Korvanta/WebHosts/WebWarmUpHost.qml";

}  // namespace

AppWindow::AppWindow(QGuiApplication& app, AppContainer& container)
    : fullScreen_(windowControl_, container.clock()),
      keyFilter_(fullScreen_),
      playbackKeys_(playbackShortcutTarget(container)),
      touchKeyboardSync_(container.clock(), touchKeyboard_, TouchKeyboardSync::activeOnThisPlatform()),
      fileDrops_(DesktopDrop::instance()),
      root_(container, {&fullScreen_, systemTextScale()}) {
    // Nobody awaits a transition the keyboard started; its failure goes to
    // the crash log like any other escaped error.
    fullScreen_.setErrorSink([](std::exception_ptr error) {
        CrashReporter::instance().report(error, QStringLiteral("zone"), true);
    });
    app.installEventFilter(&keyFilter_);
    // Installed after the full-screen keys, so Qt asks it first; the two
    // never share a key.
    app.installEventFilter(&playbackKeys_);
    // Watches presses and focus on Windows only; it consumes no event.
    touchKeyboardSync_.install();

    // Qt 6.4 does not yet look for modules under the resource root by itself.
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installQmlErrorHook(engine_);
    engine_.setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(&root_)}});
    engine_.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    auto* window = engine_.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
    if (!window) throw std::runtime_error("the root view could not be loaded");
    windowControl_.attach(window);
    // A press acts only on what the user could aim at, in the whole window.
    root_.dialogs()->aimPresses(container.clock());
    root_.dialogs()->setWindow(window);
    window->installEventFilter(&fileDrops_);
    new QuickDialogSurfaces(*window, window);
    new KeyboardKeeper(window, window);

    Clock& clock = container.clock();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this, &clock] { heapRelease_ = clock.singleShot(kHeapReleaseDelayMs, releaseFreedHeap); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    ConnectionController& connection = container.connection();
    QObject::connect(&connection, &Notifier::changed, window, [this, &connection, &clock] {
        if (warmUpAsked_ || connection.state().status != ConnectionState::Status::ready) return;
        warmUpAsked_ = true;
        warmUp_ = clock.singleShot(kWarmUpDelayMs, [this] { warmUp(); });
    });
    RoomNotifier& room = container.room();
    QObject::connect(&room, &Notifier::changed, window, [this, &room, &clock] {
        const bool inRoom = room.value() != nullptr;
        if (inRoom_ && !inRoom) heapRelease_ = clock.singleShot(kHeapReleaseDelayMs, releaseFreedHeap);
        inRoom_ = inRoom;
    });
}

void AppWindow::warmUp() {
    root_.youtubeHosts()->profiles()->make();
    // Kept, so the compiled types stay in the loader's cache.
    for (const char* url : kWarmQml)
        new QQmlComponent(&engine_, QUrl(QString::fromLatin1(url)), QQmlComponent::Asynchronous, &engine_);
    auto* pages =
        new QQmlComponent(&engine_, QUrl(QString::fromLatin1(kWarmUpPagesQml)), QQmlComponent::Asynchronous, &engine_);
    YouTubeHostsModel* hosts = root_.youtubeHosts();
    // In a turn of their own, apart from the profiles' long one; a component
    // that failed to compile leaves the engine as it was.
    const auto makePages = [hosts, pages] {
        if (pages->isReady()) hosts->warmUp();
    };
    if (pages->isLoading())
        QObject::connect(pages, &QQmlComponent::statusChanged, hosts, makePages, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(hosts, makePages, Qt::QueuedConnection);
}

}  // namespace korvanta
