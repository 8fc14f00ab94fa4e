// The fade of each item toward its end, and speed.

#include "audio/player_controller.h"
#include "state/room_notifier.h"

#include <cmath>

namespace korvanta {

std::optional<audio::FadeEnvelope> PlayerController::computeFade(
    std::int64_t positionMs, std::optional<std::int64_t> durationMs) const {
    // Through a rejoin the fade goes on by the room last known.
    const RoomPtr current = playbackRoom();
    if (!current) return std::nullopt;
    const protocol::QueueDefaults& defaults = current->queueDefaults;
    std::int64_t fadeStart = defaults.fadeStartAtMs;
    std::int64_t fadeDuration = defaults.fadeDurationMs;
    if (current->activeItemId) {
        for (const auto& item : current->queue) {
            if (item.id != *current->activeItemId) continue;
            fadeStart = item.effectiveFadeStartAtMs(defaults);
            fadeDuration = item.effectiveFadeDurationMs(defaults);
            break;
        }
    }
    return audio::computeFadeEnvelope(durationMs, fadeDuration, fadeStart, positionMs);
}

void PlayerController::applyUploadFade(std::int64_t positionMs) {
    if (state_.support != PlaybackSupport::uploaded || !deck_) return;
    // A position of the file being replaced says nothing about the new one.
    if (state_.loading) return;
    const auto env = computeFade(positionMs, state_.durationMs);
    if (!env) {
        maybeDriveLeadIn(0, 1.0);
        if (lastFadeVolume_ < 1.0) {
            lastFadeVolume_ = 1.0;
            deck_->setVolume(1.0);
        }
        return;
    }
    maybeDriveLeadIn(env->remainingMs, env->level);
    if (std::abs(env->volume - lastFadeVolume_) >= 0.01) {
        lastFadeVolume_ = env->volume;
        deck_->setVolume(env->volume);
    }
    if (env->done && !advancedThisItem_) {
        advancedThisItem_ = true;
        advanceForCurrentMode();
    }
}

void PlayerController::applyRemoteFade(bool playing, std::int64_t positionMs, RemoteDriver& driver,
                                       PlaybackSupport support, bool wasPlaying) {
    if (!isMaster_ || state_.support != support) return;
    const auto env = computeFade(positionMs, state_.durationMs);
    maybeDriveLeadIn(env ? env->remainingMs : 0, env ? env->level : 1.0);
    if (!env) {
        if (lastFadeVolume_ < 1.0) {
            lastFadeVolume_ = 1.0;
            driver.setVolume(1.0);
        }
    } else {
        if (std::abs(env->volume - lastFadeVolume_) >= 0.02) {
            lastFadeVolume_ = env->volume;
            driver.setVolume(env->volume);
        }
        if (env->done && !advancedThisItem_) {
            advancedThisItem_ = true;
            advanceForCurrentMode();
            return;
        }
    }
    if (advancedThisItem_ || !state_.durationMs) return;
    const std::int64_t duration = *state_.durationMs;
    if (duration > 0 && positionMs >= duration - 500 && (playing || wasPlaying)) {
        advancedThisItem_ = true;
        advanceForCurrentMode();
    }
}

QCoro::Task<> PlayerController::setSpeed(double speed) {
    const double s = audio::snapSpeed(speed);
    expectedSpeed_.expect(s, now());
    update([&](PlayerState& st) { st.speed = s; });
    if (state_.support == PlaybackSupport::uploaded && state_.item && deck_) deck_->setSpeed(s);
    co_return;
}

void PlayerController::commitSpeed(double speed) {
    const double s = audio::snapSpeed(speed);
    if (!state_.item) return;
    expectedSpeed_.expect(s, now());
    d_.commands.setQueueItemSpeed(state_.item->id, s);
    if (!isMaster_) return;
    if (state_.support == PlaybackSupport::youtubeRemote) d_.video.setPlaybackRate(s);
    if (state_.support == PlaybackSupport::appleMusicRemote) d_.appleMusic.setPlaybackRate(s);
}

QCoro::Task<> PlayerController::resetSpeed() {
    auto set = setSpeed(1.0);
    co_await set;
    commitSpeed(1.0);
}

QCoro::Task<> PlayerController::maybeApplySpeedFromQueueItem(QueueItem item) {
    const double rate = expectedSpeed_.resolve(item.effectiveSpeed(), now());
    if (std::abs(rate - state_.speed) < 0.001) co_return;
    update([&](PlayerState& s) { s.speed = rate; });
    if (!isMaster_) co_return;
    if (state_.support == PlaybackSupport::uploaded && state_.item && deck_) deck_->setSpeed(rate);
    if (state_.support == PlaybackSupport::youtubeRemote) d_.video.setPlaybackRate(rate);
    if (state_.support == PlaybackSupport::appleMusicRemote) d_.appleMusic.setPlaybackRate(rate);
}

}  // namespace korvanta
