#pragma once

#include "platform/window_control.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvanta::testing {

// Records what the controller asks of the window. A window set to confirm
// reports its unmaximise at once, as a well-behaved window manager would.
class FakeWindow final : public WindowControl {
public:
    bool maximized = false;
    bool confirmsUnmaximize = true;
    bool failFullScreen = false;
    std::vector<std::string> calls;
    std::map<ListenerId, std::function<void()>> listeners;

    bool isMaximized() const override { return maximized; }
    void unmaximize() override {
        calls.push_back("unmaximize");
        maximized = false;
        if (confirmsUnmaximize) fireUnmaximize();
    }
    void maximize() override {
        calls.push_back("maximize");
        maximized = true;
    }
    void setFullScreen(bool on) override {
        if (failFullScreen) throw std::runtime_error("window refused");
        calls.push_back(on ? "fullscreen-on" : "fullscreen-off");
    }
    ListenerId addUnmaximizeListener(std::function<void()> listener) override {
        listeners[++nextId_] = std::move(listener);
        return nextId_;
    }
    void removeListener(ListenerId id) override { listeners.erase(id); }

    void fireUnmaximize() {
        auto copy = listeners;
        for (auto& [id, listener] : copy) listener();
    }

private:
    ListenerId nextId_ = 0;
};

}  // namespace korvanta::testing
