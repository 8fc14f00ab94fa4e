#include "library_format.h"
#include "core/embedded_name.h"
#include "protocol/whole_number.h"

#include <QStringList>

#include <cmath>

namespace korvanta::library {

std::int64_t roundTempo(double bpm) {
    return protocol::nearestWhole(bpm);
}

QString formatDuration(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t h = ms / 3'600'000;
    const std::int64_t m = (ms / 60'000) % 60;
    const std::int64_t s = (ms / 1'000) % 60;
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h == 0) return two(m) + QLatin1Char(':') + two(s);
    return QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

std::optional<QString> bpmLabel(std::optional<double> source, std::optional<double> target) {
    if (source && target) {
        return QStringLiteral("%1 → %2 BPM").arg(roundTempo(*source)).arg(roundTempo(*target));
    }
    if (target) return QStringLiteral("→ %1 BPM").arg(roundTempo(*target));
    if (source) return QStringLiteral("%1 BPM").arg(roundTempo(*source));
    return std::nullopt;
}

QString formatBpm(double bpm) {
    const double tenths = std::round(bpm * 10.0);
    if (std::fmod(tenths, 10.0) == 0.0) return QString::number(static_cast<std::int64_t>(tenths / 10.0));
    return QString::number(tenths / 10.0, 'f', 1);
}

QString trackSubtitle(const protocol::Track& track, SubtitleOrder order) {
    const auto& t = track.common();
    QStringList parts;
    if (t.artist && !t.artist->empty()) parts << embeddedName(*t.artist);
    const std::optional<QString> duration =
        t.durationMs ? std::optional<QString>(formatDuration(*t.durationMs)) : std::nullopt;
    const std::optional<QString> tempo = bpmLabel(t.sourceBpm(), t.targetBpm);
    const auto& first = order == SubtitleOrder::row ? duration : tempo;
    const auto& second = order == SubtitleOrder::row ? tempo : duration;
    if (first) parts << *first;
    if (second) parts << *second;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> folderTargetLine(const protocol::Folder& folder) {
    if (!folder.targetBpm) return std::nullopt;
    return QStringLiteral("Target %1 BPM").arg(roundTempo(*folder.targetBpm));
}

QString countText(std::int64_t n, const QString& singular, const QString& plural) {
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

}  // namespace korvanta::library
