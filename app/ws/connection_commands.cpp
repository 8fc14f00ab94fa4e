// The room, queue and transport requests of the session. Each builds one
// request with a fresh id and sends it on the socket held at that moment;
// without a socket it sends nothing and tells nobody.

#include "state/room_notifier.h"

#include "core/logging.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "ws/connection_controller.h"
#include "ws/ws_client.h"

#include <QDebug>

namespace korvanta {

using namespace protocol;

void ConnectionController::send(const ClientToServerMessage& message) {
    if (!client_) return;
    try {
        client_->send(message);
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] could not send" << QString::fromStdString(message.type())
                                     << error.what();
    }
}

// --- room and membership -------------------------------------------------

void ConnectionController::createRoom(const std::string& name) {
    send(CreateRoom(name));
}

void ConnectionController::joinRoom(const std::string& roomId) {
    send(JoinRoom(roomId));
}

void ConnectionController::leaveRoom() {
    pendingRoomId_.reset();
    setLastRoomId(std::nullopt);
    send(LeaveRoom());
    n_.room.clear();
    n_.roomPlayback.clear();
}

void ConnectionController::closeRoom(std::optional<std::string> roomId) {
    if (!roomId) {
        pendingRoomId_.reset();
        setLastRoomId(std::nullopt);
    }
    send(CloseRoom(std::move(roomId)));
}

void ConnectionController::disconnectMember(const std::string& connId) {
    send(DisconnectMember(connId));
}

void ConnectionController::disconnectOthers() {
    send(DisconnectOthers());
}

void ConnectionController::promoteMaster(const std::string& deviceId) {
    send(PromoteMaster(deviceId));
}

// --- queue content ---------------------------------------------------------

void ConnectionController::addToQueue(const std::string& trackId) {
    send(QueueAdd(trackId));
}

void ConnectionController::addRandomFromFolder(std::optional<std::string> folderId,
                                               std::optional<std::string> label,
                                               std::optional<std::string> ownerId) {
    send(QueueAddRandom({.kind = QueueAddRandomKind::folder,
                         .folderId = std::move(folderId),
                         .ownerId = std::move(ownerId),
                         .label = std::move(label)}));
}

void ConnectionController::addRandomFromPlaylist(const std::string& label, const std::string& playlistId) {
    send(QueueAddRandom({.kind = QueueAddRandomKind::playlist, .playlistId = playlistId, .label = label}));
}

void ConnectionController::addRandomFromTrackPool(const std::string& label,
                                                  const std::vector<RandomPoolTrack>& pool) {
    if (pool.empty()) return;
    send(QueueAddRandom({.kind = QueueAddRandomKind::trackPool, .pool = pool, .label = label}));
}

void ConnectionController::rerollRandomItem(const std::string& itemId) {
    send(QueueRerollRandom(itemId));
}

void ConnectionController::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                            std::optional<SpacerMode> mode) {
    send(QueueAddSpacer(durationMs, mode));
}

void ConnectionController::removeFromQueue(const std::string& itemId) {
    send(QueueRemove(itemId));
}

void ConnectionController::clearQueue() {
    const auto room = n_.room.value();
    if (!room) return;
    const auto& active = room->activeItemId;
    bool activeInQueue = false;
    for (const auto& item : room->queue) {
        if (active && item.id == *active) {
            activeInQueue = true;
            continue;
        }
        send(QueueRemove(item.id));
    }
    // The playing item goes last, so the player is not advanced into
    // items that are about to disappear.
    if (activeInQueue) send(QueueRemove(*active));
}

void ConnectionController::removeRoundFromQueue(const std::string& roundInstanceId) {
    send(QueueRemoveRound(roundInstanceId));
}

void ConnectionController::removeHeatFromQueue(const std::string& heatInstanceId) {
    send(QueueRemoveHeat(heatInstanceId));
}

void ConnectionController::removeSocialFromQueue(const std::string& socialInstanceId) {
    send(QueueRemoveSocial(socialInstanceId));
}

void ConnectionController::stopSocial(bool removeUpcoming) {
    send(SocialStop(removeUpcoming));
}

void ConnectionController::reshuffleRound(const std::string& roundInstanceId) {
    send(QueueReshuffleRound(roundInstanceId));
}

void ConnectionController::updateRound(const std::string& roundInstanceId,
                                       std::optional<std::int64_t> breakMs,
                                       std::optional<std::int64_t> musicMs) {
    if (!breakMs && !musicMs) return;
    send(QueueUpdateRound(roundInstanceId, breakMs, musicMs));
}

void ConnectionController::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    send(QueueReorder(itemId, toIndex));
}

void ConnectionController::selectQueueItem(const std::string& itemId) {
    n_.room.expectActiveItemId(itemId);
    send(QueueSelect(itemId));
}

// --- item and queue settings ----------------------------------------------

void ConnectionController::setQueueItemFade(SetQueueItemFadeFields fields) {
    send(SetQueueItemFade(std::move(fields)));
}

void ConnectionController::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    send(SetQueueItemSpeed(itemId, speedMultiplier));
}

void ConnectionController::setQueueItemSpacer(SetQueueItemSpacerFields fields) {
    send(SetQueueItemSpacer(std::move(fields)));
}

void ConnectionController::setQueueDefaults(QueueDefaultsChange change) {
    auto filler = [](bool clear, std::optional<std::string>& id) {
        return clear ? std::optional<std::string>(std::string()) : std::move(id);
    };
    send(SetQueueDefaults({
        .fadeStartAtMs = change.fadeStartAtMs,
        .fadeDurationMs = change.fadeDurationMs,
        .defaultSpacerMs = change.defaultSpacerMs,
        .fillerTrackId = filler(change.clearFillerTrack, change.fillerTrackId),
        .fillerPlaylistId = filler(change.clearFillerPlaylist, change.fillerPlaylistId),
        .fillerFolderId = filler(change.clearFillerFolder, change.fillerFolderId),
        .fillerSameSong = change.fillerSameSong,
        .fillerVolumePercent = change.fillerVolumePercent,
    }));
}

void ConnectionController::setPlaybackMode(PlaybackMode mode) {
    n_.room.expectPlaybackMode(mode);
    send(SetPlaybackMode(mode));
}

// --- playback --------------------------------------------------------------

void ConnectionController::setPlaying(bool playing) {
    send(SetPlaying(playing));
}

void ConnectionController::playbackPlay() {
    send(PlaybackPlay());
}

void ConnectionController::playbackPause() {
    send(PlaybackPause());
}

void ConnectionController::playbackSeek(std::int64_t positionMs) {
    send(PlaybackSeek(positionMs));
}

void ConnectionController::playbackNext() {
    send(PlaybackNext());
}

void ConnectionController::pushPlaybackState(bool playing, std::chrono::microseconds position,
                                             std::optional<std::chrono::microseconds> duration,
                                             std::optional<std::string> error, std::optional<bool> stalled,
                                             std::optional<std::string> degraded,
                                             std::optional<bool> loading) {
    if (!client_) return;
    const bool serverKnowsLoading = state_.serverProtocolVersion.value_or(1) >= 3;
    PlaybackStatePushFields fields;
    fields.playing = playing;
    fields.positionMs = std::chrono::duration_cast<std::chrono::milliseconds>(position).count();
    if (duration)
        fields.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count();
    fields.error = std::move(error);
    fields.stalled = stalled.value_or(false);
    fields.degraded = std::move(degraded);
    fields.loading = loading.value_or(false) && serverKnowsLoading;
    send(PlaybackStatePush(std::move(fields)));
}

}  // namespace korvanta
