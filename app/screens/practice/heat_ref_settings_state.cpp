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
const SliderRange HeatRefSettingsState::kVolumeRange{0.0, 100.0, 20, 5.0};

HeatRefSettingsState::HeatRefSettingsState(const protocol::HeatRoundRef& ref,
                                           const protocol::RoundTemplate& round, FillerPick filler)
    : customFade_(ref.fadeDurationMs.has_value()),
      fadeMs_(ref.fadeDurationMs.value_or(round.fadeDurationMs.value_or(5000))),
      roundFadeMs_(round.fadeDurationMs),
      roundBreakMs_(round.defaultBreakMs),
      hadCustomSpacer_(ref.overridesBreaks()),
      customSpacer_(hadCustomSpacer_),
      filler_(std::move(filler)) {
    const SpacerMode fromRound = roundMode(round);
    mode_ = hadCustomSpacer_ ? ref.defaultBreakMode.value_or(SpacerMode::filler) : fromRound;
    breakMs_ = round.defaultBreakMs.value_or(fromRound == SpacerMode::clap ? 0 : 30000);
    if (hadCustomSpacer_ && ref.defaultBreakMs) breakMs_ = *ref.defaultBreakMs;
    beeps_ = (hadCustomSpacer_ ? ref.defaultBreakBeeps : round.defaultBreakBeeps).value_or(0);
    volume_ = std::clamp<std::int64_t>(
        (hadCustomSpacer_ ? ref.defaultBreakFillerVolumePercent : round.defaultBreakFillerVolumePercent)
            .value_or(100),
        0, 100);
}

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
    customSpacer_ = on;
    if (on && mode_ != SpacerMode::clap && breakMs_ < 5000) breakMs_ = 30000;
}

void HeatRefSettingsState::chooseMode(SpacerMode mode) {
    mode_ = mode;
    if (mode != SpacerMode::clap && breakMs_ < 5000) breakMs_ = 30000;
}

void HeatRefSettingsState::moveLength(double seconds) {
    if (std::isfinite(seconds)) breakMs_ = secondsToMs(seconds);
}

void HeatRefSettingsState::moveVolume(double percent) {
    if (!std::isfinite(percent)) return;
    volume_ = std::clamp<std::int64_t>(std::llround(percent), 0, 100);
}

void HeatRefSettingsState::fewer() {
    if (canFewer()) --beeps_;
}

void HeatRefSettingsState::more() {
    if (canMore()) ++beeps_;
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
    return mode_ == SpacerMode::clap ? "Max wait" : "Spacer length";
}

std::string HeatRefSettingsState::lengthValueText() const {
    if (breakMs_ == 0) return mode_ == SpacerMode::clap ? "until clap" : "No breaks";
    return formatMss(breakMs_);
}

std::string HeatRefSettingsState::volumeValueText() const {
    return std::to_string(volume_) + "%";
}

std::string HeatRefSettingsState::beepsLine() const {
    if (beeps_ == 0) return "Off";
    return countNoun(beeps_, "beep") + " before each song";
}

std::string HeatRefSettingsState::pickFillerLabel() const {
    return filler_.isNone() ? "Pick filler…" : "Change…";
}

std::string HeatRefSettingsState::spacerNote() const {
    if (customSpacer_) {
        return breakMs_ != 0 || mode_ == SpacerMode::clap
                   ? "Heat spacer settings replace this round's spacer settings."
                   : "No automatic spacers for this round in this heat.";
    }
    if (roundBreakMs_ && *roundBreakMs_ >= 1)
        return "Inheriting round spacers · " + formatMss(*roundBreakMs_) + ".";
    return "Inheriting the round spacer settings.";
}

std::optional<BreakSettingsPatch> HeatRefSettingsState::spacerPatch() const {
    BreakSettingsPatch patch;
    if (!customSpacer_) {
        if (!hadCustomSpacer_) return std::nullopt;
        patch.clearDefaultBreak = true;
        patch.defaultBreakFiller = protocol::FillerChoice::none();
        patch.clearDefaultBreakFillerVolume = true;
        patch.defaultBreakMode = QString();
        patch.defaultBreakBeeps = 0;
        return patch;
    }
    const auto name = protocol::enumName(mode_);
    patch.defaultBreakMs = breakMs_;
    patch.defaultBreakMode = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    patch.defaultBreakBeeps = beeps_;
    if (mode_ != SpacerMode::filler) {
        patch.defaultBreakFiller = protocol::FillerChoice::none();
        patch.clearDefaultBreakFillerVolume = true;
        return patch;
    }
    // A filler this device could not resolve has no id to send; the stored
    // ids stay as they are.
    patch.defaultBreakFiller = filler_.choice();
    if (filler_.isFolder()) patch.defaultBreakFillerSameSong = filler_.sameSong();
    patch.defaultBreakFillerVolumePercent = volume_;
    return patch;
}

}  // namespace korvanta::practice
