#include "press_aim.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickpointerhandler_p.h>
#include <QAbstractItemModel>
#include <QDebug>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace korvanta {

std::int64_t doubleClickIntervalMs() {
    if (const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->mouseDoubleClickInterval();
    return 400;
}

namespace {

// What an aiming move's arrival shows under the pointer (a control shown on
// hover) comes within this of the move; a scroll the user set going glides
// on in frames no further apart than this.
constexpr std::int64_t kArrivalMs = 100;
constexpr std::int64_t kGlideGapMs = 100;

// A pointer this close to where it was has not moved: a hand on a mouse
// drifts a pixel or two, a finger lands a little apart.
qreal stillReach(bool hovers) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    return hovers ? hints->mouseDoubleClickDistance() : hints->touchDoubleTapDistance();
}

// Qt's overlay (the layer of popups) takes a press beside its popups while
// one of them is modal, to close it or to keep it from what lies beneath;
// else it lets the press through.
bool overlayTakes(const QQuickItem* overlay) {
    const QList<QQuickItem*> layer = overlay->childItems();
    return std::any_of(layer.cbegin(), layer.cend(), [](const QQuickItem* child) {
        const QObject* popup = child->inherits("QQuickPopupItem") ? child->parent() : nullptr;
        return popup && child->isVisible() && popup->property("modal").toBool();
    });
}

// Whether an item takes a press itself (the overlay is told apart before).
bool handlesPresses(QQuickItem* item) {
    if (item->acceptedMouseButtons() & Qt::LeftButton) return true;
    // A tap or drag handler takes presses for its item; a hover or wheel
    // handler takes none.
    QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    if (!d->hasPointerHandlers()) return false;
    for (const QObject* handler : std::as_const(d->extra->pointerHandlers)) {
        if (handler->inherits("QQuickHoverHandler") || handler->inherits("QQuickWheelHandler")) continue;
        if (handler->property("enabled").toBool()) return true;
    }
    return false;
}

// A tooltip shows on hover and takes no press: it is never what is aimed at.
bool passesPresses(const QQuickItem* item) {
    return item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip");
}

// A point of a parent's, in its child's own coordinates. Most items are
// only placed; a scaled, rotated or transformed one maps it through its
// transform.
QPointF inChild(QQuickItem* child, QPointF inParent) {
    QQuickItemPrivate* d = QQuickItemPrivate::get(child);
    if (d->transforms.isEmpty() && d->scale() == 1 && d->rotation() == 0)
        return inParent - QPointF(child->x(), child->y());
    QTransform toParent;
    d->itemToParentTransform(toParent);
    return toParent.inverted().map(inParent);
}

// The topmost item under `local` (a point in `item`'s own coordinates) that
// takes a press, in `item` or its children, as Qt looks for the press's
// receiver: children over their parent in the order they are drawn, a
// clipping item's children only within it, nothing hidden or disabled.
// Each item costs a few reads of its own geometry: nothing here maps
// through the whole chain of parents, which a scene of thousands of items
// would pay at every frame. Popups and tooltips live in the overlay, a
// child of the window's root: only there is an item asked what it is.
QQuickItem* topmostTaking(QQuickItem* item, QPointF local, bool inOverlay, int depth) {
    if (!item->isVisible() || !item->isEnabled()) return nullptr;
    if (inOverlay && passesPresses(item)) return nullptr;
    const bool overlay = depth <= 2 && item->inherits("QQuickOverlay");
    const bool clips = item->clip();
    if (clips && !item->contains(local)) return nullptr;
    const QList<QQuickItem*> children = QQuickItemPrivate::get(item)->paintOrderChildItems();
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* found = topmostTaking(*child, inChild(*child, local), overlay, depth + 1))
            return found;
    const bool takes = overlay ? overlayTakes(item) : handlesPresses(item);
    return takes && (clips || item->contains(local)) ? item : nullptr;
}

// The row a delegate of a list stands for: its index in the list's model,
// told by the delegate's context as the list made it.
int delegateRow(const QQuickItem* delegate) {
    // The delegate's own contexts only (its file's, the one the list made
    // it in): beyond them lies the list's, which may be a row of another.
    constexpr int kOwnContexts = 3;
    QQmlContext* context = qmlContext(delegate);
    for (int level = 0; context && level < kOwnContexts; ++level, context = context->parentContext()) {
        const QObject* scope = context->contextObject();
        if (scope && scope->inherits("QQmlDelegateModelItem")) return scope->property("index").toInt();
    }
    return -1;
}

QPointF contentOf(const QQuickItem* view) {
    return {view->property("contentX").toReal(), view->property("contentY").toReal()};
}

// The lists the target stands in and the views that scroll it.
void holders(QQuickItem* target, PressAim::Aim& aim) {
    for (QQuickItem* up = target; up; up = up->parentItem()) {
        QQuickItem* content = up->parentItem();
        QQuickItem* view = content ? content->parentItem() : nullptr;
        if (!view || !view->inherits("QQuickFlickable") ||
            view->property("contentItem").value<QQuickItem*>() != content)
            continue;
        aim.scrolls.push_back({view, contentOf(view)});
        if (!view->inherits("QQuickItemView")) continue;
        PressAim::Aim::Row row;
        row.view = view;
        row.number = delegateRow(up);
        if (row.number < 0) {
            // A header, a footer or a section's label: where it lies.
            const QPointF middle = up->mapToItem(content, QPointF(up->width() / 2, up->height() / 2));
            QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, row.number),
                                      Q_ARG(qreal, middle.x()), Q_ARG(qreal, middle.y()));
        }
        auto* model = qobject_cast<QAbstractItemModel*>(view->property("model").value<QObject*>());
        if (model && row.number >= 0) row.index = QPersistentModelIndex(model->index(row.number, 0));
        aim.rows.push_back(std::move(row));
    }
}

// The same rows of the same lists, wherever they lie.
bool sameRows(const PressAim::Aim& a, const PressAim::Aim& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const PressAim::Aim::Row& was = a.rows[i];
        const PressAim::Aim::Row& now = b.rows[i];
        if (was.view != now.view || (was.number < 0) != (now.number < 0)) return false;
        // By the model's row where the model keeps one: a row gone, or one
        // the list reused for another item, is another row.
        if (now.index.isValid() || was.index.isValid()) {
            if (was.index != now.index) return false;
        } else if (was.number != now.number) {
            return false;
        }
    }
    return true;
}

// Whether a view that scrolled what was aimed at has scrolled since.
bool scrolled(const PressAim::Aim& was, const PressAim::Aim& now) {
    for (const PressAim::Aim::Scroll& before : was.scrolls) {
        const auto after =
            std::find_if(now.scrolls.cbegin(), now.scrolls.cend(),
                         [&](const PressAim::Aim::Scroll& s) { return s.view == before.view; });
        if (after == now.scrolls.cend()) return true;
        if (std::abs(after->content.x() - before.content.x()) > 0.5 ||
            std::abs(after->content.y() - before.content.y()) > 0.5)
            return true;
    }
    return false;
}

}  // namespace

PressAim::PressAim(QQuickWindow* window, Clock& clock, QObject* parent)
    : QObject(parent), window_(window), clock_(clock) {
    if (window) connect(window, &QQuickWindow::afterAnimating, this, &PressAim::frame);
}

std::int64_t PressAim::intervalMs() {
    return std::max(doubleClickIntervalMs(), kSeeingMs);
}

PressAim::Aim PressAim::aimAt(QQuickWindow* window, QPointF scenePoint) {
    Aim aim;
    aim.taken = true;
    QQuickItem* root = window ? window->contentItem() : nullptr;
    while (root && root->parentItem()) root = root->parentItem();
    if (!root) return aim;
    QQuickItem* target = topmostTaking(root, root->mapFromScene(scenePoint), false, 0);
    if (!target) return aim;
    aim.target = target;
    // Where its parent lays it out: a control's own press feedback (a
    // button shrinking as it is pressed and growing back) leaves it where
    // it was.
    aim.at = target->parentItem() ? target->parentItem()->mapToScene(target->position()) : target->position();
    holders(target, aim);
    return aim;
}

bool PressAim::same(const Aim& a, const Aim& b) {
    if (a.target != b.target) return false;
    if (std::abs(a.at.x() - b.at.x()) > 0.5 || std::abs(a.at.y() - b.at.y()) > 0.5) return false;
    return sameRows(a, b);
}

bool PressAim::userScrolling(std::int64_t now) const {
    return !userViews_.empty() && (pressHeld_ || now - userScrollMs_ <= kGlideGapMs);
}

void PressAim::scrolledByUser(std::int64_t now) {
    const Aim under = aimAt(window_, pointer_);
    for (const Aim::Scroll& view : under.scrolls) {
        const bool known = std::any_of(userViews_.cbegin(), userViews_.cend(),
                                       [&](const Aim::Scroll& s) { return s.view == view.view; });
        if (!known) userViews_.push_back(view);
    }
    userScrollMs_ = now;
}

bool PressAim::appChanged(const Aim& was, const Aim& now, std::int64_t at) {
    if (same(was, now)) return false;
    // The control a press acted on, in the same rows, moved or relabelled
    // by its own feedback.
    if (pressed_.target && was.target == pressed_.target && now.target == pressed_.target &&
        sameRows(was, pressed_) && sameRows(now, pressed_))
        return false;
    // A view the user set scrolling under the pointer, gliding on.
    if (userScrolling(at)) {
        const auto byUser = [&](const Aim& aim) {
            return std::any_of(aim.scrolls.cbegin(), aim.scrolls.cend(), [&](const Aim::Scroll& s) {
                return std::any_of(userViews_.cbegin(), userViews_.cend(),
                                   [&](const Aim::Scroll& u) { return u.view == s.view; });
            });
        };
        if (byUser(was) || byUser(now)) return false;
    }
    // What the pointer's arrival showed: the same rows, nothing scrolled.
    if (aimedAtMs_ && at - *aimedAtMs_ < kArrivalMs && sameRows(was, now) && !scrolled(was, now))
        return false;
    return true;
}

void PressAim::look(std::int64_t now) {
    Aim aim = aimAt(window_, pointer_);
    // What stands as it was seen stays the reference: a list easing to a
    // stop creeps less than half a pixel a frame, and only its sum tells
    // that it still moves.
    if (seen_.taken && same(seen_, aim)) return;
    if (seen_.taken && appChanged(seen_, aim, now)) changedAtMs_ = now;
    seen_ = std::move(aim);
}

void PressAim::moved(QPointF to, std::int64_t now, bool hovers) {
    const bool aims = !inside_ || (to - restAt_).manhattanLength() > stillReach(hovers);
    if (aims) {
        // A held press dragged past the rest distance sets the views it
        // was pressed on scrolling: what they glide on to is the user's.
        if (pressHeld_) scrolledByUser(now);
        pointer_ = to;
        restAt_ = to;
        inside_ = true;
        aimedAtMs_ = now;
        changedAtMs_.reset();
        pressed_ = {};
        // What lay under the pointer where it was says nothing of where it
        // is: the next frame or press looks afresh. A press that comes long
        // after the move with no frame between (the app busy a moment)
        // would else see the user's own move as a change.
        seen_ = {};
        return;
    }
    // A hand at rest: what the app changed at the place the pointer left
    // stands; what its drift brings under it is its own.
    if (!seen_.taken) {
        pointer_ = to;
        return;
    }
    look(now);
    pointer_ = to;
    // The same control in the same rows: where it was seen stays the
    // reference, its place not being the pointer's.
    Aim there = aimAt(window_, to);
    if (there.target != seen_.target || !sameRows(there, seen_)) seen_ = std::move(there);
}

void PressAim::frame() {
    if (!window_) return;
    const std::int64_t now = clock_.nowMs();
    if (!userViews_.empty()) {
        bool glided = false;
        for (Aim::Scroll& view : userViews_) {
            if (!view.view) continue;
            const QPointF content = contentOf(view.view);
            if (content == view.content) continue;
            view.content = content;
            glided = true;
        }
        if (glided)
            userScrollMs_ = now;
        else if (!userScrolling(now))
            userViews_.clear();
    }
    if (!inside_) return;
    look(now);
}

bool PressAim::refuses(QPointF at, bool hovers) {
    const std::int64_t now = clock_.nowMs();
    if (!inside_ || (at - pointer_).manhattanLength() > stillReach(hovers)) {
        // It came here without hovering on its way (a touch, a pen lifted):
        // it aims at what it lands on.
        pointer_ = at;
        restAt_ = at;
        inside_ = true;
        changedAtMs_.reset();
        aimedAtMs_.reset();
        userViews_.clear();
        // What it aimed at, before the press changes anything.
        seen_ = aimAt(window_, at);
        pressed_ = seen_;
        pressHeld_ = true;
        return false;
    }
    // A change made since the last frame, not drawn yet. What the press
    // aims at is what later frames are told from, also when no frame came
    // between the pointer's coming in and its press.
    look(now);
    // What the press sets going is the app's doing, whatever moved before
    // it; a glide the press stops ends with it.
    aimedAtMs_.reset();
    userViews_.clear();
    if (changedAtMs_ && now - *changedAtMs_ < intervalMs()) {
        qDebug().noquote() << "[press-aim] a press" << now - *changedAtMs_
                           << "ms after what lies under the pointer at rest changed acts on nothing";
        return true;
    }
    pressed_ = seen_;
    pressHeld_ = true;
    return false;
}

bool PressAim::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Enter:
            // Told after a press that came in from elsewhere too, and then
            // not always where that press was: the press placed it.
            if (!inside_) moved(static_cast<QEnterEvent*>(event)->scenePosition(), clock_.nowMs());
            return false;
        case QEvent::Leave:
            inside_ = false;
            seen_ = {};
            pressed_ = {};
            changedAtMs_.reset();
            aimedAtMs_.reset();
            return false;
        case QEvent::Wheel:
            if (inside_) scrolledByUser(clock_.nowMs());
            return false;
        case QEvent::MouseMove: {
            const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
            if (!inside_ || at != pointer_) moved(at, clock_.nowMs());
            return swallowingPress_;
        }
        case QEvent::MouseButtonPress: {
            // Another button pressed while a refused press is held: nothing.
            if (swallowingPress_) return true;
            swallowingPress_ = refuses(static_cast<QMouseEvent*>(event)->scenePosition(), true);
            return swallowingPress_;
        }
        case QEvent::MouseButtonDblClick:
            return swallowingPress_;
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton && pressHeld_) {
                pressHeld_ = false;
                userScrollMs_ = clock_.nowMs();
            }
            if (!swallowingPress_) return false;
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) swallowingPress_ = false;
            return true;
        }
        case QEvent::TouchBegin: {
            const auto* touch = static_cast<QTouchEvent*>(event);
            swallowingTouch_ =
                !touch->points().isEmpty() && refuses(touch->points().constFirst().scenePosition(), false);
            // Taken: no mouse press is made of it either.
            if (swallowingTouch_) event->accept();
            return swallowingTouch_;
        }
        case QEvent::TouchUpdate: {
            const auto* touch = static_cast<QTouchEvent*>(event);
            if (!touch->points().isEmpty()) {
                const QPointF at = touch->points().constFirst().scenePosition();
                if (at != pointer_) moved(at, clock_.nowMs(), false);
            }
            return swallowingTouch_;
        }
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            if (pressHeld_) {
                pressHeld_ = false;
                userScrollMs_ = clock_.nowMs();
            }
            const bool swallowed = swallowingTouch_;
            swallowingTouch_ = false;
            return swallowed;
        }
        default:
            return false;
    }
}

}  // namespace korvanta
