#pragma once

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <cstdint>
#include <memory>

namespace korvanta {

// Fades a replaced deck out over 3 s while the next item loads on a fresh
// one, then stops and drops it. Holds one deck at a time: retiring another
// stops the earlier one at once.
class TransitionFader {
public:
    explicit TransitionFader(Clock& clock) : clock_(clock) {}
    ~TransitionFader() { disposeCurrent(); }
    TransitionFader(const TransitionFader&) = delete;
    TransitionFader& operator=(const TransitionFader&) = delete;

    void retire(std::unique_ptr<AudioDeck> deck);
    void disposeCurrent();
    bool fading() const { return deck_ != nullptr; }

    static constexpr std::int64_t kStepMs = 50;

private:
    void step();

    Clock& clock_;
    std::unique_ptr<AudioDeck> deck_;
    TimerHandle timer_;
    double startVolume_ = 1.0;
    std::int64_t startedAtMs_ = 0;
};

}  // namespace korvanta
