#include "fake_audio_deck.h"

#include "core/completion.h"

#include <algorithm>
#include <utility>

namespace korvanta::testing {

FakeAudioDeck::~FakeAudioDeck() {
    if (onDestroyed) onDestroyed(stops());
    if (pending_) std::exchange(pending_, {})->complete(QStringLiteral("The player was closed."));
}

QCoro::Task<std::optional<std::int64_t>> FakeAudioDeck::open(QString source, std::int64_t startAtMs) {
    if (pending_) std::exchange(pending_, {})->complete(QStringLiteral("Another source was opened."));
    opened.append(source);
    startAtMs = std::max<std::int64_t>(0, startAtMs);
    openedAtMs.push_back(startAtMs);
    setPlaying(false);
    endHold();
    loaded_ = false;
    completed_ = false;
    positionMs_ = startAtMs;
    if (clock_) report_.note(startAtMs, clock_->nowMs(), false);
    auto completion = Completion<Outcome>::create();
    pending_ = completion;
    if (autoOpenDurationMs) finishOpen(autoOpenDurationMs);
    Outcome outcome = co_await *completion;
    if (auto* error = std::get_if<QString>(&outcome)) throw AudioDeckError(error->toStdString());
    co_return std::get<std::optional<std::int64_t>>(outcome);
}

void FakeAudioDeck::finishOpen(std::optional<std::int64_t> durationMs) {
    if (!pending_) return;
    loaded_ = true;
    syncTicker();
    if (durationMs && durationMs != durationMs_) {
        durationMs_ = durationMs;
        Q_EMIT durationChanged(*durationMs);
    }
    std::exchange(pending_, {})->complete(durationMs);
}

void FakeAudioDeck::failOpen(const QString& error) {
    if (pending_) std::exchange(pending_, {})->complete(error);
}

void FakeAudioDeck::play() {
    calls.append(QStringLiteral("play"));
    if (loaded_ || pending_) setPlaying(true);
}

void FakeAudioDeck::pause() {
    calls.append(QStringLiteral("pause"));
    setPlaying(false);
}

void FakeAudioDeck::stop() {
    calls.append(QStringLiteral("stop"));
    failOpen(QStringLiteral("The player was stopped."));
    loaded_ = false;
    setPlaying(false);
    endHold();
    if (holdStops) ++stopsHeld_;
}

void FakeAudioDeck::finishStops() {
    if (std::exchange(stopsHeld_, 0) > 0) Q_EMIT quiet();
}

void FakeAudioDeck::holdEnded() {
    syncTicker();
}

void FakeAudioDeck::seek(std::int64_t positionMs) {
    calls.append(QStringLiteral("seek:%1").arg(positionMs));
    // As the engine: a file that played to its end is let go, and a seek
    // then moves nothing.
    if (completed_ && !loaded_) return;
    positionMs_ = positionMs;
    if (clock_) report_.note(positionMs_, clock_->nowMs(), false);
    Q_EMIT positionChanged(positionMs);
}

void FakeAudioDeck::setVolume(double volume) {
    calls.append(QStringLiteral("volume:%1").arg(volume));
    volumes.push_back(volume);
    volume_ = volume;
}

void FakeAudioDeck::setSpeed(double speed) {
    calls.append(QStringLiteral("speed:%1").arg(speed));
    if (clock_) report_.rebase(clock_->nowMs(), speed_, report_.moving());
    speed_ = speed;
}

void FakeAudioDeck::reportPosition(std::int64_t positionMs) {
    positionMs_ = positionMs;
    noteReport();
    Q_EMIT positionChanged(positionMs);
}

void FakeAudioDeck::reportCompleted() {
    setPlaying(false);
    loaded_ = false;
    completed_ = true;
    Q_EMIT completed();
}

void FakeAudioDeck::reportFailure(const QString& message) {
    loaded_ = false;
    setPlaying(false);
    Q_EMIT failed(message);
}

void FakeAudioDeck::setClock(Clock* clock) {
    clock_ = clock;
    noteReport();
    syncTicker();
}

void FakeAudioDeck::setPlaying(bool playing) {
    if (playing_ == playing) return;
    playing_ = playing;
    if (!playing && clock_) report_.note(positionMs_, clock_->nowMs(), false);
    syncTicker();
    Q_EMIT playingChanged(playing);
}

void FakeAudioDeck::syncTicker() {
    if (!clock_ || !playing_ || !loaded_ || heldBack()) {
        ticker_.cancel();
        return;
    }
    if (ticker_.active()) return;
    tickedAtMs_ = clock_->nowMs();
    carryMs_ = 0;
    // The engine's own report rate.
    ticker_ = clock_->periodic(reportEveryMs, [this] { tick(); });
}

void FakeAudioDeck::tick() {
    if (!playing_ || !loaded_ || !clock_ || heldBack()) return;
    const std::int64_t at = clock_->nowMs();
    carryMs_ += static_cast<double>(at - tickedAtMs_) * speed_;
    tickedAtMs_ = at;
    const auto step = static_cast<std::int64_t>(carryMs_);
    carryMs_ -= static_cast<double>(step);
    positionMs_ += step;
    noteReport();
    if (durationMs_ && positionMs_ >= *durationMs_) {
        positionMs_ = *durationMs_;
        noteReport();
        Q_EMIT positionChanged(positionMs_);
        reportCompleted();
        return;
    }
    Q_EMIT positionChanged(positionMs_);
}

void FakeAudioDeck::noteReport() {
    if (clock_) report_.note(positionMs_, clock_->nowMs(), sounding());
}

std::int64_t FakeAudioDeck::positionMs() const {
    if (!clock_) return positionMs_;
    std::int64_t position = report_.at(clock_->nowMs(), speed_);
    if (report_.moving() && durationMs_) position = std::min(position, *durationMs_);
    return position;
}

std::int64_t FakeAudioDeck::heardPositionMs() const {
    if (!clock_ || !ticker_.active()) return positionMs_;
    const double since = static_cast<double>(clock_->nowMs() - tickedAtMs_) * speed_;
    return positionMs_ + static_cast<std::int64_t>(carryMs_ + since);
}

int FakeAudioDeck::stops() const {
    int count = playing_ ? 1 : 0;
    for (const QString& call : calls) count += call == u"pause" || call == u"stop" ? 1 : 0;
    return count;
}

int FakeAudioDeckFactory::stops() const {
    int count = *retiredStops_;
    for (const auto& deck : decks_) {
        if (deck) count += deck->stops() - (deck->isPlaying() ? 1 : 0);
    }
    return count;
}

AudioDeckFactory FakeAudioDeckFactory::factory() {
    return [this]() -> std::unique_ptr<AudioDeck> {
        auto deck = std::make_unique<FakeAudioDeck>();
        deck->autoOpenDurationMs = autoOpenDurationMs;
        deck->reportEveryMs = reportEveryMs;
        deck->setClock(clock);
        deck->onDestroyed = [retired = retiredStops_](int stops) { *retired += stops; };
        decks_.emplace_back(deck.get());
        return deck;
    };
}

}  // namespace korvanta::testing
