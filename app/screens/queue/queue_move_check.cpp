#include "queue_move_check.h"

#include <algorithm>
#include <unordered_set>

namespace korvanta::queue {

namespace {

std::optional<std::size_t> indexOf(const std::vector<std::string>& ids, const std::string& id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(it - ids.begin());
}

// The ids without the item: the list a reorder's index counts in.
std::vector<std::string> without(const std::vector<std::string>& ids, const std::string& itemId) {
    std::vector<std::string> rest;
    rest.reserve(ids.size());
    for (const auto& id : ids)
        if (id != itemId) rest.push_back(id);
    return rest;
}

// The other items both lists hold, in each list's order, and how many of
// them stand above the item in each.
struct Common {
    std::vector<std::string> before;
    std::vector<std::string> now;
    std::size_t aboveBefore = 0;
    std::size_t aboveNow = 0;
};

Common common(const std::vector<std::string>& before, const std::vector<std::string>& now,
              const std::string& itemId) {
    const std::unordered_set<std::string> inBefore(before.begin(), before.end());
    const std::unordered_set<std::string> inNow(now.begin(), now.end());
    Common c;
    const auto walk = [&](const std::vector<std::string>& ids, const std::unordered_set<std::string>& other,
                          std::vector<std::string>& out, std::size_t& above) {
        bool seen = false;
        for (const auto& id : ids) {
            if (id == itemId) {
                seen = true;
            } else if (other.contains(id)) {
                out.push_back(id);
                if (!seen) ++above;
            }
        }
    };
    walk(before, inNow, c.before, c.aboveBefore);
    walk(now, inBefore, c.now, c.aboveNow);
    return c;
}

}  // namespace

std::optional<MovePlace> placeOf(const std::vector<std::string>& ids, const std::string& itemId) {
    const auto i = indexOf(ids, itemId);
    if (!i) return std::nullopt;
    MovePlace place;
    if (*i > 0) place.above = ids[*i - 1];
    if (*i + 1 < ids.size()) place.below = ids[*i + 1];
    return place;
}

std::optional<std::int64_t> indexForPlace(const std::vector<std::string>& ids, const std::string& itemId,
                                          const MovePlace& place) {
    const auto rest = without(ids, itemId);
    // The item above names the place; at the head, the item below does.
    if (place.above) {
        if (const auto i = indexOf(rest, *place.above)) return static_cast<std::int64_t>(*i + 1);
    } else if (!place.below) {
        return 0;  // the only item
    }
    if (place.below) {
        if (const auto i = indexOf(rest, *place.below)) return static_cast<std::int64_t>(*i);
    }
    if (!place.above) return 0;
    if (!place.below) return static_cast<std::int64_t>(rest.size());
    return std::nullopt;
}

bool standsAt(const std::vector<std::string>& ids, const std::string& itemId, const MovePlace& place) {
    const auto at = indexOf(ids, itemId);
    const auto wanted = indexForPlace(ids, itemId, place);
    return at && wanted && static_cast<std::int64_t>(*at) == *wanted;
}

void QueueMoveCheck::moved(const std::vector<std::string>& before, const std::string& itemId,
                           std::int64_t toIndex, std::string name, std::int64_t nowMs) {
    std::erase_if(pending_, [&](const Pending& p) { return p.itemId == itemId; });
    if (!indexOf(before, itemId) || before.empty()) return;
    // The place the user dropped it at, read off the list as they saw it
    // after the drop.
    auto after = without(before, itemId);
    const auto at =
        static_cast<std::size_t>(std::clamp<std::int64_t>(toIndex, 0, std::int64_t(after.size())));
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), itemId);
    Pending p;
    p.itemId = itemId;
    p.name = std::move(name);
    p.target = *placeOf(after, itemId);
    p.sentOn = before;
    p.sentIndex = toIndex;
    p.sinceMs = nowMs;
    pending_.push_back(std::move(p));
}

MoveVerdict QueueMoveCheck::serverState(const std::vector<std::string>& ids, std::int64_t nowMs) {
    MoveVerdict verdict;
    std::erase_if(pending_, [&](Pending& move) {
        if (nowMs - move.sinceMs > kAnswerMs) return true;
        return !judge(move, ids, verdict);
    });
    return verdict;
}

bool QueueMoveCheck::judge(Pending& move, const std::vector<std::string>& ids, MoveVerdict& verdict) {
    const auto at = indexOf(ids, move.itemId);
    // Removed meanwhile: the queue says so itself.
    if (!at) return false;
    const auto tell = [&] {
        if (!move.told) verdict.tell.push_back(move.name);
        move.told = true;
    };
    const bool atTarget = standsAt(ids, move.itemId, move.target);
    if (atTarget && !move.theirs) return false;
    const auto answeredAt =
        std::clamp<std::int64_t>(move.sentIndex, 0, static_cast<std::int64_t>(ids.size()) - 1);
    if (static_cast<std::int64_t>(*at) == answeredAt) {
        if (atTarget) return false;
        const auto to = move.corrected ? std::nullopt : indexForPlace(ids, move.itemId, move.target);
        if (!to) {
            tell();
            return false;
        }
        verdict.send.push_back({move.itemId, *to});
        move.corrected = true;
        move.theirs = false;
        move.sentOn = ids;
        move.sentIndex = *to;
        return true;
    }
    const Common c = common(move.sentOn, ids, move.itemId);
    // Other items moved too, or the item stands where it stood when the
    // reorder went out: the server has not taken it yet.
    if (c.before != c.now || c.aboveBefore == c.aboveNow) return true;
    // Only the item moved, and not to where it was sent: another member
    // moved it. Their place is now the one to keep.
    tell();
    move.target = *placeOf(ids, move.itemId);
    move.theirs = true;
    move.sentOn = ids;
    return true;
}

}  // namespace korvanta::queue
