#include "bpm_dialogs.h"

#include "core/embedded_name.h"
#include "library_format.h"

#include <algorithm>
#include <cmath>

namespace korvanta::library {

std::optional<double> parseBpm(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value >= kMinSourceBpm && value <= kMaxSourceBpm)) return std::nullopt;
    return value;
}

std::optional<double> TapTempo::tap(std::int64_t nowMs) {
    if (!taps_.empty() && nowMs - taps_.back() > kResetAfterMs) taps_.clear();
    taps_.push_back(nowMs);
    if (taps_.size() > kMaxTaps) taps_.pop_front();
    if (taps_.size() < 2) return std::nullopt;
    const auto span = static_cast<double>(taps_.back() - taps_.front());
    const double bpm = static_cast<double>(taps_.size() - 1) * 60000.0 / span;  // +inf for a zero span
    return std::clamp(bpm, kMinSourceBpm, kMaxSourceBpm);
}

QString TapTempo::padText() const {
    if (taps_.size() < 2) return QStringLiteral("Tap along with the beat");
    return QStringLiteral("Keep tapping · %1 taps").arg(taps_.size());
}

CorrectBpmModel::CorrectBpmModel(const protocol::Track& track) {
    const auto& t = track.common();
    title_ = QStringLiteral("Correct BPM — ") + embeddedName(t.title);
    if (t.detectedBpm) {
        explanation_ =
            QStringLiteral(
                "Detected %1 BPM. If that reads wrong (half/double-time mixups are common), set the "
                "real tempo here — BPM matching will use it instead.")
                .arg(formatBpm(*t.detectedBpm));
    } else {
        explanation_ = QStringLiteral(
            "No detected tempo for this song. Set its real tempo here so BPM matching can work with it.");
    }
    offersUseDetected_ = t.manualBpm.has_value();
    if (const auto start = t.manualBpm ? t.manualBpm : t.detectedBpm) text_ = Seeded<QString>(formatBpm(*start));
}

std::optional<double> CorrectBpmModel::toSave() const {
    if (offersUseDetected_ && !text_.changed()) return std::nullopt;
    return value();
}

void CorrectBpmModel::tap(std::int64_t nowMs) {
    if (const auto bpm = taps_.tap(nowMs)) text_.set(formatBpm(*bpm));
}

namespace {

std::optional<double> limitedTarget(std::optional<double> value) {
    if (!value || std::isnan(*value)) return std::nullopt;
    return std::clamp(*value, kMinTargetBpm, kMaxTargetBpm);
}

}  // namespace

TargetBpmModel::TargetBpmModel(QString title, QString explanation, std::optional<double> stored, double fallback)
    : title_(std::move(title)),
      explanation_(std::move(explanation)),
      offersClear_(stored.has_value()),
      target_(limitedTarget(stored)),
      fallback_(limitedTarget(fallback).value_or(120.0)) {}

std::optional<double> TargetBpmModel::toSave() const {
    if (target_.seed() && !target_.changed()) return std::nullopt;
    return value();
}

TargetBpmModel TargetBpmModel::forTrack(const protocol::Track& track) {
    const auto& t = track.common();
    const auto source = t.sourceBpm();
    QString explanation =
        source
            ? QStringLiteral(
                  "This song's detected tempo is %1 BPM. Set a target here to make it play at a different "
                  "tempo whenever it is queued. Overrides the folder target; a round-slot target can still "
                  "override this.")
                  .arg(roundTempo(*source))
            : QStringLiteral(
                  "This song has no detected tempo yet, so the target may not take effect until detection "
                  "completes.");
    return TargetBpmModel(QStringLiteral("Target BPM — ") + embeddedName(t.title), std::move(explanation),
                          t.targetBpm, source ? *source : 120.0);
}

TargetBpmModel TargetBpmModel::forFolder(const protocol::Folder& folder) {
    return TargetBpmModel(
        QStringLiteral("Target BPM — ") + embeddedName(folder.name),
        QStringLiteral(
            "All songs added to the queue from this folder (or any descendant folder) will play at "
            "this BPM, unless a higher priority overrides — a per-song target on the track, or a "
            "per-slot target in a round."),
        folder.targetBpm, 120.0);
}

QString TargetBpmModel::valueText() const {
    return QStringLiteral("%1 BPM").arg(roundTempo(value()));
}

void TargetBpmModel::setValue(double value) {
    if (std::isnan(value)) return;
    target_.set(std::clamp(value, kMinTargetBpm, kMaxTargetBpm));
}

}  // namespace korvanta::library
