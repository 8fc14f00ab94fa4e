#include "queue_follow_controller.h"

#include "queue_commands.h"
#include "queue_follow.h"
#include "queue_rows_controller.h"

#include <cmath>

namespace korvanta::queue {

namespace {

ListViewport viewport(double anchorTop, double contentY, double originY, double height,
                      double contentHeight) {
    ListViewport list{contentY, originY, height, contentHeight, std::nullopt};
    if (std::isfinite(anchorTop)) list.anchorTop = anchorTop;
    return list;
}

QVariantMap toMap(const std::optional<ScrollPlan>& plan) {
    if (!plan) return {};
    return {{QStringLiteral("target"), plan->target},
            {QStringLiteral("durationMs"), static_cast<int>(plan->durationMs)},
            {QStringLiteral("settleAfter"), plan->settleAfter}};
}

}  // namespace

QueueFollowController::QueueFollowController(QueueRowsController& rows, QueueCommands& commands,
                                             QObject* parent)
    : QObject(parent), rows_(rows), commands_(commands) {
    connect(&rows_, &QueueRowsController::queueChanged, this, &QueueFollowController::update);
    connect(&rows_, &QueueRowsController::groupsChanged, this, &QueueFollowController::update);
    connect(&rows_, &QueueRowsController::activeItemChanged, this, &QueueFollowController::onActiveItem);
    update();
}

void QueueFollowController::update() {
    const auto* room = rows_.room();
    const auto anchor = room ? activeScrollAnchorId(*room, rows_.collapsed()) : std::nullopt;
    const QString anchorId = anchor ? QString::fromStdString(*anchor) : QString();
    if (anchorId != anchor_) {
        anchor_ = anchorId;
        Q_EMIT anchorChanged();
    }
    const bool pill = !following_ && rows_.activeIndex() >= 0;
    if (pill != pill_) {
        pill_ = pill;
        Q_EMIT followPillChanged();
    }
}

int QueueFollowController::anchorIndex() const {
    const auto* room = rows_.room();
    if (!room || anchor_.isEmpty()) return -1;
    const std::string id = anchor_.toStdString();
    for (std::size_t i = 0; i < room->queue.size(); ++i)
        if (room->queue[i].id == id) return static_cast<int>(i);
    return -1;
}

void QueueFollowController::setFollowing(bool following) {
    if (following_ == following) return;
    following_ = following;
    Q_EMIT followingChanged();
    update();
}

void QueueFollowController::onActiveItem() {
    // Each new song brings the list back to following, unless the user is
    // dragging a row: the list must not jump under the pointer.
    const auto* room = rows_.room();
    if (!room || !room->activeItemId || rows_.reordering()) return;
    setFollowing(true);
    Q_EMIT scrollToActiveRequested(true);
}

void QueueFollowController::viewShown() {
    openingJumpOwed_ = true;
    Q_EMIT scrollToActiveRequested(false);
}

void QueueFollowController::listChanged() {
    if (openingJumpOwed_ && following_) Q_EMIT scrollToActiveRequested(false);
}

void QueueFollowController::userScrolled() {
    // The user has put the list somewhere: no jump takes it away later.
    openingJumpOwed_ = false;
    setFollowing(false);
}

void QueueFollowController::resumeFollow() {
    setFollowing(true);
    Q_EMIT scrollToActiveRequested(true);
}

void QueueFollowController::startHere(const QString& itemId) {
    setFollowing(true);
    commands_.selectQueueItem(itemId.toStdString());
}

QVariantMap QueueFollowController::planScroll(double anchorTop, double contentY, double originY,
                                              double height, double contentHeight, bool animate) {
    const auto plan =
        planScrollToActive(rows_.room(), rows_.collapsed(),
                           viewport(anchorTop, contentY, originY, height, contentHeight), animate);
    if (plan) openingJumpOwed_ = false;
    return toMap(plan);
}

QVariantMap QueueFollowController::planSettle(double anchorTop, double contentY, double originY,
                                              double height, double contentHeight) const {
    return toMap(planSettleOnActive(rows_.room(), rows_.collapsed(),
                                    viewport(anchorTop, contentY, originY, height, contentHeight)));
}

}  // namespace korvanta::queue
