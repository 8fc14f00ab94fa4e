#pragma once

// Everything the queue panel, its sheets and dialogs ask of the room. The
// app's implementation forwards to the room's requests (and patches the
// local room for a reorder); tests record the calls.

#include "queue_move_check.h"
#include "ws/room_commands.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvanta {
class Clock;
class RoomNotifier;
}  // namespace korvanta

namespace korvanta::queue {

class QueueCommands {
public:
    using QueueDefaultsChange = korvanta::QueueDefaultsChange;

    virtual ~QueueCommands() = default;

    virtual void selectQueueItem(const std::string& itemId) = 0;
    // Moves the item in the local room at once, then sends the move.
    virtual void reorderQueue(const std::string& itemId, std::int64_t toIndex) = 0;
    virtual void removeFromQueue(const std::string& itemId) = 0;
    virtual void rerollRandomItem(const std::string& itemId) = 0;
    virtual void addToQueue(const std::string& trackId) = 0;
    virtual void addRandomFromFolder(std::optional<std::string> folderId,
                                     std::optional<std::string> label) = 0;
    virtual void addRandomFromPlaylist(const std::string& label, const std::string& playlistId) = 0;
    virtual void addSpacerToQueue(std::optional<std::int64_t> durationMs = std::nullopt,
                                  std::optional<protocol::SpacerMode> mode = std::nullopt) = 0;
    virtual void clearQueue() = 0;
    virtual void reshuffleRound(const std::string& roundInstanceId) = 0;
    virtual void removeRoundFromQueue(const std::string& roundInstanceId) = 0;
    virtual void removeHeatFromQueue(const std::string& heatInstanceId) = 0;
    virtual void removeSocialFromQueue(const std::string& socialInstanceId) = 0;
    virtual void stopSocial(bool removeUpcoming) = 0;
    virtual void updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                             std::optional<std::int64_t> musicMs) = 0;
    virtual void setPlaybackMode(protocol::PlaybackMode mode) = 0;
    virtual void setQueueDefaults(QueueDefaultsChange change) = 0;
    virtual void setQueueItemFade(protocol::SetQueueItemFadeFields fields) = 0;
    virtual void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) = 0;
    virtual void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) = 0;
};

// The app's commands: the room's requests, and the room notifier for the
// local reorder patch. Every move it sends is checked against the room
// states that follow (QueueMoveCheck): one that landed elsewhere because the
// queue changed under it is put right once, or the mover is told through
// `say`. It lives with the session, so a move is kept whichever panel made it.
class ConnectionQueueCommands final : public QueueCommands {
public:
    using Say = std::function<void(const QString&)>;

    ConnectionQueueCommands(RoomCommands& commands, RoomNotifier& room, Clock& clock, Say say = {});
    ~ConnectionQueueCommands() override;
    ConnectionQueueCommands(const ConnectionQueueCommands&) = delete;
    ConnectionQueueCommands& operator=(const ConnectionQueueCommands&) = delete;

    void selectQueueItem(const std::string& itemId) override;
    void reorderQueue(const std::string& itemId, std::int64_t toIndex) override;
    void removeFromQueue(const std::string& itemId) override;
    void rerollRandomItem(const std::string& itemId) override;
    void addToQueue(const std::string& trackId) override;
    void addRandomFromFolder(std::optional<std::string> folderId, std::optional<std::string> label) override;
    void addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override;
    void addSpacerToQueue(std::optional<std::int64_t> durationMs,
                          std::optional<protocol::SpacerMode> mode) override;
    void clearQueue() override;
    void reshuffleRound(const std::string& id) override;
    void removeRoundFromQueue(const std::string& id) override;
    void removeHeatFromQueue(const std::string& id) override;
    void removeSocialFromQueue(const std::string& id) override;
    void stopSocial(bool removeUpcoming) override;
    void updateRound(const std::string& id, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override;
    void setPlaybackMode(protocol::PlaybackMode mode) override;
    void setQueueDefaults(QueueDefaultsChange change) override;
    void setQueueItemFade(protocol::SetQueueItemFadeFields fields) override;
    void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override;
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override;

private:
    void onRoom();

    RoomCommands& commands_;
    RoomNotifier& room_;
    Clock& clock_;
    Say say_;
    QueueMoveCheck moves_;
    // The room the moves were made in, and the server's last room judged.
    std::string roomId_;
    std::uint64_t judgedStates_ = 0;
    QMetaObject::Connection watch_;
};

// What the mover is told when a move did not stand: `name` as the queue's
// other messages name an item ("\"Title\"", "the song", "the break").
QString movedElsewhereMessage(const QString& name);

}  // namespace korvanta::queue
