#pragma once

// Rounds, heats and socials of a room's queue: which group a row belongs to,
// what each group's header says, and which frames each row is drawn in.
//
// One grouping rule holds everywhere (frames, the follow anchor, visible
// indices, alignment, the pinned header and the toggles): a heat is the outer
// group; inside it an item belongs to its social when it has one, else to its
// round. Items of a live social also carry a round id, and framing them in one
// place while pinning or collapsing them in another would show one song under
// two different headers.

#include "protocol/room.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::queue {

// In this order: the pinned header's kinds.
enum class GroupKind { round, heat, social };

struct GroupRef {
    GroupKind kind = GroupKind::round;
    std::string id;
    bool operator==(const GroupRef&) const = default;
};

// The instance id of the kind, or nullptr when absent or empty (an empty id
// means no group).
const std::string* groupIdOf(const protocol::QueueItem& item, GroupKind kind);
// The social when the item has one, else its round.
std::optional<GroupRef> innerGroupOf(const protocol::QueueItem& item);
std::optional<GroupRef> heatGroupOf(const protocol::QueueItem& item);
// The innermost group: the inner one, else the heat.
std::optional<GroupRef> groupOf(const protocol::QueueItem& item);
// The item is one of the group's rows by the rule above: a round does not
// claim a social's items even when they carry its id.
bool belongsToGroup(const protocol::QueueItem& item, const GroupRef& group);

// The collapse state of one panel; never stored, never pruned, so a group that
// comes back with the same id comes back collapsed.
struct CollapsedGroups {
    std::set<std::string> rounds;
    std::set<std::string> heats;
    std::set<std::string> socials;

    bool contains(GroupKind kind, const std::string& id) const;
    bool contains(const GroupRef& group) const { return contains(group.kind, group.id); }
    void toggle(GroupKind kind, const std::string& id);
};

// Milliseconds an item occupies in its group's length.
std::int64_t queueItemTimelineMs(const protocol::QueueItem& item);

struct GroupSummary {
    std::string name;
    bool hasRandom = false;
    std::int64_t rounds = 0;
    std::int64_t tracks = 0;
    std::int64_t totalMs = 0;
    bool operator==(const GroupSummary&) const = default;
};

// A group's summary gathered item by item, in queue order, from the items
// that belong to it: for summing many groups in one pass over the queue.
class GroupSummaryBuilder {
public:
    explicit GroupSummaryBuilder(GroupKind kind) : kind_(kind) {}
    void add(const protocol::QueueItem& item);
    GroupSummary summary() const;

private:
    GroupKind kind_;
    GroupSummary summary_;
    std::set<std::string_view> rounds_;
    const std::string* lastRound_ = nullptr;
    bool named_ = false;
};

// The summary of the whole group, or of the run of the group that begins at
// `start`.
GroupSummary summarizeGroup(const std::vector<protocol::QueueItem>& queue, std::size_t start, GroupKind kind,
                            const std::string& id, bool wholeGroup);

struct GroupProgress {
    std::int64_t playedMs = 0;
    std::int64_t totalMs = 0;
    bool operator==(const GroupProgress&) const = default;
};

std::optional<GroupProgress> summarizeGroupProgress(
    const std::vector<protocol::QueueItem>& queue, const std::optional<std::string>& activeItemId,
    std::int64_t positionMs, const std::function<bool(const protocol::QueueItem&)>& test);
std::optional<GroupProgress> groupProgress(const protocol::Room& room, const GroupRef& group,
                                           std::int64_t positionMs);

// One frame around a row.
struct FrameSpec {
    GroupKind kind = GroupKind::round;
    std::string id;
    bool isFirst = false;
    bool isLast = false;
    bool collapsed = false;
    bool isLive = false;  // socials: the room's running social
    std::optional<GroupSummary> summary;
    std::optional<GroupProgress> progress;
    bool canReshuffle = false;
    bool canSettings = false;  // rounds: settings; socials: options
    bool canRemove = false;
    bool operator==(const FrameSpec&) const = default;
};

// How one queue row is drawn: zero high (but still at its queue index) when
// hidden in a collapsed group, with up to two frames, and dimmed when it lies
// before the active item outside the playing collapsed group.
struct RowFrames {
    bool hidden = false;
    bool showsRow = true;  // false for a collapsed header, which shows its header alone
    std::optional<FrameSpec> heat;
    std::optional<FrameSpec> inner;
    bool dimmed = false;
    bool operator==(const RowFrames&) const = default;
};

std::vector<RowFrames> buildRowFrames(const protocol::Room& room, const CollapsedGroups& collapsed,
                                      std::int64_t positionMs);

// Header texts of a frame.
std::string frameTitle(const FrameSpec& frame);
std::string frameSubtitle(const FrameSpec& frame);
std::string frameToggleTooltip(const FrameSpec& frame);
std::string frameRemoveTooltip(const FrameSpec& frame);
// The settings of a round are its lengths; those of a social, stopping it.
std::string groupSettingsTooltip(GroupKind kind);
std::string reshuffleTooltip();
// The icon (queue_icons) a header of the kind shows.
std::string groupKindIcon(GroupKind kind);
// played / total, or the total alone, or nothing.
std::string frameMetaText(const std::optional<GroupSummary>& summary,
                          const std::optional<GroupProgress>& progress);

}  // namespace korvanta::queue
