#include "protocol/templates.h"

#include "protocol/json_decode.h"

namespace korvanta::protocol {
namespace {

bool isSet(const std::optional<std::string>& id) {
    return id && !id->empty();
}

// The break settings a round sets and a heat's reference to it may override;
// both carry them as one run of keys in the same order.
template <class T>
void readBreakDefaults(const JsonObject& o, T& r) {
    r.defaultBreakMs = o.optInt("defaultBreakMs");
    r.defaultBreakFillerTrackId = o.optString("defaultBreakFillerTrackId");
    r.defaultBreakFillerPlaylistId = o.optString("defaultBreakFillerPlaylistId");
    r.defaultBreakFillerFolderId = o.optString("defaultBreakFillerFolderId");
    r.defaultBreakFillerSameSong = o.optBool("defaultBreakFillerSameSong");
    r.defaultBreakFillerVolumePercent = o.optInt("defaultBreakFillerVolumePercent");
    // A cleared mode comes back as "" (the form the client sends to clear
    // it); it means no mode of its own, not a broken frame.
    const auto mode = o.optString("defaultBreakMode");
    r.defaultBreakMode =
        mode && !mode->empty() ? std::optional<SpacerMode>(enumFromName<SpacerMode>(*mode)) : std::nullopt;
    r.defaultBreakBeeps = o.optInt("defaultBreakBeeps");
}

template <class T>
void writeBreakDefaults(JsonWriter& w, const T& r) {
    w.optInteger("defaultBreakMs", r.defaultBreakMs);
    w.optStr("defaultBreakFillerTrackId", r.defaultBreakFillerTrackId);
    w.optStr("defaultBreakFillerPlaylistId", r.defaultBreakFillerPlaylistId);
    w.optStr("defaultBreakFillerFolderId", r.defaultBreakFillerFolderId);
    w.optFlag("defaultBreakFillerSameSong", r.defaultBreakFillerSameSong);
    w.optInteger("defaultBreakFillerVolumePercent", r.defaultBreakFillerVolumePercent);
    w.optEnumeration("defaultBreakMode", r.defaultBreakMode);
    w.optInteger("defaultBreakBeeps", r.defaultBreakBeeps);
}

}  // namespace

// --- RoundSlotSource ---

RoundSlotSourceTrack RoundSlotSourceTrack::fromJson(const JsonObject& o) {
    return {o.requireString("trackId")};
}

void RoundSlotSourceTrack::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("kind", kind);
    w.str("trackId", trackId);
    w.endObject();
}

RoundSlotSourceFolder RoundSlotSourceFolder::fromJson(const JsonObject& o) {
    return {o.optString("folderId")};
}

void RoundSlotSourceFolder::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("kind", kind);
    w.optStr("folderId", folderId);
    w.endObject();
}

RoundSlotSourcePlaylist RoundSlotSourcePlaylist::fromJson(const JsonObject& o) {
    return {o.requireString("playlistId")};
}

void RoundSlotSourcePlaylist::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("kind", kind);
    w.str("playlistId", playlistId);
    w.endObject();
}

RoundSlotSource RoundSlotSource::fromJson(const JsonObject& o) {
    simdjson::dom::element value;
    if (o.raw().at_key("kind").get(value) == simdjson::SUCCESS &&
        value.type() == simdjson::dom::element_type::STRING) {
        const std::string_view kind = value.get_string().value_unsafe();
        if (kind == RoundSlotSourceTrack::kind) return RoundSlotSourceTrack::fromJson(o);
        if (kind == RoundSlotSourceFolder::kind) return RoundSlotSourceFolder::fromJson(o);
        if (kind == RoundSlotSourcePlaylist::kind) return RoundSlotSourcePlaylist::fromJson(o);
    }
    throw FormatError("Unknown RoundSlotSource kind: " + tagText(o, "kind"));
}

void RoundSlotSource::writeJson(JsonWriter& w) const {
    std::visit([&](const auto& source) { source.writeJson(w); }, kind_);
}

std::string_view RoundSlotSource::kindName() const {
    return std::visit([](const auto& source) { return std::decay_t<decltype(source)>::kind; }, kind_);
}

// --- RoundSlot ---

std::int64_t RoundSlot::effectivePlayTimeMs(const RoundTemplate& round) const {
    return durationMs.value_or(round.fadeStartAtMs.value_or(kDefaultSlotPlayTimeMs));
}

std::optional<std::int64_t> RoundSlot::effectiveFadeDurationMs(const RoundTemplate& round) const {
    return fadeDurationMs ? fadeDurationMs : round.fadeDurationMs;
}

bool RoundSlot::playsFullSong(const RoundTemplate& round) const {
    return effectiveFadeDurationMs(round) == 0;
}

std::optional<std::int64_t> RoundSlot::effectiveBreakAfterMs(const RoundTemplate& round) const {
    if (breakAfterMs > 0) return breakAfterMs;
    const std::int64_t roundBreak = round.defaultBreakMs.value_or(0);
    if (roundBreak > 0) return roundBreak;
    // A clap break needs no length: it waits for the clap.
    if (round.defaultBreakMode == SpacerMode::clap) return roundBreak;
    return std::nullopt;
}

RoundSlot RoundSlot::fromJson(const JsonObject& o) {
    auto id = o.requireString("id");
    auto templateId = o.requireString("templateId");
    const double position = o.requireReal("position");
    auto label = o.requireString("label");
    const auto durationMs = o.optInt("durationMs");
    const std::int64_t breakAfterMs = o.requireInt("breakAfterMs");
    const auto fadeDurationMs = o.optInt("fadeDurationMs");
    const auto targetBpm = o.optReal("targetBpm");
    auto source = o.require<RoundSlotSource>("source");
    const std::int64_t createdAt = o.requireInt("createdAt");
    return RoundSlot{std::move(id), std::move(templateId), position,  std::move(label),  durationMs,
                     breakAfterMs,  fadeDurationMs,        targetBpm, std::move(source), createdAt};
}

void RoundSlot::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("templateId", templateId);
    w.real("position", position);
    w.str("label", label);
    w.optInteger("durationMs", durationMs);
    w.integer("breakAfterMs", breakAfterMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.optReal("targetBpm", targetBpm);
    w.object("source", source);
    w.integer("createdAt", createdAt);
    w.endObject();
}

// --- RoundTemplate ---

SpacerMode RoundTemplate::effectiveBreakMode() const {
    if (defaultBreakMode) return *defaultBreakMode;
    const bool hasFiller = isSet(defaultBreakFillerTrackId) || isSet(defaultBreakFillerPlaylistId) ||
                           isSet(defaultBreakFillerFolderId);
    return hasFiller ? SpacerMode::filler : SpacerMode::silent;
}

RoundTemplate RoundTemplate::fromJson(const JsonObject& o) {
    RoundTemplate r;
    r.id = o.requireString("id");
    r.userId = o.requireString("userId");
    r.name = o.requireString("name");
    r.sortOrder = o.requireReal("sortOrder");
    r.fadeStartAtMs = o.optInt("fadeStartAtMs");
    r.fadeDurationMs = o.optInt("fadeDurationMs");
    readBreakDefaults(o, r);
    r.slots = o.requireList<RoundSlot>("slots");
    r.createdAt = o.requireInt("createdAt");
    r.updatedAt = o.requireInt("updatedAt");
    return r;
}

void RoundTemplate::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("userId", userId);
    w.str("name", name);
    w.real("sortOrder", sortOrder);
    w.optInteger("fadeStartAtMs", fadeStartAtMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    writeBreakDefaults(w, *this);
    w.list("slots", slots);
    w.integer("createdAt", createdAt);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

// --- HeatRoundRef / HeatTemplate ---

bool HeatRoundRef::overridesBreaks() const {
    return defaultBreakMs || defaultBreakFillerTrackId || defaultBreakFillerPlaylistId ||
           defaultBreakFillerFolderId || defaultBreakFillerSameSong || defaultBreakFillerVolumePercent ||
           defaultBreakMode || defaultBreakBeeps;
}

std::optional<std::int64_t> HeatRoundRef::effectiveFadeDurationMs(const RoundTemplate& round) const {
    return fadeDurationMs ? fadeDurationMs : round.fadeDurationMs;
}

HeatRoundRef HeatRoundRef::fromJson(const JsonObject& o) {
    HeatRoundRef r;
    r.id = o.requireString("id");
    r.heatId = o.requireString("heatId");
    r.position = o.requireReal("position");
    r.roundTemplateId = o.requireString("roundTemplateId");
    r.fadeDurationMs = o.optInt("fadeDurationMs");
    readBreakDefaults(o, r);
    return r;
}

void HeatRoundRef::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("heatId", heatId);
    w.real("position", position);
    w.str("roundTemplateId", roundTemplateId);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    writeBreakDefaults(w, *this);
    w.endObject();
}

HeatTemplate HeatTemplate::fromJson(const JsonObject& o) {
    HeatTemplate h;
    h.id = o.requireString("id");
    h.userId = o.requireString("userId");
    h.name = o.requireString("name");
    h.sortOrder = o.requireReal("sortOrder");
    h.rounds = o.requireList<HeatRoundRef>("rounds");
    h.createdAt = o.requireInt("createdAt");
    h.updatedAt = o.requireInt("updatedAt");
    return h;
}

void HeatTemplate::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("userId", userId);
    w.str("name", name);
    w.real("sortOrder", sortOrder);
    w.list("rounds", rounds);
    w.integer("createdAt", createdAt);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

// --- SocialSlot / SocialTemplate ---

std::optional<std::int64_t> SocialSlot::effectiveDurationMs(const SocialTemplate& social) const {
    return durationMs ? durationMs : social.defaultDurationMs;
}

SocialSlot SocialSlot::fromJson(const JsonObject& o) {
    auto id = o.requireString("id");
    auto templateId = o.requireString("templateId");
    const double position = o.requireReal("position");
    auto label = o.requireString("label");
    const auto weight = o.optInt("weight");
    const auto durationMs = o.optInt("durationMs");
    const auto fadeDurationMs = o.optInt("fadeDurationMs");
    const auto targetBpm = o.optReal("targetBpm");
    auto source = o.require<RoundSlotSource>("source");
    const std::int64_t createdAt = o.requireInt("createdAt");
    return SocialSlot{std::move(id), std::move(templateId), position,  std::move(label),  weight,
                      durationMs,    fadeDurationMs,        targetBpm, std::move(source), createdAt};
}

void SocialSlot::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("templateId", templateId);
    w.real("position", position);
    w.str("label", label);
    w.optInteger("weight", weight);
    w.optInteger("durationMs", durationMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.optReal("targetBpm", targetBpm);
    w.object("source", source);
    w.integer("createdAt", createdAt);
    w.endObject();
}

SocialTemplate SocialTemplate::fromJson(const JsonObject& o) {
    SocialTemplate s;
    s.id = o.requireString("id");
    s.userId = o.requireString("userId");
    s.name = o.requireString("name");
    s.sortOrder = o.requireReal("sortOrder");
    s.defaultDurationMs = o.optInt("defaultDurationMs");
    s.fadeDurationMs = o.optInt("fadeDurationMs");
    s.slots = o.requireList<SocialSlot>("slots");
    s.createdAt = o.requireInt("createdAt");
    s.updatedAt = o.requireInt("updatedAt");
    return s;
}

void SocialTemplate::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("userId", userId);
    w.str("name", name);
    w.real("sortOrder", sortOrder);
    w.optInteger("defaultDurationMs", defaultDurationMs);
    w.optInteger("fadeDurationMs", fadeDurationMs);
    w.list("slots", slots);
    w.integer("createdAt", createdAt);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

}  // namespace korvanta::protocol
