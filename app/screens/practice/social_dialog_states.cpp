#include "social_dialog_states.h"

#include "practice_format.h"

#include <cmath>

namespace korvanta::practice {

const SliderRange CapRanges::kPlayTime{30.0, 360.0, 66, 5.0};
const SliderRange CapRanges::kFade{1.0, 15.0, 14, 1.0};
const SliderRange DanceBpmDialogState::kRange{40.0, 220.0, 180, 1.0};

std::string formatWholeSeconds(std::int64_t ms) {
    return std::to_string(std::llround(static_cast<double>(ms) / 1000.0)) + "s";
}

SocialCapDialogState::SocialCapDialogState(const protocol::SocialTemplate& social)
    : capped_(social.defaultDurationMs.has_value()),
      playMs_(social.defaultDurationMs.value_or(150000)),
      fadeMs_(social.fadeDurationMs.value_or(5000)) {}

void SocialCapDialogState::movePlayTime(double seconds) {
    if (std::isfinite(seconds)) playMs_.set(secondsToMs(seconds));
}

void SocialCapDialogState::moveFade(double seconds) {
    if (std::isfinite(seconds)) fadeMs_.set(secondsToMs(seconds));
}

SocialPatch SocialCapDialogState::save() const {
    SocialPatch patch;
    if (!capped_()) {
        if (capped_.changed()) {
            patch.clearDefaultDuration = true;
            patch.clearFadeDuration = true;
        }
    } else if (capped_.changed()) {
        patch.defaultDurationMs = playMs_();
        patch.fadeDurationMs = fadeMs_();
    } else {
        patch.defaultDurationMs = playMs_.edit();
        patch.fadeDurationMs = fadeMs_.edit();
    }
    return patch;
}

namespace {

double seedBpm(const protocol::SocialSlot& dance) {
    const double bpm = dance.targetBpm.value_or(120.0);
    return std::isfinite(bpm) ? bpm : 120.0;
}

DanceCapMode seedMode(const protocol::SocialSlot& dance) {
    if (dance.durationMs) return DanceCapMode::custom;
    if (dance.fadeDurationMs == std::optional<std::int64_t>(0)) return DanceCapMode::fullSong;
    return DanceCapMode::inherit;
}

std::int64_t seedFade(const protocol::SocialTemplate& social, const protocol::SocialSlot& dance) {
    if (dance.fadeDurationMs && *dance.fadeDurationMs != 0) return *dance.fadeDurationMs;
    return social.fadeDurationMs.value_or(5000);
}

}  // namespace

DanceBpmDialogState::DanceBpmDialogState(const protocol::SocialSlot& dance)
    : on_(dance.targetBpm.has_value()), bpm_(seedBpm(dance)) {}

std::int64_t DanceBpmDialogState::shownBpm() const {
    return std::llround(bpm_());
}

void DanceBpmDialogState::move(double bpm) {
    if (std::isfinite(bpm)) bpm_.set(bpm);
}

SocialSlotPatch DanceBpmDialogState::save() const {
    SocialSlotPatch patch;
    if (!on_()) {
        if (on_.changed()) patch.clearTargetBpm = true;
    } else if (on_.changed() || bpm_.changed()) {
        patch.targetBpm = std::round(bpm_());
    }
    return patch;
}

DanceCapDialogState::DanceCapDialogState(const protocol::SocialTemplate& social,
                                         const protocol::SocialSlot& dance)
    : mode_(seedMode(dance)),
      playMs_(dance.durationMs.value_or(social.defaultDurationMs.value_or(150000))),
      fadeMs_(seedFade(social, dance)),
      socialSetting_(social.defaultDurationMs ? formatMss(*social.defaultDurationMs) + " cap"
                                              : std::string("full songs")) {}

void DanceCapDialogState::movePlayTime(double seconds) {
    if (std::isfinite(seconds)) playMs_.set(secondsToMs(seconds));
}

void DanceCapDialogState::moveFade(double seconds) {
    if (std::isfinite(seconds)) fadeMs_.set(secondsToMs(seconds));
}

std::string DanceCapDialogState::inheritLabel() const {
    return "Same as social (" + socialSetting_ + ")";
}

std::string DanceCapDialogState::hint() const {
    switch (mode_()) {
        case DanceCapMode::custom:
            return "Songs fade out after the play time, then the next dance starts.";
        case DanceCapMode::fullSong:
            return "Songs play to their natural end, even when the social caps other dances.";
        case DanceCapMode::inherit:
            return "This dance follows the social's song-length setting.";
    }
    return {};
}

SocialSlotPatch DanceCapDialogState::save() const {
    SocialSlotPatch patch;
    if (!mode_.changed()) {
        if (mode_() == DanceCapMode::custom) {
            patch.durationMs = playMs_.edit();
            patch.fadeDurationMs = fadeMs_.edit();
        }
        return patch;
    }
    switch (mode_()) {
        case DanceCapMode::custom:
            patch.durationMs = playMs_();
            patch.fadeDurationMs = fadeMs_();
            break;
        case DanceCapMode::fullSong:
            patch.clearDuration = true;
            patch.fadeDurationMs = 0;
            break;
        case DanceCapMode::inherit:
            patch.clearDuration = true;
            patch.clearFadeDuration = true;
            break;
    }
    return patch;
}

}  // namespace korvanta::practice
