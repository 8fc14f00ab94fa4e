#include "audio/fade_out.h"

#include "audio/fade_math.h"

#include <algorithm>
#include <utility>

namespace korvanta {

void FadeOut::start(double fromVolume, std::function<void(double)> setVolume, std::function<void()> done) {
    cancel();
    ++run_;
    fromVolume_ = std::clamp(fromVolume, 0.0, 1.0);
    startedAtMs_ = clock_.nowMs();
    setVolume_ = std::move(setVolume);
    done_ = std::move(done);
    timer_ = clock_.periodic(stepMs_, [this] { step(); });
}

bool FadeOut::cancel() {
    const bool wasRunning = running();
    timer_.cancel();
    setVolume_ = nullptr;
    done_ = nullptr;
    return wasRunning;
}

void FadeOut::step() {
    const std::uint64_t run = run_;
    const std::int64_t elapsed = clock_.nowMs() - startedAtMs_;
    // A copy: the setter may cancel the fade, which drops the member.
    if (const auto setVolume = setVolume_)
        setVolume(std::clamp(fromVolume_ * audio::linearFadeOutVolume(elapsed), 0.0, 1.0));
    if (run != run_ || !running() || elapsed < audio::kFadeOutMs) return;
    timer_.cancel();
    setVolume_ = nullptr;
    // Taken out first: done may start the next fade.
    if (auto done = std::exchange(done_, nullptr)) done();
}

}  // namespace korvanta
