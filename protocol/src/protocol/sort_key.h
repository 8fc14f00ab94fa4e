#pragma once

// Ordering keys of tracks, folders, playlists, templates and their entries
// are reals so a moved entry fits between two others without renumbering.

#include <optional>

namespace korvanta::protocol {

// The key for an entry placed between `previous` and `next` (either absent
// at an end of the list; both absent when the entry is alone).
inline double sortKeyBetween(std::optional<double> previous, std::optional<double> next) {
    if (previous && next) return (*previous + *next) / 2.0;
    if (next) return *next - 1.0;
    if (previous) return *previous + 1.0;
    return 1.0;
}

}  // namespace korvanta::protocol
