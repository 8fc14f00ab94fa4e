#pragma once

// Ordering keys of tracks, folders, playlists, templates and their entries
// are reals so a moved entry fits between two others without renumbering.

#include <cstddef>
#include <optional>
#include <vector>

namespace korvanta::protocol {

// The key for an entry placed between `previous` and `next` (either absent
// at an end of the list; both absent when the entry is alone).
inline double sortKeyBetween(std::optional<double> previous, std::optional<double> next) {
    if (previous && next) return (*previous + *next) / 2.0;
    if (next) return *next - 1.0;
    if (previous) return *previous + 1.0;
    return 1.0;
}

// The key an entry of an ordered list gets when it moves from index `from`
// to index `to` (its index once the move is done): between its new
// neighbours, one past the end it lands on, or its own key when it is alone.
// Heats and playlists move their entries with it.
inline double movedSortKey(const std::vector<double>& keys, std::size_t from, std::size_t to) {
    if (keys.empty()) return 1.0;
    if (from >= keys.size()) from = keys.size() - 1;
    if (keys.size() == 1) return keys.front();
    std::vector<double> others;
    others.reserve(keys.size() - 1);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i != from) others.push_back(keys[i]);
    if (to > others.size()) to = others.size();
    const std::optional<double> previous = to > 0 ? std::optional<double>(others[to - 1]) : std::nullopt;
    const std::optional<double> next = to < others.size() ? std::optional<double>(others[to]) : std::nullopt;
    return sortKeyBetween(previous, next);
}

}  // namespace korvanta::protocol
