#include "queue_follow.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace korvanta::queue {

using protocol::QueueItem;

namespace {

std::ptrdiff_t indexOfId(const std::vector<QueueItem>& queue, const std::string& id) {
    const auto it = std::find_if(queue.begin(), queue.end(), [&](const QueueItem& q) { return q.id == id; });
    return it == queue.end() ? -1 : it - queue.begin();
}

// The collapsed group that hides the item's row, outer heat first.
std::optional<GroupRef> collapsedGroupOf(const QueueItem& item, const CollapsedGroups& collapsed) {
    if (auto heat = heatGroupOf(item); heat && collapsed.contains(*heat)) return heat;
    if (auto inner = innerGroupOf(item); inner && collapsed.contains(*inner)) return inner;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> activeScrollAnchorId(const protocol::Room& room,
                                                const CollapsedGroups& collapsed) {
    if (!room.activeItemId) return std::nullopt;
    const auto a = indexOfId(room.queue, *room.activeItemId);
    if (a < 0) return std::nullopt;
    const auto& active = room.queue[static_cast<std::size_t>(a)];
    const auto group = collapsedGroupOf(active, collapsed);
    if (!group) return active.id;
    for (const auto& item : room.queue) {
        const auto* id = groupIdOf(item, group->kind);
        if (id && *id == group->id) {
            const auto hidingGroup = group->kind == GroupKind::heat ? heatGroupOf(item) : innerGroupOf(item);
            if (hidingGroup == group) return item.id;
        }
    }
    return active.id;
}

namespace {

// The visible rows above the row of `id` (all of them without one), or -1
// when `id` is given and not queued.
int visibleRowsBefore(const protocol::Room& room, const CollapsedGroups& collapsed, const std::string* id) {
    std::set<std::pair<GroupKind, std::string>> seen;
    int count = 0;
    for (const auto& item : room.queue) {
        bool hidden = false;
        if (const auto group = collapsedGroupOf(item, collapsed)) {
            hidden = !seen.insert({group->kind, group->id}).second;
        }
        if (id && item.id == *id) return count;
        if (!hidden) ++count;
    }
    return id ? -1 : count;
}

}  // namespace

int visibleIndexOf(const protocol::Room& room, const CollapsedGroups& collapsed, const std::string& id) {
    return visibleRowsBefore(room, collapsed, &id);
}

double followAlignment(const protocol::Room* room, const CollapsedGroups& collapsed, double viewportHeight,
                       bool hasScrollPosition) {
    if (!hasScrollPosition || !room || !room->activeItemId) return 0;
    const auto anchor = activeScrollAnchorId(*room, collapsed);
    if (anchor != room->activeItemId) return 0;
    const auto i = indexOfId(room->queue, *room->activeItemId);
    if (i <= 0) return 0;
    const auto group = groupOf(room->queue[static_cast<std::size_t>(i)]);
    if (!group) return 0;
    if (groupOf(room->queue[static_cast<std::size_t>(i - 1)]) != group) return 0;
    if (viewportHeight <= 108) return 0;
    return std::clamp(kRowEstimatePx / viewportHeight, 0.0, 0.3);
}

std::int64_t scrollDurationFor(double distancePx) {
    if (!std::isfinite(distancePx)) return 1800;
    return std::llround(std::clamp(std::abs(distancePx) + 600.0, 600.0, 1800.0));
}

std::optional<double> estimatedScrollTarget(const protocol::Room& room, const CollapsedGroups& collapsed,
                                            double alignment, double maxScrollExtent) {
    const auto anchor = activeScrollAnchorId(room, collapsed);
    if (!anchor) return std::nullopt;
    const int k = visibleIndexOf(room, collapsed, *anchor);
    if (k < 0) return std::nullopt;
    const double lead = alignment > 0 ? kRowEstimatePx : 0;
    return std::clamp(k * kRowEstimatePx - lead, 0.0, std::max(0.0, maxScrollExtent));
}

namespace {

double maxContentY(const ListViewport& list) {
    return list.originY + std::max(0.0, list.contentHeight - list.height);
}

// The built anchor row at its alignment, within the list's scroll range.
double builtTarget(const protocol::Room* room, const CollapsedGroups& collapsed, const ListViewport& list) {
    const double alignment = followAlignment(room, collapsed, list.height, list.height > 0);
    return std::clamp(*list.anchorTop - alignment * list.height, list.originY,
                      std::max(list.originY, maxContentY(list)));
}

}  // namespace

std::optional<ScrollPlan> planScrollToActive(const protocol::Room* room, const CollapsedGroups& collapsed,
                                             const ListViewport& list, bool animate) {
    if (!room || list.height <= 0 || !activeScrollAnchorId(*room, collapsed)) return std::nullopt;
    if (list.anchorTop) {
        const double distance = *list.anchorTop - list.contentY;
        return ScrollPlan{builtTarget(room, collapsed, list), animate ? scrollDurationFor(distance) : 0,
                          false};
    }
    const double alignment = followAlignment(room, collapsed, list.height, true);
    // Rows that are still growing in (a queue that has just arrived) are not
    // in the measured height yet: the list reaches at least as far as its
    // rows at their estimate.
    const double measuredEnd = std::max(0.0, list.contentHeight - list.height);
    const double estimatedEnd = visibleRowsBefore(*room, collapsed, nullptr) * kRowEstimatePx;
    const auto estimate =
        estimatedScrollTarget(*room, collapsed, alignment, std::max(measuredEnd, estimatedEnd));
    if (!estimate) return std::nullopt;
    const double target = list.originY + *estimate;
    return ScrollPlan{target, animate ? scrollDurationFor(target - list.contentY) : 0, true};
}

std::optional<ScrollPlan> planSettleOnActive(const protocol::Room* room, const CollapsedGroups& collapsed,
                                             const ListViewport& list) {
    if (!room || list.height <= 0 || !list.anchorTop || !activeScrollAnchorId(*room, collapsed))
        return std::nullopt;
    const double target = builtTarget(room, collapsed, list);
    if (std::abs(target - list.contentY) <= 0.5) return std::nullopt;
    return ScrollPlan{target, kSettleMs, false};
}

std::optional<std::int64_t> playNextTarget(const protocol::Room& room, const std::string& itemId) {
    const auto from = indexOfId(room.queue, itemId);
    if (from < 0) return std::nullopt;
    std::int64_t to = 0;
    if (room.activeItemId) {
        std::ptrdiff_t activeInCopy = -1;
        std::ptrdiff_t k = 0;
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(room.queue.size()); ++i) {
            if (i == from) continue;
            if (room.queue[static_cast<std::size_t>(i)].id == *room.activeItemId) {
                activeInCopy = k;
                break;
            }
            ++k;
        }
        if (activeInCopy >= 0) to = activeInCopy + 1;
    }
    if (to == from) return std::nullopt;
    return to;
}

}  // namespace korvanta::queue
