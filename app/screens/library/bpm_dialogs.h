#pragma once

// The decisions of the tempo dialogs: the typed or tapped tempo of "Correct
// BPM" and the slider value of the two "Target BPM" dialogs. The views bind
// to these and call their operations; nothing here draws.

#include "protocol/library.h"
#include "ui/seeded.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace korvanta::library {

// A typed tempo: the trimmed text as a number from 30 to 300, else nothing.
std::optional<double> parseBpm(const QString& text);

constexpr double kMinSourceBpm = 30;
constexpr double kMaxSourceBpm = 300;
constexpr double kMinTargetBpm = 60;
constexpr double kMaxTargetBpm = 220;

// Taps along with the beat: the tempo of the last nine, a pause of more than
// two seconds starting over. Times come from the caller's clock.
class TapTempo {
public:
    static constexpr std::size_t kMaxTaps = 9;
    static constexpr std::int64_t kResetAfterMs = 2000;

    // The tempo once two taps are held, clamped to 30…300 (two taps in the
    // same millisecond read as the fastest).
    std::optional<double> tap(std::int64_t nowMs);
    std::size_t taps() const { return taps_.size(); }
    // "Tap along with the beat", then "Keep tapping · <n> taps".
    QString padText() const;

private:
    std::deque<std::int64_t> taps_;
};

class CorrectBpmModel {
public:
    explicit CorrectBpmModel(const protocol::Track& track);

    QString title() const { return title_; }
    QString explanation() const { return explanation_; }
    bool offersUseDetected() const { return offersUseDetected_; }

    const QString& text() const { return text_(); }
    void setText(QString text) { text_.set(std::move(text)); }
    // A tap replaces the typed text once it yields a tempo.
    void tap(std::int64_t nowMs);
    QString padText() const { return taps_.padText(); }
    std::optional<double> value() const { return parseBpm(text_()); }
    bool canSave() const { return value().has_value(); }
    // What "Save" sets: nothing for the song's own tempo left as it opened
    // (another device may have set another since); the detected tempo it
    // opened with is set as the song's own.
    std::optional<double> toSave() const;

private:
    QString title_;
    QString explanation_;
    bool offersUseDetected_ = false;
    Seeded<QString> text_{QString()};
    TapTempo taps_;
};

class TargetBpmModel {
public:
    static TargetBpmModel forTrack(const protocol::Track& track);
    static TargetBpmModel forFolder(const protocol::Folder& folder);

    QString title() const { return title_; }
    QString explanation() const { return explanation_; }
    bool offersClear() const { return offersClear_; }
    double value() const { return target_().value_or(fallback_); }
    // "<v> BPM", the value rounded.
    QString valueText() const;
    void setValue(double value);
    void nudge(int delta) { setValue(value() + delta); }
    // What "Save" sets: nothing for a stored target left as it opened
    // (another device may have set another since); without one, the value
    // shown.
    std::optional<double> toSave() const;

private:
    // `stored`: the target as it stands; `fallback`: what shows without one.
    TargetBpmModel(QString title, QString explanation, std::optional<double> stored, double fallback);

    QString title_;
    QString explanation_;
    bool offersClear_ = false;
    Seeded<std::optional<double>> target_;
    double fallback_ = 120;
};

}  // namespace korvanta::library
