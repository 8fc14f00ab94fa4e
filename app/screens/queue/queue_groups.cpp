#include "queue_groups.h"

#include "queue_format.h"

#include <algorithm>
#include <map>

namespace korvanta::queue {

using protocol::QueueItem;
using protocol::QueueItemKind;

namespace {

const std::string* presentId(const std::optional<std::string>& id) {
    return id && !id->empty() ? &*id : nullptr;
}

// An item belongs to a group when the shared grouping rule places it there:
// a round does not claim the items of a social, even when they carry its id.
bool belongsTo(const QueueItem& item, GroupKind kind, const std::string& id) {
    if (kind == GroupKind::heat) {
        const auto* heat = presentId(item.heatInstanceId);
        return heat && *heat == id;
    }
    const auto inner = innerGroupOf(item);
    return inner && inner->kind == kind && inner->id == id;
}

const char* defaultName(GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return "Round";
        case GroupKind::heat:
            return "Heat";
        case GroupKind::social:
            return "Social";
    }
    return "Round";
}

const std::optional<std::string>& displayNameOf(const QueueItem& item, GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return item.roundName;
        case GroupKind::heat:
            return item.heatName;
        case GroupKind::social:
            return item.socialName;
    }
    return item.roundName;
}

FrameSpec frame(GroupKind kind, const std::string& id, bool isFirst, bool isLast, bool collapsed) {
    FrameSpec f;
    f.kind = kind;
    f.id = id;
    f.isFirst = isFirst;
    f.isLast = isLast;
    f.collapsed = collapsed;
    return f;
}

}  // namespace

const std::string* groupIdOf(const QueueItem& item, GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return presentId(item.roundInstanceId);
        case GroupKind::heat:
            return presentId(item.heatInstanceId);
        case GroupKind::social:
            return presentId(item.socialInstanceId);
    }
    return nullptr;
}

std::optional<GroupRef> innerGroupOf(const QueueItem& item) {
    if (const auto* social = presentId(item.socialInstanceId)) return GroupRef{GroupKind::social, *social};
    if (const auto* round = presentId(item.roundInstanceId)) return GroupRef{GroupKind::round, *round};
    return std::nullopt;
}

std::optional<GroupRef> heatGroupOf(const QueueItem& item) {
    if (const auto* heat = presentId(item.heatInstanceId)) return GroupRef{GroupKind::heat, *heat};
    return std::nullopt;
}

std::optional<GroupRef> groupOf(const QueueItem& item) {
    if (auto inner = innerGroupOf(item)) return inner;
    return heatGroupOf(item);
}

bool belongsToGroup(const QueueItem& item, const GroupRef& group) {
    return belongsTo(item, group.kind, group.id);
}

bool CollapsedGroups::contains(GroupKind kind, const std::string& id) const {
    switch (kind) {
        case GroupKind::round:
            return rounds.count(id) > 0;
        case GroupKind::heat:
            return heats.count(id) > 0;
        case GroupKind::social:
            return socials.count(id) > 0;
    }
    return false;
}

void CollapsedGroups::toggle(GroupKind kind, const std::string& id) {
    auto& set = kind == GroupKind::round ? rounds : kind == GroupKind::heat ? heats : socials;
    if (!set.erase(id)) set.insert(id);
}

std::int64_t queueItemTimelineMs(const QueueItem& item) {
    if (item.kind == QueueItemKind::spacer)
        return item.spacer ? std::max<std::int64_t>(0, item.spacer->durationMs) : 0;
    if (item.fadeStartAtMs && item.fadeDurationMs)
        return std::max<std::int64_t>(0, *item.fadeStartAtMs + *item.fadeDurationMs);
    if (item.track && item.track->common().durationMs)
        return std::max<std::int64_t>(0, *item.track->common().durationMs);
    return 0;
}

GroupSummary summarizeGroup(const std::vector<QueueItem>& queue, std::size_t start, GroupKind kind,
                            const std::string& id, bool wholeGroup) {
    GroupSummary summary;
    std::set<std::string> rounds;
    bool named = false;
    for (std::size_t i = wholeGroup ? 0 : start; i < queue.size(); ++i) {
        const auto& item = queue[i];
        if (!belongsTo(item, kind, id)) {
            if (!wholeGroup) break;
            continue;
        }
        const auto& name = displayNameOf(item, kind);
        if (!named && name) {
            summary.name = *name;
            named = true;
        }
        const auto timeline = queueItemTimelineMs(item);
        summary.totalMs += timeline;
        if (item.kind == QueueItemKind::track) {
            ++summary.tracks;
            if (item.randomSource) summary.hasRandom = true;
        }
        if (const auto* round = presentId(item.roundInstanceId)) rounds.insert(*round);
    }
    if (!named) summary.name = defaultName(kind);
    if (kind == GroupKind::heat) summary.rounds = static_cast<std::int64_t>(rounds.size());
    return summary;
}

std::optional<GroupProgress> summarizeGroupProgress(const std::vector<QueueItem>& queue,
                                                    const std::optional<std::string>& activeItemId,
                                                    std::int64_t positionMs,
                                                    const std::function<bool(const QueueItem&)>& test) {
    if (!activeItemId) return std::nullopt;
    const auto active =
        std::find_if(queue.begin(), queue.end(), [&](const QueueItem& q) { return q.id == *activeItemId; });
    if (active == queue.end()) return std::nullopt;
    const auto a = static_cast<std::size_t>(active - queue.begin());
    std::int64_t played = 0;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (!test(queue[i])) continue;
        const auto t = queueItemTimelineMs(queue[i]);
        if (t <= 0) continue;
        total += t;
        if (i < a)
            played += t;
        else if (i == a)
            played += std::clamp<std::int64_t>(positionMs, 0, t);
    }
    if (total == 0) return std::nullopt;
    return GroupProgress{std::clamp<std::int64_t>(played, 0, total), total};
}

std::optional<GroupProgress> groupProgress(const protocol::Room& room, const GroupRef& group,
                                           std::int64_t positionMs) {
    return summarizeGroupProgress(room.queue, room.activeItemId, positionMs, [&](const QueueItem& item) {
        return belongsTo(item, group.kind, group.id);
    });
}

std::vector<RowFrames> buildRowFrames(const protocol::Room& room, const CollapsedGroups& collapsed,
                                      std::int64_t positionMs) {
    const auto& queue = room.queue;
    const auto n = queue.size();
    std::vector<std::optional<GroupRef>> inner(n);
    std::vector<std::optional<GroupRef>> heat(n);
    std::map<std::pair<GroupKind, std::string>, std::size_t> firstIndex;
    std::ptrdiff_t activeIndex = -1;
    for (std::size_t i = 0; i < n; ++i) {
        inner[i] = innerGroupOf(queue[i]);
        heat[i] = heatGroupOf(queue[i]);
        if (inner[i]) firstIndex.try_emplace({inner[i]->kind, inner[i]->id}, i);
        if (heat[i]) firstIndex.try_emplace({GroupKind::heat, heat[i]->id}, i);
        if (activeIndex < 0 && room.activeItemId && queue[i].id == *room.activeItemId)
            activeIndex = static_cast<std::ptrdiff_t>(i);
    }
    const QueueItem* active = activeIndex >= 0 ? &queue[static_cast<std::size_t>(activeIndex)] : nullptr;
    const auto activeIn = [&](const GroupRef& g) { return active && belongsTo(*active, g.kind, g.id); };
    const auto isFirstOccurrence = [&](const GroupRef& g, std::size_t i) {
        return firstIndex.at({g.kind, g.id}) == i;
    };
    const auto runStart = [](const auto& groups, std::size_t i) {
        return i == 0 || groups[i - 1] != groups[i];
    };
    const auto runEnd = [n](const auto& groups, std::size_t i) {
        return i + 1 >= n || groups[i + 1] != groups[i];
    };
    const auto liveSocial = [&](const std::string& id) {
        return room.activeSocial && room.activeSocial->instanceId == id;
    };

    std::vector<RowFrames> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& row = rows[i];
        const bool heatCollapsed = heat[i] && collapsed.contains(*heat[i]);
        if (heatCollapsed) {
            if (isFirstOccurrence(*heat[i], i)) {
                auto f = frame(GroupKind::heat, heat[i]->id, true, true, true);
                f.summary = summarizeGroup(queue, i, GroupKind::heat, heat[i]->id, true);
                if (activeIn(*heat[i])) f.progress = groupProgress(room, *heat[i], positionMs);
                f.canRemove = true;
                row.heat = std::move(f);
                row.showsRow = false;
            } else {
                row.hidden = true;
            }
        } else {
            if (inner[i]) {
                const auto& g = *inner[i];
                const bool c = collapsed.contains(g);
                if (c && !isFirstOccurrence(g, i)) {
                    row.hidden = true;
                } else {
                    const bool start = runStart(inner, i);
                    auto f = frame(g.kind, g.id, c || start, c || runEnd(inner, i), c);
                    f.isLive = g.kind == GroupKind::social && liveSocial(g.id);
                    if (c)
                        f.summary = summarizeGroup(queue, i, g.kind, g.id, true);
                    else if (start)
                        f.summary = summarizeGroup(queue, i, g.kind, g.id, false);
                    if (c && activeIn(g)) f.progress = groupProgress(room, g, positionMs);
                    if (g.kind == GroupKind::round) {
                        f.canReshuffle = f.isFirst && f.summary && f.summary->hasRandom;
                        f.canSettings = f.isFirst;
                    } else {
                        f.canSettings = f.isFirst && f.isLive;
                    }
                    f.canRemove = f.isFirst;
                    row.inner = std::move(f);
                    row.showsRow = !c;
                }
            }
            if (!row.hidden && heat[i]) {
                const bool start = runStart(heat, i);
                auto f = frame(GroupKind::heat, heat[i]->id, start, runEnd(heat, i), false);
                if (start) f.summary = summarizeGroup(queue, i, GroupKind::heat, heat[i]->id, false);
                f.canRemove = start;
                row.heat = std::move(f);
            }
        }
        // The collapsed header of the playing group stands for the music now
        // playing, so it is never dimmed with the rows before it.
        if (activeIndex >= 0 && static_cast<std::ptrdiff_t>(i) < activeIndex) {
            const bool holdsActive = heatCollapsed
                                         ? activeIn(*heat[i])
                                         : (inner[i] && collapsed.contains(*inner[i]) && activeIn(*inner[i]));
            row.dimmed = !holdsActive;
        }
    }
    return rows;
}

std::string frameTitle(const FrameSpec& frame) {
    return frame.summary ? frame.summary->name : std::string(defaultName(frame.kind));
}

std::string frameMetaText(const std::optional<GroupSummary>& summary,
                          const std::optional<GroupProgress>& progress) {
    if (progress && progress->totalMs >= 1)
        return formatDurationSec(static_cast<double>(progress->playedMs) / 1000.0) + " / " +
               formatDurationSec(static_cast<double>(progress->totalMs) / 1000.0);
    if (summary && summary->totalMs >= 1)
        return formatDurationSec(static_cast<double>(summary->totalMs) / 1000.0);
    return {};
}

std::string frameSubtitle(const FrameSpec& frame) {
    if (!frame.summary) return {};
    const auto& s = *frame.summary;
    std::vector<std::string> parts;
    switch (frame.kind) {
        case GroupKind::round:
            if (s.tracks <= 0) return {};
            parts = {countText(s.tracks, "dance", "dances"), frameMetaText(s, frame.progress)};
            break;
        case GroupKind::heat:
            if (s.rounds > 0) parts.push_back(countText(s.rounds, "round", "rounds"));
            if (s.tracks > 0) parts.push_back(countText(s.tracks, "dance", "dances"));
            parts.push_back(frameMetaText(s, frame.progress));
            break;
        case GroupKind::social:
            if (s.tracks > 0) parts.push_back(countText(s.tracks, "song", "songs"));
            parts.push_back(frameMetaText(s, frame.progress));
            if (frame.isLive) parts.emplace_back("more on the way");
            break;
    }
    return joinParts(parts);
}

std::string frameToggleTooltip(const FrameSpec& frame) {
    const char* noun = frame.kind == GroupKind::round  ? "round"
                       : frame.kind == GroupKind::heat ? "heat"
                                                       : "social";
    return std::string(frame.collapsed ? "Expand " : "Collapse ") + noun;
}

std::string frameRemoveTooltip(const FrameSpec& frame) {
    const auto tracks = frame.summary ? frame.summary->tracks : 0;
    switch (frame.kind) {
        case GroupKind::round:
            return tracks >= 1 ? "Remove round (" + std::to_string(tracks) + ")" : "Remove round";
        case GroupKind::heat:
            return tracks >= 1 ? "Remove heat (" + std::to_string(tracks) + ")" : "Remove heat";
        case GroupKind::social:
            return frame.isLive ? "End social — stop mixing and remove its songs" : "Remove social songs";
    }
    return {};
}

std::string groupSettingsTooltip(GroupKind kind) {
    return kind == GroupKind::social ? "Social options — stop mixing"
                                     : "Round settings — music & break lengths";
}

std::string reshuffleTooltip() {
    return "Re-shuffle round — pick fresh songs";
}

std::string groupKindIcon(GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return "timer";
        case GroupKind::heat:
            return "dashboard";
        case GroupKind::social:
            return "nightlife";
    }
    return {};
}

}  // namespace korvanta::queue
