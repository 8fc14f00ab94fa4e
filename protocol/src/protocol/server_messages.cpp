#include "protocol/server_messages.h"

#include "protocol/json_decode.h"

#include <array>
#include <utility>

namespace korvanta::protocol {
namespace {

void beginMessage(JsonWriter& w, std::string_view type) {
    w.beginObject();
    w.str("type", type);
}

}  // namespace

User User::fromJson(const JsonObject& o) {
    User user;
    user.id = o.requireString("id");
    user.displayName = o.requireString("displayName");
    user.pictureUrl = o.optString("pictureUrl");
    user.isAdmin = o.optBool("isAdmin");
    user.colorSeed = o.optInt("colorSeed");
    return user;
}

void User::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("displayName", displayName);
    w.optStr("pictureUrl", pictureUrl);
    w.optFlag("isAdmin", isAdmin);
    w.optInteger("colorSeed", colorSeed);
    w.endObject();
}

Welcome Welcome::fromJson(const JsonObject& o) {
    Welcome m;
    m.user = o.require<User>("user");
    m.serverTime = o.requireInt("serverTime");
    m.connectionId = o.requireString("connectionId");
    m.protocolVersion = o.optInt("protocolVersion");
    return m;
}

void Welcome::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.object("user", user);
    w.integer("serverTime", serverTime);
    w.str("connectionId", connectionId);
    w.optInteger("protocolVersion", protocolVersion);
    w.endObject();
}

Ack Ack::fromJson(const JsonObject& o) {
    return Ack{o.requireString("id")};
}

void Ack::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("id", id);
    w.endObject();
}

ErrorMsg ErrorMsg::fromJson(const JsonObject& o) {
    ErrorMsg m;
    m.id = o.optString("id");
    m.code = o.requireString("code");
    m.message = o.requireString("message");
    return m;
}

void ErrorMsg::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.optStr("id", id);
    w.str("code", code);
    w.str("message", message);
    w.endObject();
}

RoomState RoomState::fromJson(const JsonObject& o) {
    return RoomState{o.require<Room>("room")};
}

void RoomState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.object("room", room);
    w.endObject();
}

Presence Presence::fromJson(const JsonObject& o) {
    Presence m;
    m.roomId = o.requireString("roomId");
    m.kind = o.requireEnum<PresenceEventKind>("kind");
    m.member = o.require<Member>("member");
    return m;
}

void Presence::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("roomId", roomId);
    w.enumeration("kind", kind);
    w.object("member", member);
    w.endObject();
}

RoomExit RoomExit::fromJson(const JsonObject& o) {
    RoomExit m;
    m.roomId = o.requireString("roomId");
    m.reason = o.requireEnum<RoomExitReason>("reason");
    m.byDisplayName = o.optString("byDisplayName");
    return m;
}

void RoomExit::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("roomId", roomId);
    w.enumeration("reason", reason);
    w.optStr("byDisplayName", byDisplayName);
    w.endObject();
}

StatePatch StatePatch::fromJson(const JsonObject& o) {
    StatePatch m;
    m.roomId = o.requireString("roomId");
    m.patch = o.requireRawObject("patch");
    return m;
}

void StatePatch::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("roomId", roomId);
    w.raw("patch", patch);
    w.endObject();
}

RoomList RoomList::fromJson(const JsonObject& o) {
    return RoomList{o.requireList<RoomSummary>("rooms")};
}

void RoomList::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("rooms", rooms);
    w.endObject();
}

LibraryState LibraryState::fromJson(const JsonObject& o) {
    return LibraryState{o.require<Library>("library")};
}

void LibraryState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.object("library", library);
    w.endObject();
}

LibraryDelta LibraryDelta::fromJson(const JsonObject& o) {
    LibraryDelta m;
    m.userId = o.requireString("userId");
    m.folderUpserts = o.requireList<Folder>("folderUpserts");
    m.trackUpserts = o.requireList<Track>("trackUpserts");
    m.folderDeletes = o.requireStringList("folderDeletes");
    m.trackDeletes = o.requireStringList("trackDeletes");
    return m;
}

void LibraryDelta::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("userId", userId);
    w.list("folderUpserts", folderUpserts);
    w.list("trackUpserts", trackUpserts);
    w.stringList("folderDeletes", folderDeletes);
    w.stringList("trackDeletes", trackDeletes);
    w.endObject();
}

PlaylistsState PlaylistsState::fromJson(const JsonObject& o) {
    return PlaylistsState{o.requireList<Playlist>("playlists")};
}

void PlaylistsState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("playlists", playlists);
    w.endObject();
}

RoundsState RoundsState::fromJson(const JsonObject& o) {
    return RoundsState{o.requireList<RoundTemplate>("rounds")};
}

void RoundsState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("rounds", rounds);
    w.endObject();
}

HeatsState HeatsState::fromJson(const JsonObject& o) {
    return HeatsState{o.requireList<HeatTemplate>("heats")};
}

void HeatsState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("heats", heats);
    w.endObject();
}

SocialsState SocialsState::fromJson(const JsonObject& o) {
    return SocialsState{o.requireList<SocialTemplate>("socials")};
}

void SocialsState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("socials", socials);
    w.endObject();
}

LinkedAccountsState LinkedAccountsState::fromJson(const JsonObject& o) {
    return LinkedAccountsState{o.requireList<LinkedAccount>("accounts")};
}

void LinkedAccountsState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.list("accounts", accounts);
    w.endObject();
}

RoomPlaybackState RoomPlaybackState::fromJson(const JsonObject& o) {
    RoomPlaybackState m;
    m.roomId = o.requireString("roomId");
    m.playing = o.requireBool("playing");
    m.positionMs = o.requireInt("positionMs");
    m.durationMs = o.optInt("durationMs");
    m.updatedAt = o.requireInt("updatedAt");
    m.error = o.optString("error");
    m.stalled = o.optBool("stalled");
    m.degraded = o.optString("degraded");
    m.loading = o.optBool("loading");
    return m;
}

void RoomPlaybackState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.str("roomId", roomId);
    w.flag("playing", playing);
    w.integer("positionMs", positionMs);
    w.optInteger("durationMs", durationMs);
    w.integer("updatedAt", updatedAt);
    w.optStr("error", error);
    w.optFlag("stalled", stalled);
    w.optStr("degraded", degraded);
    w.optFlag("loading", loading);
    w.endObject();
}

PlaybackCommand PlaybackCommand::fromJson(const JsonObject& o) {
    PlaybackCommand m;
    m.kind = o.requireEnum<PlaybackCommandKind>("kind");
    m.positionMs = o.optInt("positionMs");
    return m;
}

void PlaybackCommand::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.enumeration("kind", kind);
    w.optInteger("positionMs", positionMs);
    w.endObject();
}

YouTubeBridgeState YouTubeBridgeState::fromJson(const JsonObject& o) {
    YouTubeBridgeState m;
    m.online = o.requireBool("online");
    m.deviceId = o.optString("deviceId");
    m.playing = o.optBool("playing");
    m.buffering = o.optBool("buffering");
    m.positionMs = o.optInt("positionMs");
    m.durationMs = o.optInt("durationMs");
    m.videoId = o.optString("videoId");
    m.trackName = o.optString("trackName");
    m.artistName = o.optString("artistName");
    m.errorCode = o.optInt("errorCode");
    m.updatedAt = o.requireInt("updatedAt");
    return m;
}

void YouTubeBridgeState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.flag("online", online);
    w.optStr("deviceId", deviceId);
    w.optFlag("playing", playing);
    w.optFlag("buffering", buffering);
    w.optInteger("positionMs", positionMs);
    w.optInteger("durationMs", durationMs);
    w.optStr("videoId", videoId);
    w.optStr("trackName", trackName);
    w.optStr("artistName", artistName);
    w.optInteger("errorCode", errorCode);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

AppleMusicBridgeState AppleMusicBridgeState::fromJson(const JsonObject& o) {
    AppleMusicBridgeState m;
    m.online = o.requireBool("online");
    m.deviceId = o.optString("deviceId");
    m.authorized = o.optBool("authorized");
    m.subscribed = o.optBool("subscribed");
    m.playing = o.optBool("playing");
    m.positionMs = o.optInt("positionMs");
    m.durationMs = o.optInt("durationMs");
    m.songId = o.optString("songId");
    m.trackName = o.optString("trackName");
    m.artistName = o.optString("artistName");
    m.errorMessage = o.optString("errorMessage");
    m.updatedAt = o.requireInt("updatedAt");
    return m;
}

void AppleMusicBridgeState::writeJson(JsonWriter& w) const {
    beginMessage(w, kType);
    w.flag("online", online);
    w.optStr("deviceId", deviceId);
    w.optFlag("authorized", authorized);
    w.optFlag("subscribed", subscribed);
    w.optFlag("playing", playing);
    w.optInteger("positionMs", positionMs);
    w.optInteger("durationMs", durationMs);
    w.optStr("songId", songId);
    w.optStr("trackName", trackName);
    w.optStr("artistName", artistName);
    w.optStr("errorMessage", errorMessage);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

namespace {

using Decoder = ServerToClientMessage (*)(const JsonObject&);

template <class T>
ServerToClientMessage decodeAs(const JsonObject& o) {
    return T::fromJson(o);
}

// Built from the variant's own list, so the table cannot miss a kind.
template <std::size_t... I>
constexpr auto makeDecoders(std::index_sequence<I...>) {
    using Kind = ServerToClientMessage::Kind;
    return std::array<std::pair<std::string_view, Decoder>, sizeof...(I)>{
        std::pair<std::string_view, Decoder>{std::variant_alternative_t<I, Kind>::kType,
                                             &decodeAs<std::variant_alternative_t<I, Kind>>}...};
}

constexpr auto kDecoders =
    makeDecoders(std::make_index_sequence<std::variant_size_v<ServerToClientMessage::Kind>>());

}  // namespace

ServerToClientMessage ServerToClientMessage::fromJson(std::string_view text) {
    return parseJsonObject(text, [](const JsonObject& o) { return fromJson(o); });
}

ServerToClientMessage ServerToClientMessage::fromJson(const JsonObject& object) {
    const auto type = object.find("type");
    if (type && type->is_string()) {
        const std::string_view name = type->get_string().value_unsafe();
        for (const auto& [wireType, decode] : kDecoders) {
            if (wireType == name) return decode(object);
        }
    }
    throw FormatError("Unknown ServerToClientMessage type: " + tagText(object, "type"));
}

std::string ServerToClientMessage::toJson() const {
    return std::visit([](const auto& message) { return message.toJson(); }, kind_);
}

std::string_view ServerToClientMessage::type() const {
    return std::visit([](const auto& message) { return std::decay_t<decltype(message)>::kType; }, kind_);
}

}  // namespace korvanta::protocol
