#pragma once

// The competition-style rounds a user can start from: each a fixed list of
// dances with their target tempos, added in this order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::practice {

struct PresetDance {
    std::string_view name;
    std::optional<double> targetBpm;  // absent: the slot keeps the default tempo
};

struct RoundPreset {
    std::string_view name;
    std::vector<PresetDance> dances;
};

// The four presets, in menu order.
const std::vector<RoundPreset>& roundPresets();

// The dances' names joined by " · ", as the menu shows under the name.
std::string presetDanceLine(const RoundPreset& preset);

// What a preset whose round was made, but whose dances stopped after `added`
// of them, leaves on the server, said with `reason`: the round stands and
// the dances still missing are named, so the user adds those rather than
// making the round again.
std::string presetCutShortText(const RoundPreset& preset, std::size_t added, const std::string& reason);

}  // namespace korvanta::practice
