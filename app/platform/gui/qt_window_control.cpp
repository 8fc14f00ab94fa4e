#include "qt_window_control.h"

namespace korvanta {

void QtWindowControl::attach(QWindow* window) {
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (!window_) return;
    lastStates_ = window_->windowStates();
    connect(window_, &QWindow::windowStateChanged, this, &QtWindowControl::onStateChanged);
}

bool QtWindowControl::isMaximized() const {
    return window_ && window_->windowStates().testFlag(Qt::WindowMaximized);
}

void QtWindowControl::unmaximize() {
    if (window_) window_->showNormal();
}

void QtWindowControl::maximize() {
    if (window_) window_->showMaximized();
}

void QtWindowControl::setFullScreen(bool on) {
    if (!window_) return;
    if (on) {
        window_->showFullScreen();
    } else {
        window_->showNormal();
    }
}

WindowControl::ListenerId QtWindowControl::addUnmaximizeListener(std::function<void()> listener) {
    listeners_[++nextId_] = std::move(listener);
    return nextId_;
}

void QtWindowControl::removeListener(ListenerId id) {
    listeners_.erase(id);
}

void QtWindowControl::onStateChanged(Qt::WindowState) {
    const Qt::WindowStates states = window_ ? window_->windowStates() : Qt::WindowStates();
    const bool left = lastStates_.testFlag(Qt::WindowMaximized) && !states.testFlag(Qt::WindowMaximized);
    lastStates_ = states;
    if (!left) return;
    // A listener may remove itself while it runs.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) listener();
}

}  // namespace korvanta
