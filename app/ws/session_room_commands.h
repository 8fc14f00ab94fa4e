#pragma once

#include "ws/room_commands.h"

namespace korvanta {

class ConnectionController;
class RoomNotifier;
class RoomPlaybackNotifier;

// The room's requests as the session sends them. Each builds one request with
// a fresh id and sends it on the socket the session holds at that moment;
// without a socket it sends nothing, tells nobody and answers false (the
// gate in front of it, NotSentGate, is what tells the user). Leaving or closing the
// room also makes the session forget it, so no drop or restart rejoins it.
class SessionRoomCommands final : public RoomCommands {
public:
    SessionRoomCommands(ConnectionController& session, RoomNotifier& room,
                        RoomPlaybackNotifier& roomPlayback);

    // --- room and membership ------------------------------------------
    bool createRoom(const std::string& name) override;
    bool joinRoom(const std::string& roomId) override;
    bool leaveRoom() override;
    bool closeRoom(std::optional<std::string> roomId = std::nullopt) override;
    bool disconnectMember(const std::string& connId) override;
    bool disconnectOthers() override;
    bool promoteMaster(const std::string& deviceId) override;

    // --- queue content --------------------------------------------------
    bool addToQueue(const std::string& trackId) override;
    bool addRandomFromFolder(std::optional<std::string> folderId = std::nullopt,
                             std::optional<std::string> label = std::nullopt,
                             std::optional<std::string> ownerId = std::nullopt) override;
    bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) override;
    bool addRandomFromTrackPool(const std::string& label,
                                const std::vector<protocol::RandomPoolTrack>& pool) override;
    bool rerollRandomItem(const std::string& itemId) override;
    bool addSpacerToQueue(std::optional<std::int64_t> durationMs = std::nullopt,
                          std::optional<protocol::SpacerMode> mode = std::nullopt) override;
    bool removeFromQueue(const std::string& itemId) override;
    bool clearQueue() override;
    bool removeRoundFromQueue(const std::string& roundInstanceId) override;
    bool removeHeatFromQueue(const std::string& heatInstanceId) override;
    bool removeSocialFromQueue(const std::string& socialInstanceId) override;
    bool stopSocial(bool removeUpcoming = false) override;
    bool reshuffleRound(const std::string& roundInstanceId) override;
    bool updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs) override;
    bool reorderQueue(const std::string& itemId, std::int64_t toIndex) override;
    bool selectQueueItem(const std::string& itemId) override;

    // --- item and queue settings ---------------------------------------
    bool setQueueItemFade(protocol::SetQueueItemFadeFields fields) override;
    bool setQueueItemSpeed(const std::string& itemId, double speedMultiplier) override;
    bool setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) override;
    bool setQueueDefaults(QueueDefaultsChange change) override;
    bool setPlaybackMode(protocol::PlaybackMode mode) override;

    // --- playback --------------------------------------------------------
    bool setPlaying(bool playing) override;
    bool playbackPlay() override;
    bool playbackPause() override;
    bool playbackSeek(std::int64_t positionMs) override;
    bool playbackNext() override;
    bool pushPlaybackState(bool playing, std::chrono::microseconds position,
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
