#pragma once

// The sticky header of the group whose rows pass under the list's top edge.

#include "queue_drop.h"
#include "queue_groups.h"

#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

inline constexpr double kPinnedHeaderHeight = 54.0;

struct PinnedGroup {
    GroupKind kind = GroupKind::round;
    std::string id;
    double offset = 0;  // 0 or negative: how far the header is pushed up
};

struct PinnedInputs {
    const protocol::Room* room = nullptr;
    const CollapsedGroups* collapsed = nullptr;
    bool reordering = false;
    bool dropHovering = false;
    // The list's top edge; none while the list is not laid out.
    std::optional<double> listTop;
    // Geometry of the built rows by queue index (framed view, without its gap).
    std::vector<std::optional<RowGeometry>> rows;
};

std::optional<PinnedGroup> resolvePinnedGroup(const PinnedInputs& in);
// Only a new kind or id, or an offset moved by more than half a pixel, is
// worth a rebuild.
bool pinnedGroupChanged(const std::optional<PinnedGroup>& before, const std::optional<PinnedGroup>& after);

enum class GroupAction { options, reshuffle, settings, remove };

struct HeaderAction {
    GroupAction action = GroupAction::remove;
    std::string icon;
    std::string tooltip;
    bool operator==(const HeaderAction&) const = default;
};

struct PinnedHeaderContent {
    std::string icon;
    std::string title;
    std::string subtitle;
    std::optional<double> progress;
    std::string collapseTooltip;
    std::vector<HeaderAction> actions;
};

PinnedHeaderContent buildPinnedGroupHeader(const protocol::Room& room, const PinnedGroup& pinned,
                                           std::int64_t positionMs);

}  // namespace korvanta::queue
