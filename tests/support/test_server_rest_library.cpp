// The library routes beyond the basics: folder edits and Spotify sync, tempo
// re-analysis, copying between libraries, erasing, link imports and uploads
// straight into a room's queue.

#include "test_server_rest.h"
#include "test_server_rest_internal.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace korvanta::testing {

using namespace rest;

namespace {

QString str(const QCborMap& map, const char* key) {
    return map.value(QLatin1StringView(key)).toString();
}

QString titleOf(const QString& fileName) {
    QString title = fileName;
    if (const auto dot = title.lastIndexOf(u'.'); dot > 0) title.truncate(dot);
    return title;
}

}  // namespace

// --- shared helpers -------------------------------------------------------------------------

bool TestServerRest::inRoom(const QString& userId, const QString& roomId) const {
    const QCborArray members = server_.roomJson(roomId).value(QStringLiteral("members")).toArray();
    return std::any_of(members.begin(), members.end(),
                       [&](const QCborValue& m) { return str(m.toMap(), "userId") == userId; });
}

QCborMap* TestServerRest::findRecord(QList<QCborMap>& list, const QString& id) const {
    for (auto& record : list) {
        if (idOf(record) == id) return &record;
    }
    return nullptr;
}

QStringList TestServerRest::folderTree(const QString& userId, const QString& folderId) const {
    const auto folders = libraries_.value(userId).folders;
    QStringList tree{folderId};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (const auto& folder : folders) {
            if (str(folder, "parentId") == tree[i] && !tree.contains(idOf(folder))) tree.append(idOf(folder));
        }
    }
    return tree;
}

QCborMap TestServerRest::queueItem(const QString& addedBy, const char* kind) {
    QCborMap item;
    item.insert(QStringLiteral("id"), newId("item"));
    item.insert(QStringLiteral("addedByUserId"), addedBy);
    item.insert(QStringLiteral("addedAt"), server_.serverTimeMs());
    item.insert(QStringLiteral("kind"), QLatin1StringView(kind));
    return item;
}

// --- folders --------------------------------------------------------------------------------

void TestServerRest::installFolderRoutes() {
    server_.route("PATCH", "/api/folders/:id", [this](const HttpRequest& r) { return updateFolder(r); });
    server_.route("POST", "/api/folders/:id/sync", [this](const HttpRequest& r) { return syncFolder(r); });
    server_.route("POST", "/api/tracks/:id/reanalyze-bpm",
                  [this](const HttpRequest& r) { return reanalyze(r); });
    server_.route("POST", "/api/folders/:id/reanalyze-bpm",
                  [this](const HttpRequest& r) { return reanalyze(r); });
    server_.route("POST", "/api/library/reanalyze-bpm",
                  [this](const HttpRequest& r) { return reanalyze(r); });
    server_.route("POST", "/api/library/copy", [this](const HttpRequest& r) { return copyItems(r); });
    server_.route("DELETE", "/api/library", [this](const HttpRequest& r) { return eraseLibrary(r); });
}

HttpReply TestServerRest::updateFolder(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    if (const QString fault = checkKeys(*body, {"name", "parentId", "sortOrder", "targetBpm"});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    auto& lib = libraries_[*owner];
    const QString id = request.params.value(QStringLiteral("id"));
    QCborMap* folder = findRecord(lib.folders, id);
    if (!folder) return HttpReply::message(404, QStringLiteral("No such folder."));
    const QCborValue parent = body->value(QStringLiteral("parentId"));
    if ((body->contains(QStringLiteral("name")) && !body->value(QStringLiteral("name")).isString()) ||
        (body->contains(QStringLiteral("parentId")) && !isNullOr(parent, QCborValue::String)) ||
        (body->contains(QStringLiteral("sortOrder")) &&
         !isNumber(body->value(QStringLiteral("sortOrder")))) ||
        (body->contains(QStringLiteral("targetBpm")) && !body->value(QStringLiteral("targetBpm")).isNull() &&
         !isNumber(body->value(QStringLiteral("targetBpm"))))) {
        return HttpReply::message(400, QStringLiteral("A field has the wrong type."));
    }
    // A folder may not move into itself or below itself.
    if (parent.isString() &&
        (!findRecord(lib.folders, parent.toString()) || folderTree(*owner, id).contains(parent.toString()))) {
        return HttpReply::message(400, QStringLiteral("That parent folder is not possible."));
    }
    for (auto it = body->constBegin(); it != body->constEnd(); ++it) {
        if (it.value().isNull()) {
            folder->remove(it.key());
        } else {
            folder->insert(it.key(),
                           it.key().toString() == u"sortOrder" || it.key().toString() == u"targetBpm"
                               ? QCborValue(it.value().toDouble())
                               : it.value());
        }
    }
    *folder = ordered(*folder, folderOrder());
    const QCborMap reply = *folder;
    publish(*owner, {reply}, {}, {}, {});
    return HttpReply::json(200, reply);
}

HttpReply TestServerRest::syncFolder(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return notSignedIn();
    auto& lib = libraries_[*user];
    const QString id = request.params.value(QStringLiteral("id"));
    QCborMap* folder = findRecord(lib.folders, id);
    if (!folder) return HttpReply::message(404, QStringLiteral("No such folder."));
    if (str(*folder, "lockedSource") != u"spotify")
        return HttpReply::message(409, QStringLiteral("This folder is not synced with a playlist."));

    QCborMap reply;
    const auto playlist = spotifyPlaylists_.constFind(str(*folder, "lockedPlaylistId"));
    if (playlist == spotifyPlaylists_.constEnd()) {
        // The folder keeps its last songs.
        folder->insert(QStringLiteral("syncState"), QStringLiteral("unavailable"));
        *folder = ordered(*folder, folderOrder());
        publish(*user, {*folder}, {}, {}, {});
        reply.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
        reply.insert(QStringLiteral("changed"), false);
        reply.insert(QStringLiteral("added"), 0);
        reply.insert(QStringLiteral("removed"), 0);
        return HttpReply::json(200, reply);
    }
    const QStringList& titles = playlist->second;
    QStringList removed;
    QStringList present;
    for (const auto& track : lib.tracks) {
        if (str(track, "folderId") != id) continue;
        if (titles.contains(str(track, "title"))) {
            present.append(str(track, "title"));
        } else {
            removed.append(idOf(track));
        }
    }
    lib.tracks.removeIf([&](const QCborMap& t) { return removed.contains(idOf(t)); });
    QList<QCborMap> added;
    for (const QString& title : titles) {
        if (title.isEmpty() || present.contains(title)) continue;
        QCborMap track;
        track.insert(QStringLiteral("source"), QStringLiteral("spotify"));
        track.insert(QStringLiteral("id"), newId("track"));
        track.insert(QStringLiteral("userId"), *user);
        track.insert(QStringLiteral("folderId"), id);
        track.insert(QStringLiteral("sortOrder"), double(titles.indexOf(title) + 1));
        track.insert(QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:") + newId("song"));
        track.insert(QStringLiteral("title"), title);
        track.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
        lib.tracks.append(track);
        added.append(track);
    }
    folder->insert(QStringLiteral("syncedAt"), server_.serverTimeMs());
    folder->insert(QStringLiteral("syncState"), QStringLiteral("ok"));
    *folder = ordered(*folder, folderOrder());
    publish(*user, {*folder}, added, {}, removed);
    reply.insert(QStringLiteral("state"), QStringLiteral("ok"));
    reply.insert(QStringLiteral("changed"), !added.isEmpty() || !removed.isEmpty());
    reply.insert(QStringLiteral("added"), qint64(added.size()));
    reply.insert(QStringLiteral("removed"), qint64(removed.size()));
    return HttpReply::json(200, reply);
}

HttpReply TestServerRest::reanalyze(const HttpRequest& request) {
    const bool wholeLibrary = request.path == u"/api/library/reanalyze-bpm";
    const bool oneTrack = request.path.startsWith(u"/api/tracks/");
    HttpReply refusal;
    std::optional<QString> owner;
    if (wholeLibrary) {
        owner = server_.authenticatedUserId(request);
        if (!owner) return notSignedIn();
    } else {
        owner = targetLibrary(request, &refusal);
        if (!owner) return refusal;
    }
    const QString id = request.params.value(QStringLiteral("id"));
    const auto& lib = libraries_[*owner];
    QStringList scope;
    if (!wholeLibrary && !oneTrack) {
        if (!findRecord(libraries_[*owner].folders, id))
            return HttpReply::message(404, QStringLiteral("No such folder."));
        scope = folderTree(*owner, id);
    }
    QStringList tracks;
    for (const auto& track : lib.tracks) {
        const bool inScope =
            oneTrack ? idOf(track) == id : wholeLibrary || scope.contains(str(track, "folderId"));
        // Only uploaded audio can be listened to.
        if (inScope && str(track, "source") == u"upload") tracks.append(idOf(track));
    }
    if (oneTrack && tracks.isEmpty())
        return HttpReply::message(404, QStringLiteral("No such uploaded track."));
    for (auto it = reanalysing_.constBegin(); it != reanalysing_.constEnd(); ++it) {
        if (it.value() == *owner && (!oneTrack || it.key() == id))
            return HttpReply::message(409, QStringLiteral("A tempo analysis is already running."));
    }
    for (const QString& track : tracks) reanalysing_.insert(track, *owner);
    QCborMap reply;
    reply.insert(QStringLiteral("trackCount"), qint64(tracks.size()));
    return HttpReply::json(202, reply);
}

int TestServerRest::completeReanalysis(double detectedBpm) {
    QHash<QString, QList<QCborMap>> changed;
    for (auto it = reanalysing_.constBegin(); it != reanalysing_.constEnd(); ++it) {
        if (QCborMap* track = findRecord(libraries_[it.value()].tracks, it.key())) {
            track->insert(QStringLiteral("detectedBpm"), detectedBpm);
            *track = ordered(*track, trackOrder());
            changed[it.value()].append(*track);
        }
    }
    reanalysing_.clear();
    int count = 0;
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
        publish(it.key(), {}, it.value(), {}, {});
        count += static_cast<int>(it.value().size());
    }
    return count;
}

HttpReply TestServerRest::copyItems(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    if (const QString fault =
            checkKeys(*body, {"items", "sourceOwnerId", "destOwnerId", "destFolderId", "roomId"},
                      {"items", "sourceOwnerId", "destOwnerId"});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    const QString source = str(*body, "sourceOwnerId");
    const QString dest = str(*body, "destOwnerId");
    const QString roomId = str(*body, "roomId");
    const auto shared = [&](const QString& owner, bool write) {
        if (owner == *user) return true;
        const auto share = shares_.constFind(owner);
        return share != shares_.constEnd() && !roomId.isEmpty() && share->first == roomId &&
               inRoom(*user, roomId) && (!write || share->second);
    };
    if (!shared(source, false) || !shared(dest, true))
        return HttpReply::message(403, QStringLiteral("You can't copy between these libraries."));
    const QString destFolder = str(*body, "destFolderId");
    if (body->contains(QStringLiteral("destFolderId")) && !findRecord(libraries_[dest].folders, destFolder))
        return HttpReply::message(404, QStringLiteral("No such destination folder."));

    const UserLibrary from = libraries_.value(source);
    auto& to = libraries_[dest];
    QList<QCborMap> newFolders;
    QList<QCborMap> newTracks;
    const auto copyTrack = [&](QCborMap track, const QString& folderId) {
        track.insert(QStringLiteral("id"), newId("track"));
        track.insert(QStringLiteral("userId"), dest);
        track.remove(QStringLiteral("folderId"));
        if (!folderId.isEmpty()) track.insert(QStringLiteral("folderId"), folderId);
        track = ordered(track, trackOrder());
        to.tracks.append(track);
        newTracks.append(track);
    };
    std::function<void(const QCborMap&, const QString&)> copyFolder = [&](QCborMap folder,
                                                                          const QString& parent) {
        const QString oldId = idOf(folder);
        const QString id = newId("folder");
        folder.insert(QStringLiteral("id"), id);
        folder.insert(QStringLiteral("userId"), dest);
        folder.remove(QStringLiteral("parentId"));
        // A copy is the user's own: it no longer follows a playlist.
        for (const char* key : {"lockedSource", "lockedPlaylistId", "syncedAt", "syncState"})
            folder.remove(QLatin1StringView(key));
        if (!parent.isEmpty()) folder.insert(QStringLiteral("parentId"), parent);
        folder = ordered(folder, folderOrder());
        to.folders.append(folder);
        newFolders.append(folder);
        for (const auto& track : from.tracks) {
            if (str(track, "folderId") == oldId) copyTrack(track, id);
        }
        for (const auto& child : from.folders) {
            if (str(child, "parentId") == oldId) copyFolder(child, id);
        }
    };
    // Every item is checked before anything is copied, so a bad one copies nothing.
    QList<QPair<bool, QCborMap>> picked;  // (is a folder, record)
    for (const QCborValue& entry : body->value(QStringLiteral("items")).toArray()) {
        const QCborMap item = entry.toMap();
        if (!entry.isMap() || !checkKeys(item, {"kind", "id"}, {"kind", "id"}).isEmpty())
            return HttpReply::message(400, QStringLiteral("Each item is {\"kind\", \"id\"}."));
        const QString kind = str(item, "kind");
        const QString id = str(item, "id");
        const auto& list = kind == u"folder" ? from.folders : from.tracks;
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const QCborMap& r) { return idOf(r) == id; });
        if ((kind != u"folder" && kind != u"track") || found == list.end())
            return HttpReply::message(404, QStringLiteral("No such %1 \"%2\".").arg(kind, id));
        picked.append({kind == u"folder", *found});
    }
    for (const auto& [isFolder, record] : picked) {
        if (isFolder) {
            copyFolder(record, destFolder);
        } else {
            copyTrack(record, destFolder);
        }
    }
    if (!newFolders.isEmpty() || !newTracks.isEmpty()) publish(dest, newFolders, newTracks, {}, {});
    QCborMap copied;
    copied.insert(QStringLiteral("tracks"), qint64(newTracks.size()));
    copied.insert(QStringLiteral("folders"), qint64(newFolders.size()));
    QCborMap reply;
    reply.insert(QStringLiteral("copied"), copied);
    return HttpReply::json(200, reply);
}

HttpReply TestServerRest::eraseLibrary(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const UserLibrary erased = libraries_.take(*user);
    QStringList folderIds;
    for (const auto& folder : erased.folders) folderIds.append(idOf(folder));
    QStringList trackIds;
    for (const auto& track : erased.tracks) trackIds.append(idOf(track));
    publish(*user, {}, {}, folderIds, trackIds);
    QCborMap reply;
    reply.insert(QStringLiteral("folders"), qint64(folderIds.size()));
    reply.insert(QStringLiteral("tracks"), qint64(trackIds.size()));
    return HttpReply::json(200, reply);
}

// --- imports and queue uploads -------------------------------------------------------------------

void TestServerRest::setPlatformConfigured(const QString& platform, bool configured) {
    if (configured) {
        configuredPlatforms_.insert(platform);
    } else {
        configuredPlatforms_.remove(platform);
    }
}

void TestServerRest::linkAccount(const QString& userId, const QString& platform) {
    linkedAccounts_.insert(userId + u' ' + platform);
}

void TestServerRest::setSpotifyPlaylist(const QString& playlistId, const QString& name,
                                        const QStringList& titles) {
    spotifyPlaylists_.insert(playlistId, {name, titles});
}

void TestServerRest::removeSpotifyPlaylist(const QString& playlistId) {
    spotifyPlaylists_.remove(playlistId);
}

void TestServerRest::installImportRoutes() {
    server_.route("POST", "/api/import-url", [this](const HttpRequest& r) { return importUrl(r); });
    server_.route("POST", "/api/queue-upload", [this](const HttpRequest& r) { return queueUpload(r); });
}

namespace {

// What a link points at: a platform, a kind ("track" or "playlist") and the
// ids a track of that platform carries.
struct Link {
    QString platform;
    QString kind;
    QString id;
    QString storefront;
};

std::optional<Link> readLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) return std::nullopt;
    const QString host = url.host().toLower();
    const QStringList path = url.path().split(u'/', Qt::SkipEmptyParts);
    if (host == u"youtu.be" && path.size() == 1) return Link{"youtube", "track", path[0], {}};
    if ((host == u"www.youtube.com" || host == u"youtube.com" || host == u"m.youtube.com") &&
        path == QStringList{"watch"}) {
        const QString v = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
        if (!v.isEmpty()) return Link{"youtube", "track", v, {}};
    }
    if (host == u"open.spotify.com" && path.size() == 2 && (path[0] == u"track" || path[0] == u"playlist"))
        return Link{"spotify", path[0], path[1], {}};
    // https://music.apple.com/<storefront>/song/<slug>/<id>
    if (host == u"music.apple.com" && path.size() >= 3 && path[1] == u"song")
        return Link{"appleMusic", "track", path.last(), path[0]};
    return std::nullopt;
}

QString platformName(const QString& platform) {
    return platform == u"spotify" ? QStringLiteral("Spotify") : QStringLiteral("Apple Music");
}

}  // namespace

HttpReply TestServerRest::importUrl(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    const bool toQueue = str(*body, "target") == u"queue";
    const QString where = toQueue ? QStringLiteral("roomId") : QStringLiteral("folderId");
    if (const QString fault =
            checkKeys(*body, {"url", "target", where, "lockToSource"}, {"url", "target", where});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    const QCborValue folderId = body->value(QStringLiteral("folderId"));
    const QCborValue lock = body->value(QStringLiteral("lockToSource"));
    if (!body->value(QStringLiteral("url")).isString() || (!toQueue && str(*body, "target") != u"library") ||
        (toQueue && !body->value(QStringLiteral("roomId")).isString()) ||
        (!toQueue && !isNullOr(folderId, QCborValue::String)) || !(lock.isUndefined() || lock.isTrue())) {
        return HttpReply::message(400, QStringLiteral("A field has the wrong type."));
    }
    const QString roomId = str(*body, "roomId");
    if (toQueue && !inRoom(*user, roomId))
        return HttpReply::message(403, QStringLiteral("You are not in that room."));
    auto& lib = libraries_[*user];
    if (folderId.isString() && !findRecord(lib.folders, folderId.toString()))
        return HttpReply::message(404, QStringLiteral("No such folder."));

    const auto link = readLink(str(*body, "url"));
    if (!link) return HttpReply::message(422, QStringLiteral("That link can't be imported."));
    if (link->platform != u"youtube") {
        QCborMap refusal;
        refusal.insert(QStringLiteral("platform"), link->platform);
        if (!configuredPlatforms_.contains(link->platform)) {
            refusal.insert(QStringLiteral("message"),
                           platformName(link->platform) + QStringLiteral(" is not set up on this server."));
            return HttpReply::json(503, refusal);
        }
        if (link->platform == u"spotify" && !linkedAccounts_.contains(*user + u' ' + link->platform)) {
            refusal.insert(QStringLiteral("message"), QStringLiteral("Link your Spotify account first."));
            return HttpReply::json(409, refusal);
        }
    }

    const auto makeTrack = [&](const QString& platform, const QString& ref, const QString& storefront,
                               const QString& title, const QString& folder, double sortOrder) {
        QCborMap track;
        track.insert(QStringLiteral("source"), platform);
        track.insert(QStringLiteral("id"), newId("track"));
        track.insert(QStringLiteral("userId"), *user);
        if (!folder.isEmpty()) track.insert(QStringLiteral("folderId"), folder);
        track.insert(QStringLiteral("sortOrder"), sortOrder);
        if (platform == u"youtube") track.insert(QStringLiteral("youtubeVideoId"), ref);
        if (platform == u"spotify")
            track.insert(QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:") + ref);
        if (platform == u"appleMusic") {
            track.insert(QStringLiteral("appleMusicSongId"), ref);
            track.insert(QStringLiteral("storefront"), storefront);
        }
        track.insert(QStringLiteral("title"), title);
        track.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
        return track;
    };
    const auto queueTracks = [&](const QList<QCborMap>& tracks) {
        QList<QCborMap> items;
        for (const auto& track : tracks) {
            QCborMap item = queueItem(*user, "track");
            item.insert(QStringLiteral("track"), track);
            items.append(item);
        }
        server_.insertQueueItems(roomId, -1, items);
    };
    QCborMap reply;

    if (link->kind == u"playlist") {
        const auto playlist = spotifyPlaylists_.constFind(link->id);
        if (playlist == spotifyPlaylists_.constEnd())
            return HttpReply::message(422, QStringLiteral("That Spotify playlist can't be found."));
        QString target = folderId.isString() ? folderId.toString() : QString();
        QCborMap folder;
        if (!toQueue) {
            folder.insert(QStringLiteral("id"), newId("folder"));
            folder.insert(QStringLiteral("userId"), *user);
            if (!target.isEmpty()) folder.insert(QStringLiteral("parentId"), target);
            folder.insert(QStringLiteral("name"), playlist->first);
            folder.insert(QStringLiteral("sortOrder"), double(lib.folders.size() + 1));
            if (lock.isTrue()) {
                folder.insert(QStringLiteral("lockedSource"), QStringLiteral("spotify"));
                folder.insert(QStringLiteral("lockedPlaylistId"), link->id);
                folder.insert(QStringLiteral("syncedAt"), server_.serverTimeMs());
                folder.insert(QStringLiteral("syncState"), QStringLiteral("ok"));
            }
            folder.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
            lib.folders.append(folder);
            target = idOf(folder);
        }
        QList<QCborMap> tracks;
        qint64 skipped = 0;
        for (const QString& title : playlist->second) {
            // An entry without a title stands for a song Spotify no longer offers.
            if (title.isEmpty()) {
                ++skipped;
                continue;
            }
            tracks.append(makeTrack("spotify", newId("song"), {}, title, target, double(tracks.size() + 1)));
        }
        if (toQueue) {
            queueTracks(tracks);
        } else {
            lib.tracks.append(tracks);
            publish(*user, {folder}, tracks, {}, {});
        }
        reply.insert(QStringLiteral("kind"), QStringLiteral("playlist"));
        if (!toQueue) reply.insert(QStringLiteral("folder"), folder);
        reply.insert(QStringLiteral("tracks"), toArray(tracks));
        reply.insert(QStringLiteral("skipped"), skipped);
        reply.insert(QStringLiteral("target"), toQueue ? QStringLiteral("queue") : QStringLiteral("library"));
        return HttpReply::json(201, reply);
    }

    const QString title = link->platform == u"youtube" ? QStringLiteral("Video ") + link->id
                                                       : platformName(link->platform) + u' ' + link->id;
    QCborMap track =
        makeTrack(link->platform, link->id, link->storefront, title,
                  folderId.isString() ? folderId.toString() : QString(), double(lib.tracks.size() + 1));
    bool duplicate = false;
    if (!toQueue) {
        const QString refKey = link->platform == u"youtube"   ? QStringLiteral("youtubeVideoId")
                               : link->platform == u"spotify" ? QStringLiteral("spotifyUri")
                                                              : QStringLiteral("appleMusicSongId");
        for (const auto& existing : lib.tracks) {
            if (existing.value(refKey) == track.value(refKey)) {
                track = existing;
                duplicate = true;
            }
        }
        if (!duplicate) {
            lib.tracks.append(track);
            publish(*user, {}, {track}, {}, {});
        }
    } else {
        queueTracks({track});
    }
    reply.insert(QStringLiteral("kind"), QStringLiteral("track"));
    reply.insert(QStringLiteral("track"), track);
    reply.insert(QStringLiteral("duplicate"), duplicate);
    reply.insert(QStringLiteral("target"), toQueue ? QStringLiteral("queue") : QStringLiteral("library"));
    return HttpReply::json(duplicate ? 200 : 201, reply);
}

HttpReply TestServerRest::queueUpload(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return notSignedIn();
    // Kept in a named list: `file` below points into it after the loop.
    const QList<FormPart> parts =
        parseMultipart(request.header("Content-Type"), request.body).value_or(QList<FormPart>());
    ReceivedUpload received;
    received.userId = *user;
    const FormPart* file = nullptr;
    for (const auto& part : parts) {
        if (part.name == u"file") {
            file = &part;
        } else {
            received.fields.insert(part.name, QString::fromUtf8(part.body));
            received.fieldOrder.append(part.name);
        }
    }
    const auto refuse = [&](int status, const QString& why) {
        received.status = status;
        uploads_.append(received);
        return HttpReply::message(status, why);
    };
    bool positionOk = true;
    const QString insertAtText = received.fields.value(QStringLiteral("insertAt"));
    const qint64 insertAt = insertAtText.isEmpty() ? -1 : insertAtText.toLongLong(&positionOk);
    if (!file || file->contentType != "application/octet-stream" || file->fileName.isEmpty() ||
        !received.fields.contains(QStringLiteral("roomId")) || !positionOk || insertAt < -1 ||
        (received.fieldOrder != QList<QString>{"roomId"} &&
         received.fieldOrder != QList<QString>{"roomId", "insertAt"})) {
        return refuse(400, QStringLiteral(
                               "Expected a form with \"roomId\", an optional \"insertAt\" and a file part."));
    }
    received.fileName = file->fileName;
    received.content = file->body;
    const QString roomId = received.fields.value(QStringLiteral("roomId"));
    if (!inRoom(*user, roomId)) return refuse(403, QStringLiteral("You are not in that room."));

    QCborMap track;
    track.insert(QStringLiteral("source"), QStringLiteral("upload"));
    track.insert(QStringLiteral("id"), newId("track"));
    track.insert(QStringLiteral("userId"), *user);
    track.insert(QStringLiteral("sortOrder"), 0.0);
    track.insert(
        QStringLiteral("blobSha"),
        QString::fromLatin1(QCryptographicHash::hash(file->body, QCryptographicHash::Sha256).toHex()));
    track.insert(QStringLiteral("title"), titleOf(file->fileName));
    track.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
    QCborMap item = queueItem(*user, "track");
    item.insert(QStringLiteral("track"), track);
    const qsizetype placedAt = server_.insertQueueItems(roomId, insertAt, {item});
    received.status = 201;
    uploads_.append(received);
    QCborMap reply;
    reply.insert(QStringLiteral("track"), track);
    reply.insert(QStringLiteral("insertAt"),
                 insertAt < 0 ? QCborValue(QCborValue::Null) : QCborValue(insertAt));
    reply.insert(QStringLiteral("placedAt"), qint64(placedAt));
    return HttpReply::json(201, reply);
}

}  // namespace korvanta::testing
