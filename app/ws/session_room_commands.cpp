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

bool SessionRoomCommands::createRoom(const std::string& name) {
    return session_.send(CreateRoom(name));
}

bool SessionRoomCommands::joinRoom(const std::string& roomId) {
    session_.joiningRoom(roomId);
    return session_.send(JoinRoom(roomId));
}

bool SessionRoomCommands::leaveRoom() {
    session_.forgetRoom();
    const LeaveRoom leave;
    const bool sent = session_.send(leave);
    if (sent && room_.value()) session_.leftRoom(room_.value()->id, leave.id);
    room_.clear();
    roomPlayback_.clear();
    return sent;
}

bool SessionRoomCommands::closeRoom(std::optional<std::string> roomId) {
    // Closing another room leaves the session's own one as it was.
    if (!roomId) session_.forgetRoom();
    return session_.send(CloseRoom(std::move(roomId)));
}

bool SessionRoomCommands::disconnectMember(const std::string& connId) {
    return session_.send(DisconnectMember(connId));
}

bool SessionRoomCommands::disconnectOthers() {
    return session_.send(DisconnectOthers());
}

bool SessionRoomCommands::promoteMaster(const std::string& deviceId) {
    return session_.send(PromoteMaster(deviceId));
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

bool SessionRoomCommands::rerollRandomItem(const std::string& itemId) {
    return session_.send(QueueRerollRandom(itemId));
}

bool SessionRoomCommands::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                           std::optional<SpacerMode> mode) {
    return session_.send(QueueAddSpacer(durationMs, mode));
}

bool SessionRoomCommands::removeFromQueue(const std::string& itemId) {
    return session_.send(QueueRemove(itemId));
}

bool SessionRoomCommands::clearQueue() {
    const auto room = room_.value();
    if (!room) return false;
    const auto& active = room->activeItemId;
    bool activeInQueue = false;
    bool sent = true;
    for (const auto& item : room->queue) {
        if (active && item.id == *active) {
            activeInQueue = true;
            continue;
        }
        sent = session_.send(QueueRemove(item.id)) && sent;
    }
    // The playing item goes last, so the player is not advanced into
    // items that are about to disappear.
    if (activeInQueue) sent = session_.send(QueueRemove(*active)) && sent;
    return sent;
}

bool SessionRoomCommands::removeRoundFromQueue(const std::string& roundInstanceId) {
    return session_.send(QueueRemoveRound(roundInstanceId));
}

bool SessionRoomCommands::removeHeatFromQueue(const std::string& heatInstanceId) {
    return session_.send(QueueRemoveHeat(heatInstanceId));
}

bool SessionRoomCommands::removeSocialFromQueue(const std::string& socialInstanceId) {
    return session_.send(QueueRemoveSocial(socialInstanceId));
}

bool SessionRoomCommands::stopSocial(bool removeUpcoming) {
    return session_.send(SocialStop(removeUpcoming));
}

bool SessionRoomCommands::reshuffleRound(const std::string& roundInstanceId) {
    return session_.send(QueueReshuffleRound(roundInstanceId));
}

bool SessionRoomCommands::updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                                      std::optional<std::int64_t> musicMs) {
    if (!breakMs && !musicMs) return false;
    return session_.send(QueueUpdateRound(roundInstanceId, breakMs, musicMs));
}

bool SessionRoomCommands::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    return session_.send(QueueReorder(itemId, toIndex));
}

bool SessionRoomCommands::selectQueueItem(const std::string& itemId) {
    room_.expectActiveItemId(itemId);
    return session_.send(QueueSelect(itemId));
}

// --- item and queue settings ----------------------------------------------

bool SessionRoomCommands::setQueueItemFade(SetQueueItemFadeFields fields) {
    return session_.send(SetQueueItemFade(std::move(fields)));
}

bool SessionRoomCommands::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    return session_.send(SetQueueItemSpeed(itemId, speedMultiplier));
}

bool SessionRoomCommands::setQueueItemSpacer(SetQueueItemSpacerFields fields) {
    return session_.send(SetQueueItemSpacer(std::move(fields)));
}

bool SessionRoomCommands::setQueueDefaults(QueueDefaultsChange change) {
    return session_.send(SetQueueDefaults(std::move(change)));
}

bool SessionRoomCommands::setPlaybackMode(PlaybackMode mode) {
    room_.expectPlaybackMode(mode);
    return session_.send(SetPlaybackMode(mode));
}

// --- playback --------------------------------------------------------------

bool SessionRoomCommands::setPlaying(bool playing) {
    return session_.send(SetPlaying(playing));
}

bool SessionRoomCommands::playbackPlay() {
    return session_.send(PlaybackPlay());
}

bool SessionRoomCommands::playbackPause() {
    return session_.send(PlaybackPause());
}

bool SessionRoomCommands::playbackSeek(std::int64_t positionMs) {
    return session_.send(PlaybackSeek(positionMs));
}

bool SessionRoomCommands::playbackNext() {
    return session_.send(PlaybackNext());
}

bool SessionRoomCommands::pushPlaybackState(bool playing, std::chrono::microseconds position,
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
    return session_.send(PlaybackStatePush(std::move(fields)));
}

}  // namespace korvanta
