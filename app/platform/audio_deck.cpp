#include "platform/audio_deck.h"

// The interface's signals are generated into this library; the engine behind
// it (libmpv) lives with the audio code, tests use a scripted fake.

namespace korvanta {

AudioDeck::~AudioDeck() {
    QObject::disconnect(holderQuiet_);
    QObject::disconnect(holderGone_);
}

void AudioDeck::startAfter(AudioDeck& previous) {
    if (&previous == this) return;
    QObject::disconnect(holderQuiet_);
    QObject::disconnect(holderGone_);
    holding_ = previous.stopping();
    if (!holding_) return;
    holderQuiet_ = connect(&previous, &AudioDeck::quiet, this, &AudioDeck::endHold);
    holderGone_ = connect(&previous, &QObject::destroyed, this, &AudioDeck::endHold);
}

void AudioDeck::endHold() {
    if (!holding_) return;
    holding_ = false;
    QObject::disconnect(holderQuiet_);
    QObject::disconnect(holderGone_);
    holdEnded();
}

}  // namespace korvanta
