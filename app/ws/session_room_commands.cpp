#include "ws/session_room_commands.h"

#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "ws/connection_controller.h"

namespace korvanta {

using namespace protocol;

SessionRoomCommands::SessionRoomCommands(ConnectionController& session, RoomNotifier& room,
                                         RoomPlaybackNotifier& roomPlayback)
    : session_(session), room_(room), roomPlayback_(roomPlayback) {}

// --- room and membership -------------------------------------------------

void SessionRoomCommands::createRoom(const std::string& name) {
    session_.send(CreateRoom(name));
}

void SessionRoomCommands::joinRoom(const std::string& roomId) {
    session_.send(JoinRoom(roomId));
}

void SessionRoomCommands::leaveRoom() {
    session_.forgetRoom();
    session_.send(LeaveRoom());
    room_.clear();
    roomPlayback_.clear();
}

void SessionRoomCommands::closeRoom(std::optional<std::string> roomId) {
    // Closing another room leaves the session's own one as it was.
    if (!roomId) session_.forgetRoom();
    session_.send(CloseRoom(std::move(roomId)));
}

void SessionRoomCommands::disconnectMember(const std::string& connId) {
    session_.send(DisconnectMember(connId));
}

void SessionRoomCommands::disconnectOthers() {
    session_.send(DisconnectOthers());
}

void SessionRoomCommands::promoteMaster(const std::string& deviceId) {
    session_.send(PromoteMaster(deviceId));
}

// --- queue content ---------------------------------------------------------

bool SessionRoomCommands::addToQueue(const std::string& trackId) {
    return session_.send(QueueAdd(trackId));
}

bool SessionRoomCommands::addRandomFromFolder(std::optional<std::string> folderId,
                                              std::optional<std::string> label,
                                              std::optional<std::string> ownerId) {
    return session_.send(QueueAddRandom({.kind = QueueAddRandomKind::folder,
                                         .folderId = std::move(folderId),
                                         .ownerId = std::move(ownerId),
                                         .label = std::move(label)}));
}

bool SessionRoomCommands::addRandomFromPlaylist(const std::string& label, const std::string& playlistId) {
    return session_.send(
        QueueAddRandom({.kind = QueueAddRandomKind::playlist, .playlistId = playlistId, .label = label}));
}

bool SessionRoomCommands::addRandomFromTrackPool(const std::string& label,
                                                 const std::vector<RandomPoolTrack>& pool) {
    if (pool.empty()) return false;
    return session_.send(
        QueueAddRandom({.kind = QueueAddRandomKind::trackPool, .pool = pool, .label = label}));
}

void SessionRoomCommands::rerollRandomItem(const std::string& itemId) {
    session_.send(QueueRerollRandom(itemId));
}

void SessionRoomCommands::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                           std::optional<SpacerMode> mode) {
    session_.send(QueueAddSpacer(durationMs, mode));
}

bool SessionRoomCommands::removeFromQueue(const std::string& itemId) {
    return session_.send(QueueRemove(itemId));
}

void SessionRoomCommands::clearQueue() {
    const auto room = room_.value();
    if (!room) return;
    const auto& active = room->activeItemId;
    bool activeInQueue = false;
    for (const auto& item : room->queue) {
        if (active && item.id == *active) {
            activeInQueue = true;
            continue;
        }
        session_.send(QueueRemove(item.id));
    }
    // The playing item goes last, so the player is not advanced into
    // items that are about to disappear.
    if (activeInQueue) session_.send(QueueRemove(*active));
}

void SessionRoomCommands::removeRoundFromQueue(const std::string& roundInstanceId) {
    session_.send(QueueRemoveRound(roundInstanceId));
}

void SessionRoomCommands::removeHeatFromQueue(const std::string& heatInstanceId) {
    session_.send(QueueRemoveHeat(heatInstanceId));
}

void SessionRoomCommands::removeSocialFromQueue(const std::string& socialInstanceId) {
    session_.send(QueueRemoveSocial(socialInstanceId));
}

void SessionRoomCommands::stopSocial(bool removeUpcoming) {
    session_.send(SocialStop(removeUpcoming));
}

void SessionRoomCommands::reshuffleRound(const std::string& roundInstanceId) {
    session_.send(QueueReshuffleRound(roundInstanceId));
}

void SessionRoomCommands::updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                                      std::optional<std::int64_t> musicMs) {
    if (!breakMs && !musicMs) return;
    session_.send(QueueUpdateRound(roundInstanceId, breakMs, musicMs));
}

void SessionRoomCommands::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    session_.send(QueueReorder(itemId, toIndex));
}

void SessionRoomCommands::selectQueueItem(const std::string& itemId) {
    room_.expectActiveItemId(itemId);
    session_.send(QueueSelect(itemId));
}

// --- item and queue settings ----------------------------------------------

void SessionRoomCommands::setQueueItemFade(SetQueueItemFadeFields fields) {
    session_.send(SetQueueItemFade(std::move(fields)));
}

void SessionRoomCommands::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    session_.send(SetQueueItemSpeed(itemId, speedMultiplier));
}

void SessionRoomCommands::setQueueItemSpacer(SetQueueItemSpacerFields fields) {
    session_.send(SetQueueItemSpacer(std::move(fields)));
}

void SessionRoomCommands::setQueueDefaults(QueueDefaultsChange change) {
    session_.send(SetQueueDefaults(std::move(change)));
}

void SessionRoomCommands::setPlaybackMode(PlaybackMode mode) {
    room_.expectPlaybackMode(mode);
    session_.send(SetPlaybackMode(mode));
}

// --- playback --------------------------------------------------------------

void SessionRoomCommands::setPlaying(bool playing) {
    session_.send(SetPlaying(playing));
}

void SessionRoomCommands::playbackPlay() {
    session_.send(PlaybackPlay());
}

void SessionRoomCommands::playbackPause() {
    session_.send(PlaybackPause());
}

void SessionRoomCommands::playbackSeek(std::int64_t positionMs) {
    session_.send(PlaybackSeek(positionMs));
}

void SessionRoomCommands::playbackNext() {
    session_.send(PlaybackNext());
}

void SessionRoomCommands::pushPlaybackState(bool playing, std::chrono::microseconds position,
                                            std::optional<std::chrono::microseconds> duration,
                                            std::optional<std::string> error, std::optional<bool> stalled,
                                            std::optional<std::string> degraded,
                                            std::optional<bool> loading) {
    const bool serverKnowsLoading = session_.state().serverProtocolVersion.value_or(1) >= 3;
    PlaybackStatePushFields fields;
    fields.playing = playing;
    fields.positionMs = std::chrono::duration_cast<std::chrono::milliseconds>(position).count();
    if (duration)
        fields.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count();
    fields.error = std::move(error);
    fields.stalled = stalled.value_or(false);
    fields.degraded = std::move(degraded);
    fields.loading = loading.value_or(false) && serverKnowsLoading;
    session_.send(PlaybackStatePush(std::move(fields)));
}

}  // namespace korvanta
