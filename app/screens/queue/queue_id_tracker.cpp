#include "queue_id_tracker.h"

#include <algorithm>

namespace korvanta::queue {

void QueueIdTracker::snapshot(const std::vector<std::string>& ids) {
    known_.clear();
    entering_ = 0;
    ++list_;
    known_.reserve(ids.size());
    places_.clear();
    places_.reserve(ids.size());
    for (const auto& id : ids) places_.push_back(&*known_.try_emplace(id, Known{list_, false}).first);
    ready_ = true;
}

bool QueueIdTracker::apply(const std::vector<std::string>& list) {
    if (!ready_) {
        snapshot(list);
        return false;
    }
    // In order of the list, each once: an id met again is known by then.
    const auto now = ++list_;
    std::vector<Known*> added;
    places_.clear();
    places_.reserve(list.size());
    for (const auto& id : list) {
        const auto [it, fresh] = known_.try_emplace(id, Known{now, false});
        places_.push_back(&*it);
        if (fresh)
            added.push_back(&it->second);
        else
            it->second.seen = now;
    }
    std::vector<std::string> gone;
    for (const auto& id : exiting_) {
        const auto it = known_.find(id);
        if (it == known_.end() || it->second.seen != now) gone.push_back(id);
    }
    if (added.empty() && gone.empty()) {
        forget();
        return false;
    }
    if (!pendingDrop_ || added.empty()) {
        for (Known* known : added) known->entering = true;
        entering_ += added.size();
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
    forget();
    return true;
}

void QueueIdTracker::forget() {
    // Nothing went when every known id is in the list.
    if (std::all_of(known_.begin(), known_.end(), [this](const auto& k) { return k.second.seen == list_; }))
        return;
    std::erase_if(known_, [this](const auto& k) {
        if (k.second.seen == list_ || exiting_.count(k.first)) return false;
        if (k.second.entering) --entering_;
        return true;
    });
}

void QueueIdTracker::entered(const std::string& id) {
    if (entering_ == 0) return;
    const auto it = known_.find(id);
    if (it == known_.end() || !it->second.entering) return;
    it->second.entering = false;
    --entering_;
}

bool QueueIdTracker::isEntering(const std::string& id) const {
    if (entering_ == 0) return false;
    const auto it = known_.find(id);
    return it != known_.end() && it->second.entering;
}

bool QueueIdTracker::isEntering(const std::string& id, std::size_t place) const {
    if (entering_ == 0) return false;
    if (place < places_.size() && places_[place]->first == id) return places_[place]->second.entering;
    return isEntering(id);
}

std::unordered_set<std::string> QueueIdTracker::entering() const {
    std::unordered_set<std::string> out;
    for (const auto& [id, known] : known_)
        if (known.entering) out.insert(id);
    return out;
}

bool QueueIdTracker::startExit(const std::string& id) {
    return exiting_.insert(id).second;
}

bool QueueIdTracker::returnRow(const std::string& id) {
    return exiting_.erase(id) > 0;
}

}  // namespace korvanta::queue
