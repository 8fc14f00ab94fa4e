#pragma once

// A queue move goes out as "put this item at index i", computed on this
// device's copy of the queue. An add, a removal or another move that reaches
// the server first shifts what that index means, and the item lands
// elsewhere. So each move the user makes is remembered as the place they
// dropped it at, and checked against the room states the server pushes:
//
// - The place: right under the item that stood above it at the drop; at the
//   head of the queue, right above the item below it. When that neighbour
//   has gone meanwhile, the other one stands in (the head or the end of the
//   queue when the item was dropped there); with both gone the place is lost.
// - Answered: the server moves the item exactly to the index it was sent, so
//   the first room state showing the item at that index (clamped to the
//   queue) is the move's answer. A room state that still shows the item where
//   it stood when the move went out is one the server made before taking the
//   move, and is waited past. (The server's ack is not used: it may not come,
//   and it tells nothing of where the item went.) A room state that shows the
//   item already at its place settles the move, answered or not: the move,
//   should it land later, puts it where it already stands.
// - Answered elsewhere: ONE reorder computed on the queue as it now is puts
//   the item back at its place. A reorder to an index only means the item's
//   place among the others, so the correction lands right even when the
//   first move had not been taken yet when it was computed.
// - Another member moved the same item meanwhile (before the move was
//   answered, the item changed place while every other item kept its
//   order): their order stands. The mover is told at once; their own move,
//   still to land, would undo the other member's, so when it lands the one
//   correction puts the item back where the other member put it.
// - The correction lands elsewhere too, or the place is lost: the mover is
//   told and nothing more is sent. Each move is told at most once and
//   corrected at most once; nothing loops.
// - A move left unanswered for kAnswerMs, or a queue left, is forgotten.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::queue {

// Where an item stands among the others: the items right above and below it
// (none at the head or the end).
struct MovePlace {
    std::optional<std::string> above;
    std::optional<std::string> below;
    bool operator==(const MovePlace&) const = default;
};

// The item's place in `ids`, none when it is not there.
std::optional<MovePlace> placeOf(const std::vector<std::string>& ids, const std::string& itemId);
// The index a reorder of `itemId` takes to put it at `place` in `ids` (the
// item being anywhere in it, or absent); none when the place is lost.
std::optional<std::int64_t> indexForPlace(const std::vector<std::string>& ids, const std::string& itemId,
                                          const MovePlace& place);
// Whether the item stands at `place` in `ids`.
bool standsAt(const std::vector<std::string>& ids, const std::string& itemId, const MovePlace& place);

// What a room state asks of the moves waiting for their answer.
struct MoveVerdict {
    struct Reorder {
        std::string itemId;
        std::int64_t toIndex = 0;
        bool operator==(const Reorder&) const = default;
    };
    std::vector<Reorder> send;
    // The names the mover is told of, as the move named its item.
    std::vector<std::string> tell;
    bool operator==(const MoveVerdict&) const = default;
};

class QueueMoveCheck {
public:
    static constexpr std::int64_t kAnswerMs = 30'000;

    // The user's move of `itemId` to `toIndex` went out, made on `before`
    // (the queue's ids as the user saw them). `name` is how the message
    // names the item. A later move of the same item replaces this one.
    void moved(const std::vector<std::string>& before, const std::string& itemId, std::int64_t toIndex,
               std::string name, std::int64_t nowMs);
    // A room state from the server: its queue's ids. The reorders in the
    // verdict are sent on this very queue.
    MoveVerdict serverState(const std::vector<std::string>& ids, std::int64_t nowMs);
    // The room is left or rejoined: what was in flight is gone with it.
    void clear() { pending_.clear(); }
    bool waiting() const { return !pending_.empty(); }

private:
    struct Pending {
        std::string itemId;
        std::string name;
        // Where the item belongs: where the user dropped it, or where
        // another member put it since.
        MovePlace target;
        // The queue's ids when the last reorder went out, and its index.
        std::vector<std::string> sentOn;
        std::int64_t sentIndex = 0;
        bool corrected = false;
        bool told = false;
        // The target is another member's place, which the own move is
        // still to land on.
        bool theirs = false;
        std::int64_t sinceMs = 0;
    };
    // false: the move is settled and forgotten.
    bool judge(Pending& move, const std::vector<std::string>& ids, MoveVerdict& verdict);

    std::vector<Pending> pending_;
};

}  // namespace korvanta::queue
