#include "protocol/client_messages.h"

#include "protocol/message_id.h"

namespace korvanta::protocol {

ClientToServerMessage::ClientToServerMessage() : id(newMessageId()) {}

std::string ClientToServerMessage::toJson() const {
    JsonWriter w;
    w.beginObject();
    w.str("type", type());
    w.str("id", id);
    writePayload(w);
    w.endObject();
    return w.take();
}

void Device::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.enumeration("kind", kind);
    w.str("os", os);
    w.str("appVersion", appVersion);
    w.endObject();
}

void HelloAuth::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("sessionToken", sessionToken);
    w.endObject();
}

void HelloDevAuth::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("fakeUserId", fakeUserId);
    w.str("displayName", displayName);
    w.endObject();
}

Hello::Hello(Device device, HelloAuth auth) : device(std::move(device)), auth(std::move(auth)) {}
Hello::Hello(Device device, HelloDevAuth devAuth) : device(std::move(device)), devAuth(std::move(devAuth)) {}

void Hello::writePayload(JsonWriter& w) const {
    w.object("device", device);
    w.optObject("auth", auth);
    w.optObject("devAuth", devAuth);
}

ClientInfo::ClientInfo(std::string appVersion, std::int64_t protocolVersion)
    : protocolVersion(protocolVersion), appVersion(std::move(appVersion)) {}

void ClientInfo::writePayload(JsonWriter& w) const {
    w.integer("protocolVersion", protocolVersion);
    w.str("appVersion", appVersion);
}

void CreateRoom::writePayload(JsonWriter& w) const {
    w.str("name", name);
}

void JoinRoom::writePayload(JsonWriter& w) const {
    w.str("roomId", roomId);
}

void DisconnectMember::writePayload(JsonWriter& w) const {
    w.str("connId", connId);
}

void CloseRoom::writePayload(JsonWriter& w) const {
    w.optStr("roomId", roomId);
}

void PromoteMaster::writePayload(JsonWriter& w) const {
    w.str("deviceId", deviceId);
}

void QueueAdd::writePayload(JsonWriter& w) const {
    w.str("trackId", trackId);
}

void QueueAddRandom::writePayload(JsonWriter& w) const {
    w.enumeration("kind", kind);
    w.optStr("folderId", folderId);
    w.optStr("playlistId", playlistId);
    w.optList("pool", pool);
    w.optStr("ownerId", ownerId);
    w.optStr("label", label);
}

void QueueRerollRandom::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
}

void QueueReshuffleRound::writePayload(JsonWriter& w) const {
    w.str("roundInstanceId", roundInstanceId);
}

void QueueUpdateRound::writePayload(JsonWriter& w) const {
    w.str("roundInstanceId", roundInstanceId);
    w.optInteger("breakMs", breakMs);
    w.optInteger("musicMs", musicMs);
}

void QueueRemove::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
}

void QueueRemoveRound::writePayload(JsonWriter& w) const {
    w.str("roundInstanceId", roundInstanceId);
}

void QueueRemoveSocial::writePayload(JsonWriter& w) const {
    w.str("socialInstanceId", socialInstanceId);
}

void SocialStop::writePayload(JsonWriter& w) const {
    w.trueFlag("removeUpcoming", removeUpcoming);
}

void QueueRemoveHeat::writePayload(JsonWriter& w) const {
    w.str("heatInstanceId", heatInstanceId);
}

void QueueReorder::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
    w.integer("toIndex", toIndex);
}

void QueueSelect::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
}

void QueueAddSpacer::writePayload(JsonWriter& w) const {
    w.optInteger("durationMs", durationMs);
    w.optEnumeration("mode", mode);
}

void SetQueueDefaults::writePayload(JsonWriter& w) const {
    w.optInteger("fadeStartAtMs", fadeStartAtMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.optInteger("defaultSpacerMs", defaultSpacerMs);
    writeReplacingFillerIds(w, filler);
    w.optFlag("fillerSameSong", fillerSameSong);
    w.optInteger("fillerVolumePercent", fillerVolumePercent);
}

void SetQueueItemSpeed::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
    w.real("speedMultiplier", speedMultiplier);
}

void SetQueueItemFade::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
    w.optInteger("fadeStartAtMs", fadeStartAtMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.trueFlag("clearFadeStart", clearFadeStart);
    w.trueFlag("clearFadeDuration", clearFadeDuration);
}

void SetQueueItemSpacer::writePayload(JsonWriter& w) const {
    w.str("itemId", itemId);
    w.optInteger("durationMs", durationMs);
    writeBreakFiller(w, filler);
    w.optFlag("fillerSameSong", fillerSameSong);
    w.optInteger("fillerVolumePercent", fillerVolumePercent);
    w.trueFlag("clearFillerVolume", clearFillerVolume);
    w.optEnumeration("mode", mode);
    w.optInteger("countInBeeps", countInBeeps);
}

void SetPlaybackMode::writePayload(JsonWriter& w) const {
    w.enumeration("mode", mode);
}

void SetPlaying::writePayload(JsonWriter& w) const {
    w.flag("playing", playing);
}

void PlaybackSeek::writePayload(JsonWriter& w) const {
    w.integer("positionMs", positionMs);
}

void PlaybackStatePush::writePayload(JsonWriter& w) const {
    w.flag("playing", playing);
    w.integer("positionMs", positionMs);
    w.optInteger("durationMs", durationMs);
    w.optStr("error", error);
    w.trueFlag("stalled", stalled);
    w.optStr("degraded", degraded);
    w.trueFlag("loading", loading);
}

}  // namespace korvanta::protocol
