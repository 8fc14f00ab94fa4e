#pragma once

// Small queue builders for the queue panel's tests: a room is a list of
// tracks and breaks with their group ids.

#include "protocol/room.h"

#include <string>
#include <utility>
#include <vector>

namespace korvanta::testing::queue_items {

inline protocol::QueueItem track(std::string id, std::int64_t durationMs = 120000) {
    protocol::UploadTrack t;
    t.id = "t-" + id;
    t.title = "Song " + id;
    t.durationMs = durationMs;
    protocol::QueueItem item;
    item.id = std::move(id);
    item.addedByUserId = "u1";
    item.kind = protocol::QueueItemKind::track;
    item.track = protocol::Track(std::move(t));
    return item;
}

// An upload track of `item` with its title, artist and tempo.
inline protocol::QueueItem titled(protocol::QueueItem item, const char* title, const char* artist,
                                  double bpm) {
    protocol::UploadTrack t = *item.track->as<protocol::UploadTrack>();
    t.title = title;
    t.artist = artist;
    t.detectedBpm = bpm;
    item.track = protocol::Track(t);
    return item;
}

inline protocol::QueueItem pause(std::string id, std::int64_t durationMs = 30000,
                                 std::optional<protocol::SpacerMode> mode = std::nullopt) {
    protocol::QueueItem item;
    item.id = std::move(id);
    item.addedByUserId = "u1";
    item.kind = protocol::QueueItemKind::spacer;
    item.spacer = protocol::QueueItemSpacer{durationMs, mode, std::nullopt};
    return item;
}

inline protocol::QueueItem round(protocol::QueueItem item, std::string id,
                                 std::optional<std::string> name = {}) {
    item.roundInstanceId = std::move(id);
    item.roundName = std::move(name);
    return item;
}

inline protocol::QueueItem heat(protocol::QueueItem item, std::string id,
                                std::optional<std::string> name = {}) {
    item.heatInstanceId = std::move(id);
    item.heatName = std::move(name);
    return item;
}

inline protocol::QueueItem social(protocol::QueueItem item, std::string id,
                                  std::optional<std::string> name = {}) {
    item.socialInstanceId = std::move(id);
    item.socialName = std::move(name);
    return item;
}

inline protocol::QueueItem randomPick(protocol::QueueItem item, std::optional<std::string> label = {}) {
    protocol::QueueRandomSource source;
    source.ownerId = "u1";
    source.label = std::move(label);
    item.randomSource = std::move(source);
    return item;
}

inline protocol::Room room(std::vector<protocol::QueueItem> queue,
                           std::optional<std::string> activeItemId = {}) {
    protocol::Room r;
    r.id = "room-1";
    r.name = "Evening";
    r.queue = std::move(queue);
    r.activeItemId = std::move(activeItemId);
    return r;
}

inline std::vector<std::string> idsOf(const protocol::Room& r) {
    std::vector<std::string> ids;
    for (const auto& item : r.queue) ids.push_back(item.id);
    return ids;
}

}  // namespace korvanta::testing::queue_items

namespace korvanta::testing::queue_items {

inline protocol::ActiveSocial liveSocial(std::string instanceId) {
    protocol::ActiveSocial s;
    s.instanceId = std::move(instanceId);
    s.templateId = "social-template";
    s.name = "Social";
    return s;
}

}  // namespace korvanta::testing::queue_items
