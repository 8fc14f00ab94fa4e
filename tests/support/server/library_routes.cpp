// What the library browser asks of playlists beyond one's own list: a room
// member's playlists (only while that member shares their library with the
// room), renaming (one's own only) and the Apple Music playlist list (409
// until the user linked Apple Music).

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::library_browser {

namespace {

// Whose playlists a request reads: one's own, or with "ownerId" and "roomId"
// a member's whose library is shared with that room. A refusal otherwise.
std::optional<QString> playlistOwner(World& world, const QString& user, const HttpRequest& request,
                                     HttpReply* refusal) {
    const QString owner = request.query.queryItemValue(QStringLiteral("ownerId"));
    if (owner.isEmpty() || owner == user) return user;
    const QString roomId = request.query.queryItemValue(QStringLiteral("roomId"));
    const auto share = world.sharing.shares.constFind(owner);
    if (roomId.isEmpty() || share == world.sharing.shares.constEnd() || share->first != roomId ||
        !world.inRoom(user, roomId)) {
        *refusal = HttpReply::message(403, QStringLiteral("This library is not shared with you here."));
        return std::nullopt;
    }
    return owner;
}

HttpReply renamePlaylist(World& world, const QString& user, const HttpRequest& request) {
    const auto body = objectBody(request);
    if (!body || !body->value(QStringLiteral("name")).isString() || body->size() != 1) {
        return HttpReply::message(400, QStringLiteral("Expected {\"name\"}."));
    }
    const QString id = request.params.value(QStringLiteral("id"));
    for (auto owner = world.playlists.begin(); owner != world.playlists.end(); ++owner) {
        for (QCborMap& playlist : owner.value()) {
            if (idOf(playlist) != id) continue;
            if (owner.key() != user) return HttpReply::message(403, QStringLiteral("Not your playlist."));
            playlist.insert(QStringLiteral("name"), body->value(QStringLiteral("name")));
            playlist.insert(QStringLiteral("updatedAt"), world.epochMs());
            const QCborMap renamed = playlist;
            world.pushList(user, QStringLiteral("playlists"));
            return HttpReply::json(200, renamed);
        }
    }
    return HttpReply::message(404, QStringLiteral("No such playlist."));
}

QCborArray appleMusicPlaylists(const QString& owner) {
    QCborArray list;
    const char* const names[] = {"Late night bachata", "Waltz favourites", "Warm-up mix"};
    int n = 0;
    for (const char* name : names) {
        list.append(QCborMap{{QStringLiteral("id"), QStringLiteral("pl.%1-%2").arg(owner).arg(++n)},
                             {QStringLiteral("name"), QString::fromLatin1(name)}});
    }
    return list;
}

}  // namespace

void install(Router& router, World& world) {
    router.route("GET", "/api/playlists",
                 authed(world, [&world](const QString& user, const HttpRequest& request) {
                     HttpReply refusal;
                     const auto owner = playlistOwner(world, user, request, &refusal);
                     if (!owner) return refusal;
                     return HttpReply::json(200, toArray(world.playlists.value(*owner)));
                 }));
    router.route("PATCH", "/api/playlists/:id",
                 authed(world, [&world](const QString& user, const HttpRequest& request) {
                     return renamePlaylist(world, user, request);
                 }));
    router.route("GET", "/api/playlists/appleMusic",
                 authed(world, [&world](const QString& user, const HttpRequest& request) {
                     HttpReply refusal;
                     const auto owner = playlistOwner(world, user, request, &refusal);
                     if (!owner) return refusal;
                     if (!world.imports.linkedAccounts.contains(*owner + QStringLiteral(" appleMusic"))) {
                         return HttpReply::json(
                             409, QCborMap{{QStringLiteral("code"), QStringLiteral("not_linked")},
                                           {QStringLiteral("platform"), QStringLiteral("appleMusic")}});
                     }
                     return HttpReply::json(200, appleMusicPlaylists(*owner));
                 }));
}

}  // namespace korvanta::testing::rest::library_browser
