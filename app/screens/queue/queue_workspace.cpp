#include "queue_workspace.h"

#include "core/embedded_name.h"
#include "queue_format.h"
#include "queue_groups.h"

#include <cmath>
#include <set>

namespace korvanta::queue {

using protocol::QueueItem;

WorkspaceSummary summarizeQueueWorkspace(const std::vector<QueueItem>& queue) {
    WorkspaceSummary s;
    std::set<std::string> rounds;
    std::set<std::string> heats;
    for (const auto& item : queue) {
        if (item.kind == protocol::QueueItemKind::spacer)
            ++s.breaks;
        else
            ++s.tracks;
        // A live social's items also carry a round id; they are the social's.
        if (const auto inner = innerGroupOf(item); inner && inner->kind == GroupKind::round)
            rounds.insert(inner->id);
        if (const auto* id = groupIdOf(item, GroupKind::heat)) heats.insert(*id);
        s.totalMs += queueItemTimelineMs(item);
    }
    s.rounds = static_cast<std::int64_t>(rounds.size());
    s.heats = static_cast<std::int64_t>(heats.size());
    return s;
}

std::vector<WorkspaceMetric> workspaceMetrics(const WorkspaceSummary& summary) {
    std::vector<WorkspaceMetric> out{{"music-note", countText(summary.tracks, "track", "tracks")},
                                     {"timer", countText(summary.breaks, "break", "breaks")}};
    if (summary.rounds > 0) out.push_back({"event-note", countText(summary.rounds, "round", "rounds")});
    if (summary.heats > 0) out.push_back({"dashboard", countText(summary.heats, "heat", "heats")});
    if (summary.totalMs > 0) out.push_back({"schedule", formatDuration(summary.totalMs)});
    return out;
}

const QueueItem* nextQueueItem(const std::vector<QueueItem>& queue, int activeIndex) {
    if (queue.empty()) return nullptr;
    const std::size_t index = activeIndex < 0 ? 0 : static_cast<std::size_t>(activeIndex) + 1;
    return index < queue.size() ? &queue[index] : nullptr;
}

std::string workspaceItemTitle(const QueueItem* item) {
    if (!item) return "Nothing queued";
    if (item->kind == protocol::QueueItemKind::spacer)
        return item->spacer && item->spacer->mode == protocol::SpacerMode::clap ? "Clap break" : "Break";
    if (!item->track || item->track->common().title.empty()) return "Track";
    return item->track->common().title;
}

std::optional<std::string> workspaceItemSubtitle(const QueueItem* item) {
    if (!item) return std::nullopt;
    std::vector<std::string> parts;
    if (item->kind == protocol::QueueItemKind::spacer) {
        const std::int64_t length = item->spacer ? item->spacer->durationMs : 0;
        const bool clap = item->spacer && item->spacer->mode == protocol::SpacerMode::clap;
        if (clap)
            parts.push_back(length < 1 ? "No max wait" : "Max " + formatDuration(length));
        else
            parts.push_back(formatDuration(length));
        const std::int64_t beeps = item->spacer ? item->spacer->countInBeeps.value_or(0) : 0;
        if (beeps > 0) parts.push_back(countText(beeps, "beep", "beeps"));
    } else if (item->track) {
        const auto& t = item->track->common();
        if (t.artist) parts.push_back(embeddedName(*t.artist).toStdString());
        if (const auto bpm = t.sourceBpm(); bpm && std::isfinite(*bpm))
            parts.push_back(std::to_string(std::llround(*bpm)) + " BPM");
        if (t.durationMs && *t.durationMs >= 0) parts.push_back(formatDuration(*t.durationMs));
    }
    std::string joined = joinParts(parts);
    if (joined.empty()) return std::nullopt;
    return joined;
}

namespace {

std::string timePart(const GroupSummary& summary, const std::optional<GroupProgress>& progress) {
    if (progress && progress->totalMs >= 1)
        return formatDuration(progress->playedMs) + " / " + formatDuration(progress->totalMs);
    if (summary.totalMs > 0) return formatDuration(summary.totalMs);
    return {};
}

}  // namespace

std::vector<WorkspaceGroup> queueWorkspaceGroups(const std::vector<QueueItem>& queue,
                                                 const std::optional<std::string>& activeItemId,
                                                 std::int64_t positionMs) {
    const QueueItem* active = nullptr;
    if (activeItemId)
        for (const auto& item : queue)
            if (item.id == *activeItemId) active = &item;
    auto activeIn = [active](GroupKind kind, const std::string& id) {
        const auto* own = active ? groupIdOf(*active, kind) : nullptr;
        return own && *own == id;
    };

    std::vector<WorkspaceGroup> out;
    std::set<std::string> seenHeats;
    std::set<std::string> seenRounds;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto& item = queue[i];
        if (const auto* heat = groupIdOf(item, GroupKind::heat)) {
            if (!seenHeats.insert(*heat).second) continue;
            const auto summary = summarizeGroup(queue, i, GroupKind::heat, *heat, true);
            const bool isActive = activeIn(GroupKind::heat, *heat);
            std::optional<GroupProgress> progress;
            if (isActive) {
                const std::string id = *heat;
                progress =
                    summarizeGroupProgress(queue, activeItemId, positionMs, [&id](const QueueItem& it) {
                        const auto* own = groupIdOf(it, GroupKind::heat);
                        return own && *own == id;
                    });
            }
            out.push_back(
                {true, summary.name.empty() ? "Heat" : summary.name,
                 joinParts({countText(summary.rounds, "round", "rounds"),
                            countText(summary.tracks, "dance", "dances"), timePart(summary, progress)}),
                 isActive});
        } else if (const auto inner = innerGroupOf(item); inner && inner->kind == GroupKind::round) {
            const std::string* round = &inner->id;
            if (!seenRounds.insert(*round).second) continue;
            const auto summary = summarizeGroup(queue, i, GroupKind::round, *round, true);
            const bool isActive = activeIn(GroupKind::round, *round);
            std::optional<GroupProgress> progress;
            if (isActive) {
                const std::string id = *round;
                progress =
                    summarizeGroupProgress(queue, activeItemId, positionMs, [&id](const QueueItem& it) {
                        const auto* own = groupIdOf(it, GroupKind::round);
                        return own && *own == id;
                    });
            }
            out.push_back(
                {false, summary.name.empty() ? "Round" : summary.name,
                 joinParts({countText(summary.tracks, "dance", "dances"), timePart(summary, progress)}),
                 isActive});
        }
    }
    return out;
}

}  // namespace korvanta::queue
