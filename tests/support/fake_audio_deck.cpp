#include "fake_audio_deck.h"

#include "core/completion.h"

#include <utility>

namespace korvanta::testing {

FakeAudioDeck::~FakeAudioDeck() {
    if (onDestroyed) onDestroyed(stops());
    if (pending_) std::exchange(pending_, {})->complete(QStringLiteral("The player was closed."));
}

QCoro::Task<std::optional<std::int64_t>> FakeAudioDeck::open(QString source) {
    if (pending_) std::exchange(pending_, {})->complete(QStringLiteral("Another source was opened."));
    opened.append(source);
    setPlaying(false);
    endHold();
    loaded_ = false;
    completed_ = false;
    positionMs_ = 0;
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
    if (loaded_) setPlaying(true);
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
    Q_EMIT positionChanged(positionMs);
}

void FakeAudioDeck::setVolume(double volume) {
    calls.append(QStringLiteral("volume:%1").arg(volume));
    volumes.push_back(volume);
    volume_ = volume;
}

void FakeAudioDeck::setSpeed(double speed) {
    calls.append(QStringLiteral("speed:%1").arg(speed));
    speed_ = speed;
}

void FakeAudioDeck::reportPosition(std::int64_t positionMs) {
    positionMs_ = positionMs;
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
    syncTicker();
}

void FakeAudioDeck::setPlaying(bool playing) {
    if (playing_ == playing) return;
    playing_ = playing;
    syncTicker();
    Q_EMIT playingChanged(playing);
}

void FakeAudioDeck::syncTicker() {
    if (!clock_ || !playing_ || heldBack()) {
        ticker_.cancel();
        return;
    }
    if (ticker_.active()) return;
    tickedAtMs_ = clock_->nowMs();
    carryMs_ = 0;
    // The engine's own report rate.
    ticker_ = clock_->periodic(50, [this] { tick(); });
}

void FakeAudioDeck::tick() {
    if (!playing_ || !clock_ || heldBack()) return;
    const std::int64_t at = clock_->nowMs();
    carryMs_ += static_cast<double>(at - tickedAtMs_) * speed_;
    tickedAtMs_ = at;
    const auto step = static_cast<std::int64_t>(carryMs_);
    carryMs_ -= static_cast<double>(step);
    positionMs_ += step;
    if (durationMs_ && positionMs_ >= *durationMs_) {
        positionMs_ = *durationMs_;
        Q_EMIT positionChanged(positionMs_);
        reportCompleted();
        return;
    }
    Q_EMIT positionChanged(positionMs_);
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
        deck->setClock(clock);
        deck->onDestroyed = [retired = retiredStops_](int stops) { *retired += stops; };
        decks_.emplace_back(deck.get());
        return deck;
    };
}

}  // namespace korvanta::testing
