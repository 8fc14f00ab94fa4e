#include "audio/transition_fader.h"

namespace korvanta {

void TransitionFader::retire(std::unique_ptr<AudioDeck> deck) {
    disposeCurrent();
    if (!deck) return;
    deck_ = std::move(deck);
    // The fade starts where the item's own fade left the volume.
    fade_.start(
        deck_->volume(),
        [this](double volume) {
            if (deck_) deck_->setVolume(volume);
        },
        [this] { disposeCurrent(); });
}

void TransitionFader::disposeCurrent() {
    fade_.cancel();
    if (auto deck = std::move(deck_)) deck->stop();
}

}  // namespace korvanta
