#pragma once

// A press acts only on what the user could aim at. When what lies under a
// still pointer changes by the app's own doing (a list scrolls, a row or a
// group leaves or arrives, a layout changes, a popup closes under it), a
// press within a short interval after that change acts on nothing: its
// release, its double click and the drag it would start go nowhere either.
// A pointer that moved onto what it presses aimed at it, and one left still
// for longer than the interval had time to see what it rests on.
//
// What lies under the pointer is the topmost item there that takes a press,
// the items of lists it stands in (by the model's row, which follows the
// item it stands for, not by the delegate, which a list reuses), and where
// it stands in the window. It is looked at once a frame, after the frame's
// animations and layouts have run, and again at a press, for a change not
// drawn yet: the look goes down the window's items under the point only,
// as Qt's own delivery of a press does.
//
// One filter, ahead of every other of the window: the dialog host installs
// it with its own on the application, whose filters come before any
// object's, so Qt's overlay, which filters the window while a popup or a
// tooltip shows, never sees a press before it.

#include "platform/clock.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include <cstdint>
#include <optional>
#include <vector>

class QQuickWindow;

namespace korvanta {

// The platform's double-click interval, in milliseconds (Qt's default where
// no GUI runs).
std::int64_t doubleClickIntervalMs();

class PressAim final : public QObject {
public:
    PressAim(QQuickWindow* window, Clock& clock, QObject* parent = nullptr);

    // How long after a change under a still pointer a press there acts on
    // nothing: the platform's double-click interval, and never less than
    // the half second a person takes to see that what they point at has
    // changed and to decide to press it.
    static std::int64_t intervalMs();
    static constexpr std::int64_t kSeeingMs = 500;

    // What a press at `scenePoint` would reach, as the rule tells one thing
    // from another.
    struct Aim {
        QPointer<QQuickItem> target;
        QPointF at;
        // The rows, innermost first, of the lists the target stands in.
        struct Row {
            QPointer<QQuickItem> view;
            QPersistentModelIndex index;
            int number = -1;
        };
        std::vector<Row> rows;
        bool taken = false;
    };
    static Aim aimAt(QQuickWindow* window, QPointF scenePoint);
    static bool same(const Aim& a, const Aim& b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame();
    // The pointer moved (or the wheel turned): what comes under it now is
    // the user's doing.
    void moved(QPointF to, std::int64_t now);
    bool usersDoing(std::int64_t now) const;
    // A press at `at`, by a pointer that hovers (a mouse) or not (a touch):
    // true when it acts on nothing.
    bool refuses(QPointF at, bool hovers);

    QPointer<QQuickWindow> window_;
    Clock& clock_;
    bool inside_ = false;
    QPointF pointer_;
    Aim seen_;
    // The last move or turn of the wheel, and the last frame whose change
    // continued what that started (a list still gliding from the wheel).
    std::int64_t lastMotionMs_ = 0;
    bool anyMotion_ = false;
    std::int64_t motionFrameMs_ = 0;
    bool motionFrame_ = false;
    // The last change the app made under the still pointer, and where the
    // pointer was then.
    std::optional<std::int64_t> changedAtMs_;
    QPointF changedWhere_;
    bool swallowingPress_ = false;
    bool swallowingTouch_ = false;
};

}  // namespace korvanta
