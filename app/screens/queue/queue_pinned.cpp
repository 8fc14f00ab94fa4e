#include "queue_pinned.h"

#include "queue_format.h"

#include <algorithm>
#include <cmath>

namespace korvanta::queue {

std::optional<PinnedGroup> resolvePinnedGroup(const PinnedInputs& in) {
    if (in.reordering || in.dropHovering || !in.room || !in.collapsed) return std::nullopt;
    const auto& queue = in.room->queue;
    if (queue.empty() || !in.listTop) return std::nullopt;
    const double top = *in.listTop;
    const auto built = [&](std::size_t i) -> const RowGeometry* {
        return i < in.rows.size() && in.rows[i] ? &*in.rows[i] : nullptr;
    };

    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto* g = built(i);
        if (!g) continue;
        if (g->top > top + 1) return std::nullopt;
        if (g->top + g->height > top + 1) {
            row = i;
            break;
        }
    }
    if (!row) return std::nullopt;
    const auto group = groupOf(queue[*row]);
    if (!group || in.collapsed->contains(*group)) return std::nullopt;

    if (in.room->activeItemId) {
        const auto active = std::find_if(queue.begin(), queue.end(), [&](const protocol::QueueItem& q) {
            return q.id == *in.room->activeItemId;
        });
        if (active != queue.end()) {
            const auto a = static_cast<std::size_t>(active - queue.begin());
            std::size_t last = 0;
            for (std::size_t i = 0; i < queue.size(); ++i)
                if (belongsToGroup(queue[i], *group)) last = i;
            if (last < a) return std::nullopt;  // the whole group has played
        }
    }

    std::size_t first = *row;
    while (first > 0 && belongsToGroup(queue[first - 1], *group)) --first;
    if (const auto* g = built(first); g && g->top >= top - 8) return std::nullopt;

    std::size_t last = *row;
    while (last + 1 < queue.size() && belongsToGroup(queue[last + 1], *group)) ++last;
    double offset = 0;
    if (const auto* g = built(last)) {
        const double gap = g->top + g->height - top;
        if (gap <= 0) return std::nullopt;
        offset = gap >= kPinnedHeaderHeight ? 0 : gap - kPinnedHeaderHeight;
    }
    return PinnedGroup{group->kind, group->id, offset};
}

bool pinnedGroupChanged(const std::optional<PinnedGroup>& before, const std::optional<PinnedGroup>& after) {
    const bool sameGroup = before.has_value() == after.has_value() &&
                           (!before || (before->kind == after->kind && before->id == after->id));
    const double a = before ? before->offset : 0;
    const double b = after ? after->offset : 0;
    return !sameGroup || std::abs(a - b) > 0.5;
}

PinnedHeaderContent buildPinnedGroupHeader(const protocol::Room& room, const PinnedGroup& pinned,
                                           std::int64_t positionMs) {
    const GroupRef group{pinned.kind, pinned.id};
    const auto progress = groupProgress(room, group, positionMs);
    std::string progressText;
    PinnedHeaderContent out;
    if (progress && progress->totalMs >= 1) {
        progressText = frameMetaText(std::nullopt, progress);
        out.progress = std::clamp(
            static_cast<double>(progress->playedMs) / static_cast<double>(progress->totalMs), 0.0, 1.0);
    }
    const auto summary = summarizeGroup(room.queue, 0, pinned.kind, pinned.id, true);
    out.title = summary.name;
    out.icon = groupKindIcon(pinned.kind);
    switch (pinned.kind) {
        case GroupKind::social: {
            const bool live = room.activeSocial && room.activeSocial->instanceId == pinned.id;
            out.subtitle = joinParts(
                {countText(summary.tracks, "song", "songs"), progressText, live ? "more on the way" : ""});
            if (live)
                out.actions.push_back({GroupAction::options, "tune", groupSettingsTooltip(pinned.kind)});
            out.actions.push_back(
                {GroupAction::remove, "close",
                 live ? "End social — stop mixing and remove its songs" : "Remove social songs"});
            out.collapseTooltip = "Collapse social";
            break;
        }
        case GroupKind::heat:
            out.subtitle = joinParts({countText(summary.rounds, "round", "rounds"),
                                      countText(summary.tracks, "dance", "dances"), progressText});
            out.actions.push_back({GroupAction::remove, "close", "Remove heat"});
            out.collapseTooltip = "Collapse heat";
            break;
        case GroupKind::round: {
            std::string heatName;
            for (const auto& item : room.queue) {
                if (belongsToGroup(item, group) && item.heatName) {
                    heatName = *item.heatName;
                    break;
                }
            }
            out.subtitle = joinParts({heatName, countText(summary.tracks, "dance", "dances"), progressText});
            if (summary.hasRandom)
                out.actions.push_back({GroupAction::reshuffle, "shuffle", reshuffleTooltip()});
            out.actions.push_back({GroupAction::settings, "tune", groupSettingsTooltip(pinned.kind)});
            out.actions.push_back({GroupAction::remove, "close", "Remove round"});
            out.collapseTooltip = "Collapse round";
            break;
        }
    }
    return out;
}

}  // namespace korvanta::queue
