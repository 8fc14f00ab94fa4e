#pragma once

#include "ws/room_commands.h"

namespace korvanta {

class ConnectionController;
class RoomNotifier;
class RoomPlaybackNotifier;

// The room's requests as the session sends them. Each builds one request with
// a fresh id and sends it on the socket the session holds at that moment;
// without a socket it sends nothing and tells nobody. Leaving or closing the
// room also makes the session forget it, so no drop or restart rejoins it.
class SessionRoomCommands final : public RoomCommands {
public:
    SessionRoomCommands(ConnectionController& session, RoomNotifier& room,
                        RoomPlaybackNotifier& roomPlayback);

    // --- room and membership ------------------------------------------
    void createRoom(const std::string& name) override;
    void joinRoom(const std::string& roomId) override;
    void leaveRoom() override;
    void closeRoom(std::optional<std::string> roomId = std::nullopt) override;
    void disconnectMember(const std::string& connId) override;
    void disconnectOthers() override;
    void promoteMaster(const std::string& deviceId) override;

    // --- queue content --------------------------------------------------
    bool addToQueue(const std::string& trackId) override;
    bool addRandomFromFolder(std::optional<std::string> folderId = std::nullopt,
                             std::optional<std::string> label = std::nullopt,
                             std::optional<std::string> ownerId = std::nullopt) override;
    bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override;
    bool addRandomFromTrackPool(const std::string& label,
                                const std::vector<protocol::RandomPoolTrack>& pool) override;
    void rerollRandomItem(const std::string& itemId) override;
    void addSpacerToQueue(std::optional<std::int64_t> durationMs = std::nullopt,
                          std::optional<protocol::SpacerMode> mode = std::nullopt) override;
    bool removeFromQueue(const std::string& itemId) override;
    void clearQueue() override;
    void removeRoundFromQueue(const std::string& roundInstanceId) override;
    void removeHeatFromQueue(const std::string& heatInstanceId) override;
    void removeSocialFromQueue(const std::string& socialInstanceId) override;
    void stopSocial(bool removeUpcoming = false) override;
    void reshuffleRound(const std::string& roundInstanceId) override;
    void updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override;
    void reorderQueue(const std::string& itemId, std::int64_t toIndex) override;
    void selectQueueItem(const std::string& itemId) override;

    // --- item and queue settings ---------------------------------------
    void setQueueItemFade(protocol::SetQueueItemFadeFields fields) override;
    void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override;
    void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override;
    void setQueueDefaults(QueueDefaultsChange change) override;
    void setPlaybackMode(protocol::PlaybackMode mode) override;

    // --- playback --------------------------------------------------------
    void setPlaying(bool playing) override;
    void playbackPlay() override;
    void playbackPause() override;
    void playbackSeek(std::int64_t positionMs) override;
    void playbackNext() override;
    void pushPlaybackState(bool playing, std::chrono::microseconds position,
                           std::optional<std::chrono::microseconds> duration = std::nullopt,
                           std::optional<std::string> error = std::nullopt,
                           std::optional<bool> stalled = std::nullopt,
                           std::optional<std::string> degraded = std::nullopt,
                           std::optional<bool> loading = std::nullopt) override;

private:
    ConnectionController& session_;
    RoomNotifier& room_;
    RoomPlaybackNotifier& roomPlayback_;
};

}  // namespace korvanta
