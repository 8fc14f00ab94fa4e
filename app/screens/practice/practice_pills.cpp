#include "practice_pills.h"

#include "practice_format.h"

namespace korvanta::practice {

Pill slotMusicPill(const protocol::RoundSlot& slot, const std::optional<std::int64_t>& localDurationMs,
                   const protocol::RoundTemplate& round) {
    const bool emphasised = localDurationMs.has_value() || slot.fadeDurationMs.has_value();
    if (slot.fadeDurationMs == std::optional<std::int64_t>(0))
        return {PillIcon::musicNote, "Full song", emphasised};
    const std::int64_t ms =
        localDurationMs.value_or(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs));
    return {PillIcon::fade, formatMss(ms), emphasised};
}

Pill slotBreakPill(std::int64_t localBreakMs, const protocol::RoundTemplate& round) {
    if (localBreakMs > 0) return {PillIcon::pause, formatMss(localBreakMs) + " break", true};
    const std::int64_t roundDefault = round.defaultBreakMs.value_or(0);
    if (roundDefault > 0) return {PillIcon::pause, "Default break · " + formatMss(roundDefault), false};
    return {PillIcon::pause, "No break", false};
}

Pill slotTempoPill(const protocol::RoundSlot& slot) {
    if (slot.targetBpm) return {PillIcon::speed, formatBpm(*slot.targetBpm), true};
    return {PillIcon::speed, "Default BPM", false};
}

Pill roundFadePill(const protocol::RoundTemplate& round) {
    const bool customised = round.fadeStartAtMs.has_value() || round.fadeDurationMs.has_value();
    if (round.fadeStartAtMs) return {PillIcon::fade, "Fade · " + formatMss(*round.fadeStartAtMs), customised};
    if (round.fadeDurationMs) return {PillIcon::fade, "Fade · Custom", customised};
    return {PillIcon::fade, "Fade · Room default", customised};
}

Pill roundBreakPill(const protocol::RoundTemplate& round) {
    const std::int64_t b = round.defaultBreakMs.value_or(0);
    const bool clap = round.defaultBreakMode == protocol::SpacerMode::clap;
    const bool customised = b >= 1 || clap;
    if (clap) return {PillIcon::raisedHand, "Break · Clap", customised};
    if (b >= 1) return {PillIcon::pauseCircle, "Break · " + formatMss(b), customised};
    return {PillIcon::pauseCircle, "Break · Off", customised};
}

}  // namespace korvanta::practice
