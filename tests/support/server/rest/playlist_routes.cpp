// Editing a saved playlist (name, items, their order), playing it into a
// room, and the linked Apple Music playlists of each owner. Every change of
// a saved playlist replies the playlist and pushes the owner's
// "playlists_state".

#include "rest/rest_support.h"
#include "routes.h"

#include <algorithm>

namespace korvanta::testing::rest::playlist_routes {

namespace {

QString text(const QCborMap& map, const char* key) {
    return map.value(QLatin1StringView(key)).toString();
}

// The caller's playlist of the route's ":id", or the reply that refuses.
QCborMap* ownPlaylist(World& world, const QString& user, const HttpRequest& request) {
    return findRecord(world.playlists[user], request.params.value(QStringLiteral("id")));
}

HttpReply changed(World& world, const QString& user, QCborMap& playlist) {
    playlist.insert(QStringLiteral("updatedAt"), world.epochMs());
    const QCborMap reply = playlist;
    world.pushList(user, QStringLiteral("playlists"));
    return HttpReply::json(200, reply);
}

QList<QCborMap> itemsOf(const QCborMap& playlist) {
    QList<QCborMap> items;
    for (const auto& item : playlist.value(QStringLiteral("items")).toArray()) items.append(item.toMap());
    return items;
}

void setItems(QCborMap& playlist, QList<QCborMap> items) {
    std::stable_sort(items.begin(), items.end(), [](const QCborMap& a, const QCborMap& b) {
        return a.value(QStringLiteral("position")).toDouble() <
               b.value(QStringLiteral("position")).toDouble();
    });
    playlist.insert(QStringLiteral("items"), toArray(items));
}

// A playlist of another user answers 403, one that is nobody's 404.
HttpReply notOwn(World& world, const HttpRequest& request) {
    const QString id = request.params.value(QStringLiteral("id"));
    for (auto owner = world.playlists.begin(); owner != world.playlists.end(); ++owner)
        if (findRecord(owner.value(), id)) return HttpReply::message(403, QStringLiteral("Not your playlist."));
    return HttpReply::message(404, QStringLiteral("No such playlist."));
}

HttpReply rename(World& world, const QString& user, const HttpRequest& request) {
    QCborMap* playlist = ownPlaylist(world, user, request);
    if (!playlist) return notOwn(world, request);
    const auto body = objectBody(request);
    if (!body || body->size() != 1 || !body->value(QStringLiteral("name")).isString() ||
        text(*body, "name").trimmed().isEmpty()) {
        return HttpReply::message(400, QStringLiteral("Expected {\"name\"}."));
    }
    playlist->insert(QStringLiteral("name"), text(*body, "name"));
    return changed(world, user, *playlist);
}

HttpReply addItem(World& world, const QString& user, const HttpRequest& request) {
    QCborMap* playlist = ownPlaylist(world, user, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    const auto body = objectBody(request);
    if (!body || body->size() != 1 || !body->value(QStringLiteral("trackId")).isString())
        return HttpReply::message(400, QStringLiteral("Expected {\"trackId\"}."));
    // Only a song of the caller's own library goes into their playlist.
    const QCborMap* track = findRecord(world.libraries[user].tracks, text(*body, "trackId"));
    if (!track)
        return coded(404, QStringLiteral("track_not_found"),
                     QStringLiteral("That track is not in your library."));
    QList<QCborMap> items = itemsOf(*playlist);
    const double position =
        items.isEmpty() ? 1.0 : items.last().value(QStringLiteral("position")).toDouble() + 1.0;
    items.append(QCborMap{{"id", world.newId("pitem")},
                          {"playlistId", idOf(*playlist)},
                          {"position", position},
                          {"track", *track},
                          {"createdAt", world.epochMs()}});
    setItems(*playlist, items);
    return changed(world, user, *playlist);
}

HttpReply removeItem(World& world, const QString& user, const HttpRequest& request) {
    QCborMap* playlist = ownPlaylist(world, user, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    QList<QCborMap> items = itemsOf(*playlist);
    const QString itemId = request.params.value(QStringLiteral("itemId"));
    if (!items.removeIf([&](const QCborMap& item) { return idOf(item) == itemId; }))
        return HttpReply::message(404, QStringLiteral("No such item."));
    setItems(*playlist, items);
    return changed(world, user, *playlist);
}

HttpReply moveItem(World& world, const QString& user, const HttpRequest& request) {
    QCborMap* playlist = ownPlaylist(world, user, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    const auto body = objectBody(request);
    if (!body || body->size() != 1 || !isNumber(body->value(QStringLiteral("position"))))
        return HttpReply::message(400, QStringLiteral("Expected {\"position\"}."));
    QList<QCborMap> items = itemsOf(*playlist);
    QCborMap* item = findRecord(items, request.params.value(QStringLiteral("itemId")));
    if (!item) return HttpReply::message(404, QStringLiteral("No such item."));
    item->insert(QStringLiteral("position"), body->value(QStringLiteral("position")).toDouble());
    setItems(*playlist, items);
    return changed(world, user, *playlist);
}

// The room of a play request's body, once the caller is in it.
std::optional<QString> playRoom(World& world, const QString& user, const HttpRequest& request,
                                HttpReply& refusal) {
    const auto body = objectBody(request);
    if (!body || body->size() != 1 || !body->value(QStringLiteral("roomId")).isString()) {
        refusal = HttpReply::message(400, QStringLiteral("Expected {\"roomId\"}."));
        return std::nullopt;
    }
    const QString roomId = text(*body, "roomId");
    if (!world.inRoom(user, roomId)) {
        refusal = HttpReply::message(403, QStringLiteral("You are not in that room."));
        return std::nullopt;
    }
    return roomId;
}

HttpReply played(World& world, const QString& user, const QString& roomId, const QList<QCborMap>& tracks,
                 qint64 skipped) {
    QList<QCborMap> queued;
    for (const auto& track : tracks) {
        QCborMap item = queueItem(world, user, "track");
        item.insert(QStringLiteral("track"), track);
        queued.append(item);
    }
    if (!queued.isEmpty()) world.insertQueueItems(roomId, -1, queued);
    return HttpReply::json(200, QCborMap{{"appended", double(queued.size())}, {"skipped", double(skipped)}});
}

// The songs still in the owner's library go in; the rest are skipped.
HttpReply play(World& world, const QString& user, const HttpRequest& request) {
    QCborMap* playlist = ownPlaylist(world, user, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    HttpReply refusal;
    const auto roomId = playRoom(world, user, request, refusal);
    if (!roomId) return refusal;
    QList<QCborMap> tracks;
    qint64 skipped = 0;
    for (const auto& item : itemsOf(*playlist)) {
        const QString trackId = idOf(item.value(QStringLiteral("track")).toMap());
        if (const QCborMap* track = findRecord(world.libraries[user].tracks, trackId)) {
            tracks.append(*track);
        } else {
            ++skipped;
        }
    }
    return played(world, user, *roomId, tracks, skipped);
}

// --- Apple Music -----------------------------------------------------------------------

// Whose Apple Music library a request reads: the caller's, or a member's
// seen through a room both are in. Empty with `refusal` set when refused.
QString appleOwner(World& world, const QString& user, const HttpRequest& request, bool roomInQuery,
                   HttpReply& refusal) {
    const QString owner = request.query.queryItemValue(QStringLiteral("ownerId"));
    if (owner.isEmpty() || owner == user) {
        if (world.imports.linkedAccounts.contains(user + QStringLiteral(" appleMusic"))) return user;
    } else {
        bool shared = !roomInQuery;
        if (roomInQuery) {
            const QString roomId = request.query.queryItemValue(QStringLiteral("roomId"));
            shared = world.inRoom(user, roomId) && world.inRoom(owner, roomId);
        }
        if (!shared) {
            refusal = HttpReply::message(403, QStringLiteral("That library is not shared with you."));
            return {};
        }
        if (world.imports.linkedAccounts.contains(owner + QStringLiteral(" appleMusic"))) return owner;
    }
    refusal = HttpReply::message(409, QStringLiteral("Apple Music is not linked."));
    return {};
}

const QCborMap* applePlaylist(World& world, const QString& owner, const HttpRequest& request) {
    return findRecord(world.appleMusicPlaylists[owner], request.params.value(QStringLiteral("id")));
}

HttpReply appleList(World& world, const QString& user, const HttpRequest& request) {
    HttpReply refusal;
    const QString owner = appleOwner(world, user, request, true, refusal);
    if (owner.isEmpty()) return refusal;
    QCborArray out;
    for (const auto& p : world.appleMusicPlaylists.value(owner)) {
        QCborMap summary{{"id", idOf(p)},
                         {"name", p.value(QStringLiteral("name"))},
                         {"trackCount", double(p.value(QStringLiteral("tracks")).toArray().size())}};
        if (p.contains(QStringLiteral("coverUrl")))
            summary.insert(QStringLiteral("coverUrl"), p.value(QStringLiteral("coverUrl")));
        out.append(summary);
    }
    return HttpReply::json(200, out);
}

HttpReply appleDetail(World& world, const QString& user, const HttpRequest& request) {
    HttpReply refusal;
    const QString owner = appleOwner(world, user, request, true, refusal);
    if (owner.isEmpty()) return refusal;
    const QCborMap* playlist = applePlaylist(world, owner, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    return HttpReply::json(200, *playlist);
}

// The whole playlist goes into the room as Apple Music songs.
HttpReply applePlay(World& world, const QString& user, const HttpRequest& request) {
    HttpReply refusal;
    const auto roomId = playRoom(world, user, request, refusal);
    if (!roomId) return refusal;
    const QString owner = appleOwner(world, user, request, false, refusal);
    if (owner.isEmpty()) return refusal;
    if (owner != user && !world.inRoom(owner, *roomId))
        return HttpReply::message(403, QStringLiteral("That library is not shared with you."));
    const QCborMap* playlist = applePlaylist(world, owner, request);
    if (!playlist) return HttpReply::message(404, QStringLiteral("No such playlist."));
    QList<QCborMap> tracks;
    for (const auto& entry : playlist->value(QStringLiteral("tracks")).toArray()) {
        const QCborMap song = entry.toMap();
        QCborMap track{{"source", "appleMusic"},
                       {"id", world.newId("track")},
                       {"userId", user},
                       {"sortOrder", 0.0},
                       {"appleMusicSongId", idOf(song)},
                       {"storefront", song.value(QStringLiteral("storefront"))},
                       {"title", song.value(QStringLiteral("title"))}};
        if (!text(song, "artist").isEmpty())
            track.insert(QStringLiteral("artist"), song.value(QStringLiteral("artist")));
        track.insert(QStringLiteral("durationMs"), song.value(QStringLiteral("durationMs")));
        track.insert(QStringLiteral("createdAt"), world.epochMs());
        tracks.append(track);
    }
    return played(world, user, *roomId, tracks, playlist->value(QStringLiteral("skipped")).toInteger());
}

}  // namespace

void install(Router& router, World& world) {
    const auto as = [&world](HttpReply (*handler)(World&, const QString&, const HttpRequest&)) {
        return authed(world, [&world, handler](const QString& user, const HttpRequest& r) {
            return handler(world, user, r);
        });
    };
    router.route("GET", "/api/playlists/appleMusic", as(appleList));
    router.route("GET", "/api/playlists/appleMusic/:id", as(appleDetail));
    router.route("POST", "/api/playlists/appleMusic/:id/play", as(applePlay));
    router.route("PATCH", "/api/playlists/:id", as(rename));
    router.route("POST", "/api/playlists/:id/items", as(addItem));
    router.route("DELETE", "/api/playlists/:id/items/:itemId", as(removeItem));
    router.route("PATCH", "/api/playlists/:id/items/:itemId", as(moveItem));
    router.route("POST", "/api/playlists/:id/play", as(play));
}

}  // namespace korvanta::testing::rest::playlist_routes
