#include "playlist_format.h"
#include "core/embedded_name.h"
#include "protocol/whole_number.h"

#include <QStringList>

#include <cmath>

namespace korvanta::playlists {

QString formatLibraryDuration(std::int64_t ms) {
    const std::int64_t total = ms < 0 ? 0 : ms / 1000;
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = total % 3600 / 60;
    const std::int64_t seconds = total % 60;
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (hours > 0) return QString::number(hours) + ':' + two(minutes) + ':' + two(seconds);
    return two(minutes) + ':' + two(seconds);
}

QString songCount(int songs) {
    return songs == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songs);
}

QString playlistSubtitle(int songs) {
    return songs == 0 ? QStringLiteral("No songs yet — add from your library") : songCount(songs);
}

QString itemSubtitle(const protocol::Track& track) {
    QStringList parts;
    if (track->artist && !track->artist->empty()) parts << embeddedName(*track->artist);
    if (track->durationMs) parts << formatLibraryDuration(*track->durationMs);
    if (const auto bpm = track->sourceBpm())
        parts << QStringLiteral("%1 BPM").arg(protocol::nearestWhole(*bpm));
    return parts.join(QStringLiteral(" · "));
}

QString appleMusicSubtitle(int songs, std::int64_t skipped) {
    if (songs == 0) return QStringLiteral("Empty playlist");
    if (songs == 1) return QStringLiteral("1 song · Apple Music");
    QString text = QStringLiteral("%1 songs · Apple Music").arg(songs);
    if (skipped >= 1) text += QStringLiteral("  (%1 unavailable)").arg(skipped);
    return text;
}

QString appleMusicTrackLine(const QString& artist, std::int64_t durationMs) {
    if (artist.isEmpty()) return {};
    return embeddedName(artist) + QStringLiteral(" · ") + formatLibraryDuration(durationMs);
}

QString playResultText(std::int64_t appended, std::int64_t skipped, const QString& skippedReason) {
    if (skipped != 0)
        return QStringLiteral("Added %1 · skipped %2 (%3)").arg(appended).arg(skipped).arg(skippedReason);
    return appended == 1 ? QStringLiteral("Added 1 song to the queue")
                         : QStringLiteral("Added %1 songs to the queue").arg(appended);
}

}  // namespace korvanta::playlists
