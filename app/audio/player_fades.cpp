// Handing positions to the item's fade, and speed.

#include "audio/player_controller.h"
#include "state/room_notifier.h"

#include <cmath>

namespace korvanta {

void PlayerController::applyUploadFade(std::int64_t positionMs) {
    if (state_.support != PlaybackSupport::uploaded || !deck_) return;
    // A position of the file being replaced says nothing about the new one.
    if (state_.loading) return;
    fade_.onUploadPosition(positionMs, *deck_);
}

void PlayerController::applyRemoteFade(bool playing, std::int64_t positionMs, RemoteDriver& driver,
                                       PlaybackSupport support, bool wasPlaying) {
    if (!isMaster_ || state_.support != support) return;
    fade_.onRemoteReport(playing, positionMs, driver, wasPlaying);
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
    if (!d_.commands.setQueueItemSpeed(state_.item->id, s)) {
        // Not sent (the user is told): the speed the room holds is what
        // plays and shows again, not one the room never took.
        const double held = audio::snapSpeed(state_.item->effectiveSpeed());
        expectedSpeed_.expect(held, now());
        update([&](PlayerState& st) { st.speed = held; });
        if (isMaster_ && state_.support == PlaybackSupport::uploaded && deck_) deck_->setSpeed(held);
        return;
    }
    expectedSpeed_.expect(s, now());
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
