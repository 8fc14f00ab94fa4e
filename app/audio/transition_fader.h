#pragma once

#include "audio/fade_out.h"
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
    explicit TransitionFader(Clock& clock) : fade_(clock, kStepMs) {}
    ~TransitionFader() { disposeCurrent(); }
    TransitionFader(const TransitionFader&) = delete;
    TransitionFader& operator=(const TransitionFader&) = delete;

    void retire(std::unique_ptr<AudioDeck> deck);
    void disposeCurrent();
    bool fading() const { return deck_ != nullptr; }

    static constexpr std::int64_t kStepMs = 50;

private:
    std::unique_ptr<AudioDeck> deck_;
    FadeOut fade_;
};

}  // namespace korvanta
