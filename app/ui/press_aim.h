#pragma once

// A press acts only on what the user could aim at. When what lies under a
// pointer at rest changes by the app's own doing (a list scrolls, a row or a
// group leaves or arrives, a layout changes, a popup closes under it), a
// press within a short interval after that change acts on nothing: its
// release, its double click and the drag it would start go nowhere either.
// A pointer that moved onto what it presses aimed at it, and one left at
// rest for longer than the interval had time to see what it rests on.
//
// Where the rule stops, and why:
// - A hand on a mouse is never still. A move within the double-click distance
//   (a finger: the double-tap distance) of where the pointer came to rest is
//   that hand at rest: what comes under the pointer by it is told apart from
//   what the app changed at the place it left, and the app's change stands.
//   Only a move past that distance aims: it forgets what came before, and
//   where it ends is the pointer's new place of rest.
// - A change is the user's own only when the user set it going on what lies
//   under the pointer: a scroll of a view the wheel turned or a press dragged
//   there, as long as that view glides on without a pause of more than 100
//   ms; or what the pointer's arrival shows within 100 ms of an aiming move
//   (a control shown on hover), when no view under it scrolled and no row
//   under it became another. Nothing else near a move is: a list scrolling by
//   itself (following the playing item, a push, an answer) is the app's doing
//   whatever the pointer does meanwhile, and a pointer that arrives on a row
//   the app keeps moving under it has arrived on nothing yet.
// - What a press set going on its own target is no change of target: the
//   control it acted on (in the same row of each list) still under the
//   pointer, moved by its own feedback (a pop, a press shrinking it) or
//   relabelled, takes the next press. Another control, or the same delegate
//   standing for another row, arriving there does not.
//
// What lies under the pointer is the topmost item there that takes a press,
// the items of lists it stands in (by the model's row, which follows the
// item it stands for, not by the delegate, which a list reuses), the views
// that scroll it, and where it stands in the window. It is looked at once a
// frame, after the frame's animations and layouts have run, at a move within
// the rest distance, and at a press, for a change not drawn yet. The look
// goes down the window's items as Qt's own delivery of a press does (past a
// clipping item only where it holds the point: any other item's children may
// lie outside it), carrying the point down by each item's own place rather
// than mapping it through all of an item's parents: some 15 µs a frame over
// a playing room's scene (bench/press_aim_bench.cpp).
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
        // The views that scroll it, innermost first, and where each stood
        // scrolled to.
        struct Scroll {
            QPointer<QQuickItem> view;
            QPointF content;
        };
        std::vector<Scroll> scrolls;
        bool taken = false;
    };
    static Aim aimAt(QQuickWindow* window, QPointF scenePoint);
    static bool same(const Aim& a, const Aim& b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame();
    // The pointer (or a finger) moved to `to`: past the rest distance it
    // aims, else it is a hand at rest.
    void moved(QPointF to, std::int64_t now, bool hovers = true);
    // Whether what lay under the pointer as `was` became `now` by the app's
    // doing.
    bool appChanged(const Aim& was, const Aim& now, std::int64_t at);
    // Compares what lies under the pointer with what was seen there, and
    // notes a change the app made.
    void look(std::int64_t now);
    // The user set the views under the pointer going (the wheel, a drag).
    void scrolledByUser(std::int64_t now);
    bool userScrolling(std::int64_t now) const;
    // A press at `at`, by a pointer that hovers (a mouse) or not (a touch):
    // true when it acts on nothing.
    bool refuses(QPointF at, bool hovers);

    QPointer<QQuickWindow> window_;
    Clock& clock_;
    bool inside_ = false;
    QPointF pointer_;
    // Where the pointer came to rest: the end of its last aiming move.
    QPointF restAt_;
    Aim seen_;
    // The last move that aimed: what its arrival shows is the user's doing
    // for a moment.
    std::optional<std::int64_t> aimedAtMs_;
    // The views the user set scrolling under the pointer, where each stood
    // at the last frame, and when one of them last moved (or was set going).
    std::vector<Aim::Scroll> userViews_;
    std::int64_t userScrollMs_ = 0;
    bool pressHeld_ = false;
    // What the last press that acted aimed at: its own feedback is no change.
    Aim pressed_;
    // The last change the app made under the pointer at rest.
    std::optional<std::int64_t> changedAtMs_;
    bool swallowingPress_ = false;
    bool swallowingTouch_ = false;
};

}  // namespace korvanta
