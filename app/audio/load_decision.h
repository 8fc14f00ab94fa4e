#pragma once

// Whether a change of the room asks the player to load its active item
// again. The pair (item id, track key) names what is loaded: the server may
// swap an item's track in place, and a re-rolled random item keeps its id.

#include <optional>
#include <string>

namespace korvanta::audio {

enum class LoadDecision { keep, reload };

LoadDecision decideLoad(const std::string& activeId, const std::optional<std::string>& activeTrackKey,
                        const std::optional<std::string>& loadedItemId,
                        const std::optional<std::string>& loadedTrackKey,
                        const std::optional<std::string>& rerollPendingItemId);

}  // namespace korvanta::audio
