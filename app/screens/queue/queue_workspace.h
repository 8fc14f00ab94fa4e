#pragma once

// What the queue workspace says beside and above the list: the counts of
// the summary bar, the now/next cards and the structure of heats and rounds.

#include "protocol/room.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

struct WorkspaceSummary {
    std::int64_t tracks = 0;
    std::int64_t breaks = 0;
    // Distinct non-empty ids; rounds inside heats count too, the round ids
    // a social's items carry do not (those items are the social's).
    std::int64_t rounds = 0;
    std::int64_t heats = 0;
    std::int64_t totalMs = 0;
    bool operator==(const WorkspaceSummary&) const = default;
};
WorkspaceSummary summarizeQueueWorkspace(const std::vector<protocol::QueueItem>& queue);

// The summary bar's pills: tracks and breaks always, rounds, heats and the
// total time only when above 0. `icon` names the pill's icon (queue_icons).
struct WorkspaceMetric {
    std::string icon;
    std::string text;
    bool operator==(const WorkspaceMetric&) const = default;
};
std::vector<WorkspaceMetric> workspaceMetrics(const WorkspaceSummary& summary);

// The item after the active one (the first one with nothing active).
const protocol::QueueItem* nextQueueItem(const std::vector<protocol::QueueItem>& queue, int activeIndex);
// A card's texts; no item reads "Nothing queued" without a subtitle.
std::string workspaceItemTitle(const protocol::QueueItem* item);
std::optional<std::string> workspaceItemSubtitle(const protocol::QueueItem* item);

// One entry of the structure: a heat, or a round outside any heat. Socials
// are not listed, nor the rounds their items carry.
struct WorkspaceGroup {
    bool heat = false;
    std::string title;
    std::string detail;
    bool active = false;
    bool operator==(const WorkspaceGroup&) const = default;
};
std::vector<WorkspaceGroup> queueWorkspaceGroups(const std::vector<protocol::QueueItem>& queue,
                                                 const std::optional<std::string>& activeItemId,
                                                 std::int64_t positionMs);

// The structure shows this many entries, then "+ n more".
inline constexpr std::size_t kWorkspaceGroupsShown = 12;

}  // namespace korvanta::queue
