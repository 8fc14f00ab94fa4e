#include "queue_commands.h"

#include "state/room_notifier.h"

namespace korvanta::queue {

void ConnectionQueueCommands::selectQueueItem(const std::string& itemId) {
    connection_.selectQueueItem(itemId);
}

void ConnectionQueueCommands::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    // The patch replaces the room, which may own the caller's id.
    const std::string id = itemId;
    room_.patchQueueReorder(id, toIndex);
    connection_.reorderQueue(id, toIndex);
}

void ConnectionQueueCommands::removeFromQueue(const std::string& itemId) {
    connection_.removeFromQueue(itemId);
}
void ConnectionQueueCommands::rerollRandomItem(const std::string& itemId) {
    connection_.rerollRandomItem(itemId);
}
void ConnectionQueueCommands::addToQueue(const std::string& trackId) {
    connection_.addToQueue(trackId);
}
void ConnectionQueueCommands::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                               std::optional<protocol::SpacerMode> mode) {
    connection_.addSpacerToQueue(durationMs, mode);
}
void ConnectionQueueCommands::addRandomFromFolder(std::optional<std::string> folderId,
                                                  std::optional<std::string> label) {
    connection_.addRandomFromFolder(std::move(folderId), std::move(label));
}
void ConnectionQueueCommands::addRandomFromPlaylist(const std::string& label, const std::string& playlistId) {
    connection_.addRandomFromPlaylist(label, playlistId);
}
void ConnectionQueueCommands::clearQueue() {
    connection_.clearQueue();
}
void ConnectionQueueCommands::reshuffleRound(const std::string& id) {
    connection_.reshuffleRound(id);
}
void ConnectionQueueCommands::removeRoundFromQueue(const std::string& id) {
    connection_.removeRoundFromQueue(id);
}
void ConnectionQueueCommands::removeHeatFromQueue(const std::string& id) {
    connection_.removeHeatFromQueue(id);
}
void ConnectionQueueCommands::removeSocialFromQueue(const std::string& id) {
    connection_.removeSocialFromQueue(id);
}
void ConnectionQueueCommands::stopSocial(bool removeUpcoming) {
    connection_.stopSocial(removeUpcoming);
}
void ConnectionQueueCommands::updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                                          std::optional<std::int64_t> musicMs) {
    connection_.updateRound(id, breakMs, musicMs);
}
void ConnectionQueueCommands::setPlaybackMode(protocol::PlaybackMode mode) {
    connection_.setPlaybackMode(mode);
}
void ConnectionQueueCommands::setQueueDefaults(QueueDefaultsChange change) {
    connection_.setQueueDefaults(std::move(change));
}
void ConnectionQueueCommands::setQueueItemFade(protocol::SetQueueItemFadeFields fields) {
    connection_.setQueueItemFade(std::move(fields));
}
void ConnectionQueueCommands::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    connection_.setQueueItemSpeed(itemId, speedMultiplier);
}
void ConnectionQueueCommands::setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) {
    connection_.setQueueItemSpacer(std::move(fields));
}

}  // namespace korvanta::queue
