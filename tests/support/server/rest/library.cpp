// The library: folders (with Spotify sync), tracks, uploads, a library
// shared into a room, tempo re-analysis, copying between libraries and
// erasing. Every change is pushed to the owner as a "library_delta"; the
// welcome's "library_state" is derived from the same store.

#include "cbor_fields.h"
#include "rest/multipart.h"
#include "rest/rest_support.h"
#include "routes.h"

#include <QCryptographicHash>

#include <algorithm>
#include <functional>

namespace korvanta::testing::rest::library {

namespace {

using cbor::text;

std::optional<QString> targetLibrary(World& world, const HttpRequest& request, HttpReply* refusal) {
    const auto caller = world.authenticatedUserId(request);
    if (!caller) {
        *refusal = HttpReply::message(401, QStringLiteral("Not signed in."));
        return std::nullopt;
    }
    const QString ownerId = request.query.queryItemValue(QStringLiteral("ownerId"));
    if (ownerId.isEmpty() || ownerId == *caller) return caller;
    const QString roomId = request.query.queryItemValue(QStringLiteral("roomId"));
    const auto share = world.libraryShare(ownerId, roomId);
    if (!share || !*share) {
        *refusal = HttpReply::message(403, QStringLiteral("You can't change this library."));
        return std::nullopt;
    }
    return ownerId;
}

HttpReply createFolder(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    const QCborValue parent = body ? body->value(QStringLiteral("parentId")) : QCborValue();
    if (!body || body->size() != 2 || !body->value(QStringLiteral("name")).isString() ||
        !isNullOr(parent, QCborValue::String)) {
        return HttpReply::message(400, QStringLiteral("Expected {\"parentId\", \"name\"}."));
    }
    auto& lib = world.libraries[*owner];
    QCborMap folder;
    folder.insert(QStringLiteral("id"), world.newId("folder"));
    folder.insert(QStringLiteral("userId"), *owner);
    if (parent.isString()) folder.insert(QStringLiteral("parentId"), parent.toString());
    folder.insert(QStringLiteral("name"), body->value(QStringLiteral("name")));
    folder.insert(QStringLiteral("sortOrder"), QCborValue(static_cast<double>(lib.folders.size() + 1)));
    folder.insert(QStringLiteral("createdAt"), world.epochMs());
    lib.folders.append(folder);
    world.publishLibrary(*owner, {folder}, {}, {}, {});
    return HttpReply::json(201, folder);
}

HttpReply deleteFolder(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    auto& lib = world.libraries[*owner];
    const QString id = request.params.value(QStringLiteral("id"));
    const bool found = std::any_of(lib.folders.begin(), lib.folders.end(), [&](const QCborMap& f) {
        return f.value(QStringLiteral("id")).toString() == id;
    });
    if (!found) return HttpReply::message(404, QStringLiteral("No such folder."));
    // The whole subtree goes, with every track in it, and the delta names
    // each of them.
    const QStringList folders = world.folderTree(*owner, id);
    QStringList tracks;
    for (const QCborMap& t : lib.tracks) {
        if (folders.contains(t.value(QStringLiteral("folderId")).toString())) {
            tracks.append(t.value(QStringLiteral("id")).toString());
        }
    }
    lib.folders.removeIf(
        [&](const QCborMap& f) { return folders.contains(f.value(QStringLiteral("id")).toString()); });
    lib.tracks.removeIf(
        [&](const QCborMap& t) { return tracks.contains(t.value(QStringLiteral("id")).toString()); });
    world.publishLibrary(*owner, {}, {}, folders, tracks);
    return HttpReply::raw(204, {}, "application/json");
}

HttpReply upload(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    const auto parts = parseMultipart(request.header("Content-Type"), request.body);
    ReceivedUpload received;
    received.userId = *owner;
    const FormPart* file = nullptr;
    if (parts) {
        for (const auto& part : *parts) {
            if (part.fileName.isEmpty() && part.name != QLatin1String("file")) {
                received.fields.insert(part.name, QString::fromUtf8(part.body));
                received.fieldOrder.append(part.name);
            } else if (part.name == QLatin1String("file")) {
                file = &part;
            }
        }
    }
    if (!file || file->contentType != "application/octet-stream" || !received.fields.contains("folderId")) {
        received.status = 400;
        world.uploads.append(received);
        return HttpReply::message(400, QStringLiteral("Expected a form with \"folderId\" and a file part."));
    }
    received.fileName = file->fileName;
    received.content = file->body;

    auto& lib = world.libraries[*owner];
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(file->body, QCryptographicHash::Sha256).toHex());
    for (const auto& track : lib.tracks) {
        if (track.value(QStringLiteral("blobSha")).toString() == sha) {
            received.status = 200;
            world.uploads.append(received);
            return HttpReply::json(200, track);
        }
    }
    const QString folderId = received.fields.value(QStringLiteral("folderId"));
    QCborMap track;
    track.insert(QStringLiteral("source"), QStringLiteral("upload"));
    track.insert(QStringLiteral("id"), world.newId("track"));
    track.insert(QStringLiteral("userId"), *owner);
    if (!folderId.isEmpty()) track.insert(QStringLiteral("folderId"), folderId);
    const QString sortOrder = received.fields.value(QStringLiteral("sortOrder"));
    track.insert(QStringLiteral("sortOrder"),
                 QCborValue(sortOrder.isEmpty() ? double(lib.tracks.size() + 1) : sortOrder.toDouble()));
    track.insert(QStringLiteral("blobSha"), sha);
    QString title = file->fileName;
    if (const auto dot = title.lastIndexOf(u'.'); dot > 0) title.truncate(dot);
    track.insert(QStringLiteral("title"), title);
    track.insert(QStringLiteral("createdAt"), world.epochMs());
    lib.tracks.append(track);
    received.status = 201;
    world.uploads.append(received);
    world.publishLibrary(*owner, {}, {track}, {}, {});
    return HttpReply::json(201, track);
}

HttpReply sharedLibrary(World& world, const HttpRequest& request) {
    if (!world.authenticatedUserId(request)) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const QString ownerId = request.params.value(QStringLiteral("ownerId"));
    const auto share = world.libraryShare(ownerId, request.query.queryItemValue(QStringLiteral("roomId")));
    if (!share) return HttpReply::message(403, QStringLiteral("Not shared here."));
    QCborMap access;
    access.insert(QStringLiteral("kind"), QStringLiteral("all"));
    access.insert(QStringLiteral("write"), *share);
    QCborMap reply;
    reply.insert(QStringLiteral("access"), access);
    reply.insert(QStringLiteral("library"), world.libraryJson(ownerId));
    return HttpReply::json(200, reply);
}

HttpReply updateTrack(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    auto& tracks = world.libraries[*owner].tracks;
    const QString id = request.params.value(QStringLiteral("id"));
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const QCborMap& t) {
        return t.value(QStringLiteral("id")).toString() == id;
    });
    if (it == tracks.end()) return HttpReply::message(404, QStringLiteral("No such track."));
    for (auto field = body->constBegin(); field != body->constEnd(); ++field) {
        const QString key = field.key().toString();
        const QCborValue value = field.value();
        const bool fits = (key == QLatin1String("title") && value.isString()) ||
                          (key == QLatin1String("folderId") && isNullOr(value, QCborValue::String)) ||
                          ((key == QLatin1String("manualBpm") || key == QLatin1String("targetBpm")) &&
                           isNullOr(value, QCborValue::Double)) ||
                          (key == QLatin1String("sortOrder") && value.isDouble());
        if (!fits) return HttpReply::message(400, QStringLiteral("Bad field \"%1\".").arg(key));
        if (value.isNull()) {
            it->remove(key);
        } else {
            it->insert(key, value);
        }
    }
    world.publishLibrary(*owner, {}, {*it}, {}, {});
    return HttpReply::json(200, *it);
}

HttpReply deleteTrack(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    auto& tracks = world.libraries[*owner].tracks;
    const QString id = request.params.value(QStringLiteral("id"));
    if (!tracks.removeIf([&](const QCborMap& t) { return t.value(QStringLiteral("id")).toString() == id; })) {
        return HttpReply::message(404, QStringLiteral("No such track."));
    }
    world.publishLibrary(*owner, {}, {}, {}, {id});
    return HttpReply::raw(204, {}, "application/json");
}

HttpReply updateFolder(World& world, const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(world, request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    if (const QString fault = checkKeys(*body, {"name", "parentId", "sortOrder", "targetBpm"});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    auto& lib = world.libraries[*owner];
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
    if (parent.isString() && (!findRecord(lib.folders, parent.toString()) ||
                              world.folderTree(*owner, id).contains(parent.toString()))) {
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
    world.publishLibrary(*owner, {reply}, {}, {}, {});
    return HttpReply::json(200, reply);
}

HttpReply syncFolder(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    auto& lib = world.libraries[*user];
    const QString id = request.params.value(QStringLiteral("id"));
    QCborMap* folder = findRecord(lib.folders, id);
    if (!folder) return HttpReply::message(404, QStringLiteral("No such folder."));
    if (text(*folder, "lockedSource") != u"spotify")
        return HttpReply::message(409, QStringLiteral("This folder is not synced with a playlist."));

    QCborMap reply;
    const auto playlist = world.imports.spotifyPlaylists.constFind(text(*folder, "lockedPlaylistId"));
    if (playlist == world.imports.spotifyPlaylists.constEnd()) {
        // The folder keeps its last songs.
        folder->insert(QStringLiteral("syncState"), QStringLiteral("unavailable"));
        *folder = ordered(*folder, folderOrder());
        world.publishLibrary(*user, {*folder}, {}, {}, {});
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
        if (text(track, "folderId") != id) continue;
        if (titles.contains(text(track, "title"))) {
            present.append(text(track, "title"));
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
        track.insert(QStringLiteral("id"), world.newId("track"));
        track.insert(QStringLiteral("userId"), *user);
        track.insert(QStringLiteral("folderId"), id);
        track.insert(QStringLiteral("sortOrder"), double(titles.indexOf(title) + 1));
        track.insert(QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:") + world.newId("song"));
        track.insert(QStringLiteral("title"), title);
        track.insert(QStringLiteral("createdAt"), world.epochMs());
        lib.tracks.append(track);
        added.append(track);
    }
    folder->insert(QStringLiteral("syncedAt"), world.epochMs());
    folder->insert(QStringLiteral("syncState"), QStringLiteral("ok"));
    *folder = ordered(*folder, folderOrder());
    world.publishLibrary(*user, {*folder}, added, {}, removed);
    reply.insert(QStringLiteral("state"), QStringLiteral("ok"));
    reply.insert(QStringLiteral("changed"), !added.isEmpty() || !removed.isEmpty());
    reply.insert(QStringLiteral("added"), qint64(added.size()));
    reply.insert(QStringLiteral("removed"), qint64(removed.size()));
    return HttpReply::json(200, reply);
}

HttpReply reanalyze(World& world, const HttpRequest& request) {
    const bool wholeLibrary = request.path == u"/api/library/reanalyze-bpm";
    const bool oneTrack = request.path.startsWith(u"/api/tracks/");
    HttpReply refusal;
    std::optional<QString> owner;
    if (wholeLibrary) {
        owner = world.authenticatedUserId(request);
        if (!owner) return notSignedIn();
    } else {
        owner = targetLibrary(world, request, &refusal);
        if (!owner) return refusal;
    }
    const QString id = request.params.value(QStringLiteral("id"));
    const auto& lib = world.libraries[*owner];
    QStringList scope;
    if (!wholeLibrary && !oneTrack) {
        if (!findRecord(world.libraries[*owner].folders, id))
            return HttpReply::message(404, QStringLiteral("No such folder."));
        scope = world.folderTree(*owner, id);
    }
    QStringList tracks;
    for (const auto& track : lib.tracks) {
        const bool inScope =
            oneTrack ? idOf(track) == id : wholeLibrary || scope.contains(text(track, "folderId"));
        // Only uploaded audio can be listened to.
        if (inScope && text(track, "source") == u"upload") tracks.append(idOf(track));
    }
    if (oneTrack && tracks.isEmpty())
        return HttpReply::message(404, QStringLiteral("No such uploaded track."));
    for (auto it = world.reanalysing.constBegin(); it != world.reanalysing.constEnd(); ++it) {
        if (it.value() == *owner && (!oneTrack || it.key() == id))
            return HttpReply::message(409, QStringLiteral("A tempo analysis is already running."));
    }
    for (const QString& track : tracks) world.reanalysing.insert(track, *owner);
    QCborMap reply;
    reply.insert(QStringLiteral("trackCount"), qint64(tracks.size()));
    return HttpReply::json(202, reply);
}

HttpReply copyItems(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    if (const QString fault =
            checkKeys(*body, {"items", "sourceOwnerId", "destOwnerId", "destFolderId", "roomId"},
                      {"items", "sourceOwnerId", "destOwnerId"});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    const QString source = text(*body, "sourceOwnerId");
    const QString dest = text(*body, "destOwnerId");
    const QString roomId = text(*body, "roomId");
    const auto shared = [&](const QString& owner, bool write) {
        if (owner == *user) return true;
        const auto share = world.libraryShare(owner, roomId);
        return share && world.inRoom(*user, roomId) && (!write || *share);
    };
    if (!shared(source, false) || !shared(dest, true))
        return HttpReply::message(403, QStringLiteral("You can't copy between these libraries."));
    const QString destFolder = text(*body, "destFolderId");
    if (body->contains(QStringLiteral("destFolderId")) &&
        !findRecord(world.libraries[dest].folders, destFolder))
        return HttpReply::message(404, QStringLiteral("No such destination folder."));

    const UserLibrary from = world.libraries.value(source);
    auto& to = world.libraries[dest];
    QList<QCborMap> newFolders;
    QList<QCborMap> newTracks;
    const auto copyTrack = [&](QCborMap track, const QString& folderId) {
        track.insert(QStringLiteral("id"), world.newId("track"));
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
        const QString id = world.newId("folder");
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
            if (text(track, "folderId") == oldId) copyTrack(track, id);
        }
        for (const auto& child : from.folders) {
            if (text(child, "parentId") == oldId) copyFolder(child, id);
        }
    };
    // Every item is checked before anything is copied, so a bad one copies nothing.
    QList<QPair<bool, QCborMap>> picked;  // (is a folder, record)
    for (const QCborValue& entry : body->value(QStringLiteral("items")).toArray()) {
        const QCborMap item = entry.toMap();
        if (!entry.isMap() || !checkKeys(item, {"kind", "id"}, {"kind", "id"}).isEmpty())
            return HttpReply::message(400, QStringLiteral("Each item is {\"kind\", \"id\"}."));
        const QString kind = text(item, "kind");
        const QString id = text(item, "id");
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
    if (!newFolders.isEmpty() || !newTracks.isEmpty())
        world.publishLibrary(dest, newFolders, newTracks, {}, {});
    QCborMap copied;
    copied.insert(QStringLiteral("tracks"), qint64(newTracks.size()));
    copied.insert(QStringLiteral("folders"), qint64(newFolders.size()));
    QCborMap reply;
    reply.insert(QStringLiteral("copied"), copied);
    return HttpReply::json(200, reply);
}

HttpReply eraseLibrary(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const UserLibrary erased = world.libraries.take(*user);
    QStringList folderIds;
    for (const auto& folder : erased.folders) folderIds.append(idOf(folder));
    QStringList trackIds;
    for (const auto& track : erased.tracks) trackIds.append(idOf(track));
    world.publishLibrary(*user, {}, {}, folderIds, trackIds);
    QCborMap reply;
    reply.insert(QStringLiteral("folders"), qint64(folderIds.size()));
    reply.insert(QStringLiteral("tracks"), qint64(trackIds.size()));
    return HttpReply::json(200, reply);
}

}  // namespace

void install(Router& router, World& world) {
    const auto on = [&world](HttpReply (*handler)(World&, const HttpRequest&)) {
        return [&world, handler](const HttpRequest& r) { return handler(world, r); };
    };
    router.route("POST", "/api/folders", on(createFolder));
    router.route("DELETE", "/api/folders/:id", on(deleteFolder));
    router.route("PATCH", "/api/folders/:id", on(updateFolder));
    router.route("POST", "/api/folders/:id/sync", on(syncFolder));
    router.route("POST", "/api/upload", on(upload));
    router.route("GET", "/api/library/shared/:ownerId", on(sharedLibrary));
    router.route("PATCH", "/api/tracks/:id", on(updateTrack));
    router.route("DELETE", "/api/tracks/:id", on(deleteTrack));
    router.route("POST", "/api/tracks/:id/reanalyze-bpm", on(reanalyze));
    router.route("POST", "/api/folders/:id/reanalyze-bpm", on(reanalyze));
    router.route("POST", "/api/library/reanalyze-bpm", on(reanalyze));
    router.route("POST", "/api/library/copy", on(copyItems));
    router.route("DELETE", "/api/library", on(eraseLibrary));
}

}  // namespace korvanta::testing::rest::library
