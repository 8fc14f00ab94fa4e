#include "audio/queue_advance.h"

#include <algorithm>

namespace korvanta::audio {

namespace {

std::ptrdiff_t indexOf(const std::optional<std::string>& id, const std::vector<std::string>& ids) {
    if (!id) return -1;
    const auto it = std::find(ids.begin(), ids.end(), *id);
    return it == ids.end() ? -1 : it - ids.begin();
}

}  // namespace

LinearAdvance resolveLinearAdvance(const std::optional<std::string>& activeId,
                                   const std::vector<std::string>& ids, bool wrap) {
    if (ids.empty()) return {LinearAdvanceKind::endOfQueue, std::nullopt};
    const std::ptrdiff_t i = indexOf(activeId, ids);
    const auto last = static_cast<std::ptrdiff_t>(ids.size()) - 1;
    std::ptrdiff_t next = 0;
    if (i == -1) {
        next = 0;
    } else if (i < last) {
        next = i + 1;
    } else if (wrap) {
        next = 0;
    } else {
        return {LinearAdvanceKind::endOfQueue, std::nullopt};
    }
    return {LinearAdvanceKind::advance, ids[static_cast<std::size_t>(next)]};
}

RandomAdvance resolveRandomAdvance(const std::optional<std::string>& activeId,
                                   const std::vector<std::string>& played,
                                   const std::vector<std::string>& ids, bool repeat) {
    std::vector<std::string> candidates;
    for (const auto& id : ids) {
        if (std::find(played.begin(), played.end(), id) == played.end()) candidates.push_back(id);
    }
    if (!candidates.empty()) return {std::move(candidates), RandomAdvanceKind::pick, false};
    if (!repeat) return {{}, RandomAdvanceKind::endOfQueue, false};
    if (ids.size() < 2) return {ids, RandomAdvanceKind::pick, true};
    for (const auto& id : ids) {
        if (!activeId || id != *activeId) candidates.push_back(id);
    }
    return {std::move(candidates), RandomAdvanceKind::pick, true};
}

bool isAtLastItem(const std::optional<std::string>& activeId, const std::vector<std::string>& ids) {
    if (ids.empty() || !activeId) return false;
    const std::ptrdiff_t i = indexOf(activeId, ids);
    return i != -1 && static_cast<std::size_t>(i) + 1 == ids.size();
}

}  // namespace korvanta::audio
