#include "keyboard_list.h"

#include "keyboard_keeper.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <functional>
#include <vector>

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

// The model's role of that name, or -1.
int keyboardRoleNamed(const QAbstractItemModel* model, const QString& name) {
    if (!model || name.isEmpty()) return -1;
    const QByteArray wanted = name.toUtf8();
    const auto roles = model->roleNames();
    for (auto role = roles.constBegin(); role != roles.constEnd(); ++role)
        if (role.value() == wanted) return role.key();
    return -1;
}

// Every one-stop list: Tab's way past one depends on the others it lies in.
std::vector<QPointer<KeyboardList>>& oneStopLists() {
    static std::vector<QPointer<KeyboardList>> lists;
    return lists;
}

// Every list walked row by row: a one-stop list leaves their rows' Tab to them.
std::vector<QPointer<KeyboardList>>& rowByRowLists() {
    static std::vector<QPointer<KeyboardList>> lists;
    return lists;
}

// Every list: the window's keeper leaves a list's rows to their list.
std::vector<KeyboardList*>& everyList() {
    static std::vector<KeyboardList*> lists;
    return lists;
}

}  // namespace

KeyboardList::KeyboardList(QObject* parent) : QObject(parent) {
    everyList().push_back(this);
}

namespace {
// `list` in `lists` or not, and the lists that went out of them.
void keepListed(std::vector<QPointer<KeyboardList>>& lists, KeyboardList* list, bool listed) {
    std::erase_if(lists, [list](const QPointer<KeyboardList>& each) { return !each || each == list; });
    if (listed) lists.emplace_back(list);
}
}  // namespace

KeyboardList::~KeyboardList() {
    std::erase(everyList(), this);
    keepListed(oneStopLists(), this, false);
    keepListed(rowByRowLists(), this, false);
}

void KeyboardList::setOneTabStop(bool one) {
    if (one == oneTabStop_) return;
    oneTabStop_ = one;
    keepListed(oneStopLists(), this, oneTabStop_);
    watchKeys();
    Q_EMIT oneTabStopChanged();
}

void KeyboardList::setTabByRows(bool byRows) {
    if (byRows == tabByRows_) return;
    tabByRows_ = byRows;
    keepListed(rowByRowLists(), this, tabByRows_);
    watchKeys();
    Q_EMIT tabByRowsChanged();
}

void KeyboardList::watchKeys() {
    if (!window_) return;
    window_->removeEventFilter(this);
    if (oneTabStop_ || tabByRows_) window_->installEventFilter(this);
}

void KeyboardList::setView(QQuickItem* view) {
    if (view == list_) return;
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = view;
    forget();
    if (list_) {
        connect(list_, &QQuickItem::windowChanged, this, &KeyboardList::attach);
        if (const int changed = list_->metaObject()->indexOfSignal("modelChanged()"); changed >= 0)
            connect(list_, list_->metaObject()->method(changed), this,
                    metaObject()->method(metaObject()->indexOfSlot("watchModel()")));
        const int signal = list_->metaObject()->indexOfSignal("countChanged()");
        if (signal >= 0)
            connect(list_, list_->metaObject()->method(signal), this,
                    metaObject()->method(metaObject()->indexOfSlot("onCountChanged()")));
    }
    attach();
    watchModel();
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
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        focusChanged_ =
            connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardList::focusMoved);
    watchKeys();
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

bool KeyboardList::isListRow(QQuickItem* item) {
    return std::any_of(everyList().begin(), everyList().end(), [item](const KeyboardList* list) {
        return list->window_ && list->window_ == item->window() && list->rowHolding(item);
    });
}

int KeyboardList::rowOf(const QString& id) const {
    if (id.isEmpty()) return -1;
    // Rows named by their index are where they say: a list of a hundred
    // thousand rows is not asked row by row for the one a put-aside row named.
    if (idRole_ == QLatin1String("index")) {
        bool ok = false;
        const int index = id.toInt(&ok);
        return ok && index >= 0 && index < count() ? index : -1;
    }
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
    currentId_ = id;
    currentIndex_ = index;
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
    if (!stopsRole_.isEmpty()) noteStop(now);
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
    // Also with the keyboard elsewhere: a row put aside may still be the
    // view's focused one.
    scheduleHandOn();
}

void KeyboardList::setHandsOn(bool handsOn) {
    if (handsOn == handsOn_) return;
    handsOn_ = handsOn;
    Q_EMIT handsOnChanged();
}

void KeyboardList::releaseRowsPutAside() {
    if (!list_ || isRepeater(list_)) return;
    auto* rows = list_->property("contentItem").value<QQuickItem*>();
    if (!rows) return;
    // The list lays out the change first: the row that went is put aside then.
    QMetaObject::invokeMethod(list_, "forceLayout");
    const std::function<void(QQuickItem*)> release = [&release](QQuickItem* item) {
        if (item->hasFocus()) item->setFocus(false);
        for (QQuickItem* child : item->childItems()) release(child);
    };
    const QByteArray role = idRole_.toUtf8();
    for (QQuickItem* row : rows->childItems()) {
        if (!rowHolding(row)) continue;
        // Kept for reuse, a row is only culled: it still says the id it
        // showed last, which is no longer at its place.
        const int at = rowOf(row->property(role.constData()).toString());
        if (!row->isVisible() || at < 0 || rowAt(at) != row) release(row);
    }
}

void KeyboardList::scheduleHandOn() {
    if (handOnQueued_) return;
    handOnQueued_ = true;
    // Once the change has run through the list (rows made and taken away).
    QMetaObject::invokeMethod(this, &KeyboardList::handOn, Qt::QueuedConnection);
}

void KeyboardList::handOn() {
    handOnQueued_ = false;
    if (!handsOn_) return;
    // Rows of stops let go of the keyboard as the list puts them aside:
    // they know their stops.
    if (!stopsRole_.isEmpty()) {
        handStopOn(0);
        return;
    }
    releaseRowsPutAside();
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

// --- one Tab stop -----------------------------------------------------------------

bool KeyboardList::holds(QQuickItem* item) const {
    if (!list_ || !item) return false;
    if (item == list_ || list_->isAncestorOf(item)) return true;
    // A repeater's rows stand beside it, not in it.
    return isRepeater(list_) && rowHolding(item);
}

bool KeyboardList::vertical() const {
    // ListView's and GridView's orientation and flow: 2 is vertical, as
    // is a GridView flowing left to right (0).
    const QVariant orientation = list_ ? list_->property("orientation") : QVariant();
    return !orientation.isValid() || orientation.toInt() == Qt::Vertical;
}

QQuickItem* KeyboardList::stopFrom(int index, int step) const {
    if (!list_) return nullptr;
    const int rows = count();
    for (int at = index; at >= 0 && at < rows; at += step) {
        if (!isRepeater(list_)) {
            QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, kContain));
            QMetaObject::invokeMethod(list_, "forceLayout");
        }
        QQuickItem* row = rowAt(at);
        if (!row || !KeyboardKeeper::inReach(row)) continue;
        if (row->activeFocusOnTab()) return row;
        // The row's own first stop, in the item tree's order.
        QQuickItem* first = row->nextItemInFocusChain(true);
        if (first && row->isAncestorOf(first) && KeyboardKeeper::inReach(first)) return first;
    }
    return nullptr;
}

QQuickItem* KeyboardList::entry() const {
    int index = rowOf(currentId_);
    if (index < 0) index = std::clamp(currentIndex_, 0, std::max(0, count() - 1));
    if (QQuickItem* stop = stopFrom(index, 1)) return stop;
    return stopFrom(index - 1, -1);
}

bool KeyboardList::enterAtFirstRow() {
    QQuickItem* stop = stopFrom(0, 1);
    if (!stop) return false;
    stop->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

QQuickItem* KeyboardList::tabTarget(QQuickWindow* window, QQuickItem* focused, bool forward) {
    std::vector<KeyboardList*> lists;
    for (const QPointer<KeyboardList>& list : oneStopLists())
        if (list && list->oneTabStop_ && list->window_ == window && list->list_ &&
            KeyboardKeeper::inReach(list->list_))
            lists.push_back(list);
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    for (int guard = 0; next && next != focused && guard < 4096; ++guard) {
        KeyboardList* entering = nullptr;
        bool skip = false;
        for (KeyboardList* list : lists) {
            if (!list->holds(next)) continue;
            const bool inside = list->holds(focused) && focused != list->list_;
            QQuickItem* toRow = list->rowHolding(next);
            if (next != list->list_ && !toRow) continue;  // the list's header or footer
            if (inside && toRow && toRow == list->rowHolding(focused)) continue;
            if (inside) {
                skip = true;
            } else if (!entering || list->list_->isAncestorOf(entering->list_)) {
                // The outermost list entered: the keyboard comes in at its row.
                entering = list;
            }
        }
        if (entering && !skip) {
            if (QQuickItem* stop = entering->entry()) return stop;
            skip = true;
        }
        if (!skip) return next;
        next = next->nextItemInFocusChain(forward);
    }
    return next == focused ? nullptr : next;
}

bool KeyboardList::arrow(QQuickItem* focused, int key) {
    const bool along = vertical() ? (key == Qt::Key_Up || key == Qt::Key_Down)
                                  : (key == Qt::Key_Left || key == Qt::Key_Right);
    if (!along) return false;
    QQuickItem* row = rowHolding(focused);
    if (!row) return false;
    // The innermost list along the key takes it (a row's strip of chips
    // takes Left and Right, the list of rows around it Up and Down).
    for (const QPointer<KeyboardList>& other : oneStopLists())
        if (other && other != this && other->oneTabStop_ && other->window_ == window_ && other->list_ &&
            list_->isAncestorOf(other->list_) && other->holds(focused) && other->rowHolding(focused) &&
            other->vertical() == vertical())
            return false;
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
    const int index = rowOf(row->property(idRole_.toUtf8().constData()).toString());
    if (index < 0) return false;
    if (QQuickItem* stop = stopFrom(index + step, step)) stop->forceActiveFocus(Qt::TabFocusReason);
    // At the list's end the keyboard stays where it is.
    return true;
}

QQuickItem* KeyboardList::footerInOrder(QQuickItem* focused, QQuickItem* target, bool forward) const {
    if (!list_ || isRepeater(list_)) return nullptr;
    auto* footer = list_->property("footerItem").value<QQuickItem*>();
    const std::vector<QQuickItem*> stops = stopsOf(footer);
    if (stops.empty()) return nullptr;
    const auto inFooter = [footer](const QQuickItem* item) {
        return item && (item == footer || footer->isAncestorOf(item));
    };
    const bool fromRows = rowHolding(focused) != nullptr;
    const bool toRows = target && rowHolding(target);
    // Past the rows and the footer, on to what lies beyond them.
    const auto past = [&](QQuickItem* from) {
        QQuickItem* last = from;
        QQuickItem* next = from->nextItemInFocusChain(forward);
        for (int guard = 0; next && next != from && (inFooter(next) || rowHolding(next)) && guard < 4096;
             ++guard) {
            last = next;
            next = next->nextItemInFocusChain(forward);
        }
        return tabTarget(window_, last, forward);
    };
    if (forward) {
        // Out of the rows: on to the footer.
        if (fromRows) return !toRows && !inFooter(target) ? stops.front() : nullptr;
        // Out of the footer: not back into rows made after it.
        if (inFooter(focused) && toRows) return past(focused);
        // Into the list over its footer: the rows first.
        if (inFooter(target) && !inFooter(focused)) return rowsEntry(true);
        return nullptr;
    }
    // Back out of the rows: past the footer too, to what lies before them.
    if (fromRows && inFooter(target)) return past(target);
    // Back from the footer: into the rows.
    if (focused == stops.front() && !toRows) return rowsEntry(false);
    // Back into the list from beyond it: its footer first.
    if (toRows && !holds(focused)) return stops.back();
    return nullptr;
}

QQuickItem* KeyboardList::rowsEntry(bool forward) const {
    if (!tabByRows_) return entry();
    // The first row made (the last, going back), not the one the view
    // happened to make first.
    auto* rows =
        isRepeater(list_) ? list_->parentItem() : list_->property("contentItem").value<QQuickItem*>();
    const QByteArray role = idRole_.toUtf8();
    int edge = -1;
    for (QQuickItem* made : rows ? rows->childItems() : QList<QQuickItem*>()) {
        if (rowHolding(made) != made || !KeyboardKeeper::inReach(made)) continue;
        const int at = rowOf(made->property(role.constData()).toString());
        if (at >= 0 && (edge < 0 || (forward ? at < edge : at > edge))) edge = at;
    }
    if (edge < 0) return nullptr;
    return forward ? stopFrom(edge, 1) : lastStopFrom(edge, -1);
}

std::vector<QQuickItem*> KeyboardList::stopsOf(QQuickItem* row) const {
    std::vector<QQuickItem*> stops;
    if (!row || !KeyboardKeeper::inReach(row)) return stops;
    if (row->activeFocusOnTab()) stops.push_back(row);
    QQuickItem* next = row->nextItemInFocusChain(true);
    while (next && next != row && row->isAncestorOf(next) &&
           std::find(stops.begin(), stops.end(), next) == stops.end()) {
        if (KeyboardKeeper::inReach(next)) stops.push_back(next);
        next = next->nextItemInFocusChain(true);
    }
    return stops;
}

QQuickItem* KeyboardList::lastStopFrom(int index, int step) const {
    if (!list_) return nullptr;
    for (int at = index; at >= 0 && at < count(); at += step) {
        if (!isRepeater(list_)) {
            QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, kContain));
            QMetaObject::invokeMethod(list_, "forceLayout");
        }
        const std::vector<QQuickItem*> stops = stopsOf(rowAt(at));
        if (!stops.empty()) return stops.back();
    }
    return nullptr;
}

QQuickItem* KeyboardList::rowByRowTarget(QQuickItem* focused, bool forward) const {
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    if (!next || next == focused) return nullptr;
    QQuickItem* row = rowHolding(focused);
    // Into the list's rows from elsewhere: at their edge.
    if (!row) return rowHolding(next) ? rowsEntry(forward) : nullptr;
    const std::vector<QQuickItem*> stops = stopsOf(row);
    int at = -1;
    for (int i = 0; i < static_cast<int>(stops.size()); ++i)
        if (stops[i] == focused || stops[i]->isAncestorOf(focused)) at = i;
    if (at < 0) return nullptr;
    const int step = forward ? 1 : -1;
    if (at + step >= 0 && at + step < static_cast<int>(stops.size())) return stops[at + step];
    const int index = rowOf(row->property(idRole_.toUtf8().constData()).toString());
    if (index < 0) return nullptr;
    if (QQuickItem* there = forward ? stopFrom(index + 1, 1) : lastStopFrom(index - 1, -1)) return there;
    // Out of the list: past every row, on to what lies beyond.
    QQuickItem* last = focused;
    for (int guard = 0; next && next != focused && rowHolding(next) && guard < 4096; ++guard) {
        last = next;
        next = next->nextItemInFocusChain(forward);
    }
    return tabTarget(window_, last, forward);
}

bool KeyboardList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::KeyPress || !list_) return false;
    if (!oneTabStop_ && !tabByRows_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QQuickItem* focused = window_->activeFocusItem();
    if (!focused || inPopup(focused)) return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        if (mods & ~Qt::ShiftModifier) return false;
        const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        if (tabByRows_) {
            QQuickItem* target = rowByRowTarget(focused, forward);
            if (QQuickItem* inOrder =
                    footerInOrder(focused, target ? target : focused->nextItemInFocusChain(forward), forward))
                target = inOrder;
            if (!target || target == focused) return false;
            QQuickItem* row = rowHolding(focused);
            // Back from a row's control to the row: the row's scope lets
            // go of the control, or the row would hand the keyboard back.
            if (target->isAncestorOf(focused))
                for (QQuickItem* up = focused; up && up != target; up = up->parentItem()) up->setFocus(false);
            target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // Left, the row forgets the control it was on: the next time it
            // takes the keyboard, the row itself holds it.
            if (row && !row->isAncestorOf(target) && row != target)
                for (QQuickItem* up = focused; up && up != row; up = up->parentItem()) up->setFocus(false);
            return true;
        }
        // A list walked row by row answers for its own rows.
        for (const QPointer<KeyboardList>& list : rowByRowLists())
            if (list && list->window_ == window_ && list->rowHolding(focused)) return false;
        // Only the first one-stop list of the window answers: each would
        // find the same way.
        for (const QPointer<KeyboardList>& list : oneStopLists())
            if (list && list->window_ == window_) {
                if (list != this) return false;
                break;
            }
        QQuickItem* target = tabTarget(window_, focused, forward);
        for (const QPointer<KeyboardList>& list : oneStopLists())
            if (list && list->window_ == window_)
                if (QQuickItem* inOrder = list->footerInOrder(focused, target, forward)) {
                    target = inOrder;
                    break;
                }
        if (!target || target == focused->nextItemInFocusChain(forward)) return false;
        target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (!oneTabStop_ || mods != Qt::NoModifier || !holds(focused)) return false;
    // A text field keeps its arrows.
    if (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")) return false;
    return arrow(focused, key->key());
}

// --- stops by id ------------------------------------------------------------------

void KeyboardList::setStopsRole(const QString& role) {
    if (role == stopsRole_) return;
    stopsRole_ = role;
    forgetStop();
    watchModel();
    Q_EMIT stopsRoleChanged();
}

void KeyboardList::setSectionRole(const QString& role) {
    if (role == sectionRole_) return;
    sectionRole_ = role;
    Q_EMIT sectionRoleChanged();
}

void KeyboardList::setScope(const QVariant& scope) {
    if (scope == scope_) return;
    scope_ = scope;
    Q_EMIT scopeChanged();
}

void KeyboardList::watchModel() {
    disconnect(modelRemoved_);
    disconnect(modelReset_);
    disconnect(modelData_);
    QAbstractItemModel* rows = model();
    if (!rows || stopsRole_.isEmpty()) return;
    // A stop can go with the row count unchanged (a tile of a line), and
    // the one that takes its place can be the item that held it.
    modelRemoved_ = connect(rows, &QAbstractItemModel::rowsRemoved, this, &KeyboardList::scheduleHandOn);
    modelReset_ = connect(rows, &QAbstractItemModel::modelReset, this, &KeyboardList::scheduleHandOn);
    modelData_ = connect(rows, &QAbstractItemModel::dataChanged, this, &KeyboardList::scheduleHandOn);
}

std::vector<KeyboardList::Stop> KeyboardList::stopsNow(int lastRow) const {
    std::vector<Stop> stops;
    QAbstractItemModel* rows = model();
    const int idsRole = keyboardRoleNamed(rows, stopsRole_);
    if (idsRole < 0) return stops;
    const int sectionRole = keyboardRoleNamed(rows, sectionRole_);
    const int end = lastRow < 0 ? rows->rowCount() : std::min(lastRow + 1, rows->rowCount());
    for (int row = 0; row < end; ++row) {
        const QModelIndex at = rows->index(row, 0);
        const QStringList ids = rows->data(at, idsRole).toStringList();
        if (ids.isEmpty()) continue;
        const QString section = sectionRole >= 0 ? rows->data(at, sectionRole).toString() : QString();
        for (int column = 0; column < ids.size(); ++column)
            if (!ids[column].isEmpty()) stops.push_back({row, column, ids[column], section});
    }
    return stops;
}

QQuickItem* KeyboardList::stopItem(const Stop& stop) const {
    // A row's ids name its outermost stops in order (a line's tiles, not
    // the tiles' own buttons); a row put aside for reuse offers none.
    // A place with no id (where dropped files land) holds no stop.
    QAbstractItemModel* rows = model();
    const int idsRole = keyboardRoleNamed(rows, stopsRole_);
    if (idsRole < 0 || stop.row < 0 || stop.row >= rows->rowCount()) return nullptr;
    const QStringList ids = rows->data(rows->index(stop.row, 0), idsRole).toStringList();
    if (stop.column >= ids.size() || ids[stop.column].isEmpty()) return nullptr;
    const auto rank = std::count_if(ids.begin(), ids.begin() + stop.column,
                                    [](const QString& id) { return !id.isEmpty(); });
    QQuickItem* row = rowAt(stop.row);
    qsizetype at = 0;
    for (QQuickItem* each : stopsOf(row)) {
        bool nested = false;
        for (QQuickItem* up = each->parentItem(); up && !nested && each != row; up = up->parentItem()) {
            nested = up->activeFocusOnTab();
            if (up == row) break;
        }
        if (!nested && at++ == rank) return each;
    }
    return nullptr;
}

KeyboardList::Stop KeyboardList::stopHolding(QQuickItem* item) const {
    QQuickItem* row = rowHolding(item);
    QAbstractItemModel* rows = model();
    const int idsRole = keyboardRoleNamed(rows, stopsRole_);
    if (!row || idsRole < 0) return {};
    const int index = rowOf(row->property(idRole_.toUtf8().constData()).toString());
    // A row put aside for reuse still says the id it showed last.
    if (index < 0 || rowAt(index) != row) return {};
    const QModelIndex at = rows->index(index, 0);
    const QStringList ids = rows->data(at, idsRole).toStringList();
    const int sectionRole = keyboardRoleNamed(rows, sectionRole_);
    for (int column = 0; column < ids.size(); ++column) {
        if (ids[column].isEmpty()) continue;
        const Stop stop{index, column, ids[column],
                        sectionRole >= 0 ? rows->data(at, sectionRole).toString() : QString()};
        QQuickItem* held = stopItem(stop);
        if (held && (held == item || held->isAncestorOf(item))) return stop;
    }
    return {};
}

void KeyboardList::noteStop(QQuickItem* now) {
    if (const Stop stop = stopHolding(now); !stop.id.isEmpty() && KeyboardKeeper::inReach(now)) {
        HeldStop held{stop.id, stop.section, 0, -1, scope_};
        const std::vector<Stop> upTo = stopsNow(stop.row);
        for (std::size_t i = 0; i < upTo.size(); ++i) {
            if (upTo[i].section != stop.section) continue;
            if (held.sectionStart < 0) held.sectionStart = static_cast<int>(i);
            if (upTo[i].row == stop.row && upTo[i].column == stop.column) break;
            ++held.place;
        }
        const bool changed = held.id != held_.id;
        held_ = held;
        if (changed) Q_EMIT stopIdChanged();
        return;
    }
    if (held_.id.isEmpty() || inPopup(now)) return;
    if (stopLost(now)) {
        scheduleHandOn();
        return;
    }
    forgetStop();
}

bool KeyboardList::stopLost(QQuickItem* now) const {
    if (fellBack(now)) return true;
    QQuickItem* row = rowHolding(now);
    if (!row) return false;
    // The row itself (its stop gone from under the keyboard), or a row on
    // its way out, its removal still showing.
    const int index = rowOf(row->property(idRole_.toUtf8().constData()).toString());
    return row == now || index < 0 || rowAt(index) != row;
}

void KeyboardList::forgetStop() {
    if (held_.id.isEmpty()) return;
    held_ = {};
    Q_EMIT stopIdChanged();
}

void KeyboardList::handStopOn(int tries) {
    if (held_.id.isEmpty() || !window_ || !list_) return;
    // Another folder shown: the keyboard stays with the list.
    if (held_.scope != scope_) {
        forgetStop();
        return;
    }
    // The list lays out the change first: the rows that went are taken
    // away, and the one that comes into the place is made.
    if (!isRepeater(list_)) QMetaObject::invokeMethod(list_, "forceLayout");
    QQuickItem* now = window_->activeFocusItem();
    if (!stopLost(now)) {
        // Still on a stop of a row the list kept: the one now in the place
        // of the one that went, if one went.
        if (rowHolding(now)) noteStop(now);
        return;
    }
    const std::vector<Stop> stops = stopsNow();
    if (const auto kept =
            std::find_if(stops.begin(), stops.end(), [this](const Stop& s) { return s.id == held_.id; });
        kept != stops.end()) {
        // Still listed: back to its own item where one is made and shown;
        // one scrolled away leaves the keyboard with the list.
        QQuickItem* item = stopItem(*kept);
        if (item && KeyboardKeeper::inReach(item))
            item->forceActiveFocus(Qt::TabFocusReason);
        else
            forgetStop();
        return;
    }
    std::vector<const Stop*> section;
    for (const Stop& stop : stops)
        if (stop.section == held_.section) section.push_back(&stop);
    const Stop* target = nullptr;
    if (!section.empty())
        target = section[static_cast<std::size_t>(
            std::min<int>(held_.place, static_cast<int>(section.size()) - 1))];
    else if (!stops.empty())
        target = &stops[static_cast<std::size_t>(
            std::clamp<int>(held_.sectionStart, 0, static_cast<int>(stops.size()) - 1))];
    if (!target) {
        forgetStop();
        return;
    }
    if (!isRepeater(list_)) {
        QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, target->row),
                                  Q_ARG(int, kContain));
        QMetaObject::invokeMethod(list_, "forceLayout");
    }
    if (QQuickItem* item = stopItem(*target); item && KeyboardKeeper::inReach(item)) {
        item->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    // A dialog closing may give the keyboard back to the gone stop's
    // control, and the list may build the row in the place a few turns
    // later: tried again then.
    if (tries < 5)
        QMetaObject::invokeMethod(
            this, [this, tries] { handStopOn(tries + 1); }, Qt::QueuedConnection);
}

}  // namespace korvanta
