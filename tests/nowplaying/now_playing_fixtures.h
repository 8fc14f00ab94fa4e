#pragma once

#include "audio/player_state.h"
#include "protocol/room.h"

#include <optional>
#include <string>

namespace korvanta::testing {

inline protocol::Track uploadTrack(std::string id, std::string title, std::optional<std::string> artist = {},
                                   std::optional<double> bpm = {},
                                   std::optional<std::int64_t> durationMs = {}) {
    protocol::UploadTrack t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.detectedBpm = bpm;
    t.durationMs = durationMs;
    t.blobSha = "sha-" + t.id;
    return protocol::Track(t);
}

inline protocol::Track youtubeTrack(std::string id, std::string title) {
    protocol::YouTubeTrack t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.youtubeVideoId = "v";
    return protocol::Track(t);
}

inline protocol::Track spotifyTrack(std::string id, std::string title) {
    protocol::SpotifyTrack t;
    t.id = std::move(id);
    t.title = std::move(title);
    return protocol::Track(t);
}

inline protocol::Track appleTrack(std::string id, std::string title) {
    protocol::AppleMusicTrack t;
    t.id = std::move(id);
    t.title = std::move(title);
    return protocol::Track(t);
}

inline protocol::QueueItem trackItem(std::string id, protocol::Track track) {
    protocol::QueueItem item;
    item.id = std::move(id);
    item.kind = protocol::QueueItemKind::track;
    item.track = std::move(track);
    return item;
}

inline protocol::QueueItem spacerItem(std::string id, std::int64_t durationMs,
                                      std::optional<protocol::SpacerMode> mode = {},
                                      std::optional<std::int64_t> countIn = {}) {
    protocol::QueueItem item;
    item.id = std::move(id);
    item.kind = protocol::QueueItemKind::spacer;
    item.spacer = protocol::QueueItemSpacer{durationMs, mode, countIn};
    return item;
}

inline PlayerState playing(protocol::QueueItem item, PlaybackSupport support = PlaybackSupport::uploaded) {
    PlayerState state;
    state.item = std::move(item);
    state.support = support;
    state.playing = true;
    return state;
}

}  // namespace korvanta::testing
