#pragma once

// Which rows of the queue enter, which leave, and which take a drop
// placeholder's place, as the room's queue ids change.

#include "queue_drop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
    void entered(const std::string& id);

    // Asked for every row of every build: no lookup while none enters or
    // leaves, and none by the row's place in the last list.
    bool isEntering(const std::string& id) const;
    bool isEntering(const std::string& id, std::size_t place) const;
    bool isExiting(const std::string& id) const { return !exiting_.empty() && exiting_.count(id) > 0; }
    // The rows entering, gathered.
    std::unordered_set<std::string> entering() const;
    const std::unordered_set<std::string>& exiting() const { return exiting_; }
    bool ready() const { return ready_; }

    const std::optional<PendingDrop>& pendingDrop() const { return pendingDrop_; }
    void setPendingDrop(std::optional<PendingDrop> drop) { pendingDrop_ = std::move(drop); }

private:
    struct Known {
        // The last list that had the id.
        std::uint32_t seen = 0;
        bool entering = false;
    };
    // Drops the ids the last list lacks, unless their rows are still leaving.
    void forget();

    // Hashed, once per id with what it needs: a push that fills a room with
    // a hundred thousand items looks each up once, and every row of every
    // build asks whether it enters.
    std::unordered_map<std::string, Known> known_;
    // The entry of each id of the last list, by its place there (a map's
    // entries stay where they are while it grows).
    std::vector<std::pair<const std::string, Known>*> places_;
    std::uint32_t list_ = 0;
    std::size_t entering_ = 0;
    bool ready_ = false;
    std::unordered_set<std::string> exiting_;
    std::optional<PendingDrop> pendingDrop_;
};

}  // namespace korvanta::queue
