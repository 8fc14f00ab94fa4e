#pragma once

#include <QObject>

namespace korvanta {

class DesktopDrop;

// Turns a window's file drags into the desktop drop's reports. Installed on
// the window, it takes every drag: Windows refuses a drop unless the enter
// accepts the proposed action, and the drop targets hit-test on their own,
// so no QML DropArea sees these events.
class WindowDropFilter final : public QObject {
public:
    explicit WindowDropFilter(DesktopDrop& drop, QObject* parent = nullptr) : QObject(parent), drop_(drop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesktopDrop& drop_;
};

}  // namespace korvanta
