#include "protocol/track.h"

#include "protocol/json_decode.h"

#include <utility>

namespace korvanta::protocol {
namespace {

// Reads the common keys around the kind's own ones, in wire order, so the
// first bad key in the frame is the one reported.
template <class T, class Own>
T decodeTrack(const JsonObject& o, Own&& readOwn) {
    T t;
    o.requireString("id", t.id);
    o.requireString("userId", t.userId);
    o.optString("folderId", t.folderId);
    t.sortOrder = o.requireReal("sortOrder");
    readOwn(t);
    o.requireString("title", t.title);
    o.optString("artist", t.artist);
    t.durationMs = o.optInt("durationMs");
    t.detectedBpm = o.optReal("detectedBpm");
    t.manualBpm = o.optReal("manualBpm");
    t.targetBpm = o.optReal("targetBpm");
    o.optString("coverUrl", t.coverUrl);
    t.createdAt = o.requireInt("createdAt");
    return t;
}

template <class T, class Own>
void encodeTrack(JsonWriter& w, const T& t, Own&& writeOwn) {
    w.beginObject();
    w.str("source", T::source);
    w.str("id", t.id);
    w.str("userId", t.userId);
    w.optStr("folderId", t.folderId);
    w.real("sortOrder", t.sortOrder);
    writeOwn();
    w.str("title", t.title);
    w.optStr("artist", t.artist);
    w.optInteger("durationMs", t.durationMs);
    w.optReal("detectedBpm", t.detectedBpm);
    w.optReal("manualBpm", t.manualBpm);
    w.optReal("targetBpm", t.targetBpm);
    w.optStr("coverUrl", t.coverUrl);
    w.integer("createdAt", t.createdAt);
    w.endObject();
}

}  // namespace

UploadTrack UploadTrack::fromJson(const JsonObject& o) {
    return decodeTrack<UploadTrack>(o, [&](UploadTrack& t) { o.requireString("blobSha", t.blobSha); });
}

void UploadTrack::writeJson(JsonWriter& w) const {
    encodeTrack(w, *this, [&] { w.str("blobSha", blobSha); });
}

SpotifyTrack SpotifyTrack::fromJson(const JsonObject& o) {
    return decodeTrack<SpotifyTrack>(o,
                                     [&](SpotifyTrack& t) { o.requireString("spotifyUri", t.spotifyUri); });
}

void SpotifyTrack::writeJson(JsonWriter& w) const {
    encodeTrack(w, *this, [&] { w.str("spotifyUri", spotifyUri); });
}

YouTubeTrack YouTubeTrack::fromJson(const JsonObject& o) {
    return decodeTrack<YouTubeTrack>(
        o, [&](YouTubeTrack& t) { o.requireString("youtubeVideoId", t.youtubeVideoId); });
}

void YouTubeTrack::writeJson(JsonWriter& w) const {
    encodeTrack(w, *this, [&] { w.str("youtubeVideoId", youtubeVideoId); });
}

AppleMusicTrack AppleMusicTrack::fromJson(const JsonObject& o) {
    return decodeTrack<AppleMusicTrack>(o, [&](AppleMusicTrack& t) {
        o.requireString("appleMusicSongId", t.appleMusicSongId);
        o.requireString("storefront", t.storefront);
    });
}

void AppleMusicTrack::writeJson(JsonWriter& w) const {
    encodeTrack(w, *this, [&] {
        w.str("appleMusicSongId", appleMusicSongId);
        w.str("storefront", storefront);
    });
}

Track Track::fromJson(const JsonObject& o) {
    const auto value = o.find("source");
    if (value && value->type() == simdjson::dom::element_type::STRING) {
        const std::string_view source = value->get_string().value_unsafe();
        if (source == UploadTrack::source) return UploadTrack::fromJson(o);
        if (source == SpotifyTrack::source) return SpotifyTrack::fromJson(o);
        if (source == YouTubeTrack::source) return YouTubeTrack::fromJson(o);
        if (source == AppleMusicTrack::source) return AppleMusicTrack::fromJson(o);
    }
    throw FormatError("Unknown Track source: " + tagText(o, "source"));
}

void Track::writeJson(JsonWriter& w) const {
    std::visit([&](const auto& t) { t.writeJson(w); }, *kind_);
}

const TrackCommon& Track::common() const {
    return std::visit([](const auto& t) -> const TrackCommon& { return t; }, *kind_);
}

std::string_view Track::source() const {
    return std::visit([](const auto& t) { return std::decay_t<decltype(t)>::source; }, *kind_);
}

Track Track::copyCommon(const CommonChanges& changes) const {
    return std::visit(
        [&](auto copy) -> Track {
            if (changes.folderId) copy.folderId = *changes.folderId;
            if (changes.sortOrder) copy.sortOrder = *changes.sortOrder;
            return Track(std::move(copy));
        },
        *kind_);
}

TrackSourceVisual Track::sourceVisual() const {
    struct Visuals {
        TrackSourceVisual operator()(const UploadTrack&) const {
            return {TrackSourceIcon::audioNote, 0xB3FFFFFF};
        }
        TrackSourceVisual operator()(const SpotifyTrack&) const {
            return {TrackSourceIcon::spotifyMark, 0xFF1DB954};
        }
        TrackSourceVisual operator()(const YouTubeTrack&) const {
            return {TrackSourceIcon::youtubeMark, 0xFFFF0000};
        }
        TrackSourceVisual operator()(const AppleMusicTrack&) const {
            return {TrackSourceIcon::appleMusicMark, 0xFFFA243C};
        }
    };
    return std::visit(Visuals{}, *kind_);
}

}  // namespace korvanta::protocol
