#include "protocol/playlist.h"

#include "protocol/json_decode.h"

namespace korvanta::protocol {

PlaylistItem PlaylistItem::fromJson(const JsonObject& o) {
    // Track has no empty state, so the item is built once every key is read.
    auto id = o.requireString("id");
    auto playlistId = o.requireString("playlistId");
    const double position = o.requireReal("position");
    auto track = o.require<Track>("track");
    const std::int64_t createdAt = o.requireInt("createdAt");
    return PlaylistItem{std::move(id), std::move(playlistId), position, std::move(track), createdAt};
}

void PlaylistItem::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("playlistId", playlistId);
    w.real("position", position);
    w.object("track", track);
    w.integer("createdAt", createdAt);
    w.endObject();
}

Playlist Playlist::fromJson(const JsonObject& o) {
    Playlist p;
    p.id = o.requireString("id");
    p.userId = o.requireString("userId");
    p.name = o.requireString("name");
    p.sortOrder = o.requireReal("sortOrder");
    p.items = o.requireList<PlaylistItem>("items");
    p.createdAt = o.requireInt("createdAt");
    p.updatedAt = o.requireInt("updatedAt");
    return p;
}

void Playlist::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("userId", userId);
    w.str("name", name);
    w.real("sortOrder", sortOrder);
    w.list("items", items);
    w.integer("createdAt", createdAt);
    w.integer("updatedAt", updatedAt);
    w.endObject();
}

}  // namespace korvanta::protocol
