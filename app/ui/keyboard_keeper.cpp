#include "keyboard_keeper.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvanta {

KeyboardKeeper::KeyboardKeeper(QQuickWindow* window, QObject* parent) : QObject(parent), window_(window) {
    if (!window_) return;
    window_->installEventFilter(this);
    connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardKeeper::watchFocus);
    watchFocus();
}

KeyboardKeeper::~KeyboardKeeper() {
    if (window_) window_->removeEventFilter(this);
}

bool KeyboardKeeper::inReach(const QQuickItem* item) {
    // Both are the item's own and its ancestors' together.
    return item && item->isVisible() && item->isEnabled();
}

void KeyboardKeeper::watchFocus() {
    disconnect(visible_);
    disconnect(enabled_);
    if (watched_) left_ = watched_;
    watched_ = window_ ? window_->activeFocusItem() : nullptr;
    if (left_ && !inReach(left_)) {
        QMetaObject::invokeMethod(this, &KeyboardKeeper::handOn, Qt::QueuedConnection);
    }
    if (!watched_) return;
    // An ancestor hidden changes the item's own visibility, and says so.
    // Handed on once the change has run through the tree, before any key
    // that follows it.
    const auto later = [this] {
        QMetaObject::invokeMethod(this, &KeyboardKeeper::handOn, Qt::QueuedConnection);
    };
    visible_ = connect(watched_, &QQuickItem::visibleChanged, this, later);
    enabled_ = connect(watched_, &QQuickItem::enabledChanged, this, later);
    if (!inReach(watched_)) later();
}

void KeyboardKeeper::handOn() {
    if (!window_) return;
    if (left_ && left_ != window_->activeFocusItem() && !inReach(left_) && left_->hasFocus()) left_->setFocus(false);
    left_ = nullptr;
    // Each step lets go to the focus scope around: a hidden scope lets go
    // in turn, up to one the user sees (the window's root at the latest).
    for (int step = 0; step < 64; ++step) {
        QQuickItem* focused = window_->activeFocusItem();
        if (!focused || inReach(focused) || focused == window_->contentItem()) return;
        focused->setFocus(false);
        if (window_->activeFocusItem() == focused) return;
    }
}

bool KeyboardKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            handOn();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace korvanta
