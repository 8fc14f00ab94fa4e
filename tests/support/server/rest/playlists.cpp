// Playlists: listed, created and deleted; every change pushes the owner's
// "playlists_state".

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::playlists {

namespace {

HttpReply createPlaylist(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const auto body = objectBody(request);
    if (!body || !body->value(QStringLiteral("name")).isString() || body->size() != 1) {
        return HttpReply::message(400, QStringLiteral("Expected {\"name\"}."));
    }
    QCborMap playlist;
    playlist.insert(QStringLiteral("id"), world.newId("playlist"));
    playlist.insert(QStringLiteral("userId"), *user);
    playlist.insert(QStringLiteral("name"), body->value(QStringLiteral("name")));
    playlist.insert(QStringLiteral("sortOrder"), QCborValue(double(world.playlists.value(*user).size() + 1)));
    playlist.insert(QStringLiteral("items"), QCborArray());
    playlist.insert(QStringLiteral("createdAt"), world.epochMs());
    playlist.insert(QStringLiteral("updatedAt"), world.epochMs());
    world.playlists[*user].append(playlist);
    world.pushList(*user, QStringLiteral("playlists"));
    return HttpReply::json(201, playlist);
}

HttpReply deletePlaylist(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const QString id = request.params.value(QStringLiteral("id"));
    if (!world.playlists[*user].removeIf(
            [&](const QCborMap& p) { return p.value(QStringLiteral("id")).toString() == id; })) {
        return HttpReply::message(404, QStringLiteral("No such playlist."));
    }
    world.pushList(*user, QStringLiteral("playlists"));
    return HttpReply::raw(204, {}, "application/json");
}

}  // namespace

void install(Router& router, World& world) {
    router.route("GET", "/api/playlists", authed(world, [&world](const QString& user, const HttpRequest&) {
                     return HttpReply::json(200, toArray(world.playlists.value(user)));
                 }));
    router.route("POST", "/api/playlists",
                 [&world](const HttpRequest& r) { return createPlaylist(world, r); });
    router.route("DELETE", "/api/playlists/:id",
                 [&world](const HttpRequest& r) { return deletePlaylist(world, r); });
}

}  // namespace korvanta::testing::rest::playlists
