#include "queue_groups.h"

#include "queue_format.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace korvanta::queue {

using protocol::QueueItem;
using protocol::QueueItemKind;

namespace {

const std::string* presentId(const std::optional<std::string>& id) {
    return id && !id->empty() ? &*id : nullptr;
}

// An item belongs to a group when the shared grouping rule places it there:
// a round does not claim the items of a social, even when they carry its id.
// A group by reference into the queue's own ids: a row's groups are found
// for every item of every push, and copying their ids made that the most
// of a long queue's frames.
struct GroupAt {
    GroupKind kind = GroupKind::round;
    const std::string* id = nullptr;  // none: no group

    explicit operator bool() const { return id != nullptr; }
    bool operator==(const GroupAt& o) const {
        if (!id || !o.id) return id == o.id;
        return kind == o.kind && (id == o.id || *id == *o.id);
    }
    GroupRef ref() const { return GroupRef{kind, *id}; }
};

GroupAt innerAt(const QueueItem& item) {
    if (const auto* social = presentId(item.socialInstanceId)) return {GroupKind::social, social};
    if (const auto* round = presentId(item.roundInstanceId)) return {GroupKind::round, round};
    return {};
}

GroupAt heatAt(const QueueItem& item) {
    if (const auto* heat = presentId(item.heatInstanceId)) return {GroupKind::heat, heat};
    return {};
}

bool belongsTo(const QueueItem& item, GroupKind kind, const std::string& id) {
    const GroupAt at = kind == GroupKind::heat ? heatAt(item) : innerAt(item);
    return at && at.kind == kind && *at.id == id;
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

void GroupSummaryBuilder::add(const QueueItem& item) {
    const auto& name = displayNameOf(item, kind_);
    if (!named_ && name) {
        summary_.name = *name;
        named_ = true;
    }
    summary_.totalMs += queueItemTimelineMs(item);
    if (item.kind == QueueItemKind::track) {
        ++summary_.tracks;
        if (item.randomSource) summary_.hasRandom = true;
    }
    if (kind_ != GroupKind::heat) return;
    // A heat's rounds come one after another: only a new one is looked up.
    const auto* round = presentId(item.roundInstanceId);
    if (round && (!lastRound_ || *lastRound_ != *round)) rounds_.insert(*round);
    lastRound_ = round;
}

GroupSummary GroupSummaryBuilder::summary() const {
    GroupSummary out = summary_;
    if (!named_) out.name = defaultName(kind_);
    if (kind_ == GroupKind::heat) out.rounds = static_cast<std::int64_t>(rounds_.size());
    return out;
}

GroupSummary summarizeGroup(const std::vector<QueueItem>& queue, std::size_t start, GroupKind kind,
                            const std::string& id, bool wholeGroup) {
    GroupSummaryBuilder summary(kind);
    for (std::size_t i = wholeGroup ? 0 : start; i < queue.size(); ++i) {
        const auto& item = queue[i];
        if (!belongsTo(item, kind, id)) {
            if (!wholeGroup) break;
            continue;
        }
        summary.add(item);
    }
    return summary.summary();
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

namespace {

struct GroupKey {
    GroupKind kind;
    std::string_view id;
    bool operator==(const GroupKey&) const = default;
};

struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const {
        return std::hash<std::string_view>()(k.id) * 3 + static_cast<std::size_t>(k.kind);
    }
};

}  // namespace

std::vector<RowFrames> buildRowFrames(const protocol::Room& room, const CollapsedGroups& collapsed,
                                      std::int64_t positionMs) {
    const auto& queue = room.queue;
    const auto n = queue.size();
    std::vector<GroupAt> inner(n);
    std::vector<GroupAt> heat(n);
    std::ptrdiff_t activeIndex = -1;
    for (std::size_t i = 0; i < n; ++i) {
        inner[i] = innerAt(queue[i]);
        heat[i] = heatAt(queue[i]);
        if (activeIndex < 0 && room.activeItemId && queue[i].id == *room.activeItemId)
            activeIndex = static_cast<std::ptrdiff_t>(i);
    }
    const auto runStart = [](const auto& groups, std::size_t i) {
        return i == 0 || groups[i - 1] != groups[i];
    };
    const auto runEnd = [n](const auto& groups, std::size_t i) {
        return i + 1 >= n || groups[i + 1] != groups[i];
    };
    // The folded groups, found once per run of rows: where each first
    // occurs and its whole summary, gathered in one pass rather than a pass
    // over the queue for each.
    struct Folded {
        std::size_t first;
        GroupSummaryBuilder summary;
    };
    std::unordered_map<GroupKey, Folded, GroupKeyHash> folded;
    std::vector<char> innerFolded(n, 0);
    std::vector<char> heatFolded(n, 0);
    const bool anyFolded =
        !collapsed.rounds.empty() || !collapsed.heats.empty() || !collapsed.socials.empty();
    for (std::size_t i = 0; anyFolded && i < n; ++i) {
        const auto fold = [&](const std::vector<GroupAt>& groups, std::vector<char>& flags) {
            const GroupAt& g = groups[i];
            if (!g) return;
            flags[i] = runStart(groups, i) ? collapsed.contains(g.kind, *g.id) : flags[i - 1];
            if (!flags[i]) return;
            auto [it, fresh] =
                folded.try_emplace(GroupKey{g.kind, *g.id}, Folded{i, GroupSummaryBuilder(g.kind)});
            it->second.summary.add(queue[i]);
        };
        fold(inner, innerFolded);
        fold(heat, heatFolded);
    }
    const QueueItem* active = activeIndex >= 0 ? &queue[static_cast<std::size_t>(activeIndex)] : nullptr;
    const auto activeIn = [&](const GroupAt& g) { return active && belongsTo(*active, g.kind, *g.id); };
    const auto foldedOf = [&](const GroupAt& g) -> Folded& { return folded.at(GroupKey{g.kind, *g.id}); };
    const auto liveSocial = [&](const std::string& id) {
        return room.activeSocial && room.activeSocial->instanceId == id;
    };

    std::vector<RowFrames> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& row = rows[i];
        const bool heatCollapsed = heatFolded[i];
        if (heatCollapsed) {
            Folded& f = foldedOf(heat[i]);
            if (f.first == i) {
                auto frameSpec = frame(GroupKind::heat, *heat[i].id, true, true, true);
                frameSpec.summary = f.summary.summary();
                if (activeIn(heat[i])) frameSpec.progress = groupProgress(room, heat[i].ref(), positionMs);
                frameSpec.canRemove = true;
                row.heat = std::move(frameSpec);
                row.showsRow = false;
            } else {
                row.hidden = true;
            }
        } else {
            if (inner[i]) {
                const auto& g = inner[i];
                const bool c = innerFolded[i];
                if (c && foldedOf(g).first != i) {
                    row.hidden = true;
                } else {
                    const bool start = runStart(inner, i);
                    auto f = frame(g.kind, *g.id, c || start, c || runEnd(inner, i), c);
                    f.isLive = g.kind == GroupKind::social && liveSocial(*g.id);
                    if (c)
                        f.summary = foldedOf(g).summary.summary();
                    else if (start)
                        f.summary = summarizeGroup(queue, i, g.kind, *g.id, false);
                    if (c && activeIn(g)) f.progress = groupProgress(room, g.ref(), positionMs);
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
                auto f = frame(GroupKind::heat, *heat[i].id, start, runEnd(heat, i), false);
                if (start) f.summary = summarizeGroup(queue, i, GroupKind::heat, *heat[i].id, false);
                f.canRemove = start;
                row.heat = std::move(f);
            }
        }
        // The collapsed header of the playing group stands for the music now
        // playing, so it is never dimmed with the rows before it.
        if (activeIndex >= 0 && static_cast<std::ptrdiff_t>(i) < activeIndex) {
            const bool holdsActive =
                heatCollapsed ? activeIn(heat[i]) : (inner[i] && innerFolded[i] && activeIn(inner[i]));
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
