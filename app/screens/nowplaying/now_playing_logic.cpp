#include "now_playing_logic.h"
#include "core/embedded_name.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace korvanta::nowplaying {

using protocol::QueueItem;
using protocol::Track;

namespace {

QString trimmed(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text).trimmed() : QString();
}

bool present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

BarStage barStage(const PlayerState& state) {
    if (!state.item) return BarStage::empty;
    if (state.support == PlaybackSupport::spacer) return BarStage::spacer;
    return BarStage::track;
}

bool compactMode(const BarPlace& place) {
    return place.compact && !place.embedded;
}

bool phoneLayout(const BarPlace& place) {
    return !place.embedded && place.windowWidth < kPhoneWidth;
}

bool heroForm(const BarPlace& place, double contentWidth) {
    return place.heroFits && contentWidth >= kHeroContentWidth;
}

BarContent chooseBarContent(BarStage stage, bool hintDismissed, const BarPlace& place, double contentWidth) {
    switch (stage) {
        case BarStage::empty:
            return hintDismissed ? BarContent::nothing : BarContent::emptyHint;
        case BarStage::spacer:
            if (phoneLayout(place)) return BarContent::phoneMiniSpacer;
            if (compactMode(place)) return BarContent::compactSpacer;
            return BarContent::spacer;
        case BarStage::track:
            if (compactMode(place)) return BarContent::searchCompact;
            if (heroForm(place, contentWidth)) return BarContent::hero;
            if (phoneLayout(place)) return BarContent::phoneMini;
            return BarContent::regular;
    }
    return BarContent::nothing;
}

BarInsets barInsets(const BarPlace& place) {
    if (compactMode(place) || phoneLayout(place)) return {12, 10};
    return {18, 14};
}

bool speedBesideTransport(double rowWidth) {
    return rowWidth >= kSpeedBesideWidth;
}

bool speedBesideIn(const BarPlace& place, double rowWidth) {
    return speedBesideTransport(rowWidth) || (!place.heroFits && rowWidth >= kSpeedBesideShortWidth);
}

bool flingOpensExpanded(double verticalVelocity) {
    return verticalVelocity < -250.0;
}

bool sheetDragCloses(double dragged, double verticalVelocity, double sheetHeight) {
    if (dragged <= 0) return false;
    return dragged >= std::min(160.0, 0.25 * sheetHeight) || verticalVelocity > 700.0;
}

QString formatDuration(std::int64_t ms) {
    const std::int64_t totalSeconds = std::max<std::int64_t>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(totalSeconds / 60).arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> effectiveBpm(const Track& track, double speed) {
    const auto source = track->sourceBpm();
    if (!source) return std::nullopt;
    return static_cast<int>(std::lround(*source * speed));
}

QString sourceWord(const Track& track) {
    if (track.is<protocol::SpotifyTrack>()) return QStringLiteral("Spotify");
    if (track.is<protocol::YouTubeTrack>()) return QStringLiteral("YouTube");
    if (track.is<protocol::AppleMusicTrack>()) return QStringLiteral("Apple Music");
    return QStringLiteral("Uploaded audio");
}

PhoneSubtitle phoneSubtitle(const QueueItem& item, const Track& track, double speed,
                            bool canControlTransport) {
    QStringList parts;
    for (const auto* label : {&item.roundLabel, &item.socialLabel, &item.folderName}) {
        const QString text = trimmed(*label);
        if (!text.isEmpty()) {
            parts << embeddedName(text);
            break;
        }
    }
    const QString artist = embeddedName(trimmed(track->artist));
    if (!artist.isEmpty() && std::none_of(parts.begin(), parts.end(), [&](const QString& part) {
            return part.compare(artist, Qt::CaseInsensitive) == 0;
        })) {
        parts << artist;
    }
    if (const auto bpm = effectiveBpm(track, speed)) parts << QStringLiteral("%1 BPM").arg(*bpm);
    if (!canControlTransport) parts.prepend(QStringLiteral("Unavailable"));
    if (parts.isEmpty()) parts << sourceWord(track);
    return {parts.join(QStringLiteral(" · ")), !canControlTransport};
}

std::optional<StreamingPill> streamingPill(const Track& track) {
    if (track.is<protocol::SpotifyTrack>()) return StreamingPill{QStringLiteral("Spotify"), 0xFF1DB954u};
    if (track.is<protocol::YouTubeTrack>()) return StreamingPill{QStringLiteral("YouTube"), 0xFFFF0000u};
    if (track.is<protocol::AppleMusicTrack>())
        return StreamingPill{QStringLiteral("Apple Music"), 0xFFFA243Cu};
    return std::nullopt;
}

std::int64_t totalMs(const PlayerState& state) {
    if (state.durationMs) return *state.durationMs;
    if (state.item && state.item->track && (*state.item->track)->durationMs)
        return *(*state.item->track)->durationMs;
    if (state.item && state.item->spacer) return state.item->spacer->durationMs;
    return 0;
}

PhoneProgress phoneProgress(const PlayerState& state) {
    PhoneProgress progress;
    const std::int64_t total = totalMs(state);
    const std::int64_t position =
        std::clamp<std::int64_t>(state.positionMs, 0, std::max<std::int64_t>(total, 0));
    progress.fraction = total > 0 ? static_cast<double>(position) / static_cast<double>(total) : 0.0;
    if (state.loading) {
        progress.accessibleLabel = QStringLiteral("Track loading");
        return progress;
    }
    progress.accessibleLabel = QStringLiteral("Playback progress, %1 of %2")
                                   .arg(formatDuration(state.positionMs), formatDuration(total));
    progress.accessibleValue = QString::number(std::lround(progress.fraction * 100.0));
    return progress;
}

std::optional<QString> peaksUrl(const QString& httpBase, const std::optional<QueueItem>& item) {
    if (!item || !item->track) return std::nullopt;
    const auto* upload = item->track->as<protocol::UploadTrack>();
    if (!upload) return std::nullopt;
    return httpBase + QStringLiteral("/api/blobs/") + QString::fromStdString(upload->blobSha) +
           QStringLiteral("/peaks");
}

bool scrubInteractive(const PlayerState& state) {
    return state.canControlTransport() && totalMs(state) > 0;
}

double shownFraction(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                     std::optional<double> dragValue) {
    if (!interactive) return 0.0;
    if (dragValue) return std::clamp(*dragValue, 0.0, 1.0);
    if (totalMs <= 0) return 0.0;
    return std::clamp(static_cast<double>(positionMs) / static_cast<double>(totalMs), 0.0, 1.0);
}

std::int64_t elapsedShownMs(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                            std::optional<double> dragValue) {
    if (!interactive) return 0;
    if (dragValue) return std::llround(*dragValue * static_cast<double>(totalMs));
    return positionMs;
}

std::optional<std::int64_t> skipTarget(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                                       int deltaSeconds) {
    if (!interactive || totalMs <= 0) return std::nullopt;
    return std::clamp<std::int64_t>(positionMs + std::int64_t{deltaSeconds} * 1000, 0, totalMs);
}

std::int64_t seekTarget(double fraction, std::int64_t totalMs) {
    return std::llround(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(totalMs));
}

bool speedFlag(const PlayerState& state) {
    if (!state.item) return false;
    return state.support == PlaybackSupport::uploaded || state.support == PlaybackSupport::youtubeRemote ||
           state.support == PlaybackSupport::appleMusicRemote;
}

namespace {
// Speeds travel as hundredths so that 1.005 and friends never show as a
// readout the slider cannot reach; nothing outside the slider's range is
// ever formatted (a huge double has no integer to round to).
long hundredths(double speed) {
    return std::lround(sliderSpeed(speed) * 100.0);
}
}  // namespace

QString speedReadout(double speed) {
    return heroSpeedLabel(speed) + QStringLiteral("×");
}

QString speedPercentLabel(double speed) {
    return QStringLiteral("%1%").arg(hundredths(speed));
}

QString heroSpeedLabel(double speed) {
    const long h = hundredths(speed);
    return QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
}

double steppedSpeed(double speed, int direction) {
    const long next = std::clamp(hundredths(speed) + (direction < 0 ? -1L : 1L), 70L, 130L);
    return static_cast<double>(next) / 100.0;
}

double sliderSpeed(double speed) {
    return std::isfinite(speed) ? std::clamp(speed, kMinSpeed, kMaxSpeed) : 1.0;
}

bool isClapBreak(const QueueItem& item) {
    return item.spacer && item.spacer->mode == protocol::SpacerMode::clap;
}

std::int64_t spacerRemainingMs(const PlayerState& state) {
    if (!state.item || !state.item->spacer) return 0;
    const std::int64_t duration = state.item->spacer->durationMs;
    return std::clamp<std::int64_t>(duration - state.positionMs, 0, std::max<std::int64_t>(duration, 0));
}

CountdownView countdownView(const PlayerState& state) {
    CountdownView view;
    if (state.item && isClapBreak(*state.item)) {
        view.clap = true;
        view.header = state.clapListening ? QStringLiteral("LISTENING") : QStringLiteral("CLAP BREAK");
        view.body = state.clapListening ? QStringLiteral("Clap to start the next song")
                                        : QStringLiteral("Waiting for a clap…");
        const std::int64_t beeps = state.item->spacer->countInBeeps.value_or(0);
        if (beeps > 0) view.countIn = QStringLiteral("%1-beep count-in").arg(beeps);
        return view;
    }
    view.header = QStringLiteral("GAP");
    view.body = formatDuration(spacerRemainingMs(state));
    return view;
}

QString compactSpacerTitle(const PlayerState& state) {
    return state.item && isClapBreak(*state.item) ? QStringLiteral("Clap break") : QStringLiteral("Gap");
}

QString compactSpacerStatus(const PlayerState& state) {
    if (state.spacerHeld) return QStringLiteral("Countdown held · music playing");
    if (state.item && isClapBreak(*state.item)) {
        return state.clapListening ? QStringLiteral("Listening for a clap")
                                   : QStringLiteral("Waiting for a clap");
    }
    return formatDuration(spacerRemainingMs(state)) + QStringLiteral(" remaining");
}

QString spacerNextTooltip(bool fillerActive) {
    return fillerActive ? QStringLiteral("Fade to next song") : QStringLiteral("Skip gap");
}

QString holdButtonLabel(bool held) {
    return held ? QStringLiteral("Resume countdown") : QStringLiteral("Pause countdown");
}

QString heldText(bool expanded) {
    return expanded ? QStringLiteral("Gap held · music keeps playing")
                    : QStringLiteral("Gap held — music keeps playing");
}

Footnote chooseFootnote(const FootnoteInputs& in) {
    Footnote note;
    if (in.error) {
        note.kind = FootnoteKind::error;
        note.text = QString::fromStdString(*in.error);
        return note;
    }
    const bool showApple = in.isAppleMusicTrack && in.appleMusicConfigured.value_or(false);
    if (showApple) {
        if (!in.isMaster) return note;
        note.kind = FootnoteKind::appleMusic;
        switch (in.appleMusic) {
            case AppleMusicAvailability::ready:
                note.text = QStringLiteral("Apple Music connected — playing directly.");
                note.positive = true;
                note.buttonTooltip = QStringLiteral("Re-open Apple Music player");
                break;
            case AppleMusicAvailability::notSubscribed:
                note.text =
                    QStringLiteral("No Apple Music subscription on the player — playing via YouTube.");
                note.buttonTooltip = QStringLiteral("Re-open Apple Music player");
                break;
            case AppleMusicAvailability::needsAuthorize:
            case AppleMusicAvailability::bridgeOffline:
                note.text = QStringLiteral("Playing via YouTube — sign in to Apple Music to play directly.");
                note.buttonTooltip = QStringLiteral("Open Apple Music player & sign in");
                break;
        }
        return note;
    }
    if (in.support == PlaybackSupport::youtubeRemote) {
        if (!in.isMaster) return note;
        note.kind = FootnoteKind::youtube;
        note.positive = in.youtube == YouTubeAvailability::ready;
        note.text = note.positive ? QStringLiteral("YouTube player is connected.")
                                  : QStringLiteral("Connecting the YouTube player…");
    }
    return note;
}

std::optional<QString> upNextText(const protocol::Room* room) {
    if (!room || !room->activeItemId) return std::nullopt;
    const auto& queue = room->queue;
    const auto active = std::find_if(queue.begin(), queue.end(),
                                     [&](const QueueItem& item) { return item.id == *room->activeItemId; });
    if (active == queue.end() || std::next(active) == queue.end()) return std::nullopt;
    const QueueItem& next = *std::next(active);
    QString name;
    if (next.kind == protocol::QueueItemKind::spacer) {
        name = QStringLiteral("Break");
    } else if (next.track) {
        name = QString::fromStdString((*next.track)->title);
    } else {
        name = QStringLiteral("Untitled");
    }
    return QStringLiteral("Up next · ") + name;
}

double expandedArtSize(double availableWidth, double availableHeight) {
    return std::min(availableWidth - 32.0, std::max(0.42 * availableHeight, 96.0));
}

ExpandedSheetGeometry expandedSheetGeometry(double sheetWidth, double sheetHeight) {
    ExpandedSheetGeometry g;
    g.sideInset = 24;
    g.bottomInset = 12;
    g.innerHeight = std::max(0.0, sheetHeight - g.bottomInset);
    g.artSize = std::max(0.0, expandedArtSize(sheetWidth - 2 * g.sideInset, g.innerHeight));
    g.countdownBoxHeight = std::min(g.artSize, 220.0);
    return g;
}

double pulseLargestScale(double tileSize) {
    return tileSize >= 100.0 ? 1.035 : 1.03;
}

double heroTitleBoxHeight(double fontSize) {
    return fontSize * kHeroTitleLineHeight * 2;
}

QString trackRowKey(const QString& prefix, const std::optional<QueueItem>& item) {
    if (!item || !item->track) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(prefix, QString::fromStdString(item->id), QString::fromStdString((*item->track)->id));
}

QColor tintOverlay(const std::optional<QColor>& tint, double share) {
    if (!tint || !tint->isValid()) return QColor(Qt::transparent);
    QColor overlay = *tint;
    overlay.setAlphaF(static_cast<float>(share));
    return overlay;
}

std::optional<QString> roundIdentity(const protocol::Room* room, const QueueItem& item) {
    if (!present(item.roundInstanceId) || !room) return std::nullopt;
    int n = 0;
    int k = 0;
    for (const QueueItem& entry : room->queue) {
        if (entry.kind != protocol::QueueItemKind::track || entry.roundInstanceId != item.roundInstanceId)
            continue;
        ++n;
        if (entry.id == item.id) k = n;
    }
    QStringList parts;
    if (present(item.heatName)) parts << embeddedName(*item.heatName);
    parts << (present(item.roundName) ? embeddedName(*item.roundName) : QStringLiteral("Round"));
    if (present(item.roundLabel)) parts << embeddedName(*item.roundLabel);
    if (k > 0 && n > 0) parts << QStringLiteral("%1 of %2").arg(k).arg(n);
    return parts.join(QStringLiteral(" · ")).toUpper();
}

}  // namespace korvanta::nowplaying
