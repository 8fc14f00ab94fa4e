#pragma once

// The value pills of the round editor: the three of a slot card (length,
// break, tempo) and the round's fade and default-break pills. Icons are
// named here and drawn by the views.

#include "protocol/templates.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvanta::practice {

enum class PillIcon { musicNote, fade, pause, speed, pauseCircle, raisedHand };

struct Pill {
    PillIcon icon = PillIcon::fade;
    std::string text;
    // Strong when the slot or round sets the value itself; muted when it
    // inherits.
    bool emphasised = false;
};

// A stored fade of exactly 0 plays the full song, whatever the length says.
Pill slotMusicPill(const protocol::RoundSlot& slot, const std::optional<std::int64_t>& localDurationMs,
                   const protocol::RoundTemplate& round);
Pill slotBreakPill(std::int64_t localBreakMs, const protocol::RoundTemplate& round);
Pill slotTempoPill(const protocol::RoundSlot& slot);

// "Fade · 1:30", "Fade · Custom", "Fade · Room default".
Pill roundFadePill(const protocol::RoundTemplate& round);
// "Break · Clap", "Break · 0:30", "Break · Off".
Pill roundBreakPill(const protocol::RoundTemplate& round);

}  // namespace korvanta::practice
