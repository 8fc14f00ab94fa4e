// Gaps between dances: the countdown, its hold, the clap wait, count-in
// beeps and the filler music under it.

#include "audio/beep_player.h"
#include "audio/count_in.h"
#include "audio/player_controller.h"

#include <algorithm>

namespace korvanta {

namespace {

std::optional<protocol::SpacerMode> modeOf(const std::optional<protocol::QueueItem>& item) {
    if (!item || !item->spacer) return std::nullopt;
    return item->spacer->mode;
}

bool isClap(const std::optional<protocol::QueueItem>& item) {
    return modeOf(item) == protocol::SpacerMode::clap;
}

bool usesFiller(const std::optional<protocol::QueueItem>& item) {
    const auto mode = modeOf(item);
    return !mode || *mode == protocol::SpacerMode::filler;
}

std::int64_t beepsOf(const std::optional<protocol::QueueItem>& item) {
    if (!item || !item->spacer) return 0;
    return item->spacer->countInBeeps.value_or(0);
}

constexpr std::int64_t kMaxRemainingMs = std::int64_t{1} << 30;

}  // namespace

FillerEngine* PlayerController::filler() {
    if (!fillerMade_ && !disposed_) {
        fillerMade_ = true;
        if (d_.fillerFactory) filler_ = d_.fillerFactory();
    }
    return filler_.get();
}

ClapListener* PlayerController::clap() {
    if (!clapMade_ && !disposed_) {
        clapMade_ = true;
        if (d_.clapFactory) {
            clap_ = d_.clapFactory(ClapCallbacks{[this] { onClapDetected(); },
                                                 [this](const QString& error) { onClapUnavailable(error); }});
        }
    }
    return clap_.get();
}

void PlayerController::stopFiller() {
    if (filler_) filler_->stop();
}

void PlayerController::beep() {
    if (beeps_) beeps_->beep();
}

void PlayerController::startSpacerCountdown(std::int64_t totalMs, std::int64_t offsetMs) {
    stopSpacerCountdown();
    spacerTotalMs_ = totalMs;
    spacerStartedAtMs_ = now();
    spacerOffsetMs_ = offsetMs;
    setupCountdownBeeps(totalMs, offsetMs);
    spacerTimer_ = clock_.periodic(kSpacerTickMs, [this] { tickSpacer(); });
}

void PlayerController::stopSpacerCountdown() {
    spacerTimer_.cancel();
}

std::int64_t PlayerController::pauseSpacerCountdown() {
    if (!spacerTimer_.active()) return spacerOffsetMs_;
    spacerOffsetMs_ += now() - spacerStartedAtMs_;
    stopSpacerCountdown();
    return spacerOffsetMs_;
}

void PlayerController::tickSpacer() {
    const std::int64_t elapsed = spacerOffsetMs_ + (now() - spacerStartedAtMs_);
    if (filler_) filler_->applySpacerEnvelope(elapsed, spacerTotalMs_);
    maybeFireCountdownBeeps(elapsed);
    if (elapsed < spacerTotalMs_) {
        update([&](PlayerState& s) { s.positionMs = elapsed; });
    } else {
        finishSpacer();
    }
}

std::int64_t PlayerController::spacerRemainingMs() const {
    const std::int64_t elapsed =
        spacerTimer_.active() ? spacerOffsetMs_ + (now() - spacerStartedAtMs_) : spacerOffsetMs_;
    return std::clamp<std::int64_t>(spacerTotalMs_ - elapsed, 0, kMaxRemainingMs);
}

void PlayerController::setupCountdownBeeps(std::int64_t totalMs, std::int64_t offsetMs) {
    beepCount_ = beepsOf(state_.item);
    beepsFired_ = 0;
    if (beepCount_ <= 0) return;
    beepIntervalMs_ = audio::countInBeepIntervalMs(beepCount_, totalMs);
    beepsFired_ = audio::countInBeepsAlreadyFired(beepCount_, totalMs, offsetMs, beepIntervalMs_);
}

void PlayerController::maybeFireCountdownBeeps(std::int64_t elapsedMs) {
    if (beepCount_ <= 0) return;
    while (beepsFired_ < beepCount_ &&
           elapsedMs >= spacerTotalMs_ - (beepCount_ - beepsFired_) * beepIntervalMs_) {
        beep();
        beepsFired_ += 1;
    }
}

void PlayerController::finishSpacer() {
    stopSpacerCountdown();
    stopClapWait();
    spacerHeld_ = false;
    if (filler_) filler_->beginTailOut();
    update([&](PlayerState& s) { s.positionMs = spacerTotalMs_; });
    syncSpacerControlFlags();
    pushState();
    advanceForCurrentMode();
}

void PlayerController::holdSpacerCountdown() {
    if (!isMaster_ || state_.support != PlaybackSupport::spacer || spacerHeld_) return;
    if (!filler_ || !filler_->isActive() || filler_->phase() != FillerPhase::spacer) return;
    pauseSpacerCountdown();
    spacerHeld_ = true;
    syncSpacerControlFlags();
    pushState();
}

void PlayerController::resumeSpacerCountdown() {
    if (!isMaster_ || !spacerHeld_) return;
    startSpacerCountdown(state_.durationMs.value_or(spacerTotalMs_), spacerOffsetMs_);
    spacerHeld_ = false;
    syncSpacerControlFlags();
    pushState();
}

void PlayerController::toggleSpacerHold() {
    if (spacerHeld_) {
        resumeSpacerCountdown();
    } else {
        holdSpacerCountdown();
    }
}

void PlayerController::startClapWait(const QueueItem& item, std::int64_t maxWaitMs) {
    if (!isMaster_) return;
    clapMaxWaitTimer_.cancel();
    // The longest wait ends the gap as a clap would.
    if (maxWaitMs > 0) clapMaxWaitTimer_ = clock_.singleShot(maxWaitMs, [this] { onClapDetected(); });
    update([](PlayerState& s) { s.clapListening = true; });
    startClapListener(this, item.id);
}

QCoro::Task<> PlayerController::startClapListener(QPointer<PlayerController> self, std::string itemId) {
    ClapListener* listener = self->clap();
    bool started = false;
    if (listener) {
        auto start = listener->start();
        started = co_await start;
        if (!self) co_return;
    }
    if (started) co_return;
    if (self->state_.itemId() == itemId && self->state_.support == PlaybackSupport::spacer &&
        isClap(self->state_.item) && self->state_.clapListening) {
        self->update([](PlayerState& s) { s.clapListening = false; });
    }
}

void PlayerController::stopClapWait() {
    clapMaxWaitTimer_.cancel();
    countInTimers_.clear();
    if (clap_ && clap_->listening()) clap_->stop();
    if (state_.clapListening) update([](PlayerState& s) { s.clapListening = false; });
}

void PlayerController::onClapDetected() {
    if (!isMaster_ || state_.support != PlaybackSupport::spacer || !isClap(state_.item)) return;
    // A clap during the count-in changes nothing.
    if (!countInTimers_.empty()) return;
    clapMaxWaitTimer_.cancel();
    if (clap_ && clap_->listening()) clap_->stop();
    if (state_.clapListening) update([](PlayerState& s) { s.clapListening = false; });
    runCountInThenAdvance();
}

void PlayerController::onClapUnavailable(const QString& /*error*/) {
    if (state_.support == PlaybackSupport::spacer && isClap(state_.item) && state_.clapListening) {
        update([](PlayerState& s) { s.clapListening = false; });
    }
}

void PlayerController::runCountInThenAdvance() {
    const std::int64_t n = beepsOf(state_.item);
    if (n <= 0) {
        finishSpacer();
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        countInTimers_.push_back(clock_.singleShot(i * audio::kBeepIntervalMs, [this] { beep(); }));
    }
    countInTimers_.push_back(clock_.singleShot(n * audio::kBeepIntervalMs, [this] {
        // Clearing the list drops this very timer's handle; it has fired.
        auto timers = std::move(countInTimers_);
        countInTimers_.clear();
        finishSpacer();
    }));
}

void PlayerController::syncSpacerControlFlags() {
    const bool fillerActive =
        filler_ && filler_->isActive() && filler_->phase() == FillerPhase::spacer ? state_.playing : false;
    if (fillerActive == state_.fillerActive && spacerHeld_ == state_.spacerHeld) return;
    update([&](PlayerState& s) {
        s.fillerActive = fillerActive;
        s.spacerHeld = spacerHeld_;
    });
}

void PlayerController::resumeSpacer() {
    if (!isClap(state_.item)) {
        const std::int64_t total = state_.durationMs.value_or(0);
        const std::int64_t elapsed = state_.positionMs;
        startSpacerCountdown(total, elapsed);
        if (filler_ && filler_->isActive()) {
            filler_->resume();
        } else if (usesFiller(state_.item) && state_.item) {
            if (FillerEngine* f = filler()) {
                f->start(std::clamp<std::int64_t>(total - elapsed, 0, kMaxRemainingMs), *state_.item, 0.0,
                         FillerPhase::spacer);
            }
        }
    } else if (state_.item) {
        startClapWait(*state_.item, state_.durationMs.value_or(0));
    }
}

void PlayerController::pauseSpacer() {
    pauseSpacerCountdown();
    stopClapWait();
    spacerHeld_ = false;
    if (filler_) {
        if (filler_->phase() == FillerPhase::tailOut) {
            filler_->stop();
        } else {
            filler_->pause();
        }
    }
    syncSpacerControlFlags();
}

void PlayerController::maybeDriveLeadIn(std::int64_t remainingMs, double level) {
    if (!isMaster_ || !state_.item) return;
    const std::string itemId = state_.item->id;
    if (level >= 1.0) {
        if (filler_ && filler_->phase() == FillerPhase::leadIn) filler_->stop();
        if (leadInArmedItemId_ == itemId) leadInArmedItemId_.reset();
        return;
    }
    if (filler_ && filler_->phase() == FillerPhase::leadIn) {
        filler_->setVolume(std::clamp(1.0 - level, 0.0, 1.0));
        return;
    }
    if (!state_.playing || (filler_ && filler_->isActive())) return;
    if (leadInArmedItemId_ == itemId) return;
    const RoomPtr current = room();
    if (!current) return;
    leadInArmedItemId_ = itemId;
    const auto spacer = upcomingLinearSpacer(*current);
    if (!spacer) return;
    // The engine decides whether that gap has music to lead in with.
    if (FillerEngine* f = filler()) {
        f->start(remainingMs + (spacer->spacer ? spacer->spacer->durationMs : 0), *spacer,
                 std::clamp(1.0 - level, 0.0, 1.0), FillerPhase::leadIn);
    }
}

}  // namespace korvanta
