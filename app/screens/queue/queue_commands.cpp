#include "queue_commands.h"

#include "state/room_notifier.h"

namespace korvanta::queue {

void ConnectionQueueCommands::selectQueueItem(const std::string& itemId) {
    commands_.selectQueueItem(itemId);
}

void ConnectionQueueCommands::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    // The patch replaces the room, which may own the caller's id. A move
    // that did not go out is not shown as made.
    const std::string id = itemId;
    if (commands_.reorderQueue(id, toIndex)) room_.patchQueueReorder(id, toIndex);
}

void ConnectionQueueCommands::removeFromQueue(const std::string& itemId) {
    commands_.removeFromQueue(itemId);
}
void ConnectionQueueCommands::rerollRandomItem(const std::string& itemId) {
    commands_.rerollRandomItem(itemId);
}
void ConnectionQueueCommands::addToQueue(const std::string& trackId) {
    commands_.addToQueue(trackId);
}
void ConnectionQueueCommands::addSpacerToQueue(std::optional<std::int64_t> durationMs,
                                               std::optional<protocol::SpacerMode> mode) {
    commands_.addSpacerToQueue(durationMs, mode);
}
void ConnectionQueueCommands::addRandomFromFolder(std::optional<std::string> folderId,
                                                  std::optional<std::string> label) {
    commands_.addRandomFromFolder(std::move(folderId), std::move(label));
}
void ConnectionQueueCommands::addRandomFromPlaylist(const std::string& label, const std::string& playlistId) {
    commands_.addRandomFromPlaylist(label, playlistId);
}
void ConnectionQueueCommands::clearQueue() {
    commands_.clearQueue();
}
void ConnectionQueueCommands::reshuffleRound(const std::string& id) {
    commands_.reshuffleRound(id);
}
void ConnectionQueueCommands::removeRoundFromQueue(const std::string& id) {
    commands_.removeRoundFromQueue(id);
}
void ConnectionQueueCommands::removeHeatFromQueue(const std::string& id) {
    commands_.removeHeatFromQueue(id);
}
void ConnectionQueueCommands::removeSocialFromQueue(const std::string& id) {
    commands_.removeSocialFromQueue(id);
}
void ConnectionQueueCommands::stopSocial(bool removeUpcoming) {
    commands_.stopSocial(removeUpcoming);
}
void ConnectionQueueCommands::updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                                          std::optional<std::int64_t> musicMs) {
    commands_.updateRound(id, breakMs, musicMs);
}
void ConnectionQueueCommands::setPlaybackMode(protocol::PlaybackMode mode) {
    commands_.setPlaybackMode(mode);
}
void ConnectionQueueCommands::setQueueDefaults(QueueDefaultsChange change) {
    commands_.setQueueDefaults(std::move(change));
}
void ConnectionQueueCommands::setQueueItemFade(protocol::SetQueueItemFadeFields fields) {
    commands_.setQueueItemFade(std::move(fields));
}
void ConnectionQueueCommands::setQueueItemSpeed(const std::string& itemId, double speedMultiplier) {
    commands_.setQueueItemSpeed(itemId, speedMultiplier);
}
void ConnectionQueueCommands::setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) {
    commands_.setQueueItemSpacer(std::move(fields));
}

}  // namespace korvanta::queue
