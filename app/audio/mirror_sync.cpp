#include "audio/mirror_sync.h"

#include <cmath>

namespace korvanta {

std::optional<std::int64_t> ownLengthOf(const protocol::QueueItem& item) {
    if (item.spacer) {
        if (item.spacer->mode == protocol::SpacerMode::clap && item.spacer->durationMs < 1)
            return std::nullopt;
        return item.spacer->durationMs;
    }
    if (item.track) return (*item.track)->durationMs;
    return std::nullopt;
}

void MirrorSync::show(const protocol::QueueItem& active,
                      const std::shared_ptr<const RoomPlaybackSnapshot>& report) {
    // The master's report carries no item: when the room moves on from an
    // item this device showed, the report still describes that item until
    // the master speaks again.
    const PlayerState& shown = host_.shownState();
    const bool movedOn = shown.item.has_value();
    PlaybackSupport support = PlaybackSupport::unsupported;
    if (active.spacer || active.kind == protocol::QueueItemKind::spacer) {
        support = PlaybackSupport::spacer;
    } else if (active.track) {
        // Every streaming track shows as played through the video site here.
        support = active.track->is<protocol::UploadTrack>() ? PlaybackSupport::uploaded
                                                            : PlaybackSupport::youtubeRemote;
    }
    const std::int64_t position = report && !movedOn ? report->positionMs : 0;
    anchorMs_ = position;
    anchorAtMs_ = clock_.nowMs();
    anchored_ = true;
    PlayerState s;
    s.item = active;
    s.support = support;
    s.loading = report ? report->loading.value_or(false) : false;
    s.playing = report ? report->playing : false;
    s.playlistPlaying = true;
    s.positionMs = position;
    s.durationMs = ownLengthOf(active);
    if (!s.durationMs && report && !movedOn) s.durationMs = report->durationMs;
    s.speed = shown.speed;
    host_.showState(std::move(s));
    sync();
}

void MirrorSync::onReport(const std::shared_ptr<const RoomPlaybackSnapshot>& previous,
                          const RoomPlaybackSnapshot& next) {
    const std::optional<std::string> previousError = previous ? previous->error : std::nullopt;
    const bool errorChanged = previousError != next.error;
    const bool playing = host_.resolvePlaying(next.playing);
    std::int64_t position = host_.resolvePosition(next.positionMs);
    anchorMs_ = next.positionMs;
    anchorAtMs_ = clock_.nowMs();
    anchored_ = true;
    // Small steps back are jitter of the report, not a seek.
    const std::int64_t behind = host_.shownState().positionMs - position;
    if (playing && behind >= 1 && behind < 1500) position = host_.shownState().positionMs;
    host_.changeState([&](PlayerState& s) {
        s.playing = playing;
        s.positionMs = position;
        // A break's length is its own; a report may still be of the item
        // before it.
        if (next.durationMs && s.support != PlaybackSupport::spacer) s.durationMs = next.durationMs;
        s.loading = next.loading.value_or(false);
        if (errorChanged) s.error = next.error;
    });
    sync();
}

void MirrorSync::sync() {
    const PlayerState& shown = host_.shownState();
    const bool run = !host_.playsHere() && shown.item && shown.playing && !shown.loading;
    if (!run) {
        ticker_.cancel();
        return;
    }
    if (!ticker_.active()) ticker_ = clock_.periodic(kTickMs, [this] { tick(); });
}

void MirrorSync::stop() {
    ticker_.cancel();
}

void MirrorSync::tick() {
    const PlayerState& shown = host_.shownState();
    if (host_.playsHere() || !shown.item || !shown.playing || shown.loading) {
        sync();
        return;
    }
    if (!anchored_) return;
    const std::int64_t elapsed = clock_.nowMs() - anchorAtMs_;
    if (elapsed < 0) return;
    const std::int64_t estimate =
        anchorMs_ + static_cast<std::int64_t>(std::round(static_cast<double>(elapsed) * shown.speed));
    std::int64_t p = host_.resolvePosition(estimate);
    const std::int64_t behind = shown.positionMs - p;
    if (behind >= 1 && behind < 1500) return;
    if (shown.durationMs && *shown.durationMs > 0 && p > *shown.durationMs) p = *shown.durationMs;
    if (p != shown.positionMs) host_.changeState([&](PlayerState& s) { s.positionMs = p; });
}

}  // namespace korvanta
