#include "round_presets.h"

#include <algorithm>
#include <string>

namespace korvanta::practice {

const std::vector<RoundPreset>& roundPresets() {
    // The same dance keeps each preset's own tempo (Tango 128 in Standard,
    // 120 in Smooth).
    static const std::vector<RoundPreset> presets = {
        {"International Latin",
         {{"Cha Cha", 120.0}, {"Samba", 100.0}, {"Rumba", 104.0}, {"Paso Doble", 120.0}, {"Jive", 172.0}}},
        {"International Standard",
         {{"Waltz", 84.0},
          {"Tango", 128.0},
          {"Viennese Waltz", 174.0},
          {"Foxtrot", 112.0},
          {"Quickstep", 200.0}}},
        {"American Smooth",
         {{"Waltz", 84.0}, {"Tango", 120.0}, {"Foxtrot", 120.0}, {"Viennese Waltz", 159.0}}},
        {"American Rhythm",
         {{"Cha Cha", 120.0},
          {"Rumba", 128.0},
          {"East Coast Swing", 136.0},
          {"Bolero", 96.0},
          {"Mambo", std::nullopt}}},
    };
    return presets;
}

std::string presetDanceLine(const RoundPreset& preset) {
    std::string out;
    for (const auto& dance : preset.dances) {
        if (!out.empty()) out += " · ";
        out += dance.name;
    }
    return out;
}

std::string presetCutShortText(const RoundPreset& preset, std::size_t added, const std::string& reason) {
    std::string missing;
    const std::size_t count = preset.dances.size();
    for (std::size_t i = std::min(added, count); i < count; ++i) {
        if (!missing.empty()) missing += i + 1 == count ? " and " : ", ";
        missing += preset.dances[i].name;
    }
    std::string out = "\"" + std::string(preset.name) + "\" was created, but ";
    out += missing.empty() ? std::string("not all its dances") : missing;
    out += " could not be added: " + reason;
    return out;
}

}  // namespace korvanta::practice
