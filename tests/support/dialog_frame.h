#pragma once

// Where a dialog's footer buttons stand on its surface, measured in the
// scene: how far the rightmost one ends from the surface's right edge and the
// lowest one from its bottom edge.

#include "../room/animation_time.h"
#include "reach_check.h"
#include "screen_harness.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvanta::test {

struct DialogFrame {
    qreal right = -1;    // surface right edge − rightmost button's right edge
    qreal bottom = -1;   // surface bottom edge − lowest button's bottom edge
    qreal sides = -1;    // the content's padding at its left and right (the smaller)
    int buttons = 0;     // visible footer buttons
};

inline bool isQuickButton(const QObject* object) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        if (std::strcmp(meta->className(), "QQuickAbstractButton") == 0) return true;
    return false;
}

inline void visibleButtons(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item->isVisible()) return;
    if (isQuickButton(item) && item->width() > 0) {
        out.append(item);
        return;
    }
    for (QQuickItem* child : item->childItems()) visibleButtons(child, out);
}

inline QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// `dialog` is the Popup (its background and footer are read).
inline DialogFrame dialogFrame(QObject* dialog) {
    DialogFrame frame;
    auto* surface = dialog->property("background").value<QQuickItem*>();
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    if (!surface) return frame;
    frame.sides = std::min(dialog->property("leftPadding").toReal(), dialog->property("rightPadding").toReal());
    if (!footer) return frame;
    QList<QQuickItem*> buttons;
    visibleButtons(footer, buttons);
    frame.buttons = static_cast<int>(buttons.size());
    if (buttons.isEmpty()) return frame;
    const QRectF edge = sceneRect(surface);
    frame.right = frame.bottom = 1e9;
    for (QQuickItem* button : buttons) {
        const QRectF r = sceneRect(button);
        frame.right = std::min(frame.right, edge.right() - r.right());
        frame.bottom = std::min(frame.bottom, edge.bottom() - r.bottom());
    }
    return frame;
}

// Where a dialog's confirming button went after a choice inside it: never up
// nor sideways, so a press aimed where it showed lands on it. It may follow
// the body down only where the dialog grew (its top stays).
inline ::testing::AssertionResult footerKept(QPointF before, QPointF after, qreal heightBefore,
                                             qreal heightAfter) {
    const bool grew = heightAfter > heightBefore;
    if (after.x() == before.x() && (after.y() == before.y() || (grew && after.y() > before.y())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the button moved from (" << before.x() << ", " << before.y()
                                         << ") to (" << after.x() << ", " << after.y() << "), the dialog "
                                         << heightBefore << " px high, then " << heightAfter;
}

// Scrolls the nearest scrolling view around `item` just far enough to show
// it whole, as the user's wheel would before pressing it.
inline void scrollIntoSight(QQuickItem* item) {
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable")) continue;
        auto* content = up->property("contentItem").value<QQuickItem*>();
        if (!content) return;
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal y = up->property("contentY").toReal();
        const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
        qreal target = y;
        if (box.top() < y) target = box.top();
        else if (box.bottom() > y + up->height()) target = box.bottom() - up->height();
        up->setProperty("contentY", std::clamp<qreal>(target, 0, most));
        return;
    }
}

// What of an open dialog a user in this window cannot reach: a footer
// button not wholly inside the window, or a control of its body that neither
// the wheel over the body nor Tab brings into sight. Empty when all is in
// reach. `settle` lets a choice's layout end.
inline std::string dialogOutOfReach(QQuickWindow& window, QObject* dialog, const std::function<void()>& settle) {
    QStringList missing;
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    auto* body = dialog->property("contentItem").value<QQuickItem*>();
    if (!body) return "no body";
    settle();
    QList<QQuickItem*> buttons;
    if (footer) visibleButtons(footer, buttons);
    const QRectF inWindow(0, 0, window.width(), window.height());
    for (QQuickItem* button : buttons)
        if (!inWindow.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(button)))
            missing << QStringLiteral("footer %1 outside the window").arg(button->property("text").toString());

    // The wheel turned over the scrolling view that holds each control out
    // of sight, down and then up, a turn at a time: each turn glides, and is
    // looked at once its glide has ended. The glides run in virtual time,
    // so a turn costs no wall-clock time and a loaded machine changes no
    // glide; so do the views' other animations meanwhile, which each look
    // runs on to their end.
    ReachCheck sight(window, {}, [] {});
    testing::AnimationTime time;
    constexpr int kStepMs = 16;
    const auto runOn = [&](QQuickItem* view) {
        // Until the view stands, then a few steps more for what its stop
        // sets going (a scroll bar fading, a list laying out).
        qreal last = view ? view->property("contentY").toReal() : 0;
        for (int step = 0, still = 0; step < 1000 && still < 4; ++step) {
            time.advance(kStepMs);
            const qreal now = view ? view->property("contentY").toReal() : 0;
            still = now == last && !(view && view->property("moving").toBool()) ? still + 1 : 0;
            last = now;
        }
        settle();
    };
    quint64 wheelTime = 0;
    const auto turn = [&](QQuickItem* view, QPointF at, int notch) {
        const qreal before = view->property("contentY").toReal();
        // A turn is a few notches in quick succession: the view reads its
        // speed from the time between them (the events' own times).
        for (int notchOfTurn = 0; notchOfTurn < 3; ++notchOfTurn) {
            QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            wheelTime += 20;
            event.setTimestamp(wheelTime);
            QCoreApplication::sendEvent(&window, &event);
        }
        runOn(view);
        return view->property("contentY").toReal() != before;
    };
    const auto byWheel = [&](QQuickItem* control) {
        for (QQuickItem* view = control->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable")) continue;
            if (view->property("contentHeight").toReal() <= view->height() + 0.5) continue;
            const QRectF shown = shownPartOf(window, view);
            if (shown.isEmpty()) continue;
            for (const int notch : {-120, 120})
                for (int turns = 0; turns < 60 && !sight.inSight(control); ++turns)
                    if (!turn(view, shown.center(), notch)) break;
            if (sight.inSight(control)) return true;
        }
        return false;
    };
    std::vector<QPointer<QQuickItem>> left;
    for (QQuickItem* control : controlsIn(body))
        if (!sight.inSight(control) && !byWheel(control)) left.emplace_back(control);
    // What the wheel left, Tab may bring in: walked round from the body's
    // first stop, each stop looked at once the body stands.
    if (!left.empty()) {
        body->nextItemInFocusChain(true)->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem* first = nullptr;
        for (int press = 0; press < 100; ++press) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            if (!focused || focused == first) break;
            if (!first) first = focused;
            runOn(nullptr);
            for (QPointer<QQuickItem>& control : left)
                if (control && isAncestor(control, focused) && sight.inSight(control)) control = nullptr;
        }
    }
    for (const QPointer<QQuickItem>& control : left) {
        if (!control) continue;
        const QRectF box = sceneBoxOf(control);
        missing << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                       .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                       .arg(box.x())
                       .arg(box.y())
                       .arg(box.width())
                       .arg(box.height());
    }
    return missing.join(QStringLiteral("; ")).toStdString();
}

// The user scrolls to `control` and presses it; then what of the dialog is
// out of reach, or nothing.
inline std::string outOfReachAfterPressing(QQuickWindow& window, QObject* dialog, QQuickItem* control,
                                           const std::function<void()>& settle) {
    scrollIntoSight(control);
    settle();
    ScreenHarness::click(window, control);
    settle();
    return dialogOutOfReach(window, dialog, settle);
}

}  // namespace korvanta::test
