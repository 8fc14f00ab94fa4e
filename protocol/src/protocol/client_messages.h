#pragma once

// Every request the client sends. Each is a plain record with its wire type
// and its payload fields; the base holds the message id, made fresh when the
// request is built (a request built again gets a new one). toJson() writes
// "type" first, "id" second, then the payload keys in wire-table order,
// leaving absent optional values out. Command flags (removeUpcoming and the
// clear flags) travel only as true.
//
// Requests with several optional keys take their payload as an aggregate so
// call sites name what they send:
//   SetQueueItemFade({.itemId = "q1", .clearFadeStart = true})

#include "protocol/enums.h"
#include "protocol/filler_choice.h"
#include "protocol/json.h"
#include "protocol/room.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::protocol {

class ClientToServerMessage {
public:
    virtual ~ClientToServerMessage() = default;

    // The wire type name ("create_room").
    virtual std::string type() const = 0;
    std::string toJson() const;

    std::string id;

protected:
    ClientToServerMessage();
    ClientToServerMessage(const ClientToServerMessage&) = default;
    ClientToServerMessage& operator=(const ClientToServerMessage&) = default;

    // Writes the keys after "type" and "id".
    virtual void writePayload(JsonWriter& w) const = 0;
};

// ---- Handshake -----------------------------------------------------------

struct Device {
    std::string id;
    DeviceKind kind = DeviceKind::desktop;
    std::string os;
    std::string appVersion;

    void writeJson(JsonWriter& w) const;
};

struct HelloAuth {
    std::string sessionToken;

    void writeJson(JsonWriter& w) const;
};

struct HelloDevAuth {
    std::string fakeUserId;
    std::string displayName;

    void writeJson(JsonWriter& w) const;
};

// Carries exactly one of auth (a stored session token) and devAuth (a
// developer sign-in); the constructors make any other combination impossible.
class Hello final : public ClientToServerMessage {
public:
    Hello(Device device, HelloAuth auth);
    Hello(Device device, HelloDevAuth devAuth);
    std::string type() const override { return "hello"; }

    Device device;
    std::optional<HelloAuth> auth;
    std::optional<HelloDevAuth> devAuth;

protected:
    void writePayload(JsonWriter& w) const override;
};

class ClientInfo final : public ClientToServerMessage {
public:
    explicit ClientInfo(std::string appVersion, std::int64_t protocolVersion = 3);
    std::string type() const override { return "client_info"; }

    std::int64_t protocolVersion;
    std::string appVersion;

protected:
    void writePayload(JsonWriter& w) const override;
};

// ---- Room management -----------------------------------------------------

class CreateRoom final : public ClientToServerMessage {
public:
    explicit CreateRoom(std::string name) : name(std::move(name)) {}
    std::string type() const override { return "create_room"; }
    std::string name;

protected:
    void writePayload(JsonWriter& w) const override;
};

class JoinRoom final : public ClientToServerMessage {
public:
    explicit JoinRoom(std::string roomId) : roomId(std::move(roomId)) {}
    std::string type() const override { return "join_room"; }
    std::string roomId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class LeaveRoom final : public ClientToServerMessage {
public:
    LeaveRoom() = default;
    std::string type() const override { return "leave_room"; }

protected:
    void writePayload(JsonWriter&) const override {}
};

class DisconnectMember final : public ClientToServerMessage {
public:
    explicit DisconnectMember(std::string connId) : connId(std::move(connId)) {}
    std::string type() const override { return "disconnect_member"; }
    std::string connId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class DisconnectOthers final : public ClientToServerMessage {
public:
    DisconnectOthers() = default;
    std::string type() const override { return "disconnect_others"; }

protected:
    void writePayload(JsonWriter&) const override {}
};

// Without a room id the server closes the current room.
class CloseRoom final : public ClientToServerMessage {
public:
    explicit CloseRoom(std::optional<std::string> roomId = std::nullopt) : roomId(std::move(roomId)) {}
    std::string type() const override { return "close_room"; }
    std::optional<std::string> roomId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class PromoteMaster final : public ClientToServerMessage {
public:
    explicit PromoteMaster(std::string deviceId) : deviceId(std::move(deviceId)) {}
    std::string type() const override { return "promote_master"; }
    std::string deviceId;

protected:
    void writePayload(JsonWriter& w) const override;
};

// ---- Queue editing -------------------------------------------------------

class QueueAdd final : public ClientToServerMessage {
public:
    explicit QueueAdd(std::string trackId) : trackId(std::move(trackId)) {}
    std::string type() const override { return "queue_add"; }
    std::string trackId;

protected:
    void writePayload(JsonWriter& w) const override;
};

struct QueueAddRandomFields {
    QueueAddRandomKind kind = QueueAddRandomKind::folder;
    // Absent with kind folder: the library root.
    std::optional<std::string> folderId{};
    std::optional<std::string> playlistId{};
    std::optional<std::vector<RandomPoolTrack>> pool{};
    // The member whose shared library holds the folder.
    std::optional<std::string> ownerId{};
    // Names the source in the queue.
    std::optional<std::string> label{};
};

class QueueAddRandom final : public ClientToServerMessage, public QueueAddRandomFields {
public:
    explicit QueueAddRandom(QueueAddRandomFields fields) : QueueAddRandomFields(std::move(fields)) {}
    std::string type() const override { return "queue_add_random"; }

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueRerollRandom final : public ClientToServerMessage {
public:
    explicit QueueRerollRandom(std::string itemId) : itemId(std::move(itemId)) {}
    std::string type() const override { return "queue_reroll_random"; }
    std::string itemId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueReshuffleRound final : public ClientToServerMessage {
public:
    explicit QueueReshuffleRound(std::string roundInstanceId) : roundInstanceId(std::move(roundInstanceId)) {}
    std::string type() const override { return "queue_reshuffle_round"; }
    std::string roundInstanceId;

protected:
    void writePayload(JsonWriter& w) const override;
};

// The sender sends nothing when both values are absent.
class QueueUpdateRound final : public ClientToServerMessage {
public:
    QueueUpdateRound(std::string roundInstanceId, std::optional<std::int64_t> breakMs,
                     std::optional<std::int64_t> musicMs)
        : roundInstanceId(std::move(roundInstanceId)), breakMs(breakMs), musicMs(musicMs) {}
    std::string type() const override { return "queue_update_round"; }
    std::string roundInstanceId;
    // 0: a direct crossfade between dances.
    std::optional<std::int64_t> breakMs;
    std::optional<std::int64_t> musicMs;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueRemove final : public ClientToServerMessage {
public:
    explicit QueueRemove(std::string itemId) : itemId(std::move(itemId)) {}
    std::string type() const override { return "queue_remove"; }
    std::string itemId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueRemoveRound final : public ClientToServerMessage {
public:
    explicit QueueRemoveRound(std::string roundInstanceId) : roundInstanceId(std::move(roundInstanceId)) {}
    std::string type() const override { return "queue_remove_round"; }
    std::string roundInstanceId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueRemoveSocial final : public ClientToServerMessage {
public:
    explicit QueueRemoveSocial(std::string socialInstanceId)
        : socialInstanceId(std::move(socialInstanceId)) {}
    std::string type() const override { return "queue_remove_social"; }
    std::string socialInstanceId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class SocialStop final : public ClientToServerMessage {
public:
    explicit SocialStop(bool removeUpcoming = false) : removeUpcoming(removeUpcoming) {}
    std::string type() const override { return "social_stop"; }
    bool removeUpcoming;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueRemoveHeat final : public ClientToServerMessage {
public:
    explicit QueueRemoveHeat(std::string heatInstanceId) : heatInstanceId(std::move(heatInstanceId)) {}
    std::string type() const override { return "queue_remove_heat"; }
    std::string heatInstanceId;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueReorder final : public ClientToServerMessage {
public:
    QueueReorder(std::string itemId, std::int64_t toIndex) : itemId(std::move(itemId)), toIndex(toIndex) {}
    std::string type() const override { return "queue_reorder"; }
    std::string itemId;
    std::int64_t toIndex;

protected:
    void writePayload(JsonWriter& w) const override;
};

class QueueSelect final : public ClientToServerMessage {
public:
    explicit QueueSelect(std::string itemId) : itemId(std::move(itemId)) {}
    std::string type() const override { return "queue_select"; }
    std::string itemId;

protected:
    void writePayload(JsonWriter& w) const override;
};

// Absent values take the room's defaults; a clap spacer is mode clap with 0.
class QueueAddSpacer final : public ClientToServerMessage {
public:
    explicit QueueAddSpacer(std::optional<std::int64_t> durationMs = std::nullopt,
                            std::optional<SpacerMode> mode = std::nullopt)
        : durationMs(durationMs), mode(mode) {}
    std::string type() const override { return "queue_add_spacer"; }
    std::optional<std::int64_t> durationMs;
    std::optional<SpacerMode> mode;

protected:
    void writePayload(JsonWriter& w) const override;
};

// A value left out leaves that default unchanged. A filler replaces the
// room's filler (see writeReplacingFillerIds).
struct SetQueueDefaultsFields {
    std::optional<std::int64_t> fadeStartAtMs{};
    std::optional<std::int64_t> fadeDurationMs{};
    std::optional<std::int64_t> defaultSpacerMs{};
    std::optional<FillerChoice> filler{};
    std::optional<bool> fillerSameSong{};
    std::optional<std::int64_t> fillerVolumePercent{};
};

class SetQueueDefaults final : public ClientToServerMessage, public SetQueueDefaultsFields {
public:
    explicit SetQueueDefaults(SetQueueDefaultsFields fields = {})
        : SetQueueDefaultsFields(std::move(fields)) {}
    std::string type() const override { return "set_queue_defaults"; }

protected:
    void writePayload(JsonWriter& w) const override;
};

class SetQueueItemSpeed final : public ClientToServerMessage {
public:
    SetQueueItemSpeed(std::string itemId, double speedMultiplier)
        : itemId(std::move(itemId)), speedMultiplier(speedMultiplier) {}
    std::string type() const override { return "set_queue_item_speed"; }
    std::string itemId;
    double speedMultiplier;

protected:
    void writePayload(JsonWriter& w) const override;
};

struct SetQueueItemFadeFields {
    std::string itemId{};
    std::optional<std::int64_t> fadeStartAtMs{};
    std::optional<std::int64_t> fadeDurationMs{};
    // Drop the item's own value so the room default applies again.
    bool clearFadeStart = false;
    bool clearFadeDuration = false;
};

class SetQueueItemFade final : public ClientToServerMessage, public SetQueueItemFadeFields {
public:
    explicit SetQueueItemFade(SetQueueItemFadeFields fields) : SetQueueItemFadeFields(std::move(fields)) {}
    std::string type() const override { return "set_queue_item_fade"; }

protected:
    void writePayload(JsonWriter& w) const override;
};

// A value left out leaves the break's own value unchanged. A filler replaces
// the break's own filler (see writeBreakFiller).
struct SetQueueItemSpacerFields {
    std::string itemId{};
    std::optional<std::int64_t> durationMs{};
    std::optional<FillerChoice> filler{};
    std::optional<bool> fillerSameSong{};
    std::optional<std::int64_t> fillerVolumePercent{};
    bool clearFillerVolume = false;
    std::optional<SpacerMode> mode{};
    std::optional<std::int64_t> countInBeeps{};
};

class SetQueueItemSpacer final : public ClientToServerMessage, public SetQueueItemSpacerFields {
public:
    explicit SetQueueItemSpacer(SetQueueItemSpacerFields fields)
        : SetQueueItemSpacerFields(std::move(fields)) {}
    std::string type() const override { return "set_queue_item_spacer"; }

protected:
    void writePayload(JsonWriter& w) const override;
};

class SetPlaybackMode final : public ClientToServerMessage {
public:
    explicit SetPlaybackMode(PlaybackMode mode) : mode(mode) {}
    std::string type() const override { return "set_playback_mode"; }
    PlaybackMode mode;

protected:
    void writePayload(JsonWriter& w) const override;
};

// ---- Transport and playback ----------------------------------------------

class SetPlaying final : public ClientToServerMessage {
public:
    explicit SetPlaying(bool playing) : playing(playing) {}
    std::string type() const override { return "set_playing"; }
    bool playing;

protected:
    void writePayload(JsonWriter& w) const override;
};

class PlaybackPlay final : public ClientToServerMessage {
public:
    PlaybackPlay() = default;
    std::string type() const override { return "playback_play"; }

protected:
    void writePayload(JsonWriter&) const override {}
};

class PlaybackPause final : public ClientToServerMessage {
public:
    PlaybackPause() = default;
    std::string type() const override { return "playback_pause"; }

protected:
    void writePayload(JsonWriter&) const override {}
};

class PlaybackSeek final : public ClientToServerMessage {
public:
    explicit PlaybackSeek(std::int64_t positionMs) : positionMs(positionMs) {}
    std::string type() const override { return "playback_seek"; }
    std::int64_t positionMs;

protected:
    void writePayload(JsonWriter& w) const override;
};

class PlaybackNext final : public ClientToServerMessage {
public:
    PlaybackNext() = default;
    std::string type() const override { return "playback_next"; }

protected:
    void writePayload(JsonWriter&) const override {}
};

struct PlaybackStatePushFields {
    bool playing = false;
    // Whole milliseconds, truncated by the sender.
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs{};
    std::optional<std::string> error{};
    bool stalled = false;
    // "youtube_bridge_offline" or "apple_fallback_youtube".
    std::optional<std::string> degraded{};
    // Only servers of protocol version 3 or more understand it; the sender
    // leaves it false for older ones.
    bool loading = false;
};

class PlaybackStatePush final : public ClientToServerMessage, public PlaybackStatePushFields {
public:
    explicit PlaybackStatePush(PlaybackStatePushFields fields) : PlaybackStatePushFields(std::move(fields)) {}
    std::string type() const override { return "playback_state_push"; }

protected:
    void writePayload(JsonWriter& w) const override;
};

}  // namespace korvanta::protocol
