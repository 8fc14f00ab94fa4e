#include "keyboard_keeper.h"

#include "keyboard_list.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>

namespace korvanta {

namespace {
// A view made anew at once (a layout change, a room made in turns) shows
// its controls within its first frames; one made again later (a reconnect's
// rejoin) is looked for now and then only, as each look walks the whole
// scene and a window with an animation running draws every frame. A key
// looks at once, so a key typed on meanwhile goes to the copy.
constexpr int kEagerFrames = 8;
constexpr int kPatientFrames = 16;

bool pressesTheHolder(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Where a window names its keeper.
constexpr const char* kKeeperProperty = "korvantaKeyboardKeeper";

// The user aiming the keyboard anew: it moves where they see it.
bool aimsAnew(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

// Keys no popup takes: they mean what they say wherever the keyboard is.
bool typedForNoPopup(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_MediaTogglePlayPause:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
        case Qt::Key_MediaStop:
        case Qt::Key_MediaNext:
        case Qt::Key_MediaPrevious:
        case Qt::Key_VolumeUp:
        case Qt::Key_VolumeDown:
        case Qt::Key_VolumeMute:
            return true;
        default:
            return false;
    }
}

// A control the user can come back to by its name. A list's rows are the
// list's to hand on.
bool namedControl(QQuickItem* item) {
    return item && item->activeFocusOnTab() && !item->objectName().isEmpty() &&
           !KeyboardList::isListRow(item);
}

// The controls in reach under `at` named `name`, other than `old`.
void collectNamed(QQuickItem* at, const QString& name, const QQuickItem* old, QList<QQuickItem*>& found) {
    if (!at->isVisible() || !at->isEnabled()) return;
    if (at != old && at->objectName() == name && namedControl(at)) found.append(at);
    for (QQuickItem* child : at->childItems()) collectNamed(child, name, old, found);
}
}  // namespace

KeyboardKeeper::KeyboardKeeper(QQuickWindow* window, QObject* parent) : QObject(parent), window_(window) {
    if (!window_) return;
    // On the application, not the window: its filters come before any
    // object's, and the window's shortcuts (play and pause) are such
    // filters, made before the keeper. It looks only at its own window.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    window_->setProperty(kKeeperProperty, QVariant::fromValue<QObject*>(this));
    connect(window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardKeeper::watchFocus);
    connect(window_, &QQuickWindow::afterAnimating, this, &KeyboardKeeper::onFrame);
    watchFocus();
}

KeyboardKeeper::~KeyboardKeeper() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (window_ && forWindow(window_) == this) window_->setProperty(kKeeperProperty, QVariant());
}

KeyboardKeeper* KeyboardKeeper::forWindow(QQuickWindow* window) {
    return window ? qobject_cast<KeyboardKeeper*>(window->property(kKeeperProperty).value<QObject*>()) : nullptr;
}

void KeyboardKeeper::popupTakenAway() {
    holdingKeys_ = true;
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
    // The keyboard moved on from where it was put: a control enabled again
    // no longer takes it back.
    if (waiting_ && watched_ != standIn_ && watched_ != waiting_ && !(watched_ && watched_->isAncestorOf(waiting_))) {
        disconnect(waitingEnabled_);
        waiting_ = nullptr;
        standIn_ = nullptr;
    }
    if (left_ && !inReach(left_)) {
        QMetaObject::invokeMethod(this, &KeyboardKeeper::handOn, Qt::QueuedConnection);
    }
    if (!watched_) return;
    notePlace(watched_);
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

bool KeyboardKeeper::handOn() {
    if (!window_) return false;
    const QScopedValueRollback<bool> keeping(handingOn_, true);
    QQuickItem* holder = window_->activeFocusItem();
    // Qt keeps a hidden holder; a disabled one it has already left.
    QPointer<QQuickItem> gone;
    if (holder && !inReach(holder) && holder != window_->contentItem())
        gone = holder;
    else if (left_ && left_ != holder && !inReach(left_) && left_->hasFocus())
        gone = left_;
    if (left_ && left_ != holder && !inReach(left_) && left_->hasFocus()) left_->setFocus(false);
    left_ = nullptr;
    if (!gone) return false;
    const bool onlyDisabled = gone->isVisible() && !gone->isEnabled();
    // Each step lets go to the focus scope around: a hidden scope lets go
    // in turn, up to one the user sees (the window's root at the latest).
    for (int step = 0; step < 64; ++step) {
        QQuickItem* focused = window_->activeFocusItem();
        if (!focused || inReach(focused) || focused == window_->contentItem()) break;
        focused->setFocus(false);
        if (window_->activeFocusItem() == focused) break;
    }
    if (!byKeys_ || KeyboardList::isListRow(gone)) return true;
    if (onlyDisabled) {
        disconnect(waitingEnabled_);
        waiting_ = gone;
        standIn_ = window_->activeFocusItem();
        // Once the change has run through the tree: Qt gives a scope
        // enabled again its focus as it goes.
        waitingEnabled_ = connect(gone, &QQuickItem::enabledChanged, this, &KeyboardKeeper::giveBack,
                                  Qt::QueuedConnection);
        return true;
    }
    if (gone->window() != window_) return true;
    // Into the control it lay in, where that stays (a field's clear
    // button): the user goes on where they were.
    for (QQuickItem* up = gone->parentItem(); up && up != window_->contentItem(); up = up->parentItem()) {
        if (!up->activeFocusOnTab() || up->inherits("QQuickFlickable")) continue;
        if (!inReach(up)) break;
        up->forceActiveFocus(Qt::TabFocusReason);
        return true;
    }
    // To the control that comes into its place, where it names one (a
    // search's button where the cleared field folds away).
    if (auto* heir = gone->property("keyboardHeir").value<QQuickItem*>();
        heir && inReach(heir) && heir->activeFocusOnTab()) {
        heir->forceActiveFocus(Qt::TabFocusReason);
        return true;
    }
    // On to the control after it, as Tab would have gone from it.
    QQuickItem* next = gone;
    for (int guard = 0; guard < 64; ++guard) {
        next = KeyboardList::tabTarget(window_, next, true);
        if (!next || next == gone) break;
        // Qt's chain ends on the window's root, which Tab never stops at.
        if (inReach(next) && next->activeFocusOnTab()) {
            next->forceActiveFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

void KeyboardKeeper::notePlace(QQuickItem* item) {
    // Where the keeper puts the keyboard while the place is away is not the
    // user's; a control in sight given it otherwise (a dialog opening, the
    // control a closing one hands it back to) is the user's new place.
    if (placeLost()) {
        if (handingOn_ || !item || item == window_->contentItem() || !item->activeFocusOnTab() ||
            !inReach(item))
            return;
        placeName_.clear();
    }
    if (namedControl(item)) {
        place_ = item;
        placeName_ = item->objectName();
        placeRing_ = item->property("visualFocus").toBool();
    } else if (item && item->activeFocusOnTab() && inReach(item)) {
        placeName_.clear();
    }
}

bool KeyboardKeeper::placeLost() const {
    // Only gone with its view: one hidden in place (a field's clear button)
    // comes back as itself, and the keyboard was handed on from it.
    return !placeName_.isEmpty() && (!place_ || place_->window() != window_);
}

void KeyboardKeeper::onFrame() {
    if (!window_ || !placeLost()) {
        framesAway_ = 0;
        return;
    }
    ++framesAway_;
    if (framesAway_ <= kEagerFrames || framesAway_ % kPatientFrames == 0) findPlaceAgain();
}

void KeyboardKeeper::findPlaceAgain() {
    if (!window_ || !placeLost()) return;
    ++placeSearches_;
    QList<QQuickItem*> found;
    collectNamed(window_->contentItem(), placeName_, place_, found);
    // Two of that name: which one was the user's is not known.
    if (found.size() != 1) return;
    // A hand-on still owed for the copy that went runs first, not after.
    handOn();
    const QScopedValueRollback<bool> keeping(handingOn_, true);
    place_ = found.front();
    place_->forceActiveFocus(placeRing_ ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void KeyboardKeeper::giveBack() {
    QPointer<QQuickItem> control = waiting_;
    if (!control || !control->isEnabled()) return;
    disconnect(waitingEnabled_);
    waiting_ = nullptr;
    // Still where it was put, or on a scope around the control that Qt
    // gave it back to as the control's panel was enabled.
    QQuickItem* holder = window_ ? window_->activeFocusItem() : nullptr;
    const bool unmoved = holder && (holder == standIn_ || holder->isAncestorOf(control));
    standIn_ = nullptr;
    if (!unmoved || !inReach(control)) return;
    control->forceActiveFocus(Qt::TabFocusReason);
    // A scope passes it on to the control inside that had it, and Qt may
    // have given it back already as the panel around was enabled: either
    // way without the ring the keyboard had shown on it.
    QQuickItem* now = window_->activeFocusItem();
    if (now && now->metaObject()->indexOfProperty("focusReason") >= 0)
        now->setProperty("focusReason", int(Qt::TabFocusReason));
}

bool KeyboardKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            const bool release = event->type() == QEvent::KeyRelease;
            if (holdingKeys_ && !typedForNoPopup(key)) {
                if (!aimsAnew(key)) {
                    event->accept();
                    return true;
                }
                holdingKeys_ = false;
            }
            // A Space or Enter typed as its control went was meant for that
            // control: it presses nothing else, not even a shortcut.
            if (handOn() && !release && pressesTheHolder(key)) swallowed_ = key;
            if (!release) byKeys_ = true;
            // The place's copy, made since the last look, takes the key.
            if (!release && placeLost()) findPlaceAgain();
            // A key on a control in sight goes on from there: the place
            // that went is no longer the user's.
            if (!release && placeLost()) {
                QQuickItem* holder = window_->activeFocusItem();
                if (holder && holder != window_->contentItem() && holder->activeFocusOnTab() &&
                    inReach(holder)) {
                    placeName_.clear();
                    notePlace(holder);
                }
            }
            if (swallowed_ == 0) break;
            if (key != swallowed_) {
                swallowed_ = 0;
                break;
            }
            if (release && !keyEvent->isAutoRepeat()) swallowed_ = 0;
            event->accept();
            return true;
        }
        case QEvent::FocusOut:
            swallowed_ = 0;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            byKeys_ = false;
            holdingKeys_ = false;
            // The user chose a place of their own.
            if (placeLost()) placeName_.clear();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace korvanta
