#include "round_defaults_state.h"

#include "practice_format.h"
#include "protocol/enum_names.h"

#include <algorithm>
#include <cmath>

namespace korvanta::practice {

using protocol::SpacerMode;

const SliderRange RoundFadeState::kPlayTimeRange{15.0, 1200.0, 240, 5.0};
const SliderRange RoundFadeState::kFadeRange{0.0, 30.0, 60, 0.5};

RoundFadeState::RoundFadeState(const protocol::RoundTemplate& round)
    : custom_(round.fadeStartAtMs.has_value() || round.fadeDurationMs.has_value()),
      playTimeMs_(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs)),
      fadeMs_(round.fadeDurationMs.value_or(5000)) {}

void RoundFadeState::movePlayTime(double seconds) {
    playTimeMs_ = secondsToMs(seconds);
}

void RoundFadeState::moveFade(double seconds) {
    fadeMs_ = secondsToMs(seconds);
}

std::string RoundFadeState::playTimeValueText() const {
    return formatMss(playTimeMs_);
}

std::string RoundFadeState::fadeValueText() const {
    return formatTenthSeconds(fadeMs_);
}

RoundPatch RoundFadeState::save() const {
    RoundPatch patch;
    if (custom_) {
        patch.fadeStartAtMs = playTimeMs_;
        patch.fadeDurationMs = fadeMs_;
    } else {
        patch.clearFadeStart = true;
        patch.clearFadeDuration = true;
    }
    return patch;
}

const SliderRange RoundBreakState::kTimedRange{5.0, 300.0, 60, 5.0};
const SliderRange RoundBreakState::kClapRange{0.0, 300.0, 60, 5.0};
const SliderRange RoundBreakState::kVolumeRange{0.0, 100.0, 20, 5.0};

namespace {

bool present(const std::optional<std::string>& id) {
    return id.has_value();
}

}  // namespace

RoundBreakState::RoundBreakState(const protocol::RoundTemplate& round, FillerPick filler)
    : filler_(std::move(filler)) {
    lengthMs_ = round.defaultBreakMs.value_or(30000);
    if (round.defaultBreakMode) {
        mode_ = *round.defaultBreakMode;
    } else {
        const bool anyFiller = present(round.defaultBreakFillerTrackId) ||
                               present(round.defaultBreakFillerPlaylistId) ||
                               present(round.defaultBreakFillerFolderId);
        mode_ = anyFiller ? SpacerMode::filler : SpacerMode::silent;
    }
    beeps_ = round.defaultBreakBeeps.value_or(0);
    on_ = round.defaultBreakMs.value_or(0) > 0 || round.defaultBreakMode == SpacerMode::clap;
    volume_ = std::clamp<std::int64_t>(round.defaultBreakFillerVolumePercent.value_or(100), 0, 100);
}

void RoundBreakState::chooseMode(SpacerMode mode) {
    mode_ = mode;
    if (mode != SpacerMode::clap && lengthMs_ < 5000) lengthMs_ = 30000;
}

void RoundBreakState::moveLength(double seconds) {
    lengthMs_ = secondsToMs(seconds);
}

void RoundBreakState::moveVolume(double percent) {
    if (!std::isfinite(percent)) return;
    volume_ = std::clamp<std::int64_t>(std::llround(percent), 0, 100);
}

void RoundBreakState::fewer() {
    if (canFewer()) --beeps_;
}

void RoundBreakState::more() {
    if (canMore()) ++beeps_;
}

const SliderRange& RoundBreakState::lengthRange() const {
    return mode_ == SpacerMode::clap ? kClapRange : kTimedRange;
}

std::string RoundBreakState::modeLine() const {
    switch (mode_) {
        case SpacerMode::clap:
            return "Each break waits for an audible clap (the master device listens on its mic), then starts "
                   "the next "
                   "song.";
        case SpacerMode::filler:
            return "Each break is a timed gap that plays filler music.";
        case SpacerMode::silent:
            return "Each break is a timed, silent gap.";
    }
    return {};
}

std::string RoundBreakState::lengthLabel() const {
    return mode_ == SpacerMode::clap ? "Max wait (0 = until clap)" : "Break length";
}

std::string RoundBreakState::lengthValueText() const {
    if (mode_ == SpacerMode::clap && lengthMs_ == 0) return "until clap";
    return formatMss(lengthMs_);
}

std::string RoundBreakState::volumeValueText() const {
    return std::to_string(volume_) + "%";
}

std::string RoundBreakState::beepsLine() const {
    if (beeps_ == 0) return "Off";
    return countNoun(beeps_, "beep") + " before each song";
}

std::string RoundBreakState::pickFillerLabel() const {
    return filler_.isNone() ? "Pick filler…" : "Change…";
}

RoundPatch RoundBreakState::save() const {
    RoundPatch patch;
    if (!on_) {
        patch.clearDefaultBreak = true;
        patch.defaultBreakFiller = protocol::FillerChoice::none();
        patch.clearDefaultBreakFillerVolume = true;
        patch.defaultBreakMode = QString();
        patch.defaultBreakBeeps = 0;
        return patch;
    }
    patch.defaultBreakMs = lengthMs_;
    patch.defaultBreakMode = QString::fromUtf8(protocol::enumName(mode_).data(),
                                               static_cast<qsizetype>(protocol::enumName(mode_).size()));
    patch.defaultBreakBeeps = beeps_;
    if (mode_ != SpacerMode::filler) {
        patch.defaultBreakFiller = protocol::FillerChoice::none();
        patch.clearDefaultBreakFillerVolume = true;
        return patch;
    }
    // A filler this device could not resolve (ids naming nothing loaded)
    // has nothing to send; its stored ids stay as they are.
    patch.defaultBreakFiller = filler_.choice();
    if (filler_.isFolder()) patch.defaultBreakFillerSameSong = filler_.sameSong();
    patch.defaultBreakFillerVolumePercent = volume_;
    return patch;
}

}  // namespace korvanta::practice
