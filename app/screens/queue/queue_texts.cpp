#include "queue_texts.h"

#include "core/embedded_name.h"
#include "queue_format.h"

#include <cmath>

namespace korvanta::queue {

using protocol::QueueItem;
using protocol::SpacerMode;

bool itemHasOverrides(const QueueItem& item) {
    return item.kind == protocol::QueueItemKind::track &&
           (item.fadeStartAtMs || item.fadeDurationMs || item.speedMultiplier);
}

std::optional<std::uint32_t> sourceDotColor(const protocol::Track& track) {
    if (track.is<protocol::SpotifyTrack>()) return 0xFF1DB954u;
    if (track.is<protocol::YouTubeTrack>()) return 0xFFFF0000u;
    if (track.is<protocol::AppleMusicTrack>()) return 0xFFFA243Cu;
    return std::nullopt;
}

std::string rerollTooltip(const QueueItem& item) {
    if (!item.randomSource || !item.randomSource->label) return "Random song — tap to swap";
    return "Random from \"" + embeddedName(*item.randomSource->label).toStdString() + "\" — tap to swap song";
}

std::string metaFolderArtist(const QueueItem& item) {
    const std::string folder = item.folderName.value_or("");
    const std::string artist = item.track && item.track->common().artist ? *item.track->common().artist : "";
    const auto embedded = [](const std::string& name) {
        return name.empty() ? name : embeddedName(name).toStdString();
    };
    return joinParts({embedded(folder), embedded(artist)});
}

std::string bpmText(const QueueItem& item) {
    if (!item.track) return {};
    const auto bpm = item.track->common().sourceBpm();
    if (!bpm || !std::isfinite(*bpm)) return {};
    return std::to_string(std::llround(*bpm)) + " BPM";
}

std::string trackDurationText(const QueueItem& item) {
    if (!item.track) return {};
    // A length below zero is no length at all: the row shows it as unknown.
    const auto ms = item.track->common().durationMs;
    if (!ms || *ms < 0) return {};
    return formatDuration(*ms);
}

std::string breakMainText(const QueueItem& item) {
    const std::int64_t length = item.spacer ? item.spacer->durationMs : 0;
    const bool clap = item.spacer && item.spacer->mode == SpacerMode::clap;
    if (clap) return length < 1 ? "Clap break" : "Clap break · max " + formatDuration(length);
    return "Break · " + formatDuration(length);
}

std::string breakBeepsText(const QueueItem& item) {
    const auto beeps = item.spacer ? item.spacer->countInBeeps.value_or(0) : 0;
    return beeps >= 1 ? std::to_string(beeps) + "♪" : std::string();
}

bool breakShowsFiller(const QueueItem& item) {
    return !item.spacer || !item.spacer->mode || *item.spacer->mode == SpacerMode::filler;
}

std::string playbackModeLabel(protocol::PlaybackMode mode) {
    using protocol::PlaybackMode;
    switch (mode) {
        case PlaybackMode::playOne:
            return "Play one";
        case PlaybackMode::playAll:
            return "Play all";
        case PlaybackMode::playAllRepeatLast:
            return "Play all, repeat last";
        case PlaybackMode::repeatOne:
            return "Repeat one";
        case PlaybackMode::repeatAll:
            return "Repeat all";
        case PlaybackMode::random:
            return "Random";
        case PlaybackMode::repeatRandom:
            return "Repeat random";
    }
    return {};
}

std::string playbackModeIcon(protocol::PlaybackMode mode) {
    using protocol::PlaybackMode;
    switch (mode) {
        case PlaybackMode::playOne:
            return "looks-one";
        case PlaybackMode::playAll:
        case PlaybackMode::playAllRepeatLast:
            return "playlist-play";
        case PlaybackMode::repeatOne:
            return "repeat-one";
        case PlaybackMode::repeatAll:
            return "repeat";
        case PlaybackMode::random:
            return "shuffle";
        case PlaybackMode::repeatRandom:
            return "shuffle-on";
    }
    return {};
}

std::string faderLabel(const protocol::QueueDefaults& d) {
    return d.fadeDurationMs > 0 ? formatMSS(d.fadeStartAtMs) : "Off";
}

std::string faderTooltip(const protocol::QueueDefaults& d) {
    return d.fadeDurationMs > 0 ? "Disable fade" : "Enable fade";
}

std::string breakButtonTooltip(const protocol::QueueDefaults& d) {
    return "Add " + formatShortMs(d.defaultSpacerMs) + " break";
}

std::string breakSettingsMenuText(const protocol::QueueDefaults& d) {
    return "Break settings (" + formatShortMs(d.defaultSpacerMs) + ")";
}

std::string clearQueueMessage(std::size_t count) {
    return "This removes all " + std::to_string(count) + " " + (count == 1 ? "song" : "songs") +
           " from the play queue.";
}

int workspaceSidePanelWidth(bool workspaceMode, double availableWidth, bool queueEmpty) {
    if (!workspaceMode || queueEmpty || availableWidth < 1040) return 0;
    return availableWidth >= 1320 ? 380 : 330;
}

}  // namespace korvanta::queue
