// The master's report to the room, the stall watch of remote items, the
// reports reaching the mirror and the commands other devices send.

#include "audio/player_controller.h"

#include <cmath>

namespace korvanta {

void PlayerController::pushState() {
    // Only a joined room takes a report: while the session rejoins, the
    // server would refuse it and the user would read "not in a room".
    if (!isMaster_ || !state_.item || disposed_ || !room()) return;
    PlaybackPush push;
    push.playing = state_.playing;
    push.positionMs = state_.positionMs;
    // Where the engine is at this moment, not at its last report: the
    // mirrors anchor on it.
    if (state_.support == PlaybackSupport::uploaded && !state_.loading && deck_ && deck_->isPlaying() &&
        deckItemId_ == state_.itemId()) {
        push.positionMs = expectedPosition_.resolve(deck_->positionMs(), now());
    }
    push.durationMs = state_.durationMs;
    push.error = state_.error;
    push.stalled = stalled_;
    push.degraded = degradedContext();
    push.loading = state_.loading;
    d_.commands.pushState(push);
}

std::optional<std::int64_t> PlayerController::mirroredPositionNowMs() {
    if (isMaster_ || disposed_) return std::nullopt;
    return mirror_.musicNowMs();
}

std::optional<std::string> PlayerController::degradedContext() const {
    if (state_.support != PlaybackSupport::youtubeRemote) return std::nullopt;
    if (!d_.video.state().ready) return "youtube_bridge_offline";
    if (state_.item && state_.item->track && state_.item->track->is<protocol::AppleMusicTrack>()) {
        return "apple_fallback_youtube";
    }
    return std::nullopt;
}

void PlayerController::ensureStatePushTimer() {
    if (statePushTimer_.active()) return;
    statePushTimer_ = clock_.periodic(kPushIntervalMs, [this] {
        pushState();
        checkRemoteStall();
    });
}

void PlayerController::stopStatePushTimer() {
    statePushTimer_.cancel();
}

void PlayerController::checkRemoteStall() {
    if (rejoining_) {
        // The page's reports come through the server: with the session down
        // the position looks frozen. The watch starts afresh on return.
        stallTracking_ = false;
        stalled_ = false;
        return;
    }
    const bool remote = state_.support == PlaybackSupport::youtubeRemote ||
                        state_.support == PlaybackSupport::appleMusicRemote;
    const bool applies = isMaster_ && remote && !state_.loading && !fade_.advanced() && state_.playing;
    if (!applies) {
        if (remote && state_.playing) {
            stallTracking_ = true;
        } else {
            stallTracking_ = false;
            stalled_ = false;
        }
        return;
    }
    const std::int64_t at = now();
    const std::int64_t pos = state_.positionMs;
    if (!stallTracking_ || stallLastProgressAtMs_ == 0 || pos + 1500 < stallLastPositionMs_) {
        stallLastPositionMs_ = pos;
        stallLastProgressAtMs_ = at;
        stalled_ = false;
        stallTracking_ = true;
        return;
    }
    stallTracking_ = true;
    if (pos > stallLastPositionMs_ + 250) {
        stallLastPositionMs_ = pos;
        stallLastProgressAtMs_ = at;
        stalled_ = false;
        return;
    }
    if (at - stallLastProgressAtMs_ < kStallWindowMs) return;
    if (!stalled_) {
        stalled_ = true;
        stallLastProgressAtMs_ = at;
        update([](PlayerState& s) { s.error = "Playback stalled — retrying…"; });
        retryRemotePlay(state_.support);
        return;
    }
    update([](PlayerState& s) { s.error = "Couldn't play this track — skipping."; });
    fade_.markAdvanced();
    advanceForCurrentMode();
}

void PlayerController::retryRemotePlay(PlaybackSupport support) {
    if (support == PlaybackSupport::youtubeRemote) d_.video.resume();
    if (support == PlaybackSupport::appleMusicRemote) d_.appleMusic.resume();
}

void PlayerController::onRoomPlaybackChanged() {
    const auto previous = std::exchange(lastSnapshot_, d_.roomPlayback.value());
    if (disposed_ || isMaster_ || !lastSnapshot_) return;
    mirror_.onReport(previous, *lastSnapshot_);
}

void PlayerController::onPlaybackCommand() {
    const auto event = d_.playbackCommand.value();
    if (disposed_ || !isMaster_ || !event) return;
    using protocol::PlaybackCommandKind;
    switch (event->kind) {
        case PlaybackCommandKind::play:
            play();
            break;
        case PlaybackCommandKind::pause:
            pause();
            break;
        case PlaybackCommandKind::seek:
            if (event->positionMs) seek(*event->positionMs);
            break;
        case PlaybackCommandKind::next:
            next();
            break;
        default:
            break;
    }
}

}  // namespace korvanta
