#include "queue_workspace_controller.h"

#include "queue_commands.h"
#include "queue_icons.h"
#include "queue_rows_controller.h"
#include "queue_texts.h"
#include "queue_workspace.h"

namespace korvanta::queue {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

QueueWorkspaceController::QueueWorkspaceController(QueueRowsController& rows, QueueCommands& commands,
                                                   bool workspaceMode, QObject* parent)
    : QObject(parent), rows_(rows), commands_(commands), workspaceMode_(workspaceMode) {
    connect(&rows_, &QueueRowsController::shownChanged, this, &QueueWorkspaceController::update);
    connect(&rows_, &QueueRowsController::positionChanged, this, &QueueWorkspaceController::update);
    update();
}

void QueueWorkspaceController::setAvailableWidth(double width) {
    if (width == availableWidth_) return;
    availableWidth_ = width;
    updateSidePanel();
}

void QueueWorkspaceController::updateSidePanel() {
    const int width = workspaceSidePanelWidth(workspaceMode_, availableWidth_, rows_.queueEmpty());
    if (width == sidePanelWidth_) return;
    sidePanelWidth_ = width;
    Q_EMIT sidePanelChanged();
}

void QueueWorkspaceController::update() {
    updateSidePanel();
    const auto* room = rows_.room();

    QVariantList metrics;
    if (room)
        for (const auto& m : workspaceMetrics(summarizeQueueWorkspace(room->queue)))
            metrics.append(QVariantMap{{QStringLiteral("icon"), q(iconGlyph(m.icon))},
                                       {QStringLiteral("text"), q(m.text)}});
    if (metrics != metrics_) {
        metrics_ = metrics;
        Q_EMIT summaryChanged();
    }

    Cards cards;
    if (room) {
        const int active = rows_.activeIndex();
        const protocol::QueueItem* now = active >= 0 ? &room->queue[static_cast<std::size_t>(active)]
                                                     : (room->queue.empty() ? nullptr : &room->queue.front());
        const protocol::QueueItem* next = nextQueueItem(room->queue, active);
        cards = {active >= 0 ? QStringLiteral("Now") : QStringLiteral("Ready"),
                 active >= 0,
                 q(workspaceItemTitle(now)),
                 q(workspaceItemSubtitle(now).value_or("")),
                 q(workspaceItemTitle(next)),
                 q(workspaceItemSubtitle(next).value_or("")),
                 active >= 0};
    }
    if (!(cards == cards_)) {
        cards_ = cards;
        Q_EMIT cardsChanged();
    }

    QVariantList groups;
    QString more;
    if (room) {
        const auto all = queueWorkspaceGroups(room->queue, room->activeItemId, rows_.positionMs());
        for (std::size_t i = 0; i < all.size() && i < kWorkspaceGroupsShown; ++i)
            groups.append(
                QVariantMap{{QStringLiteral("icon"), q(iconGlyph(all[i].heat ? "dashboard" : "event-note"))},
                            {QStringLiteral("title"), q(all[i].title)},
                            {QStringLiteral("detail"), q(all[i].detail)},
                            {QStringLiteral("active"), all[i].active}});
        if (all.size() > kWorkspaceGroupsShown)
            more = QStringLiteral("+ %1 more").arg(all.size() - kWorkspaceGroupsShown);
    }
    if (groups != groups_ || more != moreText_) {
        groups_ = groups;
        moreText_ = more;
        Q_EMIT structureChanged();
    }
}

void QueueWorkspaceController::addBreak() {
    commands_.addSpacerToQueue();
}

}  // namespace korvanta::queue
