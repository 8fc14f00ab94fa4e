#pragma once

// The texts of the library's rows and tiles: durations, tempos and the one
// subtitle line under a title. Every tempo a user reads is a whole number
// rounded halves away from zero, here and nowhere else, so a row, a tile, a
// menu and a search hit never disagree about 127.5.

#include "protocol/library.h"
#include "protocol/track.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvanta::library {

// Halves away from zero: 127.5 -> 128, -0.5 -> -1.
std::int64_t roundTempo(double bpm);

// Truncated, never rounded: 187'999 ms -> "03:07", 3'723'000 -> "1:02:03".
// Negative lengths read as zero.
QString formatDuration(std::int64_t ms);

// "124 → 120 BPM", "→ 120 BPM", "124 BPM"; nothing without either tempo.
std::optional<QString> bpmLabel(std::optional<double> source, std::optional<double> target);

// Tenths, halves away from zero, without a trailing ".0": 128 -> "128",
// 127.46 -> "127.5".
QString formatBpm(double bpm);

// Rows put the duration before the tempo; tiles, narrow, lead with the tempo.
enum class SubtitleOrder { row, tile };
// Artist, duration and tempo joined by " · "; empty when none is known.
QString trackSubtitle(const protocol::Track& track, SubtitleOrder order);

// "Target 120 BPM" for a folder with a target tempo, else nothing.
std::optional<QString> folderTargetLine(const protocol::Folder& folder);

// "1 track", "2 tracks": the singular for exactly one.
QString countText(std::int64_t n, const QString& singular, const QString& plural);

}  // namespace korvanta::library
