#pragma once

// What plays after the current item, as pure choices over the queue's ids.
// The controller acts on the result (select through the server, restart in
// place, or stop at the end).

#include <optional>
#include <string>
#include <vector>

namespace korvanta::audio {

enum class LinearAdvanceKind { advance, endOfQueue };
enum class RandomAdvanceKind { pick, endOfQueue };

struct LinearAdvance {
    LinearAdvanceKind kind = LinearAdvanceKind::endOfQueue;
    std::optional<std::string> nextId;  // only with `advance`

    bool operator==(const LinearAdvance&) const = default;
};

struct RandomAdvance {
    std::vector<std::string> candidates;
    RandomAdvanceKind kind = RandomAdvanceKind::endOfQueue;
    bool resetPlayed = false;

    bool operator==(const RandomAdvance&) const = default;
};

// An active id that is absent or not in the queue starts from the first item.
LinearAdvance resolveLinearAdvance(const std::optional<std::string>& activeId,
                                   const std::vector<std::string>& ids, bool wrap);

// `played` keeps its insertion order elsewhere; only membership counts here.
RandomAdvance resolveRandomAdvance(const std::optional<std::string>& activeId,
                                   const std::vector<std::string>& played,
                                   const std::vector<std::string>& ids, bool repeat);

bool isAtLastItem(const std::optional<std::string>& activeId, const std::vector<std::string>& ids);

}  // namespace korvanta::audio
