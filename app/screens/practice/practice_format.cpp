#include "practice_format.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace korvanta::practice {

std::string formatMss(std::int64_t ms) {
    const std::int64_t seconds = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
    const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", seconds < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
    return buffer;
}

std::string formatTenthSeconds(std::int64_t ms) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.1f s", static_cast<double>(ms) / 1000.0);
    return buffer;
}

std::string countNoun(std::int64_t n, std::string_view singular) {
    std::string out = std::to_string(n) + " " + std::string(singular);
    if (n != 1) out += "s";
    return out;
}

std::string formatBpm(double bpm) {
    if (!std::isfinite(bpm)) return "— BPM";
    return std::to_string(std::llround(bpm)) + " BPM";
}

std::int64_t totalRoundMs(const protocol::RoundTemplate& round) {
    std::int64_t total = 0;
    for (const auto& slot : round.slots) {
        total += slot.durationMs.value_or(round.fadeStartAtMs.value_or(protocol::kDefaultSlotPlayTimeMs));
        total += slot.breakAfterMs;
    }
    return total;
}

std::string roundSummary(const protocol::RoundTemplate& round) {
    const std::int64_t total = totalRoundMs(round);
    return countNoun(static_cast<std::int64_t>(round.slots.size()), "slot") + " · " +
           (total == 0 ? std::string("—") : formatMss(total));
}

std::string heatSummary(const protocol::HeatTemplate& heat) {
    if (heat.rounds.empty()) return "Empty";
    return countNoun(static_cast<std::int64_t>(heat.rounds.size()), "round");
}

std::string socialSummary(const protocol::SocialTemplate& social) {
    std::string out = countNoun(static_cast<std::int64_t>(social.slots.size()), "dance");
    if (social.defaultDurationMs) return out + " · " + formatMss(*social.defaultDurationMs) + " cap";
    return out + " · full songs";
}

QString monogramInitials(const QString& name) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(space);
    if (words.isEmpty() || words.first().isEmpty()) return QStringLiteral("·");
    if (words.size() == 1) return QString(words.first().at(0)).toUpper();
    return (QString(words.first().at(0)) + words.last().at(0)).toUpper();
}

int monogramHue(const QString& name) {
    unsigned h = 0;
    for (const QChar unit : name) h = (h * 31u + unit.unicode()) & 0xFFFFu;
    return static_cast<int>(h % 360u);
}

}  // namespace korvanta::practice
