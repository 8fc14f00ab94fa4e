#include "audio/transition_fader.h"

#include "audio/fade_math.h"

#include <algorithm>

namespace korvanta {

void TransitionFader::retire(std::unique_ptr<AudioDeck> deck) {
    disposeCurrent();
    if (!deck) return;
    deck_ = std::move(deck);
    // The fade starts where the item's own fade left the volume.
    startVolume_ = std::clamp(deck_->volume(), 0.0, 1.0);
    startedAtMs_ = clock_.nowMs();
    timer_ = clock_.periodic(kStepMs, [this] { step(); });
}

void TransitionFader::step() {
    if (!deck_) return;
    const std::int64_t elapsed = clock_.nowMs() - startedAtMs_;
    deck_->setVolume(std::clamp(startVolume_ * audio::linearFadeOutVolume(elapsed), 0.0, 1.0));
    if (elapsed > audio::kFadeOutMs - 1) disposeCurrent();
}

void TransitionFader::disposeCurrent() {
    timer_.cancel();
    if (auto deck = std::move(deck_)) deck->stop();
}

}  // namespace korvanta
