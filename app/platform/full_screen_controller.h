#pragma once

#include "core/notifier.h"
#include "platform/clock.h"
#include "platform/window_control.h"

#include <QCoroTask>

#include <exception>
#include <functional>

namespace korvanta {

// The window's full-screen state. Requests that arrive while a transition
// runs are dropped, so a quick double F11 ends in the state of the first.
class FullScreenController : public ValueNotifier<bool> {
    Q_OBJECT
public:
    static constexpr std::int64_t kUnmaximizeWaitMs = 200;

    using ErrorSink = std::function<void(std::exception_ptr)>;

    FullScreenController(WindowControl& window, Clock& clock, QObject* parent = nullptr);

    bool isFullScreen() const { return value(); }
    bool transitionBusy() const { return busy_; }

    QCoro::Task<> setFullScreen(bool wanted);
    QCoro::Task<> toggleFullScreen();

    // Starts a transition without waiting; a failure goes to the error sink
    // (crash reporting) since nobody awaits it.
    void requestFullScreen(bool wanted);
    void requestToggle() { requestFullScreen(!value()); }
    void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }

private:
    QCoro::Task<> unmaximizeAndAwait();
    QCoro::Task<> runDetached(bool wanted);

    WindowControl& window_;
    Clock& clock_;
    bool busy_ = false;
    bool restoreMaximized_ = false;
    ErrorSink errorSink_;
};

// The application-wide key handler: true when the key was consumed.
enum class KeyPhase { Down, Repeat, Up };
bool handleGlobalKey(int key, KeyPhase phase, FullScreenController& fullScreen);

}  // namespace korvanta
