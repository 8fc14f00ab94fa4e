#pragma once

#include "platform/window_control.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <map>

namespace korvanta {

// Window control over the app's QWindow. The window exists only once the
// root view has loaded, so it is attached then; until that, every request
// is a no-op and the window reads as restored.
class QtWindowControl final : public QObject, public WindowControl {
    Q_OBJECT
public:
    using QObject::QObject;

    void attach(QWindow* window);

    bool isMaximized() const override;
    void unmaximize() override;
    void maximize() override;
    void setFullScreen(bool on) override;
    ListenerId addUnmaximizeListener(std::function<void()> listener) override;
    void removeListener(ListenerId id) override;

private:
    void onStateChanged(Qt::WindowState state);

    QPointer<QWindow> window_;
    Qt::WindowStates lastStates_;
    std::map<ListenerId, std::function<void()>> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace korvanta
