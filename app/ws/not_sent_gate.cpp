#include "ws/not_sent_gate.h"

#include "core/logging.h"

#include <QDebug>

namespace korvanta {

NotSentGate::NotSentGate(RoomCommands& session, Connection connection)
    : session_(session), connection_(std::move(connection)) {}

bool NotSentGate::mayGo(bool aboutTheRoom) {
    const bool open = connection_.open && connection_.open();
    const bool away = aboutTheRoom && connection_.rejoining && connection_.rejoining();
    if (open && !away) return true;
    return said(false);
}

bool NotSentGate::said(bool sent) {
    if (sent) return true;
    if (say_) {
        say_(kNotSentNotice);
    } else {
        qCDebug(lcSession).noquote() << "[session] a request found no connection and was not sent";
    }
    return false;
}

// --- room and membership -------------------------------------------------

bool NotSentGate::createRoom(const std::string& name) {
    return mayGo(false) && said(session_.createRoom(name));
}

bool NotSentGate::joinRoom(const std::string& roomId) {
    return mayGo(false) && said(session_.joinRoom(roomId));
}

bool NotSentGate::leaveRoom() {
    // Left on this device at once; a server that did not hear it drops the
    // stale connection by itself.
    return session_.leaveRoom();
}

bool NotSentGate::closeRoom(std::optional<std::string> roomId) {
    // Unsent, the room stays open on the server and this device keeps it.
    const bool ownRoom = !roomId.has_value();
    return mayGo(ownRoom) && said(session_.closeRoom(std::move(roomId)));
}

bool NotSentGate::disconnectMember(const std::string& connId) {
    return mayGo(true) && said(session_.disconnectMember(connId));
}

bool NotSentGate::disconnectOthers() {
    return mayGo(true) && said(session_.disconnectOthers());
}

bool NotSentGate::promoteMaster(const std::string& deviceId) {
    return mayGo(true) && said(session_.promoteMaster(deviceId));
}

// --- queue content ---------------------------------------------------------

bool NotSentGate::addToQueue(const std::string& trackId) {
    return mayGo(true) && said(session_.addToQueue(trackId));
}

bool NotSentGate::addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label,
                                      std::optional<std::string> ownerId) {
    return mayGo(true) &&
           said(session_.addRandomFromFolder(std::move(folderId), std::move(label), std::move(ownerId)));
}

bool NotSentGate::addRandomFromPlaylist(const std::string& label, const std::string& playlistId) {
    return mayGo(true) && said(session_.addRandomFromPlaylist(label, playlistId));
}

bool NotSentGate::addRandomFromTrackPool(const std::string& label,
                                         const std::vector<protocol::RandomPoolTrack>& pool) {
    // An empty pool has nothing to send, connected or not.
    if (pool.empty()) return false;
    return mayGo(true) && said(session_.addRandomFromTrackPool(label, pool));
}

bool NotSentGate::rerollRandomItem(const std::string& itemId) {
    return mayGo(true) && said(session_.rerollRandomItem(itemId));
}

bool NotSentGate::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                   std::optional<protocol::SpacerMode> mode) {
    return mayGo(true) && said(session_.addSpacerToQueue(durationMs, mode));
}

bool NotSentGate::removeFromQueue(const std::string& itemId) {
    return mayGo(true) && said(session_.removeFromQueue(itemId));
}

bool NotSentGate::clearQueue() {
    return mayGo(true) && said(session_.clearQueue());
}

bool NotSentGate::removeRoundFromQueue(const std::string& roundInstanceId) {
    return mayGo(true) && said(session_.removeRoundFromQueue(roundInstanceId));
}

bool NotSentGate::removeHeatFromQueue(const std::string& heatInstanceId) {
    return mayGo(true) && said(session_.removeHeatFromQueue(heatInstanceId));
}

bool NotSentGate::removeSocialFromQueue(const std::string& socialInstanceId) {
    return mayGo(true) && said(session_.removeSocialFromQueue(socialInstanceId));
}

bool NotSentGate::stopSocial(bool removeUpcoming) {
    return mayGo(true) && said(session_.stopSocial(removeUpcoming));
}

bool NotSentGate::reshuffleRound(const std::string& roundInstanceId) {
    return mayGo(true) && said(session_.reshuffleRound(roundInstanceId));
}

bool NotSentGate::updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                              std::optional<std::int64_t> musicMs) {
    // A change of nothing has nothing to send.
    if (!breakMs && !musicMs) return false;
    return mayGo(true) && said(session_.updateRound(roundInstanceId, breakMs, musicMs));
}

bool NotSentGate::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    return mayGo(true) && said(session_.reorderQueue(itemId, toIndex));
}

bool NotSentGate::selectQueueItem(const std::string& itemId) {
    return mayGo(true) && said(session_.selectQueueItem(itemId));
}

// --- item and queue settings ----------------------------------------------

bool NotSentGate::setQueueItemFade(protocol::SetQueueItemFadeFields fields) {
    return mayGo(true) && said(session_.setQueueItemFade(std::move(fields)));
}

bool NotSentGate::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    return mayGo(true) && said(session_.setQueueItemSpeed(itemId, speedMultiplier));
}

bool NotSentGate::setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) {
    return mayGo(true) && said(session_.setQueueItemSpacer(std::move(fields)));
}

bool NotSentGate::setQueueDefaults(QueueDefaultsChange change) {
    return mayGo(true) && said(session_.setQueueDefaults(std::move(change)));
}

bool NotSentGate::setPlaybackMode(protocol::PlaybackMode mode) {
    return mayGo(true) && said(session_.setPlaybackMode(mode));
}

// --- playback --------------------------------------------------------------

bool NotSentGate::setPlaying(bool playing) {
    return mayGo(true) && said(session_.setPlaying(playing));
}

bool NotSentGate::playbackPlay() {
    return mayGo(true) && said(session_.playbackPlay());
}

bool NotSentGate::playbackPause() {
    return mayGo(true) && said(session_.playbackPause());
}

bool NotSentGate::playbackSeek(std::int64_t positionMs) {
    return mayGo(true) && said(session_.playbackSeek(positionMs));
}

bool NotSentGate::playbackNext() {
    return mayGo(true) && said(session_.playbackNext());
}

bool NotSentGate::pushPlaybackState(bool playing, std::chrono::microseconds position,
                                    std::optional<std::chrono::microseconds> duration,
                                    std::optional<std::string> error, std::optional<bool> stalled,
                                    std::optional<std::string> degraded, std::optional<bool> loading) {
    return session_.pushPlaybackState(playing, position, duration, std::move(error), stalled,
                                      std::move(degraded), loading);
}

}  // namespace korvanta
