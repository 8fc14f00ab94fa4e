#pragma once

// Which rows of the queue enter, which leave, and which take a drop
// placeholder's place, as the room's queue ids change.

#include "queue_drop.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvanta::queue {

class QueueIdTracker {
public:
    // The ids already queued when the panel opens never animate in.
    void snapshot(const std::vector<std::string>& ids);
    // A new list of queue ids. Returns true when entering, exiting or the
    // pending drop changed.
    bool apply(const std::vector<std::string>& ids);

    // The user removed the row: it plays its exit. False when it already does.
    bool startExit(const std::string& id);
    // The server kept the row: it grows back in.
    bool returnRow(const std::string& id);
    void entered(const std::string& id) { entering_.erase(id); }

    // Hashed like the known ids: a push that adds a hundred thousand rows
    // leaves that many entering, and every row asks on every push.
    const std::unordered_set<std::string>& entering() const { return entering_; }
    const std::unordered_set<std::string>& exiting() const { return exiting_; }
    bool ready() const { return ready_; }

    const std::optional<PendingDrop>& pendingDrop() const { return pendingDrop_; }
    void setPendingDrop(std::optional<PendingDrop> drop) { pendingDrop_ = std::move(drop); }

private:
    // Hashed: a room of a hundred thousand items is looked up item by item
    // on every push that changes its ids.
    std::unordered_set<std::string> known_;
    bool ready_ = false;
    std::unordered_set<std::string> entering_;
    std::unordered_set<std::string> exiting_;
    std::optional<PendingDrop> pendingDrop_;
};

}  // namespace korvanta::queue
