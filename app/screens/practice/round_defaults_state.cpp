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
    playTimeMs_.set(secondsToMs(seconds));
}

void RoundFadeState::moveFade(double seconds) {
    fadeMs_.set(secondsToMs(seconds));
}

std::string RoundFadeState::playTimeValueText() const {
    return formatMss(playTimeMs_());
}

std::string RoundFadeState::fadeValueText() const {
    return formatTenthSeconds(fadeMs_());
}

RoundPatch RoundFadeState::save() const {
    RoundPatch patch;
    if (!custom_()) {
        if (custom_.changed()) {
            patch.clearFadeStart = true;
            patch.clearFadeDuration = true;
        }
    } else if (custom_.changed()) {
        patch.fadeStartAtMs = playTimeMs_();
        patch.fadeDurationMs = fadeMs_();
    } else {
        patch.fadeStartAtMs = playTimeMs_.edit();
        patch.fadeDurationMs = fadeMs_.edit();
    }
    return patch;
}

const SliderRange RoundBreakState::kTimedRange{5.0, 300.0, 60, 5.0};
const SliderRange RoundBreakState::kClapRange{0.0, 300.0, 60, 5.0};

namespace {

SpacerMode breakMode(const protocol::RoundTemplate& round) {
    if (round.defaultBreakMode) return *round.defaultBreakMode;
    // An empty id is how the server stores "no filler".
    const auto named = [](const std::optional<std::string>& id) { return id && !id->empty(); };
    const bool anyFiller = named(round.defaultBreakFillerTrackId) ||
                           named(round.defaultBreakFillerPlaylistId) ||
                           named(round.defaultBreakFillerFolderId);
    return anyFiller ? SpacerMode::filler : SpacerMode::silent;
}

}  // namespace

RoundBreakState::RoundBreakState(const protocol::RoundTemplate& round, FillerPick filler)
    : on_(round.defaultBreakMs.value_or(0) > 0 || round.defaultBreakMode == SpacerMode::clap),
      spacer_(breakMode(round), round.defaultBreakMs.value_or(30000), round.defaultBreakBeeps.value_or(0),
              std::move(filler), round.defaultBreakFillerVolumePercent.value_or(100)) {}

const SliderRange& RoundBreakState::lengthRange() const {
    return spacer_.mode() == SpacerMode::clap ? kClapRange : kTimedRange;
}

std::string RoundBreakState::modeLine() const {
    switch (spacer_.mode()) {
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
    return spacer_.mode() == SpacerMode::clap ? "Max wait (0 = until clap)" : "Break length";
}

std::string RoundBreakState::lengthValueText() const {
    if (spacer_.mode() == SpacerMode::clap && spacer_.lengthMs() == 0) return "until clap";
    return formatMss(spacer_.lengthMs());
}

RoundPatch RoundBreakState::save() const {
    RoundPatch patch;
    if (!on_()) {
        if (on_.changed()) SpacerEdit::writeCleared(patch);
    } else if (on_.changed()) {
        spacer_.write(patch);
    } else {
        spacer_.writeChanged(patch);
    }
    return patch;
}

}  // namespace korvanta::practice
