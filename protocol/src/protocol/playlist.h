#pragma once

// A user's playlist; each item holds the song itself, not a reference.

#include "protocol/json.h"
#include "protocol/track.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvanta::protocol {

struct PlaylistItem {
    std::string id;
    std::string playlistId;
    double position = 0.0;
    Track track;
    std::int64_t createdAt = 0;

    static PlaylistItem fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const PlaylistItem&) const = default;
};

struct Playlist {
    std::string id;
    std::string userId;
    std::string name;
    double sortOrder = 0.0;
    std::vector<PlaylistItem> items;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    static Playlist fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const Playlist&) const = default;
};

}  // namespace korvanta::protocol
