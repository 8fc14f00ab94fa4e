#include "audio/spacer_runner.h"

#include "audio/beep_player.h"
#include "audio/count_in.h"
#include "protocol/room_ranges.h"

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

// However many beeps a gap asks for, no more than a count-in holds: each one
// is work and a timer on this thread.
std::int64_t beepsOf(const std::optional<protocol::QueueItem>& item) {
    if (!item || !item->spacer) return 0;
    return std::clamp<std::int64_t>(item->spacer->countInBeeps.value_or(0), 0, protocol::kMaxCountInBeeps);
}

constexpr std::int64_t kMaxRemainingMs = std::int64_t{1} << 30;

}  // namespace

SpacerRunner::SpacerRunner(Clock& clock, Host& host, Dependencies dependencies, QObject* parent)
    : QObject(parent), clock_(clock), host_(host), d_(std::move(dependencies)) {}

SpacerRunner::~SpacerRunner() {
    dispose();
    releaseFiller();
}

FillerEngine* SpacerRunner::filler() {
    if (!fillerMade_ && !disposed_) {
        fillerMade_ = true;
        if (d_.fillerFactory) filler_ = d_.fillerFactory();
    }
    return filler_.get();
}

ClapListener* SpacerRunner::clap() {
    if (!clapMade_ && !disposed_) {
        clapMade_ = true;
        if (d_.clapFactory) {
            clap_ = d_.clapFactory(ClapCallbacks{[this] { onClapDetected(); },
                                                 [this](const QString& error) { onClapUnavailable(error); }});
        }
    }
    return clap_.get();
}

void SpacerRunner::stopFiller() {
    if (filler_) filler_->stop();
}

void SpacerRunner::beep() {
    if (d_.beeps) d_.beeps->beep();
}

void SpacerRunner::begin(const protocol::QueueItem& item, std::int64_t offsetMs, bool keepLeadIn) {
    const std::optional<protocol::QueueItem> gap = item;
    const std::int64_t length = item.spacer ? item.spacer->durationMs : 0;
    if (isClap(gap)) {
        startClapWait(item, length, offsetMs);
        return;
    }
    startCountdown(length, offsetMs);
    if (keepLeadIn && filler_) {
        filler_->adoptLeadInAsSpacer();
    } else if (usesFiller(gap)) {
        if (FillerEngine* f = filler()) f->start(length - offsetMs, item, 0.0, FillerPhase::spacer);
    }
}

void SpacerRunner::prepare(std::int64_t totalMs, std::int64_t offsetMs) {
    stopCountdown();
    totalMs_ = totalMs;
    offsetMs_ = offsetMs;
}

void SpacerRunner::startCountdown(std::int64_t totalMs, std::int64_t offsetMs) {
    stopCountdown();
    totalMs_ = totalMs;
    startedAtMs_ = now();
    offsetMs_ = offsetMs;
    setupCountdownBeeps(totalMs, offsetMs);
    timer_ = clock_.periodic(kTickMs, [this] { tick(); });
}

void SpacerRunner::stopCountdown() {
    timer_.cancel();
}

std::int64_t SpacerRunner::pauseCountdown() {
    if (!timer_.active()) return offsetMs_;
    offsetMs_ += now() - startedAtMs_;
    stopCountdown();
    return offsetMs_;
}

void SpacerRunner::moveTo(std::int64_t positionMs) {
    const PlayerState& state = host_.shownState();
    if (isClap(state.item)) return;
    if (!state.playing) {
        offsetMs_ = positionMs;
    } else {
        startCountdown(state.durationMs.value_or(0), positionMs);
    }
}

void SpacerRunner::tick() {
    const std::int64_t elapsed = offsetMs_ + (now() - startedAtMs_);
    if (filler_) filler_->applySpacerEnvelope(elapsed, totalMs_);
    maybeFireCountdownBeeps(elapsed);
    if (elapsed < totalMs_) {
        host_.changeState([&](PlayerState& s) { s.positionMs = elapsed; });
    } else {
        finish();
    }
}

std::int64_t SpacerRunner::remainingMs() const {
    const std::int64_t elapsed = timer_.active() ? offsetMs_ + (now() - startedAtMs_) : offsetMs_;
    return std::clamp<std::int64_t>(totalMs_ - elapsed, 0, kMaxRemainingMs);
}

void SpacerRunner::setupCountdownBeeps(std::int64_t totalMs, std::int64_t offsetMs) {
    beepCount_ = beepsOf(host_.shownState().item);
    beepsFired_ = 0;
    if (beepCount_ <= 0) return;
    beepIntervalMs_ = audio::countInBeepIntervalMs(beepCount_, totalMs);
    beepsFired_ = audio::countInBeepsAlreadyFired(beepCount_, totalMs, offsetMs, beepIntervalMs_);
}

void SpacerRunner::maybeFireCountdownBeeps(std::int64_t elapsedMs) {
    if (beepCount_ <= 0) return;
    while (beepsFired_ < beepCount_ && elapsedMs >= totalMs_ - (beepCount_ - beepsFired_) * beepIntervalMs_) {
        beep();
        beepsFired_ += 1;
    }
}

void SpacerRunner::finish() {
    stopCountdown();
    stopClapWait();
    held_ = false;
    if (filler_) filler_->beginTailOut();
    host_.changeState([&](PlayerState& s) { s.positionMs = totalMs_; });
    syncFlags();
    host_.reportState();
    host_.advanceQueue();
}

void SpacerRunner::hold() {
    const PlayerState& state = host_.shownState();
    if (!host_.playsHere() || state.support != PlaybackSupport::spacer || held_) return;
    if (!filler_ || !filler_->isActive() || filler_->phase() != FillerPhase::spacer) return;
    pauseCountdown();
    held_ = true;
    syncFlags();
    host_.reportState();
}

void SpacerRunner::resumeHold() {
    if (!host_.playsHere() || !held_) return;
    startCountdown(host_.shownState().durationMs.value_or(totalMs_), offsetMs_);
    held_ = false;
    syncFlags();
    host_.reportState();
}

void SpacerRunner::toggleHold() {
    if (held_) {
        resumeHold();
    } else {
        hold();
    }
}

void SpacerRunner::clearHold() {
    held_ = false;
    syncFlags();
}

void SpacerRunner::startClapWait(const protocol::QueueItem& item, std::int64_t maxWaitMs,
                                 std::int64_t offsetMs) {
    if (!host_.playsHere()) return;
    clapMaxWaitTimer_.cancel();
    offsetMs = std::max<std::int64_t>(0, offsetMs);
    if (maxWaitMs > 0) offsetMs = std::min(offsetMs, maxWaitMs);
    clapStartedAtMs_ = now();
    clapOffsetMs_ = offsetMs;
    clapMaxWaitMs_ = maxWaitMs;
    clapTimer_ = clock_.periodic(kTickMs, [this] { tickClapWait(); });
    // The longest wait ends the gap as a clap would.
    if (maxWaitMs > 0)
        clapMaxWaitTimer_ = clock_.singleShot(maxWaitMs - offsetMs, [this] { onClapDetected(); });
    host_.changeState([](PlayerState& s) { s.clapListening = true; });
    startClapListener(this, item.id);
}

std::int64_t SpacerRunner::clapElapsedMs() const {
    std::int64_t elapsed = clapOffsetMs_ + (clapTimer_.active() ? now() - clapStartedAtMs_ : 0);
    if (clapMaxWaitMs_ > 0) elapsed = std::min(elapsed, clapMaxWaitMs_);
    return elapsed;
}

void SpacerRunner::tickClapWait() {
    const std::int64_t elapsed = clapElapsedMs();
    if (host_.shownState().positionMs != elapsed)
        host_.changeState([&](PlayerState& s) { s.positionMs = elapsed; });
}

QCoro::Task<> SpacerRunner::startClapListener(QPointer<SpacerRunner> self, std::string itemId) {
    ClapListener* listener = self->clap();
    bool started = false;
    if (listener) {
        auto start = listener->start();
        started = co_await start;
        if (!self) co_return;
    }
    if (started) co_return;
    const PlayerState& state = self->host_.shownState();
    if (state.itemId() == itemId && state.support == PlaybackSupport::spacer && isClap(state.item) &&
        state.clapListening) {
        self->host_.changeState([](PlayerState& s) { s.clapListening = false; });
    }
}

void SpacerRunner::stopClapWait() {
    if (clapTimer_.active()) {
        clapOffsetMs_ = clapElapsedMs();
        clapTimer_.cancel();
    }
    clapMaxWaitTimer_.cancel();
    countInTimer_.cancel();
    if (clap_ && clap_->listening()) clap_->stop();
    if (host_.shownState().clapListening) host_.changeState([](PlayerState& s) { s.clapListening = false; });
}

void SpacerRunner::onClapDetected() {
    const PlayerState& state = host_.shownState();
    if (!host_.playsHere() || state.support != PlaybackSupport::spacer || !isClap(state.item)) return;
    // A clap during the count-in changes nothing.
    if (countInTimer_.active()) return;
    clapMaxWaitTimer_.cancel();
    if (clap_ && clap_->listening()) clap_->stop();
    if (state.clapListening) host_.changeState([](PlayerState& s) { s.clapListening = false; });
    runCountInThenAdvance();
}

void SpacerRunner::onClapUnavailable(const QString& /*error*/) {
    const PlayerState& state = host_.shownState();
    if (state.support == PlaybackSupport::spacer && isClap(state.item) && state.clapListening) {
        host_.changeState([](PlayerState& s) { s.clapListening = false; });
    }
}

void SpacerRunner::runCountInThenAdvance() {
    const std::int64_t n = beepsOf(host_.shownState().item);
    if (n <= 0) {
        finish();
        return;
    }
    countInBeepsLeft_ = n;
    countInTimer_ = clock_.singleShot(0, [this] { countInStep(); });
}

// One timer at a time walks the count-in: a beep per step, and the step
// after the last beep ends the gap.
void SpacerRunner::countInStep() {
    // This very timer has fired; its handle goes when the step returns.
    const TimerHandle fired = std::move(countInTimer_);
    if (countInBeepsLeft_ <= 0) {
        finish();
        return;
    }
    beep();
    countInBeepsLeft_ -= 1;
    countInTimer_ = clock_.singleShot(audio::kBeepIntervalMs, [this] { countInStep(); });
}

void SpacerRunner::syncFlags() {
    const PlayerState& state = host_.shownState();
    const bool fillerActive =
        filler_ && filler_->isActive() && filler_->phase() == FillerPhase::spacer ? state.playing : false;
    if (fillerActive == state.fillerActive && held_ == state.spacerHeld) return;
    host_.changeState([&](PlayerState& s) {
        s.fillerActive = fillerActive;
        s.spacerHeld = held_;
    });
}

void SpacerRunner::resume() {
    const PlayerState& state = host_.shownState();
    if (!isClap(state.item)) {
        const std::int64_t total = state.durationMs.value_or(0);
        const std::int64_t elapsed = state.positionMs;
        startCountdown(total, elapsed);
        if (filler_ && filler_->isActive()) {
            filler_->resume();
        } else if (usesFiller(state.item) && state.item) {
            const protocol::QueueItem item = *state.item;
            if (FillerEngine* f = filler()) {
                f->start(std::clamp<std::int64_t>(total - elapsed, 0, kMaxRemainingMs), item, 0.0,
                         FillerPhase::spacer);
            }
        }
    } else if (state.item) {
        startClapWait(*state.item, state.durationMs.value_or(0), state.positionMs);
    }
    held_ = false;
    syncFlags();
}

void SpacerRunner::pause() {
    pauseCountdown();
    stopClapWait();
    held_ = false;
    if (filler_) {
        if (filler_->phase() == FillerPhase::tailOut) {
            filler_->stop();
        } else {
            filler_->pause();
        }
    }
    syncFlags();
}

void SpacerRunner::driveLeadIn(std::int64_t remainingMs, double level) {
    const PlayerState& state = host_.shownState();
    if (!host_.playsHere() || !state.item) return;
    const std::string itemId = state.item->id;
    if (level >= 1.0) {
        if (filler_ && filler_->phase() == FillerPhase::leadIn) filler_->stop();
        if (leadInArmedItemId_ == itemId) leadInArmedItemId_.reset();
        return;
    }
    if (filler_ && filler_->phase() == FillerPhase::leadIn) {
        filler_->setVolume(std::clamp(1.0 - level, 0.0, 1.0));
        return;
    }
    if (!state.playing || (filler_ && filler_->isActive())) return;
    if (leadInArmedItemId_ == itemId) return;
    leadInArmedItemId_ = itemId;
    const auto gap = host_.upcomingGap();
    if (!gap) return;
    // The engine decides whether that gap has music to lead in with.
    if (FillerEngine* f = filler()) {
        f->start(remainingMs + (gap->spacer ? gap->spacer->durationMs : 0), *gap,
                 std::clamp(1.0 - level, 0.0, 1.0), FillerPhase::leadIn);
    }
}

void SpacerRunner::dispose() {
    if (disposed_) return;
    stopCountdown();
    stopClapWait();
    disposed_ = true;
    clap_.reset();
    if (d_.beeps) d_.beeps->dispose();
    if (filler_) filler_->stop();
}

void SpacerRunner::releaseFiller() {
    filler_.reset();
}

}  // namespace korvanta
