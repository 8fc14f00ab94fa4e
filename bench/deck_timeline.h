#pragma once

// Times the change from one file to the next as a listener hears it, on the
// real decks: every deck a factory makes is watched, and each change runs
// from the moment the ending file's position reaches its length (worked out
// from its last position report, which the deck reads fresh from the engine)
// to the next file's first moving position. The deck's own end report comes
// later than that moment (the engine drains its output first), so timing
// from it would hide part of the silence.
//
// Shared by playback_timing and the soak run; header only, so the bench
// folder's one-program-per-source rule leaves it alone.

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvanta::bench {

// Nearest rank over a copy; 0 for no values.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[index];
}

// One change of file, every time on the watching clock (ms).
struct DeckChange {
    // When the ending file's position reached its length.
    double nominalEndAt = 0;
    // When its deck said the file ended.
    double completedAt = 0;
    // When the next file's deck was told to play; -1 if it was playing already.
    double playAt = -1;
    // The next file's first position report that shows it moving (past
    // 10 ms), and that position.
    double firstMoveAt = 0;
    double firstMovePositionMs = 0;
    double speed = 1.0;
    // The next file opened on the deck that had just ended: nothing had it
    // open ahead.
    bool sameDeck = false;

    // What the player itself sees: the gap up to the first moving report.
    double gapToReportMs() const { return firstMoveAt - nominalEndAt; }
    // The gap up to the next file's first sound, taken back from that report
    // (the deck reads its position every 50 ms, so the report comes up to
    // 50 ms after the sound starts).
    double gapToSoundMs() const { return firstMoveAt - firstMovePositionMs / speed - nominalEndAt; }
};

class DeckTimeline {
public:
    explicit DeckTimeline(Clock& clock) : clock_(clock) {}
    DeckTimeline(const DeckTimeline&) = delete;
    DeckTimeline& operator=(const DeckTimeline&) = delete;

    // Wraps `engine`: every deck it makes is watched for as long as it lives.
    AudioDeckFactory wrap(AudioDeckFactory engine) {
        return [this, engine = std::move(engine)]() -> std::unique_ptr<AudioDeck> {
            std::unique_ptr<AudioDeck> deck = engine ? engine() : nullptr;
            if (deck) watch(deck.get());
            return deck;
        };
    }

    const std::vector<DeckChange>& changes() const { return changes_; }
    // Called as each change is complete.
    std::function<void(const DeckChange&)> onChange;

    // A deck that plays now, or null.
    AudioDeck* playingDeck() const {
        for (const auto& w : watches_) {
            if (w->deck && w->deck->isPlaying()) return w->deck.data();
        }
        return nullptr;
    }
    // The last position report of `deck` (on this clock), if it made one.
    std::optional<std::pair<double, std::int64_t>> lastReport(const AudioDeck* deck) const {
        for (const auto& w : watches_) {
            if (w->deck == deck && w->lastAt >= 0) return std::make_pair(w->lastAt, w->lastPositionMs);
        }
        return std::nullopt;
    }

private:
    struct Watch {
        QPointer<AudioDeck> deck;
        double lastAt = -1;
        std::int64_t lastPositionMs = -1;
        // The last reports above 0 while playing: the file's own progress.
        std::vector<std::pair<double, std::int64_t>> moves;
    };
    struct Pending {
        DeckChange change;
        const AudioDeck* ended = nullptr;
    };

    static constexpr std::size_t kEndReports = 5;
    static constexpr std::int64_t kMovedMs = 10;

    double now() const { return static_cast<double>(clock_.nowMs()); }

    void watch(AudioDeck* deck) {
        std::erase_if(watches_, [](const auto& w) { return !w->deck; });
        auto owned = std::make_unique<Watch>();
        Watch* w = owned.get();
        w->deck = deck;
        watches_.push_back(std::move(owned));
        QObject::connect(deck, &AudioDeck::positionChanged, &context_, [this, w](qint64 positionMs) {
            const double at = now();
            w->lastAt = at;
            w->lastPositionMs = positionMs;
            // A seek reports its target at once, paused or not, and a file
            // started from its beginning first shows where its first frame
            // landed (0 to 2 ms) before it moves: only a playing deck's
            // reports past that are the file moving.
            if (positionMs <= kMovedMs || !w->deck || !w->deck->isPlaying()) return;
            w->moves.emplace_back(at, positionMs);
            if (w->moves.size() > kEndReports) w->moves.erase(w->moves.begin());
            if (!pending_) return;
            DeckChange change = pending_->change;
            change.firstMoveAt = at;
            change.firstMovePositionMs = static_cast<double>(positionMs);
            change.speed = w->deck->speed();
            change.sameDeck = pending_->ended == w->deck.data();
            pending_.reset();
            changes_.push_back(change);
            if (onChange) onChange(change);
        });
        QObject::connect(deck, &AudioDeck::playingChanged, &context_, [this](bool playing) {
            if (playing && pending_ && pending_->change.playAt < 0) pending_->change.playAt = now();
        });
        QObject::connect(deck, &AudioDeck::completed, &context_, [this, w] {
            const double at = now();
            const auto moves = std::exchange(w->moves, {});
            if (!w->deck || moves.empty()) return;
            const auto duration = w->deck->durationMs();
            if (!duration) return;
            const double speed = w->deck->speed() > 0 ? w->deck->speed() : 1.0;
            // Each of the last reports says when the end would come; the
            // engine's position moves in steps, so one report alone can be
            // a step behind.
            std::vector<double> ends;
            for (const auto& [reportAt, positionMs] : moves)
                ends.push_back(reportAt + static_cast<double>(*duration - positionMs) / speed);
            Pending p;
            p.change.completedAt = at;
            p.change.nominalEndAt = percentile(ends, 0.5);
            p.ended = w->deck.data();
            pending_ = p;
        });
    }

    Clock& clock_;
    // Owns the connections: they end with the timeline.
    QObject context_;
    std::vector<std::unique_ptr<Watch>> watches_;
    std::optional<Pending> pending_;
    std::vector<DeckChange> changes_;
};

}  // namespace korvanta::bench
