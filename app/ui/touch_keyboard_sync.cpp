#include "touch_keyboard_sync.h"

#include "platform/touch_keyboard.h"
#include "playback_shortcuts.h"

#include <QGuiApplication>
#include <QPointerEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace korvanta {

namespace {

// Only items that take presses count, as for Qt's own delivery: shadows,
// placeholders and other decoration often reach beyond their control.
bool takesPresses(const QQuickItem* item) {
    return item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents() ||
           isInsideEditableText(item);
}

QQuickItem* deepestAt(QQuickItem* item, QPointF scenePos) {
    if (!item->isVisible()) return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePos));
    if (item->clip() && !inside) return nullptr;
    // Children paint over their parent and later siblings over earlier ones.
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem* hit = deepestAt(*it, scenePos)) return hit;
    }
    return inside && takesPresses(item) ? item : nullptr;
}

}  // namespace

bool TouchKeyboardSync::activeOnThisPlatform() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

TouchKeyboardSync::TouchKeyboardSync(Clock& clock, TouchKeyboard& keyboard, bool active, QObject* parent)
    : QObject(parent), clock_(clock), keyboard_(keyboard), active_(active) {}

TouchKeyboardSync::~TouchKeyboardSync() {
    if (installed_ && qApp) qApp->removeEventFilter(this);
}

void TouchKeyboardSync::install() {
    if (!active_ || installed_ || !qApp) return;
    installed_ = true;
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] { onFocusChanged(); });
}

QQuickItem* TouchKeyboardSync::itemAt(QQuickWindow* window, QPointF scenePos) {
    QQuickItem* top = window->contentItem();
    // Popups live beside the content, under the window's root item.
    if (top && top->parentItem()) top = top->parentItem();
    if (!top) return nullptr;
    QQuickItem* hit = deepestAt(top, scenePos);
    return hit ? hit : top;
}

bool TouchKeyboardSync::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::TouchBegin) return false;
    // The window hands the event on to its items through the application
    // too; only the first delivery counts.
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window) return false;
    const auto* pointer = static_cast<QPointerEvent*>(event);
    if (pointer->points().isEmpty()) return false;
    onPointerDown(window, pointer->points().first().scenePosition());
    return false;
}

void TouchKeyboardSync::onPointerDown(QQuickWindow* window, QPointF scenePos) {
    retries_.clear();
    if (isInsideEditableText(itemAt(window, scenePos))) {
        debounce_.cancel();
        return;
    }
    keyboard_.hide();
    for (const std::int64_t delay : kRetryDelaysMs) {
        retries_.push_back(clock_.singleShot(delay, [this] { hideIfNotTyping(); }));
    }
}

void TouchKeyboardSync::onFocusChanged() {
    if (focusIsEditable()) {
        debounce_.cancel();
        return;
    }
    debounce_ = clock_.singleShot(kFocusDebounceMs, [this] { hideIfNotTyping(); });
}

bool TouchKeyboardSync::focusIsEditable() const {
    return isInsideEditableText(qobject_cast<QQuickItem*>(QGuiApplication::focusObject()));
}

void TouchKeyboardSync::hideIfNotTyping() {
    if (!focusIsEditable()) keyboard_.hide();
}

}  // namespace korvanta
