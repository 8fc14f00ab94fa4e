#include "audio/load_decision.h"

namespace korvanta::audio {

LoadDecision decideLoad(const std::string& activeId, const std::optional<std::string>& activeTrackKey,
                        const std::optional<std::string>& loadedItemId,
                        const std::optional<std::string>& loadedTrackKey,
                        const std::optional<std::string>& rerollPendingItemId) {
    // A re-roll reloads even when the server drew the same track again.
    const bool rerollPending = rerollPendingItemId && *rerollPendingItemId == activeId;
    if (!rerollPending && loadedItemId && *loadedItemId == activeId && activeTrackKey == loadedTrackKey) {
        return LoadDecision::keep;
    }
    return LoadDecision::reload;
}

}  // namespace korvanta::audio
