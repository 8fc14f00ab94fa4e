#pragma once

#include "ws/room_commands.h"

#include <QString>

#include <functional>

namespace korvanta {

// The one place that decides whether a request of the user's can go out, and
// the one place that says so when it cannot. Every screen, dialog and the
// player reach the session through it; each verb answers whether its request
// went out, so a caller never reports as done what was not, and never says
// "not sent" itself: the user hears it once, from here, at the moment they
// acted.
//
// A request about the room waits for more than a socket: while a dropped
// session has not joined its room again the server would refuse it, so it is
// not sent either. Leaving is done on this device whatever the socket does,
// and the player's reports of its state are nobody's act: both pass unsaid.
class NotSentGate final : public RoomCommands {
public:
    struct Connection {
        // A socket is open that a request can be written on.
        std::function<bool()> open;
        // The session is on its way back into its room (the room is away).
        std::function<bool()> rejoining;
    };

    // What the user is told of a request of theirs that could not go out.
    static inline const QString kNotSentNotice = QStringLiteral("Not connected — change not sent.");

    NotSentGate(RoomCommands& session, Connection connection);

    // Where the user is told; until start-up sets it, only the log hears.
    void setSay(std::function<void(const QString&)> say) { say_ = std::move(say); }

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
    // Whether a request can go out now: a socket, and for a request about
    // the room, the room joined. When not, the user is told.
    bool mayGo(bool aboutTheRoom);
    // The request went out or it did not: a socket that closed between the
    // check and the write is said as well.
    bool said(bool sent);

    RoomCommands& session_;
    Connection connection_;
    std::function<void(const QString&)> say_;
};

}  // namespace korvanta
