#pragma once

// Keeping the active item in view: which row stands for it, where it sits
// among the visible rows, where in the viewport it goes and how long the
// scroll takes.

#include "queue_groups.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::queue {

// Rows are estimated at 60 px until they are built.
inline constexpr double kRowEstimatePx = 60.0;

// The id of the row that stands for the active item: the header of the
// collapsed group hiding it, else the item itself.
std::optional<std::string> activeScrollAnchorId(const protocol::Room& room, const CollapsedGroups& collapsed);
// The number of visible rows above the row of `id`, or -1.
int visibleIndexOf(const protocol::Room& room, const CollapsedGroups& collapsed, const std::string& id);
// The viewport fraction (0..0.3) at which the anchor row is placed.
double followAlignment(const protocol::Room* room, const CollapsedGroups& collapsed, double viewportHeight,
                       bool hasScrollPosition);
// One millisecond per pixel on top of 600 ms, 600..1800 ms.
std::int64_t scrollDurationFor(double distancePx);
// Where the list scrolls to when the anchor row is not built yet, or none.
std::optional<double> estimatedScrollTarget(const protocol::Room& room, const CollapsedGroups& collapsed,
                                            double alignment, double maxScrollExtent);

// The list as the view measures it. The anchor row's top is in the same
// coordinates as contentY, and known only while that row is built.
struct ListViewport {
    double contentY = 0;
    double originY = 0;
    // 0: the list is not laid out yet and has no scroll position.
    double height = 0;
    double contentHeight = 0;
    std::optional<double> anchorTop;
};

// One scroll of the list towards the anchor row: where to, over how long (0
// jumps) and whether a settle on the row follows once it is built.
struct ScrollPlan {
    double target = 0;
    std::int64_t durationMs = 0;
    bool settleAfter = false;
    bool operator==(const ScrollPlan&) const = default;
};

// The settle after an estimated scroll takes this long.
inline constexpr std::int64_t kSettleMs = 450;

// Bringing the anchor row into view: straight onto a built row, else to the
// estimate of 60 px per visible row with a settle afterwards. None without an
// anchor or a laid-out list.
std::optional<ScrollPlan> planScrollToActive(const protocol::Room* room, const CollapsedGroups& collapsed,
                                             const ListViewport& list, bool animate);
// The precise scroll onto the built anchor row; none when the row is not
// built or the list already stands on it.
std::optional<ScrollPlan> planSettleOnActive(const protocol::Room* room, const CollapsedGroups& collapsed,
                                             const ListViewport& list);

// The index a row moves to so that it plays right after the active item (the
// top without one), or none when it already does or is not queued.
std::optional<std::int64_t> playNextTarget(const protocol::Room& room, const std::string& itemId);

}  // namespace korvanta::queue
