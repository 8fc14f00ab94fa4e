#include "queue_icons.h"

#include <array>
#include <utility>

namespace korvanta::queue {

std::string iconGlyph(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kGlyphs{{
        {"close", "\ue5cd"},
        {"dashboard", "\ue871"},
        {"event-note", "\ue878"},
        {"looks-one", "\ue400"},
        {"music-note", "\ue405"},
        {"nightlife", "\uea62"},
        {"playlist-play", "\ue05f"},
        {"repeat", "\ue040"},
        {"repeat-one", "\ue041"},
        {"schedule", "\ue8b5"},
        {"shuffle", "\ue043"},
        {"shuffle-on", "\ue9e1"},
        {"timer", "\ue425"},
        {"tune", "\ue429"},
    }};
    for (const auto& [icon, glyph] : kGlyphs)
        if (icon == name) return std::string(glyph);
    return {};
}

}  // namespace korvanta::queue
