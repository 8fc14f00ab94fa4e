#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace korvanta {

// The window's keeper of the keyboard. Hidden means out of reach: an item
// that is not shown (itself or an ancestor hidden) or not enabled never
// holds the keyboard and never takes a key. Qt takes the keyboard from an
// item that is disabled, but leaves it with one that is hidden, which then
// still answers Space and Enter: a header button hidden as the room closes
// would send its command again. When the item that holds the keyboard goes
// out of reach, the keyboard goes to the nearest focus scope around it that
// is still shown, with no ring; Tab goes on from there. A key arriving first
// is handed on first too, so it reaches only what the user sees.
class KeyboardKeeper final : public QObject {
    Q_OBJECT
public:
    explicit KeyboardKeeper(QQuickWindow* window, QObject* parent = nullptr);
    ~KeyboardKeeper() override;

    KeyboardKeeper(const KeyboardKeeper&) = delete;
    KeyboardKeeper& operator=(const KeyboardKeeper&) = delete;

    // Shown (with every ancestor) and enabled: what the keyboard may be on.
    static bool inReach(const QQuickItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFocus();
    void handOn();

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> watched_;
    // The item that held the keyboard before: Qt gives a disabled item the
    // keyboard back when it is enabled again, unless it lets go of it.
    QPointer<QQuickItem> left_;
    QMetaObject::Connection visible_;
    QMetaObject::Connection enabled_;
};

}  // namespace korvanta
