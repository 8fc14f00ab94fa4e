#include "spacer_edit.h"

#include "practice_format.h"

#include <algorithm>
#include <cmath>

namespace korvanta::practice {

using protocol::SpacerMode;

const SliderRange SpacerEdit::kVolumeRange{0.0, 100.0, 20, 5.0};

SpacerEdit::SpacerEdit(SpacerMode mode, std::int64_t lengthMs, std::int64_t beeps, FillerPick filler,
                       std::int64_t volumePercent)
    : mode_(mode),
      lengthMs_(lengthMs),
      beeps_(beeps),
      filler_(std::move(filler)),
      volume_(std::clamp<std::int64_t>(volumePercent, 0, 100)) {}

void SpacerEdit::chooseMode(SpacerMode mode) {
    mode_.set(mode);
    keepTimedLength();
}

void SpacerEdit::keepTimedLength() {
    if (mode_() != SpacerMode::clap && lengthMs_() < 5000) lengthMs_.set(30000);
}

void SpacerEdit::moveLength(double seconds) {
    if (std::isfinite(seconds)) lengthMs_.set(secondsToMs(seconds));
}

void SpacerEdit::moveVolume(double percent) {
    if (!std::isfinite(percent)) return;
    volume_.set(std::clamp<std::int64_t>(std::llround(percent), 0, 100));
}

void SpacerEdit::fewer() {
    if (canFewer()) beeps_.set(beeps_() - 1);
}

void SpacerEdit::more() {
    if (canMore()) beeps_.set(beeps_() + 1);
}

std::string SpacerEdit::volumeValueText() const {
    return std::to_string(volume_()) + "%";
}

std::string SpacerEdit::beepsLine() const {
    if (beeps_() == 0) return "Off";
    return countNoun(beeps_(), "beep") + " before each song";
}

std::string SpacerEdit::pickFillerLabel() const {
    return filler_().isNone() ? "Pick filler…" : "Change…";
}

}  // namespace korvanta::practice
