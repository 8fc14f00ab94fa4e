// Imports: a video, Spotify or Apple Music link into the library or a room's
// queue, and an audio file uploaded straight into a room's queue.

#include "cbor_fields.h"
#include "rest/multipart.h"
#include "rest/rest_support.h"
#include "routes.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace korvanta::testing::rest::imports {

namespace {

using cbor::text;

QString titleOf(const QString& fileName) {
    QString title = fileName;
    if (const auto dot = title.lastIndexOf(u'.'); dot > 0) title.truncate(dot);
    return title;
}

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

HttpReply importUrl(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    const bool toQueue = text(*body, "target") == u"queue";
    const QString where = toQueue ? QStringLiteral("roomId") : QStringLiteral("folderId");
    if (const QString fault =
            checkKeys(*body, {"url", "target", where, "lockToSource"}, {"url", "target", where});
        !fault.isEmpty())
        return HttpReply::message(400, fault);
    const QCborValue folderId = body->value(QStringLiteral("folderId"));
    const QCborValue lock = body->value(QStringLiteral("lockToSource"));
    if (!body->value(QStringLiteral("url")).isString() || (!toQueue && text(*body, "target") != u"library") ||
        (toQueue && !body->value(QStringLiteral("roomId")).isString()) ||
        (!toQueue && !isNullOr(folderId, QCborValue::String)) || !(lock.isUndefined() || lock.isTrue())) {
        return HttpReply::message(400, QStringLiteral("A field has the wrong type."));
    }
    const QString roomId = text(*body, "roomId");
    if (toQueue && !world.inRoom(*user, roomId))
        return HttpReply::message(403, QStringLiteral("You are not in that room."));
    auto& lib = world.libraries[*user];
    if (folderId.isString() && !findRecord(lib.folders, folderId.toString()))
        return HttpReply::message(404, QStringLiteral("No such folder."));

    const auto link = readLink(text(*body, "url"));
    if (!link) return HttpReply::message(422, QStringLiteral("That link can't be imported."));
    if (link->platform != u"youtube") {
        QCborMap refusal;
        refusal.insert(QStringLiteral("platform"), link->platform);
        if (!world.imports.configuredPlatforms.contains(link->platform)) {
            refusal.insert(QStringLiteral("message"),
                           platformName(link->platform) + QStringLiteral(" is not set up on this server."));
            return HttpReply::json(503, refusal);
        }
        if (link->platform == u"spotify" &&
            !world.imports.linkedAccounts.contains(*user + u' ' + link->platform)) {
            refusal.insert(QStringLiteral("message"), QStringLiteral("Link your Spotify account first."));
            return HttpReply::json(409, refusal);
        }
    }

    const auto makeTrack = [&](const QString& platform, const QString& ref, const QString& storefront,
                               const QString& title, const QString& folder, double sortOrder) {
        QCborMap track;
        track.insert(QStringLiteral("source"), platform);
        track.insert(QStringLiteral("id"), world.newId("track"));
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
        track.insert(QStringLiteral("createdAt"), world.epochMs());
        return track;
    };
    const auto queueTracks = [&](const QList<QCborMap>& tracks) {
        QList<QCborMap> items;
        for (const auto& track : tracks) {
            QCborMap item = queueItem(world, *user, "track");
            item.insert(QStringLiteral("track"), track);
            items.append(item);
        }
        world.insertQueueItems(roomId, -1, items);
    };
    QCborMap reply;

    if (link->kind == u"playlist") {
        const auto playlist = world.imports.spotifyPlaylists.constFind(link->id);
        if (playlist == world.imports.spotifyPlaylists.constEnd())
            return HttpReply::message(422, QStringLiteral("That Spotify playlist can't be found."));
        QString target = folderId.isString() ? folderId.toString() : QString();
        QCborMap folder;
        if (!toQueue) {
            folder.insert(QStringLiteral("id"), world.newId("folder"));
            folder.insert(QStringLiteral("userId"), *user);
            if (!target.isEmpty()) folder.insert(QStringLiteral("parentId"), target);
            folder.insert(QStringLiteral("name"), playlist->first);
            folder.insert(QStringLiteral("sortOrder"), double(lib.folders.size() + 1));
            if (lock.isTrue()) {
                folder.insert(QStringLiteral("lockedSource"), QStringLiteral("spotify"));
                folder.insert(QStringLiteral("lockedPlaylistId"), link->id);
                folder.insert(QStringLiteral("syncedAt"), world.epochMs());
                folder.insert(QStringLiteral("syncState"), QStringLiteral("ok"));
            }
            folder.insert(QStringLiteral("createdAt"), world.epochMs());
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
            tracks.append(
                makeTrack("spotify", world.newId("song"), {}, title, target, double(tracks.size() + 1)));
        }
        if (toQueue) {
            queueTracks(tracks);
        } else {
            lib.tracks.append(tracks);
            world.publishLibrary(*user, {folder}, tracks, {}, {});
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
            world.publishLibrary(*user, {}, {track}, {}, {});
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

HttpReply queueUpload(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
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
        world.uploads.append(received);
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
    if (!world.inRoom(*user, roomId)) return refuse(403, QStringLiteral("You are not in that room."));

    QCborMap track;
    track.insert(QStringLiteral("source"), QStringLiteral("upload"));
    track.insert(QStringLiteral("id"), world.newId("track"));
    track.insert(QStringLiteral("userId"), *user);
    track.insert(QStringLiteral("sortOrder"), 0.0);
    track.insert(
        QStringLiteral("blobSha"),
        QString::fromLatin1(QCryptographicHash::hash(file->body, QCryptographicHash::Sha256).toHex()));
    track.insert(QStringLiteral("title"), titleOf(file->fileName));
    track.insert(QStringLiteral("createdAt"), world.epochMs());
    QCborMap item = queueItem(world, *user, "track");
    item.insert(QStringLiteral("track"), track);
    const qsizetype placedAt = world.insertQueueItems(roomId, insertAt, {item});
    received.status = 201;
    world.uploads.append(received);
    QCborMap reply;
    reply.insert(QStringLiteral("track"), track);
    reply.insert(QStringLiteral("insertAt"),
                 insertAt < 0 ? QCborValue(QCborValue::Null) : QCborValue(insertAt));
    reply.insert(QStringLiteral("placedAt"), qint64(placedAt));
    return HttpReply::json(201, reply);
}

}  // namespace

void install(Router& router, World& world) {
    router.route("POST", "/api/import-url", [&world](const HttpRequest& r) { return importUrl(world, r); });
    router.route("POST", "/api/queue-upload",
                 [&world](const HttpRequest& r) { return queueUpload(world, r); });
}

}  // namespace korvanta::testing::rest::imports
