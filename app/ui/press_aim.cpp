#include "press_aim.h"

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

// What a hover or a turn of the wheel sets going under the pointer (a
// control shown on hover, a list gliding on) is the user's doing: changes
// this soon after it are, and so is every change of a run of frames that
// follow each other this closely from there.
constexpr std::int64_t kSettleMs = 100;
constexpr std::int64_t kRunGapMs = 100;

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

bool handlesPresses(const QQuickItem* item) {
    if (item->inherits("QQuickOverlay")) return overlayTakes(item);
    if (item->acceptedMouseButtons() & Qt::LeftButton) return true;
    // A tap or drag handler takes presses for its item; a hover or wheel
    // handler takes none.
    for (const QObject* child : item->children()) {
        if (!child->inherits("QQuickPointerHandler") || child->inherits("QQuickHoverHandler") ||
            child->inherits("QQuickWheelHandler"))
            continue;
        if (child->property("enabled").toBool()) return true;
    }
    return false;
}

// A tooltip shows on hover and takes no press: it is never what is aimed at.
bool passesPresses(const QQuickItem* item) {
    return item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip");
}

// The topmost item under `scenePoint` that takes a press, in `item` or its
// children, as Qt looks for the press's receiver: children over their
// parent in the order they are drawn, a clipping item's children only
// within it, nothing hidden or disabled.
QQuickItem* topmostTaking(QQuickItem* item, QPointF scenePoint) {
    if (!item->isVisible() || !item->isEnabled() || passesPresses(item)) return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    const bool within = item->contains(local);
    if (item->clip() && !within) return nullptr;
    QList<QQuickItem*> children = item->childItems();
    const bool stacked = std::any_of(children.cbegin(), children.cend(),
                                     [](const QQuickItem* child) { return child->z() != 0; });
    if (stacked)
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* found = topmostTaking(*child, scenePoint)) return found;
    return within && handlesPresses(item) ? item : nullptr;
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

std::vector<PressAim::Aim::Row> rowsHolding(QQuickItem* target) {
    std::vector<PressAim::Aim::Row> rows;
    for (QQuickItem* up = target; up; up = up->parentItem()) {
        QQuickItem* content = up->parentItem();
        QQuickItem* view = content ? content->parentItem() : nullptr;
        if (!view || !view->inherits("QQuickItemView") ||
            view->property("contentItem").value<QQuickItem*>() != content)
            continue;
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
        rows.push_back(std::move(row));
    }
    return rows;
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
    QQuickItem* target = topmostTaking(root, scenePoint);
    if (!target) return aim;
    aim.target = target;
    // Where its parent lays it out: a control's own press feedback (a
    // button shrinking as it is pressed and growing back) leaves it where
    // it was.
    aim.at = target->parentItem() ? target->parentItem()->mapToScene(target->position()) : target->position();
    aim.rows = rowsHolding(target);
    return aim;
}

bool PressAim::same(const Aim& a, const Aim& b) {
    if (a.target != b.target || a.rows.size() != b.rows.size()) return false;
    if (std::abs(a.at.x() - b.at.x()) > 0.5 || std::abs(a.at.y() - b.at.y()) > 0.5) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const Aim::Row& was = a.rows[i];
        const Aim::Row& now = b.rows[i];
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

bool PressAim::usersDoing(std::int64_t now) const {
    return (anyMotion_ && now - lastMotionMs_ < kSettleMs) ||
           (motionFrame_ && now - motionFrameMs_ <= kRunGapMs);
}

void PressAim::moved(QPointF to, std::int64_t now) {
    if (changedAtMs_ && (to - changedWhere_).manhattanLength() > stillReach(true)) changedAtMs_.reset();
    pointer_ = to;
    inside_ = true;
    lastMotionMs_ = now;
    anyMotion_ = true;
    // What lay under the pointer where it was says nothing of where it is:
    // the next frame or press looks afresh. A press that comes long after
    // the move with no frame between (the app busy a moment) would else see
    // the user's own move as a change.
    seen_ = {};
}

void PressAim::frame() {
    if (!window_ || !inside_) return;
    const std::int64_t now = clock_.nowMs();
    Aim aim = aimAt(window_, pointer_);
    if (seen_.taken && !same(aim, seen_)) {
        if (usersDoing(now)) {
            motionFrame_ = true;
            motionFrameMs_ = now;
        } else {
            changedAtMs_ = now;
            changedWhere_ = pointer_;
        }
    }
    seen_ = std::move(aim);
}

bool PressAim::refuses(QPointF at, bool hovers) {
    const std::int64_t now = clock_.nowMs();
    // What a press sets going is the app's doing, whatever moved before it.
    const bool usersMotion = usersDoing(now);
    anyMotion_ = false;
    motionFrame_ = false;
    if (!inside_ || (at - pointer_).manhattanLength() > stillReach(hovers)) {
        // It came here without hovering on its way (a touch, a pen lifted):
        // it aims at what it lands on.
        pointer_ = at;
        inside_ = true;
        changedAtMs_.reset();
        // What it aimed at, before the press changes anything.
        seen_ = aimAt(window_, at);
        return false;
    }
    // A change made since the last frame, not drawn yet. What the press
    // aims at is what later frames are told from, also when no frame came
    // between the pointer's coming in and its press.
    Aim aim = aimAt(window_, pointer_);
    if (!usersMotion && seen_.taken && !same(aim, seen_)) {
        changedAtMs_ = now;
        changedWhere_ = pointer_;
    }
    seen_ = std::move(aim);
    if (!changedAtMs_ || now - *changedAtMs_ >= intervalMs()) return false;
    qDebug().noquote() << "[press-aim] a press" << now - *changedAtMs_
                       << "ms after what lies under the still pointer changed acts on nothing";
    return true;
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
            changedAtMs_.reset();
            return false;
        case QEvent::Wheel:
            lastMotionMs_ = clock_.nowMs();
            anyMotion_ = true;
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
                if (at != pointer_) moved(at, clock_.nowMs());
            }
            return swallowingTouch_;
        }
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            const bool swallowed = swallowingTouch_;
            swallowingTouch_ = false;
            return swallowed;
        }
        default:
            return false;
    }
}

}  // namespace korvanta
