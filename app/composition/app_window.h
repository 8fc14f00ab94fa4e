#pragma once

#include "composition/app_root.h"
#include "platform/clock.h"
#include "platform/full_screen_controller.h"
#include "platform/gui/global_key_filter.h"
#include "platform/gui/qt_touch_keyboard.h"
#include "platform/gui/qt_window_control.h"
#include "platform/gui/window_drop_filter.h"
#include "ui/playback_shortcuts.h"
#include "ui/touch_keyboard_sync.h"

#include <QQmlApplicationEngine>

class QGuiApplication;

namespace korvanta {

class AppContainer;

// The desktop window around the app root: its full-screen state and keys,
// the playback keys, the touch keyboard, file drops, and the engine that
// shows the root view. Everything here runs on the container's clock; the
// container outlives it. Throws when the root view does not load.
class AppWindow final {
public:
    AppWindow(QGuiApplication& app, AppContainer& container);

    AppRoot& root() { return root_; }

private:
    void warmUp();

    QtWindowControl windowControl_;
    FullScreenController fullScreen_;
    GlobalKeyFilter keyFilter_;
    PlaybackShortcutFilter playbackKeys_;
    QtTouchKeyboard touchKeyboard_;
    TouchKeyboardSync touchKeyboardSync_;
    WindowDropFilter fileDrops_;
    AppRoot root_;
    // Hands the heap freed by the start or by a room left back to the system.
    TimerHandle heapRelease_;
    TimerHandle warmUp_;
    bool warmUpAsked_ = false;
    bool inRoom_ = false;
    // Last, so it goes first: no binding outlives what it reads.
    QQmlApplicationEngine engine_;
};

}  // namespace korvanta
