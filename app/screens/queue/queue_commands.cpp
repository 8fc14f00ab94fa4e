#include "queue_commands.h"

#include "core/embedded_name.h"
#include "platform/clock.h"
#include "state/room_notifier.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace korvanta::queue {

namespace {

std::vector<std::string> queueIds(const protocol::Room& room) {
    std::vector<std::string> ids;
    ids.reserve(room.queue.size());
    for (const auto& item : room.queue) ids.push_back(item.id);
    return ids;
}

// How the message names the item, as the queue names it elsewhere.
std::string itemName(const protocol::QueueItem& item) {
    if (!item.track) return "the break";
    const auto& title = item.track->common().title;
    return title.empty() ? "the song" : "\"" + embeddedName(title).toStdString() + "\"";
}

}  // namespace

QString movedElsewhereMessage(const QString& name) {
    return QStringLiteral("The queue changed while you moved %1 — check its place.").arg(name);
}

ConnectionQueueCommands::ConnectionQueueCommands(RoomCommands& commands, RoomNotifier& room, Clock& clock,
                                                 Say say)
    : commands_(commands), room_(room), clock_(clock), say_(std::move(say)) {
    judgedStates_ = room_.serverStates();
    if (room_.value()) roomId_ = room_.value()->id;
    watch_ = QObject::connect(&room_, &Notifier::changed, [this] { onRoom(); });
}

ConnectionQueueCommands::~ConnectionQueueCommands() {
    QObject::disconnect(watch_);
}

void ConnectionQueueCommands::onRoom() {
    const auto room = room_.value();
    // A dropped connection clears the room: a move still on its way may have
    // gone with the socket, and the rejoined room is no answer to it.
    if (!room) {
        moves_.clear();
        roomId_.clear();
        return;
    }
    // Only the server's rooms answer a move: this device's own patches and
    // expectations show what it hopes, not what the server did.
    if (room_.serverStates() == judgedStates_) return;
    judgedStates_ = room_.serverStates();
    if (room->id != roomId_) {
        moves_.clear();
        roomId_ = room->id;
        return;
    }
    if (!moves_.waiting()) return;
    const auto verdict = moves_.serverState(queueIds(*room), clock_.nowMs());
    for (const auto& reorder : verdict.send) {
        // The patch replaces the room the verdict was read from; the
        // reorder's own copy stays.
        if (commands_.reorderQueue(reorder.itemId, reorder.toIndex))
            room_.patchQueueReorder(reorder.itemId, reorder.toIndex);
    }
    for (const auto& name : verdict.tell) {
        const auto text = movedElsewhereMessage(QString::fromStdString(name));
        if (say_) say_(text);
    }
}

void ConnectionQueueCommands::selectQueueItem(const std::string& itemId) {
    commands_.selectQueueItem(itemId);
}

void ConnectionQueueCommands::reorderQueue(const std::string& itemId, std::int64_t toIndex) {
    // The patch replaces the room, which may own the caller's id. A move
    // that did not go out is not shown as made.
    const std::string id = itemId;
    const auto room = room_.value();
    std::vector<std::string> before;
    std::string name;
    if (room) {
        before = queueIds(*room);
        const auto it = std::find_if(room->queue.begin(), room->queue.end(),
                                     [&](const protocol::QueueItem& item) { return item.id == id; });
        if (it != room->queue.end()) name = itemName(*it);
    }
    if (!commands_.reorderQueue(id, toIndex)) return;
    if (room) {
        if (room->id != roomId_) {
            moves_.clear();
            roomId_ = room->id;
        }
        moves_.moved(before, id, toIndex, std::move(name), clock_.nowMs());
    }
    room_.patchQueueReorder(id, toIndex);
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
