#include "protocol/library.h"

#include "protocol/json_decode.h"

namespace korvanta::protocol {

const std::vector<std::string>& Folder::previewCovers() const {
    static const std::vector<std::string> none;
    return previewCoverUrls ? *previewCoverUrls : none;
}

Folder Folder::fromJson(const JsonObject& o) {
    Folder f;
    o.requireString("id", f.id);
    o.requireString("userId", f.userId);
    o.optString("parentId", f.parentId);
    o.requireString("name", f.name);
    f.sortOrder = o.requireReal("sortOrder");
    f.targetBpm = o.optReal("targetBpm");
    f.previewCoverUrls = o.optStringList("previewCoverUrls");
    f.lockedSource = o.optEnum<FolderLockedSource>("lockedSource");
    o.optString("lockedPlaylistId", f.lockedPlaylistId);
    f.syncedAt = o.optInt("syncedAt");
    f.syncState = o.optEnum<FolderSyncState>("syncState");
    f.createdAt = o.requireInt("createdAt");
    return f;
}

void Folder::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("id", id);
    w.str("userId", userId);
    w.optStr("parentId", parentId);
    w.str("name", name);
    w.real("sortOrder", sortOrder);
    w.optReal("targetBpm", targetBpm);
    w.optStringList("previewCoverUrls", previewCoverUrls);
    w.optEnumeration("lockedSource", lockedSource);
    w.optStr("lockedPlaylistId", lockedPlaylistId);
    w.optInteger("syncedAt", syncedAt);
    w.optEnumeration("syncState", syncState);
    w.integer("createdAt", createdAt);
    w.endObject();
}

Library Library::fromJson(const JsonObject& o) {
    Library l;
    l.userId = o.requireString("userId");
    l.folders = o.requireList<Folder>("folders");
    l.tracks = o.requireList<Track>("tracks");
    return l;
}

void Library::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.str("userId", userId);
    w.list("folders", folders);
    w.list("tracks", tracks);
    w.endObject();
}

LinkedAccount LinkedAccount::fromJson(const JsonObject& o) {
    LinkedAccount a;
    a.platform = o.requireEnum<LinkedAccountPlatform>("platform");
    a.linked = o.requireBool("linked");
    a.externalDisplayName = o.optString("externalDisplayName");
    a.linkedAt = o.optInt("linkedAt");
    a.scopes = o.optString("scopes");
    a.missingScopes = o.optStringList("missingScopes");
    return a;
}

void LinkedAccount::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.enumeration("platform", platform);
    w.flag("linked", linked);
    w.optStr("externalDisplayName", externalDisplayName);
    w.optInteger("linkedAt", linkedAt);
    w.optStr("scopes", scopes);
    w.optStringList("missingScopes", missingScopes);
    w.endObject();
}

}  // namespace korvanta::protocol
