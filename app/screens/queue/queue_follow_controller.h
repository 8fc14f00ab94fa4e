#pragma once

// Whether one queue panel's list follows the room's active item, which row
// stands for that item, and how the list scrolls to it. The view measures
// the list and runs the scrolls; every decision is made here.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace korvanta::queue {

class QueueCommands;
class QueueRowsController;

class QueueFollowController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each queue panel owns its following")
    Q_PROPERTY(bool following READ following NOTIFY followingChanged)
    // "Now playing" shows while the list does not follow an active item.
    Q_PROPERTY(bool showFollowPill READ showFollowPill NOTIFY followPillChanged)
    // The row that stands for the active item: its own, or the header of the
    // collapsed group hiding it; empty without one.
    Q_PROPERTY(QString anchorItemId READ anchorItemId NOTIFY anchorChanged)

public:
    QueueFollowController(QueueRowsController& rows, QueueCommands& commands, QObject* parent = nullptr);

    bool following() const { return following_; }
    bool showFollowPill() const { return pill_; }
    QString anchorItemId() const { return anchor_; }
    // The anchor row's index in the list, -1 without one: the view puts the
    // list there when the estimate missed it by more than it has built.
    Q_INVOKABLE int anchorIndex() const;

    // The view is on screen: it opens on the active item, by a jump, as soon
    // as the list is laid out and holds that item.
    Q_INVOKABLE void viewShown();
    // The list's size or its rows changed: an opening jump still owed is
    // tried again.
    Q_INVOKABLE void listChanged();
    // The user scrolled the list by hand.
    Q_INVOKABLE void userScrolled();
    Q_INVOKABLE void resumeFollow();
    // A row's "Start here": the list follows again, then the item plays.
    Q_INVOKABLE void startHere(const QString& itemId);

    // The scroll that brings the anchor row into view, from the list as the
    // view measures it (`anchorTop` NaN while the row is not built):
    // {target, durationMs (0 jumps), settleAfter}, or empty for none.
    // A plan made pays off the opening jump.
    Q_INVOKABLE QVariantMap planScroll(double anchorTop, double contentY, double originY, double height,
                                       double contentHeight, bool animate);
    // The precise scroll onto the built anchor row, or empty for none.
    Q_INVOKABLE QVariantMap planSettle(double anchorTop, double contentY, double originY, double height,
                                       double contentHeight) const;

Q_SIGNALS:
    void followingChanged();
    void followPillChanged();
    void anchorChanged();
    // The view scrolls to the anchor row (by a jump when not animated).
    void scrollToActiveRequested(bool animate);

private:
    void setFollowing(bool following);
    void update();
    void onActiveItem();

    QueueRowsController& rows_;
    QueueCommands& commands_;
    bool following_ = true;
    bool pill_ = false;
    // The opening jump waits for a laid-out list with an active item in it.
    bool openingJumpOwed_ = false;
    QString anchor_;
};

}  // namespace korvanta::queue
