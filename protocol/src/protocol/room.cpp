#include "protocol/room.h"

#include "protocol/json_decode.h"

#include <algorithm>

namespace korvanta::protocol {
namespace {

bool isSet(const std::optional<std::string>& id) {
    return id && !id->empty();
}

}  // namespace

// --- Member ---

std::optional<std::int64_t> Member::shownLastSeenAt() const {
    if (isOnline()) return std::nullopt;
    return lastSeenAt;
}

Member Member::fromJson(const JsonObject& o) {
    Member m;
    o.requireString("userId", m.userId);
    o.requireString("displayName", m.displayName);
    o.requireString("connId", m.connId);
    o.requireString("deviceId", m.deviceId);
    m.deviceKind = o.requireEnum<DeviceKind>("deviceKind");
    m.joinedAt = o.requireInt("joinedAt");
    m.isMaster = o.requireBool("isMaster");
    m.online = o.optBool("online");
    m.lastSeenAt = o.optInt("lastSeenAt");
    m.libraryShareLevel = o.requireEnum<MemberLibraryShareLevel>("libraryShareLevel");
    o.optString("pictureUrl", m.pictureUrl);
    m.colorSeed = o.optInt("colorSeed");
    return m;
}

void Member::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("userId", userId);
    w.str("displayName", displayName);
    w.str("connId", connId);
    w.str("deviceId", deviceId);
    w.enumeration("deviceKind", deviceKind);
    w.integer("joinedAt", joinedAt);
    w.flag("isMaster", isMaster);
    w.optFlag("online", online);
    w.optInteger("lastSeenAt", lastSeenAt);
    w.enumeration("libraryShareLevel", libraryShareLevel);
    w.optStr("pictureUrl", pictureUrl);
    w.optInteger("colorSeed", colorSeed);
    w.endObject();
}

// --- RoomSummary ---

RoomSummary RoomSummary::fromJson(const JsonObject& o) {
    RoomSummary s;
    s.id = o.requireString("id");
    s.name = o.requireString("name");
    s.memberCount = o.requireInt("memberCount");
    s.createdAt = o.requireInt("createdAt");
    return s;
}

void RoomSummary::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("name", name);
    w.integer("memberCount", memberCount);
    w.integer("createdAt", createdAt);
    w.endObject();
}

// --- ActiveSocial ---

ActiveSocial ActiveSocial::fromJson(const JsonObject& o) {
    ActiveSocial s;
    o.requireString("instanceId", s.instanceId);
    o.requireString("templateId", s.templateId);
    o.requireString("name", s.name);
    o.requireString("startedByUserId", s.startedByUserId);
    s.startedAt = o.requireInt("startedAt");
    return s;
}

void ActiveSocial::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("instanceId", instanceId);
    w.str("templateId", templateId);
    w.str("name", name);
    w.str("startedByUserId", startedByUserId);
    w.integer("startedAt", startedAt);
    w.endObject();
}

// --- QueueItemSpacer ---

std::optional<std::int64_t> QueueItemSpacer::clapLimitMs() const {
    if (durationMs <= 0) return std::nullopt;
    return durationMs;
}

QueueItemSpacer QueueItemSpacer::fromJson(const JsonObject& o) {
    QueueItemSpacer s;
    s.durationMs = o.requireInt("durationMs");
    s.mode = o.optEnum<SpacerMode>("mode");
    s.countInBeeps = o.optInt("countInBeeps");
    return s;
}

void QueueItemSpacer::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.integer("durationMs", durationMs);
    w.optEnumeration("mode", mode);
    w.optInteger("countInBeeps", countInBeeps);
    w.endObject();
}

// --- QueueDefaults ---

QueueDefaults QueueDefaults::fromJson(const JsonObject& o) {
    QueueDefaults d;
    d.fadeStartAtMs = o.requireInt("fadeStartAtMs");
    d.fadeDurationMs = o.requireInt("fadeDurationMs");
    d.fadeInMs = o.optInt("fadeInMs");
    d.defaultSpacerMs = o.requireInt("defaultSpacerMs");
    o.optString("fillerTrackId", d.fillerTrackId);
    o.optString("fillerPlaylistId", d.fillerPlaylistId);
    o.optString("fillerFolderId", d.fillerFolderId);
    d.fillerSameSong = o.optBool("fillerSameSong");
    d.fillerVolumePercent = o.optInt("fillerVolumePercent");
    return d;
}

void QueueDefaults::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.integer("fadeStartAtMs", fadeStartAtMs);
    w.integer("fadeDurationMs", fadeDurationMs);
    w.optInteger("fadeInMs", fadeInMs);
    w.integer("defaultSpacerMs", defaultSpacerMs);
    w.optStr("fillerTrackId", fillerTrackId);
    w.optStr("fillerPlaylistId", fillerPlaylistId);
    w.optStr("fillerFolderId", fillerFolderId);
    w.optFlag("fillerSameSong", fillerSameSong);
    w.optInteger("fillerVolumePercent", fillerVolumePercent);
    w.endObject();
}

// --- RandomPoolTrack ---

RandomPoolTrack RandomPoolTrack::fromJson(const JsonObject& o) {
    RandomPoolTrack t;
    t.source = o.requireEnum<RandomPoolTrackSource>("source");
    o.requireString("ref", t.ref);
    o.requireString("title", t.title);
    o.optString("artist", t.artist);
    t.durationMs = o.optInt("durationMs");
    o.optString("coverUrl", t.coverUrl);
    return t;
}

void RandomPoolTrack::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.enumeration("source", source);
    w.str("ref", ref);
    w.str("title", title);
    w.optStr("artist", artist);
    w.optInteger("durationMs", durationMs);
    w.optStr("coverUrl", coverUrl);
    w.endObject();
}

// --- QueueRandomSource ---

QueueRandomSource QueueRandomSource::fromJson(const JsonObject& o) {
    QueueRandomSource s;
    s.kind = o.requireEnum<QueueRandomSourceKind>("kind");
    o.optString("folderId", s.folderId);
    o.optString("playlistId", s.playlistId);
    s.pool = o.optList<RandomPoolTrack>("pool");
    o.requireString("ownerId", s.ownerId);
    o.optString("label", s.label);
    s.targetBpm = o.optReal("targetBpm");
    return s;
}

void QueueRandomSource::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.enumeration("kind", kind);
    w.optStr("folderId", folderId);
    w.optStr("playlistId", playlistId);
    w.optList("pool", pool);
    w.str("ownerId", ownerId);
    w.optStr("label", label);
    w.optReal("targetBpm", targetBpm);
    w.endObject();
}

// --- QueueItem ---

bool QueueItem::hasOwnFiller() const {
    return isSet(fillerTrackId) || isSet(fillerPlaylistId) || isSet(fillerFolderId);
}

FillerSet QueueItem::effectiveFiller(const QueueDefaults& defaults) const {
    if (hasOwnFiller()) return {fillerTrackId, fillerPlaylistId, fillerFolderId, fillerSameSong};
    return {defaults.fillerTrackId, defaults.fillerPlaylistId, defaults.fillerFolderId,
            defaults.fillerSameSong};
}

double QueueItem::effectiveFillerVolume(const QueueDefaults& defaults) const {
    const std::int64_t percent = fillerVolumePercent.value_or(defaults.fillerVolumePercent.value_or(100));
    return static_cast<double>(std::clamp<std::int64_t>(percent, 0, 100)) / 100.0;
}

QueueItem QueueItem::fromJson(const JsonObject& o) {
    QueueItem q;
    o.requireString("id", q.id);
    o.requireString("addedByUserId", q.addedByUserId);
    q.addedAt = o.requireInt("addedAt");
    q.kind = o.requireEnum<QueueItemKind>("kind");
    o.opt<Track>("track", q.track);
    o.opt<QueueItemSpacer>("spacer", q.spacer);
    q.speedMultiplier = o.optReal("speedMultiplier");
    q.fadeStartAtMs = o.optInt("fadeStartAtMs");
    q.fadeDurationMs = o.optInt("fadeDurationMs");
    q.fadeInMs = o.optInt("fadeInMs");
    o.optString("fillerTrackId", q.fillerTrackId);
    o.optString("fillerPlaylistId", q.fillerPlaylistId);
    o.optString("fillerFolderId", q.fillerFolderId);
    q.fillerSameSong = o.optBool("fillerSameSong");
    q.fillerVolumePercent = o.optInt("fillerVolumePercent");
    o.optString("roundInstanceId", q.roundInstanceId);
    o.optString("roundLabel", q.roundLabel);
    o.optString("roundName", q.roundName);
    o.optString("folderName", q.folderName);
    o.optString("heatInstanceId", q.heatInstanceId);
    o.optString("heatName", q.heatName);
    o.optString("socialInstanceId", q.socialInstanceId);
    o.optString("socialName", q.socialName);
    o.optString("socialLabel", q.socialLabel);
    o.optString("socialSlotId", q.socialSlotId);
    o.opt<QueueRandomSource>("randomSource", q.randomSource);
    return q;
}

void QueueItem::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("addedByUserId", addedByUserId);
    w.integer("addedAt", addedAt);
    w.enumeration("kind", kind);
    w.optObject("track", track);
    w.optObject("spacer", spacer);
    w.optReal("speedMultiplier", speedMultiplier);
    w.optInteger("fadeStartAtMs", fadeStartAtMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.optInteger("fadeInMs", fadeInMs);
    w.optStr("fillerTrackId", fillerTrackId);
    w.optStr("fillerPlaylistId", fillerPlaylistId);
    w.optStr("fillerFolderId", fillerFolderId);
    w.optFlag("fillerSameSong", fillerSameSong);
    w.optInteger("fillerVolumePercent", fillerVolumePercent);
    w.optStr("roundInstanceId", roundInstanceId);
    w.optStr("roundLabel", roundLabel);
    w.optStr("roundName", roundName);
    w.optStr("folderName", folderName);
    w.optStr("heatInstanceId", heatInstanceId);
    w.optStr("heatName", heatName);
    w.optStr("socialInstanceId", socialInstanceId);
    w.optStr("socialName", socialName);
    w.optStr("socialLabel", socialLabel);
    w.optStr("socialSlotId", socialSlotId);
    w.optObject("randomSource", randomSource);
    w.endObject();
}

// --- Room ---

Room Room::fromJson(const JsonObject& o) {
    Room r;
    o.requireString("id", r.id);
    o.requireString("name", r.name);
    o.requireString("hostUserId", r.hostUserId);
    o.requireString("masterDeviceId", r.masterDeviceId);
    o.requireString("masterConnId", r.masterConnId);
    r.createdAt = o.requireInt("createdAt");
    r.members = o.requireList<Member>("members");
    r.queue = o.requireList<QueueItem>("queue");
    o.optString("activeItemId", r.activeItemId);
    r.playbackMode = o.requireEnum<PlaybackMode>("playbackMode");
    r.playing = o.requireBool("playing");
    r.queueDefaults = o.require<QueueDefaults>("queueDefaults");
    o.opt<ActiveSocial>("activeSocial", r.activeSocial);
    return r;
}

void Room::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("name", name);
    w.str("hostUserId", hostUserId);
    w.str("masterDeviceId", masterDeviceId);
    w.str("masterConnId", masterConnId);
    w.integer("createdAt", createdAt);
    w.list("members", members);
    w.list("queue", queue);
    w.optStr("activeItemId", activeItemId);
    w.enumeration("playbackMode", playbackMode);
    w.flag("playing", playing);
    w.object("queueDefaults", queueDefaults);
    w.optObject("activeSocial", activeSocial);
    w.endObject();
}

}  // namespace korvanta::protocol
