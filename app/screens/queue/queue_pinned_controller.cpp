#include "queue_pinned_controller.h"

#include "queue_drop_controller.h"
#include "queue_icons.h"
#include "queue_rows_controller.h"

namespace korvanta::queue {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString actionName(GroupAction action) {
    switch (action) {
        case GroupAction::options:
            return QStringLiteral("options");
        case GroupAction::reshuffle:
            return QStringLiteral("reshuffle");
        case GroupAction::settings:
            return QStringLiteral("settings");
        case GroupAction::remove:
            return QStringLiteral("remove");
    }
    return {};
}

}  // namespace

QueuePinnedController::QueuePinnedController(QueueRowsController& rows, QueueDropController& drop,
                                             QObject* parent)
    : QObject(parent), rows_(rows), drop_(drop) {
    for (auto signal : {&QueueRowsController::shownChanged, &QueueRowsController::groupsChanged,
                        &QueueRowsController::reorderingChanged, &QueueRowsController::geometryChanged})
        connect(&rows_, signal, this, &QueuePinnedController::recompute);
    connect(&drop_, &QueueDropController::hoverChanged, this, &QueuePinnedController::recompute);
    // The header's progress follows the music.
    connect(&rows_, &QueueRowsController::positionChanged, this, [this] { refreshContent(false); });
    connect(&rows_, &QueueRowsController::shownChanged, this, [this] { refreshContent(false); });
}

QString QueuePinnedController::kind() const {
    return pinned_ ? groupKindName(pinned_->kind) : QString();
}

QString QueuePinnedController::groupId() const {
    return pinned_ ? q(pinned_->id) : QString();
}

void QueuePinnedController::recompute() {
    PinnedInputs in;
    in.room = rows_.room();
    in.collapsed = &rows_.collapsed();
    in.reordering = rows_.reordering();
    in.dropHovering = drop_.hoverIndex() >= 0;
    in.listTop = rows_.listTop();
    in.rows = rows_.geometry();
    if (in.room && in.rows.size() != in.room->queue.size()) in.rows.resize(in.room->queue.size());
    const auto next = resolvePinnedGroup(in);
    if (!pinnedGroupChanged(pinned_, next)) return;
    const bool sameGroup = pinned_.has_value() == next.has_value() &&
                           (!next || (pinned_->kind == next->kind && pinned_->id == next->id));
    pinned_ = next;
    if (sameGroup) {
        Q_EMIT offsetChanged();
        return;
    }
    refreshContent(true);
    Q_EMIT offsetChanged();
}

void QueuePinnedController::refreshContent(bool groupChanged) {
    const auto* room = rows_.room();
    QString icon, title, subtitle, collapse;
    double progress = -1;
    QVariantList actions;
    if (pinned_ && room) {
        const auto content = buildPinnedGroupHeader(*room, *pinned_, rows_.positionMs());
        icon = q(iconGlyph(content.icon));
        title = q(content.title);
        subtitle = q(content.subtitle);
        progress = content.progress.value_or(-1.0);
        collapse = q(content.collapseTooltip);
        for (const auto& a : content.actions)
            actions.append(QVariantMap{{QStringLiteral("action"), static_cast<int>(a.action)},
                                       {QStringLiteral("name"), actionName(a.action)},
                                       {QStringLiteral("icon"), q(iconGlyph(a.icon))},
                                       {QStringLiteral("tooltip"), q(a.tooltip)}});
    }
    if (!groupChanged && icon == icon_ && title == title_ && subtitle == subtitle_ && progress == progress_ &&
        collapse == collapseTooltip_ && actions == actions_)
        return;
    icon_ = icon;
    title_ = title;
    subtitle_ = subtitle;
    progress_ = progress;
    collapseTooltip_ = collapse;
    actions_ = actions;
    Q_EMIT contentChanged();
}

void QueuePinnedController::toggle() {
    if (pinned_) rows_.toggleGroup(kind(), groupId());
}

void QueuePinnedController::runAction(int action) {
    if (!pinned_) return;
    switch (static_cast<GroupAction>(action)) {
        case GroupAction::reshuffle:
            rows_.reshuffleRound(groupId());
            return;
        case GroupAction::remove:
            rows_.removeGroup(kind(), groupId());
            return;
        case GroupAction::settings:
        case GroupAction::options:
            Q_EMIT groupSettingsRequested(kind(), groupId());
            return;
    }
}

}  // namespace korvanta::queue
