#include "heat_ref_settings_state.h"

#include "practice_format.h"
#include "protocol/enum_names.h"

#include <algorithm>
#include <cmath>

namespace korvanta::practice {

using protocol::SpacerMode;

namespace {

SpacerMode roundMode(const protocol::RoundTemplate& round) {
    if (round.defaultBreakMode) return *round.defaultBreakMode;
    const auto named = [](const std::optional<std::string>& id) { return id && !id->empty(); };
    return named(round.defaultBreakFillerTrackId) || named(round.defaultBreakFillerPlaylistId) ||
                   named(round.defaultBreakFillerFolderId)
               ? SpacerMode::filler
               : SpacerMode::silent;
}

std::int64_t slotPlayMs(const protocol::RoundTemplate& round, const protocol::RoundSlot& slot) {
    return slot.durationMs.value_or(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs));
}

}  // namespace

std::string heatRefPlayTimeValue(const protocol::RoundTemplate& round) {
    if (round.slots.empty()) return formatMss(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs));
    std::int64_t low = slotPlayMs(round, round.slots.front());
    std::int64_t high = low;
    for (const auto& s : round.slots) {
        low = std::min(low, slotPlayMs(round, s));
        high = std::max(high, slotPlayMs(round, s));
    }
    return low == high ? formatMss(low) : formatMss(low) + "-" + formatMss(high);
}

std::string heatRefPlayTimeDetail(const protocol::RoundTemplate& round) {
    if (round.slots.empty()) {
        return round.fadeStartAtMs
                   ? "No slots yet; new slots inherit the round play time."
                   : "No slots yet; new slots use the 1:30 fallback until the round sets a play time.";
    }
    bool varies = false;
    bool own = false;
    for (const auto& s : round.slots) {
        varies = varies || slotPlayMs(round, s) != slotPlayMs(round, round.slots.front());
        own = own || s.durationMs.has_value();
    }
    if (varies) return "Varies by slot. Heat fade only changes the ramp length.";
    if (own) return "All slots resolve to this play time. Slot settings still win.";
    if (!round.fadeStartAtMs) return "Using the 1:30 fallback. Heat fade only changes the ramp length.";
    return "Inherited from the round. Heat fade only changes the ramp length.";
}

const SliderRange HeatRefSettingsState::kFadeRange{0.0, 30.0, 60, 0.5};
const SliderRange HeatRefSettingsState::kLengthRange{0.0, 300.0, 60, 5.0};

namespace {

// The reference's own break values when it has any, else the round's.
SpacerEdit refSpacer(const protocol::HeatRoundRef& ref, const protocol::RoundTemplate& round, bool own,
                     FillerPick filler) {
    const SpacerMode fromRound = roundMode(round);
    const SpacerMode mode = own ? ref.defaultBreakMode.value_or(SpacerMode::filler) : fromRound;
    std::int64_t lengthMs = round.defaultBreakMs.value_or(fromRound == SpacerMode::clap ? 0 : 30000);
    if (own && ref.defaultBreakMs) lengthMs = *ref.defaultBreakMs;
    const std::int64_t beeps = (own ? ref.defaultBreakBeeps : round.defaultBreakBeeps).value_or(0);
    const std::int64_t volume =
        (own ? ref.defaultBreakFillerVolumePercent : round.defaultBreakFillerVolumePercent).value_or(100);
    return SpacerEdit(mode, lengthMs, beeps, std::move(filler), volume);
}

}  // namespace

HeatRefSettingsState::HeatRefSettingsState(const protocol::HeatRoundRef& ref,
                                           const protocol::RoundTemplate& round, FillerPick filler)
    : customFade_(ref.fadeDurationMs.has_value()),
      fadeMs_(ref.fadeDurationMs.value_or(round.fadeDurationMs.value_or(5000))),
      roundFadeMs_(round.fadeDurationMs),
      roundBreakMs_(round.defaultBreakMs),
      customSpacer_(ref.overridesBreaks()),
      spacer_(refSpacer(ref, round, ref.overridesBreaks(), std::move(filler))) {}

BreakSettingsPatch HeatRefSettingsState::setCustomFade(bool on) {
    customFade_ = on;
    BreakSettingsPatch patch;
    if (on) {
        patch.fadeDurationMs = fadeMs_;
    } else {
        patch.clearFadeDuration = true;
    }
    return patch;
}

void HeatRefSettingsState::dragFade(double seconds) {
    if (std::isfinite(seconds)) fadeMs_ = secondsToMs(seconds);
}

BreakSettingsPatch HeatRefSettingsState::endFade(double seconds) {
    dragFade(seconds);
    customFade_ = true;
    BreakSettingsPatch patch;
    patch.fadeDurationMs = fadeMs_;
    return patch;
}

void HeatRefSettingsState::restoreFade(bool customFade, std::int64_t fadeMs) {
    customFade_ = customFade;
    fadeMs_ = fadeMs;
}

void HeatRefSettingsState::setCustomSpacer(bool on) {
    customSpacer_.set(on);
    if (on) spacer_.keepTimedLength();
}

std::string HeatRefSettingsState::fadeValueText() const {
    return formatTenthSeconds(fadeMs_);
}

std::string HeatRefSettingsState::fadeNote() const {
    if (customFade_) return "Custom fade just for this round in this heat.";
    if (!roundFadeMs_)
        return "Inheriting from the room — the round will fade however the room is currently set.";
    return "Inheriting round fade · " + formatTenthSeconds(*roundFadeMs_) + ".";
}

std::string HeatRefSettingsState::lengthLabel() const {
    return spacer_.mode() == SpacerMode::clap ? "Max wait" : "Spacer length";
}

std::string HeatRefSettingsState::lengthValueText() const {
    if (spacer_.lengthMs() == 0) return spacer_.mode() == SpacerMode::clap ? "until clap" : "No breaks";
    return formatMss(spacer_.lengthMs());
}

std::string HeatRefSettingsState::spacerNote() const {
    if (customSpacer_()) {
        return spacer_.lengthMs() != 0 || spacer_.mode() == SpacerMode::clap
                   ? "Heat spacer settings replace this round's spacer settings."
                   : "No automatic spacers for this round in this heat.";
    }
    if (roundBreakMs_ && *roundBreakMs_ >= 1)
        return "Inheriting round spacers · " + formatMss(*roundBreakMs_) + ".";
    return "Inheriting the round spacer settings.";
}

std::optional<BreakSettingsPatch> HeatRefSettingsState::spacerPatch() const {
    BreakSettingsPatch patch;
    if (!customSpacer_()) {
        if (!customSpacer_.changed()) return std::nullopt;
        SpacerEdit::writeCleared(patch);
    } else if (customSpacer_.changed()) {
        spacer_.write(patch);
    } else if (spacer_.changed()) {
        spacer_.writeChanged(patch);
    } else {
        return std::nullopt;
    }
    return patch;
}

}  // namespace korvanta::practice
