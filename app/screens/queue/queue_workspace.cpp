#include "queue_workspace.h"

#include "core/embedded_name.h"
#include "queue_format.h"
#include "queue_groups.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace korvanta::queue {

using protocol::QueueItem;

WorkspaceSummary summarizeQueueWorkspace(const std::vector<QueueItem>& queue) {
    WorkspaceSummary s;
    // Ids by reference into the queue, each looked up once per run of rows.
    std::unordered_set<std::string_view> rounds;
    std::unordered_set<std::string_view> heats;
    const std::string* lastRound = nullptr;
    const std::string* lastHeat = nullptr;
    for (const auto& item : queue) {
        if (item.kind == protocol::QueueItemKind::spacer)
            ++s.breaks;
        else
            ++s.tracks;
        // A live social's items also carry a round id; they are the social's.
        const auto* round = groupIdOf(item, GroupKind::social) ? nullptr : groupIdOf(item, GroupKind::round);
        if (round && (!lastRound || *lastRound != *round)) rounds.insert(*round);
        lastRound = round;
        const auto* heat = groupIdOf(item, GroupKind::heat);
        if (heat && (!lastHeat || *lastHeat != *heat)) heats.insert(*heat);
        lastHeat = heat;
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

    // Every heat and round summed in one pass over the queue (a pass per
    // group made a queue of thousands of rounds cost their product, once a
    // second while it played), in the order the groups first show.
    struct Group {
        bool heat;
        const std::string* id;
        GroupSummaryBuilder summary;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string_view, std::size_t> heatAt;
    std::unordered_map<std::string_view, std::size_t> roundAt;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const auto groupOfId = [&](std::unordered_map<std::string_view, std::size_t>& at, bool heat,
                               const std::string& id, bool shown) {
        const auto found = at.find(id);
        if (found != at.end()) return found->second;
        if (!shown) return kNone;
        at.emplace(id, groups.size());
        groups.push_back({heat, &id, GroupSummaryBuilder(heat ? GroupKind::heat : GroupKind::round)});
        return groups.size() - 1;
    };
    // Round items inside a heat before the round shows on its own.
    std::unordered_map<std::string_view, std::vector<const QueueItem*>> roundItemsBefore;
    const std::string* lastHeat = nullptr;
    std::size_t lastHeatGroup = kNone;
    for (const auto& item : queue) {
        const auto* heat = groupIdOf(item, GroupKind::heat);
        // A live social's items also carry a round id; they are the social's.
        const auto* round = groupIdOf(item, GroupKind::social) ? nullptr : groupIdOf(item, GroupKind::round);
        if (heat) {
            if (!lastHeat || *lastHeat != *heat) lastHeatGroup = groupOfId(heatAt, true, *heat, true);
            groups[lastHeatGroup].summary.add(item);
        }
        lastHeat = heat;
        if (!round) continue;
        // A round shows where one of its items stands outside a heat; its
        // items inside a heat before that still count toward it.
        const std::size_t g = groupOfId(roundAt, false, *round, heat == nullptr);
        if (g == kNone) {
            roundItemsBefore[*round].push_back(&item);
            continue;
        }
        if (const auto before = roundItemsBefore.find(*round); before != roundItemsBefore.end()) {
            for (const QueueItem* earlier : before->second) groups[g].summary.add(*earlier);
            roundItemsBefore.erase(before);
        }
        groups[g].summary.add(item);
    }

    std::vector<WorkspaceGroup> out;
    out.reserve(groups.size());
    for (const Group& g : groups) {
        const auto kind = g.heat ? GroupKind::heat : GroupKind::round;
        const auto summary = g.summary.summary();
        const bool isActive = activeIn(kind, *g.id);
        std::optional<GroupProgress> progress;
        if (isActive) {
            const std::string id = *g.id;
            progress =
                summarizeGroupProgress(queue, activeItemId, positionMs, [&id, kind](const QueueItem& it) {
                    const auto* own = groupIdOf(it, kind);
                    return own && *own == id;
                });
        }
        if (g.heat)
            out.push_back(
                {true, summary.name.empty() ? "Heat" : summary.name,
                 joinParts({countText(summary.rounds, "round", "rounds"),
                            countText(summary.tracks, "dance", "dances"), timePart(summary, progress)}),
                 isActive});
        else
            out.push_back(
                {false, summary.name.empty() ? "Round" : summary.name,
                 joinParts({countText(summary.tracks, "dance", "dances"), timePart(summary, progress)}),
                 isActive});
    }
    return out;
}

}  // namespace korvanta::queue
