#include "slot_settings_state.h"

#include "practice_format.h"

namespace korvanta::practice {

// The play time's stops lie 1185/240 s apart: the count is the whole range
// over five seconds, not the span from the 15 s floor.
const SliderRange SlotSettingsState::kBreakRange{0.0, 300.0, 60, 5.0};
const SliderRange SlotSettingsState::kPlayTimeRange{15.0, 1200.0, 240, 5.0};
const SliderRange SlotSettingsState::kFadeRange{0.5, 30.0, 59, 0.5};
const SliderRange SlotSettingsState::kTempoRange{50.0, 220.0, 170, 1.0};

SlotSettingsState::SlotSettingsState(const protocol::RoundTemplate& round, const protocol::RoundSlot& slot,
                                     std::optional<std::int64_t> localDurationMs, std::int64_t localBreakMs,
                                     SlotSettingsSection section)
    : round_(round), section_(section) {
    customTiming_ = slot.fadeDurationMs.has_value() || localDurationMs.has_value();
    playTimeMs_ = localDurationMs.value_or(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs));
    breakMs_ = localBreakMs;
    fadeMs_ = slot.fadeDurationMs.value_or(round.fadeDurationMs.value_or(5000));
    fadeMode_ = customTiming_ && fadeMs_ == 0 ? SlotFadeMode::fullSong : SlotFadeMode::timed;
    tempoOn_ = slot.targetBpm.has_value();
    tempo_ = slot.targetBpm.value_or(120.0);
    // The dialog keeps its own copy of the round for its texts only; the
    // slots are not needed.
    round_.slots.clear();
}

bool SlotSettingsState::showsBreak() const {
    return section_ == SlotSettingsSection::all || section_ == SlotSettingsSection::breakAfter;
}
bool SlotSettingsState::showsFade() const {
    return section_ == SlotSettingsSection::all || section_ == SlotSettingsSection::fade;
}
bool SlotSettingsState::showsTempo() const {
    return section_ == SlotSettingsSection::all || section_ == SlotSettingsSection::targetBpm;
}

std::optional<std::int64_t> SlotSettingsState::cardDurationMs() const {
    if (customTiming_ && fadeMode_ == SlotFadeMode::timed) return playTimeMs_;
    return std::nullopt;
}

std::int64_t SlotSettingsState::fadeSeed() const {
    if (fadeMs_ > 0) return fadeMs_;
    if (round_.fadeDurationMs && *round_.fadeDurationMs >= 1) return *round_.fadeDurationMs;
    return 5000;
}

void SlotSettingsState::moveBreak(double seconds) {
    breakMs_ = secondsToMs(seconds);
}

RoundSlotPatch SlotSettingsState::releaseBreak(double seconds) {
    moveBreak(seconds);
    RoundSlotPatch patch;
    patch.breakAfterMs = breakMs_;
    return patch;
}

RoundSlotPatch SlotSettingsState::useRoundDefault() {
    breakMs_ = 0;
    RoundSlotPatch patch;
    patch.breakAfterMs = 0;
    return patch;
}

RoundSlotPatch SlotSettingsState::setCustomTiming(bool on) {
    RoundSlotPatch patch;
    if (on) {
        fadeMs_ = fadeSeed();
        customTiming_ = true;
        fadeMode_ = SlotFadeMode::timed;
        patch.durationMs = playTimeMs_;
        patch.fadeDurationMs = fadeMs_;
    } else {
        customTiming_ = false;
        fadeMode_ = SlotFadeMode::timed;
        patch.clearDuration = true;
        patch.clearFadeDuration = true;
    }
    return patch;
}

std::optional<RoundSlotPatch> SlotSettingsState::chooseFadeMode(SlotFadeMode mode) {
    if (mode == fadeMode_) return std::nullopt;
    RoundSlotPatch patch;
    if (mode == SlotFadeMode::fullSong) {
        fadeMode_ = SlotFadeMode::fullSong;
        fadeMs_ = 0;
        patch.clearDuration = true;
        patch.fadeDurationMs = 0;
    } else {
        fadeMs_ = fadeSeed();
        fadeMode_ = SlotFadeMode::timed;
        patch.durationMs = playTimeMs_;
        patch.fadeDurationMs = fadeMs_;
    }
    return patch;
}

void SlotSettingsState::movePlayTime(double seconds) {
    playTimeMs_ = secondsToMs(seconds);
}

RoundSlotPatch SlotSettingsState::releasePlayTime(double seconds) {
    movePlayTime(seconds);
    RoundSlotPatch patch;
    patch.durationMs = playTimeMs_;
    return patch;
}

void SlotSettingsState::moveFade(double seconds) {
    fadeMs_ = secondsToMs(seconds);
}

RoundSlotPatch SlotSettingsState::releaseFade(double seconds) {
    moveFade(seconds);
    RoundSlotPatch patch;
    patch.fadeDurationMs = fadeMs_;
    return patch;
}

RoundSlotPatch SlotSettingsState::setTempoOn(bool on) {
    tempoOn_ = on;
    RoundSlotPatch patch;
    if (on) {
        patch.targetBpm = tempo_;
    } else {
        patch.clearTargetBpm = true;
    }
    return patch;
}

void SlotSettingsState::moveTempo(double bpm) {
    tempo_ = bpm;
}

RoundSlotPatch SlotSettingsState::releaseTempo(double bpm) {
    moveTempo(bpm);
    RoundSlotPatch patch;
    patch.targetBpm = tempo_;
    return patch;
}

std::string SlotSettingsState::subtitle() const {
    switch (section_) {
        case SlotSettingsSection::all:
            return "Slot settings";
        case SlotSettingsSection::breakAfter:
            return "Break after";
        case SlotSettingsSection::fade:
            return "Fade";
        case SlotSettingsSection::targetBpm:
            return "Target tempo";
    }
    return "Slot settings";
}

std::string SlotSettingsState::breakLabel() const {
    return breakMs_ > 0 ? "Break after (custom)" : "Break after";
}

std::string SlotSettingsState::breakValueText() const {
    return breakMs_ > 0 ? formatMss(breakMs_) : "Default";
}

std::string SlotSettingsState::breakHelp() const {
    if (breakMs_ > 0) return "This slot uses a custom break length.";
    if (round_.defaultBreakMs.value_or(0) > 0) {
        return "Using round default (" + formatMss(*round_.defaultBreakMs) +
               "). Set above 0 to override for this slot only.";
    }
    return "No break — set this to add one just after this song.";
}

std::string SlotSettingsState::playTimeValueText() const {
    return formatMss(playTimeMs_);
}

std::string SlotSettingsState::fadeValueText() const {
    return formatTenthSeconds(fadeMs_);
}

std::string SlotSettingsState::fadeFootnote() const {
    if (customTiming_) {
        return fadeMode_ == SlotFadeMode::fullSong ? "Don't fade. Play full song."
                                                   : "Custom fade just for this song.";
    }
    if (!round_.fadeStartAtMs && !round_.fadeDurationMs) {
        return "Inheriting from the room — the song fades however the room is currently set.";
    }
    return "Inheriting round fade · " +
           formatMss(round_.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs)) + " play + " +
           formatTenthSeconds(round_.fadeDurationMs.value_or(5000)) + " ramp.";
}

std::string SlotSettingsState::tempoValueText() const {
    return formatBpm(tempo_);
}

std::string SlotSettingsState::tempoHelp() const {
    if (tempoOn_) return "Songs added by this slot will play at this tempo (if the song has a known BPM).";
    return "Off → falls back to the song's own target BPM, then the folder's target. If neither is set, "
           "plays at "
           "the song's natural rate.";
}

}  // namespace korvanta::practice
