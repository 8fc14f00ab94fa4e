// What the library browser asks of playlists beyond one's own list: a room
// member's playlists, only while that member shares their library with the
// room. Renaming and the Apple Music lists are the playlist routes'.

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
    if (!world.libraryShare(owner, roomId) || !world.inRoom(user, roomId)) {
        *refusal = HttpReply::message(403, QStringLiteral("This library is not shared with you here."));
        return std::nullopt;
    }
    return owner;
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
}

}  // namespace korvanta::testing::rest::library_browser
