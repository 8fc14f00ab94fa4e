#pragma once

// A room as the server pushes it: members, queue, defaults and the running
// social, plus the lobby's room summary. Fields follow the wire tables in
// order; absent optionals stay absent (the effective values are computed by
// the accessors below, never written back into the record).

#include "protocol/enums.h"
#include "protocol/json.h"
#include "protocol/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::protocol {

struct Member {
    std::string userId;
    std::string displayName;
    std::string connId;
    std::string deviceId;
    DeviceKind deviceKind = DeviceKind::desktop;
    std::int64_t joinedAt = 0;
    bool isMaster = false;
    std::optional<bool> online;
    std::optional<std::int64_t> lastSeenAt;
    MemberLibraryShareLevel libraryShareLevel = MemberLibraryShareLevel::none;
    std::optional<std::string> pictureUrl;
    std::optional<std::int64_t> colorSeed;

    // Older servers leave "online" out for connected devices.
    bool isOnline() const { return online.value_or(true); }
    // A last-seen time means nothing for a device that is still here.
    std::optional<std::int64_t> shownLastSeenAt() const;

    static Member fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const Member&) const = default;
};

struct RoomSummary {
    std::string id;
    std::string name;
    std::int64_t memberCount = 0;
    std::int64_t createdAt = 0;

    static RoomSummary fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RoomSummary&) const = default;
};

struct ActiveSocial {
    std::string instanceId;
    std::string templateId;
    std::string name;
    std::string startedByUserId;
    std::int64_t startedAt = 0;

    static ActiveSocial fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const ActiveSocial&) const = default;
};

struct QueueItemSpacer {
    std::int64_t durationMs = 0;
    std::optional<SpacerMode> mode;
    std::optional<std::int64_t> countInBeeps;

    // A spacer without a mode plays filler music.
    SpacerMode effectiveMode() const { return mode.value_or(SpacerMode::filler); }
    std::int64_t effectiveCountInBeeps() const { return countInBeeps.value_or(0); }
    // The longest wait of a clap spacer; absent when it waits without limit.
    std::optional<std::int64_t> clapLimitMs() const;

    static QueueItemSpacer fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const QueueItemSpacer&) const = default;
};

struct QueueDefaults {
    std::int64_t fadeStartAtMs = 0;
    std::int64_t fadeDurationMs = 0;
    std::optional<std::int64_t> fadeInMs;
    std::int64_t defaultSpacerMs = 0;
    std::optional<std::string> fillerTrackId;
    std::optional<std::string> fillerPlaylistId;
    std::optional<std::string> fillerFolderId;
    std::optional<bool> fillerSameSong;
    std::optional<std::int64_t> fillerVolumePercent;

    static QueueDefaults fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const QueueDefaults&) const = default;
};

struct RandomPoolTrack {
    RandomPoolTrackSource source = RandomPoolTrackSource::spotify;
    std::string ref;
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> coverUrl;

    static RandomPoolTrack fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const RandomPoolTrack&) const = default;
};

struct QueueRandomSource {
    QueueRandomSourceKind kind = QueueRandomSourceKind::folder;
    std::optional<std::string> folderId;
    std::optional<std::string> playlistId;
    std::optional<std::vector<RandomPoolTrack>> pool;
    std::string ownerId;
    std::optional<std::string> label;
    std::optional<double> targetBpm;

    static QueueRandomSource fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const QueueRandomSource&) const = default;
};

// The filler a spacer plays: either the item's own set or the room's, never
// a mix of the two.
struct FillerSet {
    std::optional<std::string> trackId;
    std::optional<std::string> playlistId;
    std::optional<std::string> folderId;
    std::optional<bool> sameSong;

    bool operator==(const FillerSet&) const = default;
};

struct QueueItem {
    std::string id;
    std::string addedByUserId;
    std::int64_t addedAt = 0;
    QueueItemKind kind = QueueItemKind::track;
    std::optional<Track> track;
    std::optional<QueueItemSpacer> spacer;
    std::optional<double> speedMultiplier;
    std::optional<std::int64_t> fadeStartAtMs;
    std::optional<std::int64_t> fadeDurationMs;
    std::optional<std::int64_t> fadeInMs;
    std::optional<std::string> fillerTrackId;
    std::optional<std::string> fillerPlaylistId;
    std::optional<std::string> fillerFolderId;
    std::optional<bool> fillerSameSong;
    std::optional<std::int64_t> fillerVolumePercent;
    std::optional<std::string> roundInstanceId;
    std::optional<std::string> roundLabel;
    std::optional<std::string> roundName;
    std::optional<std::string> folderName;
    std::optional<std::string> heatInstanceId;
    std::optional<std::string> heatName;
    std::optional<std::string> socialInstanceId;
    std::optional<std::string> socialName;
    std::optional<std::string> socialLabel;
    std::optional<std::string> socialSlotId;
    std::optional<QueueRandomSource> randomSource;

    // Fade start and length fall back to the room's defaults each on its own.
    std::int64_t effectiveFadeStartAtMs(const QueueDefaults& defaults) const {
        return fadeStartAtMs.value_or(defaults.fadeStartAtMs);
    }
    std::int64_t effectiveFadeDurationMs(const QueueDefaults& defaults) const {
        return fadeDurationMs.value_or(defaults.fadeDurationMs);
    }
    double effectiveSpeed() const { return speedMultiplier.value_or(1.0); }
    // The item's filler set replaces the room's as a whole once any of its
    // ids is non-empty; an empty id counts as unset.
    bool hasOwnFiller() const;
    FillerSet effectiveFiller(const QueueDefaults& defaults) const;
    // Item's percent, else the room's, else 100; clamped and scaled to 0…1.
    double effectiveFillerVolume(const QueueDefaults& defaults) const;

    static QueueItem fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const QueueItem&) const = default;
};

struct Room {
    std::string id;
    std::string name;
    std::string hostUserId;
    std::string masterDeviceId;
    std::string masterConnId;
    std::int64_t createdAt = 0;
    std::vector<Member> members;
    std::vector<QueueItem> queue;
    std::optional<std::string> activeItemId;
    PlaybackMode playbackMode = PlaybackMode::playOne;
    bool playing = false;
    QueueDefaults queueDefaults;
    std::optional<ActiveSocial> activeSocial;

    // This device leads playback exactly when the master connection is ours.
    bool isMaster(std::string_view connectionId) const { return masterConnId == connectionId; }

    static Room fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const Room&) const = default;
};

}  // namespace korvanta::protocol
