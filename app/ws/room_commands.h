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
// it with a recording fake.
class RoomCommands {
public:
    virtual ~RoomCommands() = default;

    // --- room and membership ------------------------------------------
    virtual void createRoom(const std::string& name) = 0;
    virtual void joinRoom(const std::string& roomId) = 0;
    virtual void leaveRoom() = 0;
    virtual void closeRoom(std::optional<std::string> roomId = std::nullopt) = 0;
    virtual void disconnectMember(const std::string& connId) = 0;
    virtual void disconnectOthers() = 0;
    virtual void promoteMaster(const std::string& deviceId) = 0;

    // --- queue content --------------------------------------------------
    // The adds answer whether a frame went out: without an open socket
    // nothing is sent, and the caller must not report songs as added.
    virtual bool addToQueue(const std::string& trackId) = 0;
    virtual bool addRandomFromFolder(std::optional<std::string> folderId = std::nullopt,
                                     std::optional<std::string> label = std::nullopt,
                                     std::optional<std::string> ownerId = std::nullopt) = 0;
    virtual bool addRandomFromPlaylist(const std::string& label, const std::string& playlistId) = 0;
    virtual bool addRandomFromTrackPool(const std::string& label,
                                        const std::vector<protocol::RandomPoolTrack>& pool) = 0;
    virtual void rerollRandomItem(const std::string& itemId) = 0;
    virtual void addSpacerToQueue(std::optional<std::int64_t> durationMs = std::nullopt,
                                  std::optional<protocol::SpacerMode> mode = std::nullopt) = 0;
    // Answers whether the frame went out, as the adds do (an undo that
    // reached nobody must not say it did).
    virtual bool removeFromQueue(const std::string& itemId) = 0;
    virtual void clearQueue() = 0;
    virtual void removeRoundFromQueue(const std::string& roundInstanceId) = 0;
    virtual void removeHeatFromQueue(const std::string& heatInstanceId) = 0;
    virtual void removeSocialFromQueue(const std::string& socialInstanceId) = 0;
    virtual void stopSocial(bool removeUpcoming = false) = 0;
    virtual void reshuffleRound(const std::string& roundInstanceId) = 0;
    virtual void updateRound(const std::string& roundInstanceId, std::optional<std::int64_t> breakMs,
                             std::optional<std::int64_t> musicMs) = 0;
    virtual void reorderQueue(const std::string& itemId, std::int64_t toIndex) = 0;
    virtual void selectQueueItem(const std::string& itemId) = 0;

    // --- item and queue settings ---------------------------------------
    virtual void setQueueItemFade(protocol::SetQueueItemFadeFields fields) = 0;
    virtual void setQueueItemSpeed(const std::string& itemId, double speedMultiplier) = 0;
    virtual void setQueueItemSpacer(protocol::SetQueueItemSpacerFields fields) = 0;
    virtual void setQueueDefaults(QueueDefaultsChange change) = 0;
    virtual void setPlaybackMode(protocol::PlaybackMode mode) = 0;

    // --- playback --------------------------------------------------------
    virtual void setPlaying(bool playing) = 0;
    virtual void playbackPlay() = 0;
    virtual void playbackPause() = 0;
    virtual void playbackSeek(std::int64_t positionMs) = 0;
    virtual void playbackNext() = 0;
    virtual void pushPlaybackState(bool playing, std::chrono::microseconds position,
                                   std::optional<std::chrono::microseconds> duration = std::nullopt,
                                   std::optional<std::string> error = std::nullopt,
                                   std::optional<bool> stalled = std::nullopt,
                                   std::optional<std::string> degraded = std::nullopt,
                                   std::optional<bool> loading = std::nullopt) = 0;
};

}  // namespace korvanta
