#include "queue_id_tracker.h"

#include <algorithm>
#include <string_view>

namespace korvanta::queue {

void QueueIdTracker::snapshot(const std::vector<std::string>& ids) {
    known_ = {ids.begin(), ids.end()};
    ready_ = true;
}

bool QueueIdTracker::apply(const std::vector<std::string>& list) {
    if (!ready_) {
        snapshot(list);
        return false;
    }
    // In order of the list, each once: a room filled by thousands at once
    // must not look each one up among those before it.
    std::vector<std::string> added;
    std::unordered_set<std::string_view> addedOnce;
    for (const auto& id : list)
        if (!known_.count(id) && addedOnce.insert(id).second) added.push_back(id);
    // Views of the list's own ids: a long queue's ids are not copied each push.
    const std::unordered_set<std::string_view> present(list.begin(), list.end());
    std::vector<std::string> gone;
    for (const auto& id : exiting_)
        if (!present.count(id)) gone.push_back(id);

    // The known ids become the list's and the rows still leaving: the ones
    // that left go, the new ones come in.
    const auto remember = [&] {
        std::erase_if(known_,
                      [&](const std::string& id) { return !present.count(id) && !exiting_.count(id); });
        known_.insert(added.begin(), added.end());
    };
    if (added.empty() && gone.empty()) {
        remember();
        return false;
    }
    if (!pendingDrop_ || added.empty()) {
        entering_.insert(added.begin(), added.end());
    } else {
        // Arrivals take the placeholders' places instead of growing in.
        const auto n = std::min(added.size(), pendingDrop_->names.size());
        if (n < pendingDrop_->names.size()) {
            pendingDrop_ = PendingDrop{
                pendingDrop_->insertAt + static_cast<std::int64_t>(n),
                {pendingDrop_->names.begin() + static_cast<std::ptrdiff_t>(n), pendingDrop_->names.end()}};
        } else {
            pendingDrop_.reset();
        }
    }
    for (const auto& id : gone) exiting_.erase(id);
    remember();
    return true;
}

bool QueueIdTracker::startExit(const std::string& id) {
    return exiting_.insert(id).second;
}

bool QueueIdTracker::returnRow(const std::string& id) {
    return exiting_.erase(id) > 0;
}

}  // namespace korvanta::queue
