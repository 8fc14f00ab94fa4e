#include "audio/fade_controller.h"

#include <cmath>

namespace korvanta {

void FadeController::resetForItem() {
    volume_ = 1.0;
    advanced_ = false;
}

std::optional<audio::FadeEnvelope> FadeController::envelope(std::int64_t positionMs,
                                                            std::optional<std::int64_t> durationMs) const {
    const auto room = host_.fadeRoom();
    if (!room) return std::nullopt;
    const protocol::QueueDefaults& defaults = room->queueDefaults;
    std::int64_t fadeStart = defaults.fadeStartAtMs;
    std::int64_t fadeDuration = defaults.fadeDurationMs;
    if (room->activeItemId) {
        for (const auto& item : room->queue) {
            if (item.id != *room->activeItemId) continue;
            fadeStart = item.effectiveFadeStartAtMs(defaults);
            fadeDuration = item.effectiveFadeDurationMs(defaults);
            break;
        }
    }
    return audio::computeFadeEnvelope(durationMs, fadeDuration, fadeStart, positionMs);
}

void FadeController::advanceOnce() {
    if (advanced_) return;
    advanced_ = true;
    host_.advanceQueue();
}

void FadeController::onUploadPosition(std::int64_t positionMs, AudioDeck& deck) {
    const auto env = envelope(positionMs, host_.shownState().durationMs);
    if (!env) {
        host_.driveLeadIn(0, 1.0);
        if (volume_ < 1.0) {
            volume_ = 1.0;
            deck.setVolume(1.0);
        }
        return;
    }
    host_.driveLeadIn(env->remainingMs, env->level);
    if (std::abs(env->volume - volume_) >= 0.01) {
        volume_ = env->volume;
        deck.setVolume(env->volume);
    }
    if (env->done) advanceOnce();
}

void FadeController::onRemoteReport(bool playing, std::int64_t positionMs, RemoteDriver& driver,
                                    bool wasPlaying) {
    const std::optional<std::int64_t> durationMs = host_.shownState().durationMs;
    const auto env = envelope(positionMs, durationMs);
    host_.driveLeadIn(env ? env->remainingMs : 0, env ? env->level : 1.0);
    if (!env) {
        if (volume_ < 1.0) {
            volume_ = 1.0;
            driver.setVolume(1.0);
        }
    } else {
        // A browser player takes each request over the network: coarser steps.
        if (std::abs(env->volume - volume_) >= 0.02) {
            volume_ = env->volume;
            driver.setVolume(env->volume);
        }
        if (env->done && !advanced_) {
            advanceOnce();
            return;
        }
    }
    if (advanced_ || !durationMs) return;
    // A page's last report comes a moment before its end, or never.
    if (*durationMs > 0 && positionMs >= *durationMs - 500 && (playing || wasPlaying)) advanceOnce();
}

}  // namespace korvanta
