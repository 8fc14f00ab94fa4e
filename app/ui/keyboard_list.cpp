#include "keyboard_list.h"

#include "keyboard_keeper.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace korvanta {

namespace {

// ListView's and GridView's "keep it whole in sight".
constexpr int kContain = 4;

bool isRepeater(const QQuickItem* list) {
    return list && list->inherits("QQuickRepeater");
}

// A popup's item (a row's menu, a dialog it opened) holds `item`.
bool inPopup(const QQuickItem* item) {
    for (const QQuickItem* up = item; up; up = up->parentItem())
        if (up->inherits("QQuickPopupItem") || up->inherits("QQuickOverlay")) return true;
    return false;
}

bool byKeysNow(const QQuickItem* item) {
    if (!item) return false;
    const int reason = item->property("focusReason").toInt();
    return item->property("visualFocus").toBool() || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason;
}

// A row that says where its keyboard goes (its first control) takes it
// there; any other row takes it itself.
void give(QQuickItem* row, Qt::FocusReason reason) {
    if (row->metaObject()->indexOfMethod("takeKeyboard(QVariant)") >= 0) {
        QMetaObject::invokeMethod(row, "takeKeyboard",
                                  Q_ARG(QVariant, QVariant::fromValue(static_cast<int>(reason))));
        return;
    }
    row->forceActiveFocus(reason);
}

}  // namespace

KeyboardList::KeyboardList(QObject* parent) : QObject(parent) {}

void KeyboardList::setView(QQuickItem* view) {
    if (view == list_) return;
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = view;
    forget();
    if (list_) {
        connect(list_, &QQuickItem::windowChanged, this, &KeyboardList::attach);
        const int signal = list_->metaObject()->indexOfSignal("countChanged()");
        if (signal >= 0)
            connect(list_, list_->metaObject()->method(signal), this,
                    metaObject()->method(metaObject()->indexOfSlot("onCountChanged()")));
    }
    attach();
    Q_EMIT viewChanged();
}

void KeyboardList::setIdRole(const QString& role) {
    if (role == idRole_) return;
    idRole_ = role;
    Q_EMIT idRoleChanged();
}

void KeyboardList::setStop(QQuickItem* stop) {
    if (stop == stop_) return;
    stop_ = stop;
    Q_EMIT stopChanged();
}

void KeyboardList::attach() {
    QQuickWindow* window = list_ ? list_->window() : nullptr;
    if (window == window_) return;
    disconnect(focusChanged_);
    window_ = window;
    if (window_)
        focusChanged_ =
            connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardList::focusMoved);
}

int KeyboardList::count() const {
    return list_ ? list_->property("count").toInt() : 0;
}

QAbstractItemModel* KeyboardList::model() const {
    return list_ ? qobject_cast<QAbstractItemModel*>(list_->property("model").value<QObject*>()) : nullptr;
}

QQuickItem* KeyboardList::rowAt(int index) const {
    if (!list_ || index < 0) return nullptr;
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list_, isRepeater(list_) ? "itemAt" : "itemAtIndex",
                              Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

QQuickItem* KeyboardList::rowHolding(QQuickItem* item) const {
    if (!list_ || !item) return nullptr;
    // Where the list puts its rows: a view in its content, a repeater beside itself.
    QQuickItem* rows =
        isRepeater(list_) ? list_->parentItem() : list_->property("contentItem").value<QQuickItem*>();
    if (!rows) return nullptr;
    const QByteArray role = idRole_.toUtf8();
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (up->parentItem() != rows) continue;
        return up->metaObject()->indexOfProperty(role.constData()) >= 0 ? up : nullptr;
    }
    return nullptr;
}

int KeyboardList::rowOf(const QString& id) const {
    if (id.isEmpty()) return -1;
    if (QAbstractItemModel* rows = model()) {
        const QByteArray name = idRole_.toUtf8();
        const auto roles = rows->roleNames();
        for (auto role = roles.constBegin(); role != roles.constEnd(); ++role) {
            if (role.value() != name) continue;
            for (int row = 0; row < rows->rowCount(); ++row)
                if (rows->data(rows->index(row, 0), role.key()).toString() == id) return row;
            return -1;
        }
    }
    // A list over plain values: its rows that are made.
    const QByteArray name = idRole_.toUtf8();
    for (int index = 0; index < count(); ++index)
        if (QQuickItem* row = rowAt(index); row && row->property(name.constData()).toString() == id)
            return index;
    return -1;
}

bool KeyboardList::fellBack(QQuickItem* item) const {
    if (!item || !KeyboardKeeper::inReach(item) || item->window() != window_) return true;
    // A row taken off the window may keep the keyboard on its way out.
    if (!item->parentItem() && item != window_->contentItem()) {
        QQuickItem* root = window_->contentItem();
        while (root->parentItem()) root = root->parentItem();
        if (item != root) return true;
    }
    if (item == list_ || item->isAncestorOf(list_)) return true;
    return !isRepeater(list_) && item == list_->property("contentItem").value<QQuickItem*>();
}

void KeyboardList::remember(const QString& id, int index, bool byKeys) {
    keyboardIndex_ = index;
    byKeys_ = byKeys;
    if (id == keyboardId_) return;
    keyboardId_ = id;
    Q_EMIT keyboardIdChanged();
}

void KeyboardList::forget() {
    keyboardIndex_ = -1;
    byKeys_ = false;
    if (keyboardId_.isEmpty()) return;
    keyboardId_.clear();
    Q_EMIT keyboardIdChanged();
}

void KeyboardList::focusMoved() {
    if (!window_ || !list_) return;
    QQuickItem* now = window_->activeFocusItem();
    if (QQuickItem* row = rowHolding(now)) {
        const QString id = row->property(idRole_.toUtf8().constData()).toString();
        const int index = rowOf(id);
        // A row on its way out (its removal still showing): handed on.
        if (index < 0) {
            scheduleHandOn();
            return;
        }
        bool byKeys = byKeysNow(now);
        // The list itself moved the keyboard on from a row that went (a
        // view's current row): the ring stays on.
        if (!byKeys && byKeys_ && now == row && id != keyboardId_ && rowOf(keyboardId_) < 0) {
            row->setProperty("focusReason", QVariant::fromValue(Qt::TabFocusReason));
            byKeys = true;
        }
        remember(id, index, byKeys);
        return;
    }
    if (keyboardId_.isEmpty() || inPopup(now)) return;
    if (fellBack(now)) {
        scheduleHandOn();
        return;
    }
    forget();
}

void KeyboardList::onCountChanged() {
    if (!keyboardId_.isEmpty()) scheduleHandOn();
}

void KeyboardList::scheduleHandOn() {
    if (handOnQueued_) return;
    handOnQueued_ = true;
    // Once the change has run through the list (rows made and taken away).
    QMetaObject::invokeMethod(this, &KeyboardList::handOn, Qt::QueuedConnection);
}

void KeyboardList::handOn() {
    handOnQueued_ = false;
    if (keyboardId_.isEmpty() || !window_ || !list_) return;
    QQuickItem* now = window_->activeFocusItem();
    if (QQuickItem* row = rowHolding(now)) {
        // Still on a row the model holds: nothing went from under it.
        if (KeyboardKeeper::inReach(now) &&
            rowOf(row->property(idRole_.toUtf8().constData()).toString()) >= 0)
            return;
    } else if (!fellBack(now)) {
        if (!inPopup(now)) forget();
        return;
    }
    const Qt::FocusReason reason = byKeys_ ? Qt::TabFocusReason : Qt::OtherFocusReason;
    if (const int kept = rowOf(keyboardId_); kept >= 0) {
        // Its row is still in the model: scrolled away (the keyboard stays
        // where it is), or made anew (it goes back to it).
        QQuickItem* row = rowHolding(now) ? nullptr : rowAt(kept);
        if (row && KeyboardKeeper::inReach(row)) give(row, reason);
        return;
    }
    const int target = std::min(keyboardIndex_, count() - 1);
    forget();
    if (target >= 0) {
        if (!isRepeater(list_)) {
            QMetaObject::invokeMethod(list_, "forceLayout");
            QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, target), Q_ARG(int, kContain));
        }
        if (QQuickItem* row = rowAt(target); row && KeyboardKeeper::inReach(row)) {
            give(row, reason);
            return;
        }
    }
    if (stop_ && KeyboardKeeper::inReach(stop_)) {
        stop_->forceActiveFocus(reason);
    } else if (!isRepeater(list_) && KeyboardKeeper::inReach(list_)) {
        list_->forceActiveFocus(reason);
    } else if (QQuickItem* gone = rowHolding(now)) {
        // Nothing of the list is left in reach: the row put aside lets go,
        // and the keyboard goes to what is around the list.
        if (now != gone) now->setFocus(false);
        gone->setFocus(false);
    }
}

}  // namespace korvanta
