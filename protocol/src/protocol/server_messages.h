#pragma once

// Everything the server sends. Each message is a plain record with its wire
// type (kType), a static fromJson that reads its keys (never "type") and
// writeJson/toJson that write "type" first and then the keys in wire order.
//
// ServerToClientMessage holds exactly one of them in a std::variant. The
// receiver dispatches with std::visit (the compiler then insists that every
// kind is handled) or asks for one kind with as<T>(); nothing can be
// down-cast wrongly and a new kind cannot be forgotten silently.

#include "protocol/enums.h"
#include "protocol/json.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/templates.h"
#include "protocol/track.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvanta::protocol {

// The signed-in user as the server's welcome names them.
struct User {
    std::string id;
    std::string displayName;
    std::optional<std::string> pictureUrl;
    std::optional<bool> isAdmin;
    // 32-bit ARGB.
    std::optional<std::int64_t> colorSeed;

    bool admin() const { return isAdmin.value_or(false); }

    static User fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const User&) const = default;
};

// ---- Handshake and request status -----------------------------------------

struct Welcome {
    static constexpr std::string_view kType = "welcome";
    User user;
    std::int64_t serverTime = 0;
    std::string connectionId;
    std::optional<std::int64_t> protocolVersion;

    // A server that names no version speaks version 1.
    std::int64_t serverProtocolVersion() const { return protocolVersion.value_or(1); }

    static Welcome fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct Ack {
    static constexpr std::string_view kType = "ack";
    std::string id;

    static Ack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct ErrorMsg {
    static constexpr std::string_view kType = "error";
    // Absent for errors that answer no particular request.
    std::optional<std::string> id;
    std::string code;
    // Written for the user; shown unchanged.
    std::string message;

    static ErrorMsg fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

// ---- Pushes -----------------------------------------------------------------

struct RoomState {
    static constexpr std::string_view kType = "room_state";
    Room room;

    static RoomState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct Presence {
    static constexpr std::string_view kType = "presence";
    std::string roomId;
    PresenceEventKind kind = PresenceEventKind::joined;
    Member member;

    static Presence fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct RoomExit {
    static constexpr std::string_view kType = "room_exit";
    std::string roomId;
    RoomExitReason reason = RoomExitReason::removed;
    std::optional<std::string> byDisplayName;

    static RoomExit fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct StatePatch {
    static constexpr std::string_view kType = "state_patch";
    std::string roomId;
    // The patch object as compact JSON text, kept undecoded.
    std::string patch;

    static StatePatch fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct RoomList {
    static constexpr std::string_view kType = "room_list";
    std::vector<RoomSummary> rooms;

    static RoomList fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct LibraryState {
    static constexpr std::string_view kType = "library_state";
    Library library;

    static LibraryState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct LibraryDelta {
    static constexpr std::string_view kType = "library_delta";
    std::string userId;
    std::vector<Folder> folderUpserts;
    std::vector<Track> trackUpserts;
    std::vector<std::string> folderDeletes;
    std::vector<std::string> trackDeletes;

    static LibraryDelta fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct PlaylistsState {
    static constexpr std::string_view kType = "playlists_state";
    std::vector<Playlist> playlists;

    static PlaylistsState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct RoundsState {
    static constexpr std::string_view kType = "rounds_state";
    std::vector<RoundTemplate> rounds;

    static RoundsState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct HeatsState {
    static constexpr std::string_view kType = "heats_state";
    std::vector<HeatTemplate> heats;

    static HeatsState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct SocialsState {
    static constexpr std::string_view kType = "socials_state";
    std::vector<SocialTemplate> socials;

    static SocialsState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct LinkedAccountsState {
    static constexpr std::string_view kType = "linked_accounts_state";
    std::vector<LinkedAccount> accounts;

    static LinkedAccountsState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct RoomPlaybackState {
    static constexpr std::string_view kType = "room_playback_state";
    std::string roomId;
    bool playing = false;
    std::int64_t positionMs = 0;
    std::optional<std::int64_t> durationMs;
    std::int64_t updatedAt = 0;
    std::optional<std::string> error;
    std::optional<bool> stalled;
    // "youtube_bridge_offline" or "apple_fallback_youtube".
    std::optional<std::string> degraded;
    std::optional<bool> loading;

    static RoomPlaybackState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct PlaybackCommand {
    static constexpr std::string_view kType = "playback_command";
    PlaybackCommandKind kind = PlaybackCommandKind::play;
    // The target of a seek.
    std::optional<std::int64_t> positionMs;

    static PlaybackCommand fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct YouTubeBridgeState {
    static constexpr std::string_view kType = "youtube_bridge_state";
    bool online = false;
    std::optional<std::string> deviceId;
    std::optional<bool> playing;
    std::optional<bool> buffering;
    std::optional<std::int64_t> positionMs;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> videoId;
    std::optional<std::string> trackName;
    std::optional<std::string> artistName;
    std::optional<std::int64_t> errorCode;
    std::int64_t updatedAt = 0;

    static YouTubeBridgeState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

struct AppleMusicBridgeState {
    static constexpr std::string_view kType = "apple_music_bridge_state";
    bool online = false;
    std::optional<std::string> deviceId;
    std::optional<bool> authorized;
    std::optional<bool> subscribed;
    std::optional<bool> playing;
    std::optional<std::int64_t> positionMs;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> songId;
    std::optional<std::string> trackName;
    std::optional<std::string> artistName;
    std::optional<std::string> errorMessage;
    std::int64_t updatedAt = 0;

    static AppleMusicBridgeState fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    std::string toJson() const { return encodeJson(*this); }
};

// ---- The decoded frame -------------------------------------------------------

// The largest frame the client takes from a server, far above the largest
// room or library push; a larger one ends the connection instead of the
// client's memory.
inline constexpr std::size_t kMaxServerMessageBytes = 32 * 1024 * 1024;

class ServerToClientMessage {
public:
    // In the order the decoder tries the wire types.
    using Kind = std::variant<Welcome, Ack, RoomState, Presence, RoomExit, StatePatch, ErrorMsg, RoomList,
                              LibraryState, LibraryDelta, PlaylistsState, RoundsState, HeatsState,
                              SocialsState, LinkedAccountsState, RoomPlaybackState, PlaybackCommand,
                              YouTubeBridgeState, AppleMusicBridgeState>;

    template <class T, class = std::enable_if_t<std::is_constructible_v<Kind, T&&>>>
    ServerToClientMessage(T&& message) : kind_(std::forward<T>(message)) {}

    // Parses one text frame and decodes the message its "type" names. Text
    // that is not a JSON object, an unknown or missing "type" ("Unknown
    // ServerToClientMessage type: <value>") and any bad key raise a
    // DecodeError; nothing of a rejected frame is kept.
    static ServerToClientMessage fromJson(std::string_view text);
    static ServerToClientMessage fromJson(const JsonObject& object);

    std::string toJson() const;
    std::string_view type() const;

    const Kind& kind() const& { return kind_; }
    Kind& kind() & { return kind_; }
    // The decoded value itself, for a receiver that keeps it: a room or a
    // library is moved on, never copied.
    Kind&& kind() && { return std::move(kind_); }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&kind_);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(kind_);
    }

private:
    Kind kind_;
};

}  // namespace korvanta::protocol
