#pragma once

#include <functional>

namespace korvanta {

// The main window as the full-screen logic sees it. The Qt implementation
// drives the QQuickWindow; tests use a fake that records the calls and
// decides when the window confirms an unmaximise.
class WindowControl {
public:
    using ListenerId = int;

    virtual ~WindowControl() = default;

    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual void maximize() = 0;
    virtual void setFullScreen(bool on) = 0;

    // Called once when the window reports that it left the maximised state.
    virtual ListenerId addUnmaximizeListener(std::function<void()> listener) = 0;
    virtual void removeListener(ListenerId id) = 0;
};

}  // namespace korvanta
