#include "audio/mirror_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    // The same item and track shown again (a former master that now
    // mirrors, or the room back after a drop) stays where it was.
    const auto trackId = [](const protocol::QueueItem& item) {
        return item.track ? std::optional<std::string>((*item.track)->id) : std::nullopt;
    };
    const bool sameItem =
        shown.item && shown.item->id == active.id && trackId(*shown.item) == trackId(active);
    const bool movedOn = shown.item.has_value() && !sameItem;
    PlaybackSupport support = PlaybackSupport::unsupported;
    if (active.spacer || active.kind == protocol::QueueItemKind::spacer) {
        support = PlaybackSupport::spacer;
    } else if (active.track) {
        // Every streaming track shows as played through the video site here.
        support = active.track->is<protocol::UploadTrack>() ? PlaybackSupport::uploaded
                                                            : PlaybackSupport::youtubeRemote;
    }
    const std::optional<std::int64_t> ownLength = ownLengthOf(active);
    staleLengthMs_.reset();
    if (movedOn && shown.durationMs && shown.durationMs != ownLength) {
        staleLengthMs_ = shown.durationMs;
        staleUntilMs_ = clock_.nowMs() + kLateReportMs;
    }
    if (movedOn) standing_ = false;
    std::int64_t position = 0;
    if (report && !movedOn) {
        position = anchorOn(*report, active.effectiveSpeed(), ownLength ? ownLength : report->durationMs);
    } else {
        if (sameItem) position = shown.positionMs;
        anchorMs_ = position;
        anchorAtMs_ = clock_.nowMs();
        anchored_ = true;
    }
    PlayerState s;
    s.item = active;
    s.support = support;
    s.loading = report ? report->loading.value_or(false) : false;
    s.playing = report ? report->playing : false;
    s.playlistPlaying = true;
    s.positionMs = position;
    s.durationMs = ownLength;
    if (!s.durationMs && report && !movedOn) s.durationMs = report->durationMs;
    if (!s.durationMs && sameItem) s.durationMs = shown.durationMs;
    // The item's own speed, as the master plays it: what this device showed
    // belongs to the item before, or to nothing yet on a join.
    s.speed = active.effectiveSpeed();
    host_.showState(std::move(s));
    sync();
}

void MirrorSync::onReport(const std::shared_ptr<const RoomPlaybackSnapshot>& previous,
                          const RoomPlaybackSnapshot& next) {
    // A late report of the item before (a break's, with its length) says
    // nothing of this one; the master's next report does.
    if (staleLengthMs_ && clock_.nowMs() < staleUntilMs_ && next.durationMs &&
        std::abs(*next.durationMs - *staleLengthMs_) < 1000)
        return;
    staleLengthMs_.reset();
    // A held gap still plays (its filler does), and so does a stalled page:
    // the master then reports the same place each second. Running ahead of
    // it would show this device a second or more off the master.
    const std::int64_t arrivedAtMs = clock_.nowMs();
    // (A load that ends reports the start it waited at: that is no stand.)
    standing_ = previous && previous->playing && !previous->loading.value_or(false) && next.playing &&
                !next.loading.value_or(false) && previous->positionMs == next.positionMs && reportAtMs_ &&
                arrivedAtMs - *reportAtMs_ >= kStandingAfterMs;
    reportAtMs_ = arrivedAtMs;
    const std::optional<std::string> previousError = previous ? previous->error : std::nullopt;
    const bool errorChanged = previousError != next.error;
    const bool playing = host_.resolvePlaying(next.playing);
    const PlayerState& shown = host_.shownState();
    const std::optional<std::int64_t> length = shown.durationMs ? shown.durationMs : next.durationMs;
    std::int64_t position = host_.resolvePosition(anchorOn(next, shown.speed, length));
    // Small steps back are jitter of the report, not a seek.
    const std::int64_t behind = host_.shownState().positionMs - position;
    if (playing && !standing_ && behind >= 1 && behind < 1500) position = host_.shownState().positionMs;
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

std::int64_t MirrorSync::anchorOn(const RoomPlaybackSnapshot& report, double speed,
                                  std::optional<std::int64_t> lengthMs) {
    // A report the server held back or sent again on a join is as old as
    // its stamp says, not as its arrival: music that plays went on since.
    // The stamp is on the server's clock: the report that came with the
    // least delay so far sets what fresh is (the clocks' offset and the
    // network's time), measured on this device's steady clock.
    std::int64_t ageMs = 0;
    if (report.updatedAt) {
        const std::int64_t offsetMs = *report.updatedAt - clock_.nowMs();
        if (report.playing && freshOffsetMs_) ageMs = std::max<std::int64_t>(0, *freshOffsetMs_ - offsetMs);
        freshOffsetMs_ = std::max(freshOffsetMs_.value_or(offsetMs), offsetMs);
    }
    if (lengthMs && *lengthMs > 0) ageMs = std::min(ageMs, *lengthMs);
    anchorMs_ = report.positionMs;
    anchorAtMs_ = clock_.nowMs() - ageMs;
    anchored_ = true;
    std::int64_t position =
        report.positionMs + static_cast<std::int64_t>(std::round(static_cast<double>(ageMs) * speed));
    if (lengthMs && *lengthMs > 0) position = std::min(position, *lengthMs);
    return position;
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
    settle_.cancel();
}

void MirrorSync::pressed(std::int64_t holdMs) {
    settle_ = clock_.singleShot(holdMs + 1, [this] { settle(); });
}

void MirrorSync::settle() {
    const PlayerState& shown = host_.shownState();
    if (host_.playsHere() || !shown.item) return;
    const std::shared_ptr<const RoomPlaybackSnapshot> report = host_.lastReport();
    const bool reportedPlaying = report && report->playing;
    // Where the report puts the music now: its position, moved on while it
    // plays, as the ticker would have it.
    std::int64_t estimate = anchorMs_;
    if (reportedPlaying && anchored_ && !standing_) {
        const std::int64_t elapsed = std::max<std::int64_t>(0, clock_.nowMs() - anchorAtMs_);
        estimate += static_cast<std::int64_t>(std::round(static_cast<double>(elapsed) * shown.speed));
        if (shown.durationMs && *shown.durationMs > 0) estimate = std::min(estimate, *shown.durationMs);
    }
    const bool playing = host_.resolvePlaying(reportedPlaying);
    std::int64_t position = host_.resolvePosition(estimate);
    // Small steps back are the report's jitter, as between ticks.
    const std::int64_t behind = shown.positionMs - position;
    if (playing && shown.playing && behind >= 1 && behind < 1500) position = shown.positionMs;
    if (playing != shown.playing || position != shown.positionMs) {
        host_.changeState([&](PlayerState& s) {
            s.playing = playing;
            s.positionMs = position;
        });
    }
    sync();
}

void MirrorSync::tick() {
    const PlayerState& shown = host_.shownState();
    if (host_.playsHere() || !shown.item || !shown.playing || shown.loading) {
        sync();
        return;
    }
    if (!anchored_ || standing_) return;
    const std::int64_t elapsed = clock_.nowMs() - anchorAtMs_;
    if (elapsed < 0) return;
    const std::int64_t estimate =
        anchorMs_ + static_cast<std::int64_t>(std::round(static_cast<double>(elapsed) * shown.speed));
    // Each tick shows the estimate, also a little behind what is shown: a
    // report that came early or a step held at its arrival would otherwise
    // keep the position standing until the estimate caught up with it.
    std::int64_t p = host_.resolvePosition(estimate);
    if (shown.durationMs && *shown.durationMs > 0 && p > *shown.durationMs) p = *shown.durationMs;
    if (p != shown.positionMs) host_.changeState([&](PlayerState& s) { s.positionMs = p; });
}

}  // namespace korvanta
