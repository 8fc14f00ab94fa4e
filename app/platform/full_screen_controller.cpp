#include "platform/full_screen_controller.h"

#include <QPointer>

#include <coroutine>
#include <memory>

namespace korvanta {

namespace {

// Resumes the waiting coroutine on whichever comes first: the window's
// unmaximise event or the time-out. Both callbacks share the state, so the
// loser finds `done` set and does nothing.
struct OneShot {
    bool done = false;
    std::coroutine_handle<> waiter;
    void complete() {
        if (done) return;
        done = true;
        if (waiter) std::exchange(waiter, nullptr).resume();
    }
};

struct OneShotAwaiter {
    std::shared_ptr<OneShot> signal;
    bool await_ready() const noexcept { return signal->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { signal->waiter = handle; }
    void await_resume() const noexcept {}
};

}  // namespace

FullScreenController::FullScreenController(WindowControl& window, Clock& clock, QObject* parent)
    : ValueNotifier(false, parent), window_(window), clock_(clock) {}

QCoro::Task<> FullScreenController::toggleFullScreen() {
    co_await setFullScreen(!value());
}

QCoro::Task<> FullScreenController::setFullScreen(bool wanted) {
    if (wanted == value() || busy_) co_return;
    busy_ = true;
    try {
        if (wanted) {
            restoreMaximized_ = window_.isMaximized();
            if (restoreMaximized_) co_await unmaximizeAndAwait();
            set(true);
            window_.setFullScreen(true);
        } else {
            set(false);
            window_.setFullScreen(false);
            if (restoreMaximized_) {
                restoreMaximized_ = false;
                window_.maximize();
            }
        }
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

QCoro::Task<> FullScreenController::unmaximizeAndAwait() {
    auto signal = std::make_shared<OneShot>();
    const auto listener = window_.addUnmaximizeListener([signal] { signal->complete(); });
    try {
        window_.unmaximize();
        // A window manager that never confirms must not hold full screen up.
        TimerHandle timeout = clock_.singleShot(kUnmaximizeWaitMs, [signal] { signal->complete(); });
        // A named awaiter: GCC 12 can destroy a suspending temporary twice.
        OneShotAwaiter confirmed{signal};
        co_await confirmed;
    } catch (...) {
        window_.removeListener(listener);
        throw;
    }
    window_.removeListener(listener);
}

void FullScreenController::requestFullScreen(bool wanted) {
    runDetached(wanted);
}

QCoro::Task<> FullScreenController::runDetached(bool wanted) {
    QPointer<FullScreenController> self(this);
    try {
        co_await setFullScreen(wanted);
    } catch (...) {
        if (self && self->errorSink_) self->errorSink_(std::current_exception());
    }
}

bool handleGlobalKey(int key, KeyPhase phase, FullScreenController& fullScreen) {
    if (phase != KeyPhase::Down) return false;
    if (key == Qt::Key_F11) {
        fullScreen.requestToggle();
        return true;
    }
    if (key == Qt::Key_Escape && fullScreen.isFullScreen()) {
        fullScreen.requestFullScreen(false);
        return true;
    }
    return false;
}

}  // namespace korvanta
