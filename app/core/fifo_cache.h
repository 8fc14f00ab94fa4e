#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

namespace korvanta {

// A bounded map that forgets its oldest insertion first. A lookup does not
// make an entry younger: what was cached first goes first, however often it
// is read. Replacing a value keeps the entry's place.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class FifoCache {
public:
    explicit FifoCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    const Value* find(const Key& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    void put(const Key& key, Value value) {
        auto it = values_.find(key);
        if (it != values_.end()) {
            it->second = std::move(value);
            return;
        }
        if (values_.size() >= capacity_) {
            values_.erase(order_.front());
            order_.pop_front();
        }
        order_.push_back(key);
        values_.emplace(key, std::move(value));
    }

    bool remove(const Key& key) {
        if (values_.erase(key) == 0) return false;
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            if (*it == key) {
                order_.erase(it);
                break;
            }
        }
        return true;
    }

    // The services that own a cache empty it when they are reset.
    void clear() {
        values_.clear();
        order_.clear();
    }

    // The key that leaves next; null when empty.
    const Key* oldest() const { return order_.empty() ? nullptr : &order_.front(); }

    std::size_t size() const { return values_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::deque<Key> order_;
    std::unordered_map<Key, Value, Hash> values_;
};

}  // namespace korvanta
