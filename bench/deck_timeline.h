#pragma once

// Times the change from one file to the next as a listener hears it, on the
// real decks: every deck a factory makes is watched, and each change runs
// from the moment the ending file's position reaches its length to the next
// file's first moving position. libmpv reports the end of a file while the
// last ~0.4 s of it is still in the output's buffers, so timing from the
// deck's end report would count that tail as silence.
//
// The end is worked out from the ending file's last positions. The engine
// moves its position in steps (about 50 ms on the null output at 44.1 kHz)
// and a deck reads it every 50 ms, so a read can be up to a step behind the
// sound, the same amount for a whole file. Given a way to read the engine,
// the timeline reads each playing deck every 2 ms and takes the moment each
// step lands instead, where the position is exact to those 2 ms.
//
// Shared by playback_timing and the soak run; header only, so the bench
// folder's one-program-per-source rule leaves it alone.

#include "platform/audio_deck.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QFile>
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

// One "Name:   N kB" line of /proc/self/status; -1 where there is none.
inline long statusKiB(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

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
    // When the next file's sound began: from the engine's first step past
    // 10 ms where the engine is read, else from the first moving report.
    double soundAt = 0;
    // The next file opened on the deck that had just ended: nothing had it
    // open ahead.
    bool sameDeck = false;

    // What the player itself sees: the gap up to the first moving report
    // (which comes up to one 50 ms read after the sound it shows).
    double gapToReportMs() const { return firstMoveAt - nominalEndAt; }
    // The silence a listener hears.
    double gapToSoundMs() const { return soundAt - nominalEndAt; }
};

class DeckTimeline {
public:
    // Reads a deck's engine position in ms; negative when there is none.
    using EngineRead = std::function<double(AudioDeck&)>;

    explicit DeckTimeline(Clock& clock, EngineRead readEngine = {})
        : clock_(clock), readEngine_(std::move(readEngine)) {
        if (readEngine_) engineReads_ = clock_.periodic(kEngineReadMs, [this] { readEngines(); });
    }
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
        // The file's own progress: its last moving positions, as (when,
        // where); engine steps where the engine is read, else reports.
        std::vector<std::pair<double, double>> moves;
        double lastEngineMs = -1;
    };
    struct Pending {
        DeckChange change;
        const AudioDeck* ended = nullptr;
        bool reported = false;
        bool sounded = false;
    };

    static constexpr std::size_t kEndReports = 5;
    // A file started from its beginning first shows where its first frame
    // landed (0 to 2 ms) before it moves.
    static constexpr double kMovedMs = 10;
    static constexpr std::int64_t kEngineReadMs = 2;

    double now() const { return static_cast<double>(clock_.nowMs()); }

    static void keepMove(Watch& w, double at, double positionMs) {
        w.moves.emplace_back(at, positionMs);
        if (w.moves.size() > kEndReports) w.moves.erase(w.moves.begin());
    }

    void finishIfComplete() {
        if (!pending_ || !pending_->reported || !pending_->sounded) return;
        const DeckChange change = pending_->change;
        pending_.reset();
        changes_.push_back(change);
        if (onChange) onChange(change);
    }

    void readEngines() {
        for (const auto& w : watches_) {
            if (!w->deck || !w->deck->isPlaying()) {
                if (w->deck) w->lastEngineMs = -1;
                continue;
            }
            const double positionMs = readEngine_(*w->deck);
            if (positionMs < 0 || positionMs == w->lastEngineMs) continue;
            const bool step = w->lastEngineMs >= 0 && positionMs > w->lastEngineMs;
            w->lastEngineMs = positionMs;
            if (!step || positionMs <= kMovedMs) continue;
            const double at = now();
            keepMove(*w, at, positionMs);
            if (pending_ && !pending_->sounded) {
                pending_->change.soundAt = at - positionMs / w->deck->speed();
                pending_->sounded = true;
                finishIfComplete();
            }
        }
    }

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
            // A seek reports its target at once, paused or not: only a
            // playing deck's reports past the first frame are the file moving.
            const auto position = static_cast<double>(positionMs);
            if (position <= kMovedMs || !w->deck || !w->deck->isPlaying()) return;
            if (!readEngine_) keepMove(*w, at, position);
            if (!pending_ || pending_->reported) return;
            DeckChange& change = pending_->change;
            change.firstMoveAt = at;
            change.firstMovePositionMs = position;
            change.sameDeck = pending_->ended == w->deck.data();
            pending_->reported = true;
            if (!readEngine_) {
                change.soundAt = at - position / w->deck->speed();
                pending_->sounded = true;
            }
            finishIfComplete();
        });
        QObject::connect(deck, &AudioDeck::playingChanged, &context_, [this](bool playing) {
            if (playing && pending_ && pending_->change.playAt < 0) pending_->change.playAt = now();
        });
        QObject::connect(deck, &AudioDeck::completed, &context_, [this, w] {
            const double at = now();
            const auto moves = std::exchange(w->moves, {});
            w->lastEngineMs = -1;
            if (!w->deck || moves.empty()) return;
            const auto duration = w->deck->durationMs();
            if (!duration) return;
            const double speed = w->deck->speed() > 0 ? w->deck->speed() : 1.0;
            // Each of the last positions says when the end would come; the
            // median stands against one position read off its step.
            std::vector<double> ends;
            for (const auto& [movedAt, positionMs] : moves)
                ends.push_back(movedAt + (static_cast<double>(*duration) - positionMs) / speed);
            Pending p;
            p.change.completedAt = at;
            p.change.nominalEndAt = percentile(ends, 0.5);
            p.ended = w->deck.data();
            pending_ = p;
        });
    }

    Clock& clock_;
    EngineRead readEngine_;
    TimerHandle engineReads_;
    // Owns the connections: they end with the timeline.
    QObject context_;
    std::vector<std::unique_ptr<Watch>> watches_;
    std::optional<Pending> pending_;
    std::vector<DeckChange> changes_;
};

}  // namespace korvanta::bench
