#pragma once

#include "state/protocol_messages.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta {

// A change of the room's queue defaults: each value given is set, and a
// filler replaces the room's filler (the other kinds are cleared).
using QueueDefaultsChange = protocol::SetQueueDefaultsFields;

// Every request a screen or the player makes of the room it is in: membership,
// queue content, item and queue settings, transport. The session sends them on
// its socket; screens and the player hold only this seam, so their tests fake
// it with a recording fake. Each answers whether its request went out: a
// caller reports nothing as done that was not (the user has already been
// told, by the one gate the app's requests pass).
class RoomCommands {
public:
    virtual ~RoomCommands() = default;

    // --- room and membership ------------------------------------------
    virtual bool createRoom(const std::string& name) = 0;
    virtual bool joinRoom(const std::string& roomId) = 0;
    virtual bool leaveRoom() = 0;
    virtual bool closeRoom(std::optional<std::string> roomId = std::nullopt) = 0;
    virtual bool disconnectMember(const std::string& connId) = 0;
    virtual bool disconnectOthers() = 0;
    virtual bool promoteMaster(const std::string& deviceId) = 0;

    // --- queue content --------------------------------------------------
    virtual bool addToQueue(const std::string& trackId) = 0;
    virtual bool addRandomFromFolder(std::optional<std::string> folderId = std::nullopt,
                                     std::optional<std::string> label = std::nullopt,
                                     std::optional<std::string> ownerId = std::nullopt) = 0;
    virtual bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) = 0;
    virtual bool addRandomFromTrackPool(const std::string& label,
                                        const std::vector<protocol::RandomPoolTrack>& pool) = 0;
    virtual bool rerollRandomItem(const std::string& itemId) = 0;
    virtual bool addSpacerToQueue(std::optional<std::int64_t> durationMs = std::nullopt,
                                  std::optional<protocol::SpacerMode> mode = std::nullopt) = 0;
    virtual bool removeFromQueue(const std::string& itemId) = 0;
    virtual bool clearQueue() = 0;
    virtual bool removeRoundFromQueue(const std::string& roundInstanceId) = 0;
    virtual bool removeHeatFromQueue(const std::string& heatInstanceId) = 0;
    virtual bool removeSocialFromQueue(const std::string& socialInstanceId) = 0;
    virtual bool stopSocial(bool removeUpcoming = false) = 0;
    virtual bool reshuffleRound(const std::string& roundInstanceId) = 0;
    virtual bool updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                             std::optional<std::int64_t> musicMs) = 0;
    virtual bool reorderQueue(const std::string& itemId, std::int64_t toIndex) = 0;
    virtual bool selectQueueItem(const std::string& itemId) = 0;

    // --- item and queue settings ---------------------------------------
    virtual bool setQueueItemFade(protocol::SetQueueItemFadeFields fields) = 0;
    virtual bool setQueueItemSpeed(const std::string& itemId, double speedMultiplier) = 0;
    virtual bool setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) = 0;
    virtual bool setQueueDefaults(QueueDefaultsChange change) = 0;
    virtual bool setPlaybackMode(protocol::PlaybackMode mode) = 0;

    // --- playback --------------------------------------------------------
    virtual bool setPlaying(bool playing) = 0;
    virtual bool playbackPlay() = 0;
    virtual bool playbackPause() = 0;
    virtual bool playbackSeek(std::int64_t positionMs) = 0;
    virtual bool playbackNext() = 0;
    virtual bool pushPlaybackState(bool playing, std::chrono::microseconds position,
                                   std::optional<std::chrono::microseconds> duration = std::nullopt,
                                   std::optional<std::string> error = std::nullopt,
                                   std::optional<bool> stalled = std::nullopt,
                                   std::optional<std::string> degraded = std::nullopt,
                                   std::optional<bool> loading = std::nullopt) = 0;
};

}  // namespace korvanta
