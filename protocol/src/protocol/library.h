#pragma once

// One user's library, flat: folders form a tree through "parentId", tracks
// sit in folders through "folderId". Also the link state of one streaming
// service.

#include "protocol/enums.h"
#include "protocol/json.h"
#include "protocol/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::protocol {

struct Folder {
    std::string id;
    std::string userId;
    std::optional<std::string> parentId;
    std::string name;
    double sortOrder = 0.0;
    std::optional<double> targetBpm;
    std::optional<std::vector<std::string>> previewCoverUrls;
    std::optional<FolderLockedSource> lockedSource;
    std::optional<std::string> lockedPlaylistId;
    std::optional<std::int64_t> syncedAt;
    std::optional<FolderSyncState> syncState;
    std::int64_t createdAt = 0;

    bool isTopLevel() const { return !parentId.has_value(); }
    // No list and an empty list both mean a preview without covers.
    const std::vector<std::string>& previewCovers() const;

    static Folder fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const Folder&) const = default;
};

struct Library {
    std::string userId;
    std::vector<Folder> folders;
    std::vector<Track> tracks;

    static Library fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const Library&) const = default;
};

struct LinkedAccount {
    LinkedAccountPlatform platform = LinkedAccountPlatform::spotify;
    bool linked = false;
    std::optional<std::string> externalDisplayName;
    std::optional<std::int64_t> linkedAt;
    std::optional<std::string> scopes;
    std::optional<std::vector<std::string>> missingScopes;

    static LinkedAccount fromJson(const JsonObject& o);
    void writeJson(JsonWriter& w) const;
    bool operator==(const LinkedAccount&) const = default;
};

}  // namespace korvanta::protocol
