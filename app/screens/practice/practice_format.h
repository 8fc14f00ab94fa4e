#pragma once

// The texts the practice area shows for templates: lengths in m:ss, counts,
// row summaries and the coloured monogram tile. The template editors have
// their own m:ss (rounded, minutes unpadded), not the library's.

#include "protocol/templates.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta::practice {

// Milliseconds rounded to whole seconds (halves away from zero), minutes
// unpadded and unlimited: 90000 -> 1:30, 499 -> 0:00, 500 -> 0:01.
std::string formatMss(std::int64_t ms);
// Milliseconds as seconds with one decimal and " s": 5000 -> "5.0 s".
std::string formatTenthSeconds(std::int64_t ms);
// "1 slot", "0 slots": the singular for exactly one.
std::string countNoun(std::int64_t n, std::string_view singular);
// A tempo rounded to a whole number (halves away from zero) + " BPM".
std::string formatBpm(double bpm);

// What a round plays: each slot's length (its own, else the round's play
// time, else 1:30) plus its own break. The round's default break and fade
// are not counted.
std::int64_t totalRoundMs(const protocol::RoundTemplate& round);
// "3 slots · 4:30"; "—" in place of a total of 0.
std::string roundSummary(const protocol::RoundTemplate& round);
// "Empty", "1 round", "<n> rounds": references count, also dangling ones.
std::string heatSummary(const protocol::HeatTemplate& heat);
// "2 dances · full songs" or "2 dances · 2:30 cap".
std::string socialSummary(const protocol::SocialTemplate& social);

// The monogram's letters: first letters of the first and last word, in
// capitals; "·" for a blank name. Counted in UTF-16 units, as the tile draws.
QString monogramInitials(const QString& name);
// 0..359, hashed over the name as given (untrimmed), unit by unit.
int monogramHue(const QString& name);

}  // namespace korvanta::practice
