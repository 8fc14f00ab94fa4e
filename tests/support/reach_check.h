#pragma once

// Whether the user can reach every control of a view: each one lies whole in
// sight (inside the window, inside every ancestor that clips it, clear of
// what is drawn over the view), or the wheel over a scrolling area that holds
// it brings it there, or Tab does. Reached as a user reaches it: the wheel
// turned over the area's shown middle, Tab pressed from the window's start.

#include "screen_harness.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <set>
#include <vector>

namespace korvanta::test {

inline QRectF sceneBoxOf(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// What of the window shows `item`'s box: the window less every ancestor's
// clip.
inline QRectF shownPartOf(QQuickWindow& window, const QQuickItem* item) {
    QRectF shown = sceneBoxOf(item).intersected(QRectF(0, 0, window.width(), window.height()));
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (up->clip()) shown = shown.intersected(sceneBoxOf(up));
    return shown;
}

inline bool isAncestor(const QQuickItem* up, const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (at == up) return true;
    return false;
}

// The controls under `view` a user is shown: buttons and Tab stops, the
// outermost of each nest, shown and not wholly faded.
inline std::vector<QQuickItem*> controlsIn(QQuickItem* view) {
    std::vector<QQuickItem*> found;
    std::function<void(QQuickItem*, qreal)> walk = [&](QQuickItem* at, qreal opacity) {
        if (!at->isVisible()) return;
        opacity *= at->opacity();
        if (opacity <= 0.01) return;
        const bool control = at->activeFocusOnTab() || at->inherits("QQuickAbstractButton");
        if (control && at->width() > 0 && at->height() > 0) {
            found.push_back(at);
            return;
        }
        for (QQuickItem* child : at->childItems()) walk(child, opacity);
    };
    walk(view, 1.0);
    return found;
}

class ReachCheck {
public:
    // `covers`: what the window draws over the view (a bar, a navigation, a
    // banner); `settle` lets the view's animations and deferred moves end.
    ReachCheck(QQuickWindow& window, std::vector<QQuickItem*> covers, std::function<void()> settle)
        : window_(window), covers_(std::move(covers)), settle_(std::move(settle)) {}

    bool inSight(const QQuickItem* item) const {
        const QRectF box = sceneBoxOf(item);
        const QRectF shown = shownPartOf(window_, item).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (!shown.contains(box)) return false;
        for (const QQuickItem* cover : covers_) {
            if (!cover || !cover->isVisible() || isAncestor(cover, item)) continue;
            if (sceneBoxOf(cover).adjusted(0.5, 0.5, -0.5, -0.5).intersects(box)) return false;
        }
        return true;
    }

    // The controls of `view` the user cannot bring into sight, by name (and
    // where they lie).
    QStringList unreachable(QQuickItem* view) {
        settle_();
        // Rows a list builds afresh as it scrolls go while they are checked.
        std::vector<QPointer<QQuickItem>> missing;
        for (QQuickItem* control : controlsIn(view))
            if (!inSight(control)) missing.emplace_back(control);
        if (missing.empty()) return {};
        std::vector<QPointer<QQuickItem>> still;
        for (const QPointer<QQuickItem>& control : missing)
            if (control && !byWheel(control)) still.push_back(control);
        if (still.empty()) return {};
        const std::set<const QQuickItem*> tabbed = seenByTab(view);
        QStringList names;
        for (const QPointer<QQuickItem>& control : still) {
            if (!control || tabbed.count(control)) continue;
            const QRectF box = sceneBoxOf(control);
            const QRectF part = shownPartOf(window_, control);
            QString under;
            for (const QQuickItem* cover : covers_)
                if (cover && cover->isVisible() && !isAncestor(cover, control) &&
                    sceneBoxOf(cover).adjusted(0.5, 0.5, -0.5, -0.5).intersects(box))
                    under += QStringLiteral(", under ") + cover->objectName();
            names << QStringLiteral("%1 (%2) at %3,%4 %5x%6, shown %7,%8 %9x%10%11")
                         .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                         .arg(box.x())
                         .arg(box.y())
                         .arg(box.width())
                         .arg(box.height())
                         .arg(part.x())
                         .arg(part.y())
                         .arg(part.width())
                         .arg(part.height())
                         .arg(under);
        }
        return names;
    }

private:
    // Turns the wheel over each scrolling area that holds `control`, the
    // nearest first, down and then up, until it shows.
    bool byWheel(QPointer<QQuickItem> control) {
        std::vector<QPointer<QQuickItem>> areas;
        for (QQuickItem* up = control->parentItem(); up; up = up->parentItem()) areas.emplace_back(up);
        for (const QPointer<QQuickItem>& up : areas) {
            if (!up || !control) return false;
            if (!up->inherits("QQuickFlickable")) continue;
            const bool scrolls = up->property("contentHeight").toReal() > up->height() + 0.5 ||
                                 up->property("contentWidth").toReal() > up->width() + 0.5;
            if (!scrolls) continue;
            const QRectF shown = shownPartOf(window_, up);
            if (shown.isEmpty()) continue;
            for (const int notch : {-120, 120}) {
                for (int turn = 0; turn < 40; ++turn) {
                    const double before =
                        up->property("contentY").toReal() + up->property("contentX").toReal();
                    wheel(shown.center(), notch);
                    if (!control || !up) return false;
                    if (inSight(control)) return true;
                    const double after =
                        up->property("contentY").toReal() + up->property("contentX").toReal();
                    if (after == before) break;
                }
            }
        }
        return false;
    }

    void wheel(QPointF at, int notch) {
        QWheelEvent event(at, window_.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Turns apart in time, as a hand turns it: Qt reads a turn's speed
        // from the time since the last.
        wheelTime_ += 200;
        event.setTimestamp(wheelTime_);
        QCoreApplication::sendEvent(&window_, &event);
        settle_();
    }

    // The controls of `view` Tab stops on whole in sight, from the window's
    // start round to it again.
    std::set<const QQuickItem*> seenByTab(QQuickItem* view) {
        std::set<const QQuickItem*> seen;
        window_.contentItem()->forceActiveFocus();
        QQuickItem* first = nullptr;
        for (int press = 0; press < 200; ++press) {
            QTest::keyClick(&window_, Qt::Key_Tab);
            QQuickItem* focused = window_.activeFocusItem();
            if (!focused || focused == window_.contentItem()) break;
            if (focused == first) break;
            if (!first) first = focused;
            if (!isAncestor(view, focused)) continue;
            settle_();
            // The control or the row around it holds the keyboard.
            for (QQuickItem* at = focused; at && at != view; at = at->parentItem())
                if (inSight(at)) seen.insert(at);
        }
        return seen;
    }

    QQuickWindow& window_;
    std::vector<QQuickItem*> covers_;
    std::function<void()> settle_;
    quint64 wheelTime_ = 0;
};

}  // namespace korvanta::test
