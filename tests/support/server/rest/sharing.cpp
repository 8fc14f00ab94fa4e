// Library share settings: the profile's default and folder grants, and each
// room's override and grants, changed only by a member of that room.

#include "rest/rest_support.h"
#include "routes.h"

namespace korvanta::testing::rest::sharing {

namespace {

QCborArray grantsJson(const QHash<QString, bool>& grants) {
    QStringList ids = grants.keys();
    ids.sort();
    QCborArray out;
    for (const QString& id : ids) out.append(QCborMap{{"folderId", id}, {"write", grants.value(id)}});
    return out;
}

// {"write": bool}, the body of a folder grant.
std::optional<bool> writeFlag(const HttpRequest& request) {
    const auto body = objectBody(request);
    if (!body || body->size() != 1 || !body->value(QStringLiteral("write")).isBool()) return std::nullopt;
    return body->value(QStringLiteral("write")).toBool();
}

HttpReply setShareDefault(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const auto body = objectBody(request);
    if (!body || !body->value(QStringLiteral("scope")).isString() ||
        !body->value(QStringLiteral("writeDefault")).isBool()) {
        return HttpReply::message(400, QStringLiteral("Expected {\"scope\", \"writeDefault\"}."));
    }
    world.sharing.defaults.insert(*user, *body);
    world.pushRoomsOf(*user);
    return HttpReply::json(200, *body);
}

}  // namespace

void install(Router& router, World& world) {
    router.route("PATCH", "/api/library/share-settings/default",
                 [&world](const HttpRequest& r) { return setShareDefault(world, r); });
    const auto ownFolder = [&world](const QString& user, const QString& folderId) {
        return findRecord(world.libraries[user].folders, folderId) != nullptr;
    };
    router.route("GET", "/api/library/share-settings", [&world](const HttpRequest& request) {
        const auto user = world.authenticatedUserId(request);
        if (!user) return notSignedIn();
        QCborMap defaults = world.sharing.defaults.value(*user);
        if (defaults.isEmpty()) defaults = QCborMap{{"scope", "none"}, {"writeDefault", false}};
        return HttpReply::json(
            200, QCborMap{{"default", defaults},
                          {"folderGrants", grantsJson(world.sharing.profileGrants.value(*user))}});
    });
    router.route("PUT", "/api/library/share-settings/folders/:folderId",
                 [&world, ownFolder](const HttpRequest& request) {
                     const auto user = world.authenticatedUserId(request);
                     if (!user) return notSignedIn();
                     const auto write = writeFlag(request);
                     if (!write) return HttpReply::message(400, QStringLiteral("Expected {\"write\"}."));
                     const QString folderId = request.params.value(QStringLiteral("folderId"));
                     if (!ownFolder(*user, folderId))
                         return HttpReply::message(404, QStringLiteral("No such folder."));
                     world.sharing.profileGrants[*user].insert(folderId, *write);
                     world.pushRoomsOf(*user);
                     return HttpReply::json(200, QCborMap{{"folderId", folderId}, {"write", *write}});
                 });
    router.route(
        "DELETE", "/api/library/share-settings/folders/:folderId", [&world](const HttpRequest& request) {
            const auto user = world.authenticatedUserId(request);
            if (!user) return notSignedIn();
            if (!world.sharing.profileGrants[*user].remove(request.params.value(QStringLiteral("folderId"))))
                return HttpReply::message(404, QStringLiteral("That folder is not shared."));
            world.pushRoomsOf(*user);
            return noContent();
        });

    // Room settings: only a member of the room changes how they share with it.
    const auto roomUser = [&world](const HttpRequest& request, HttpReply* refusal) -> std::optional<QString> {
        const auto user = world.authenticatedUserId(request);
        if (!user) {
            *refusal = notSignedIn();
            return std::nullopt;
        }
        if (!world.inRoom(*user, request.params.value(QStringLiteral("roomId")))) {
            *refusal = HttpReply::message(403, QStringLiteral("You are not in that room."));
            return std::nullopt;
        }
        return *user + u' ' + request.params.value(QStringLiteral("roomId"));
    };
    const auto overrideOf = [&world](const QString& key) {
        const QCborMap stored = world.sharing.rooms.value(key).first;
        return stored.isEmpty() ? QCborMap{{"mode", "use_profile"}, {"write", false}} : stored;
    };
    router.route("GET", "/api/rooms/:roomId/library-share-settings",
                 [&world, roomUser, overrideOf](const HttpRequest& request) {
                     HttpReply refusal;
                     const auto key = roomUser(request, &refusal);
                     if (!key) return refusal;
                     return HttpReply::json(
                         200, QCborMap{{"override", overrideOf(*key)},
                                       {"folderGrants", grantsJson(world.sharing.rooms.value(*key).second)}});
                 });
    router.route("PATCH", "/api/rooms/:roomId/library-share-settings/override",
                 [&world, roomUser](const HttpRequest& request) {
                     HttpReply refusal;
                     const auto key = roomUser(request, &refusal);
                     if (!key) return refusal;
                     const auto body = objectBody(request);
                     if (!body || !checkKeys(*body, {"mode", "write"}, {"mode", "write"}).isEmpty() ||
                         !QStringList{"use_profile", "none", "all", "specific"}.contains(
                             body->value(QStringLiteral("mode")).toString()) ||
                         !body->value(QStringLiteral("mode")).isString() ||
                         !body->value(QStringLiteral("write")).isBool()) {
                         return HttpReply::message(400, QStringLiteral("Expected {\"mode\", \"write\"}."));
                     }
                     world.sharing.rooms[*key].first = *body;
                     world.pushRoomsOf(*world.authenticatedUserId(request));
                     return HttpReply::json(200, *body);
                 });
    router.route("PUT", "/api/rooms/:roomId/library-share-settings/folders/:folderId",
                 [&world, roomUser, ownFolder](const HttpRequest& request) {
                     HttpReply refusal;
                     const auto key = roomUser(request, &refusal);
                     if (!key) return refusal;
                     const auto write = writeFlag(request);
                     if (!write) return HttpReply::message(400, QStringLiteral("Expected {\"write\"}."));
                     const QString folderId = request.params.value(QStringLiteral("folderId"));
                     if (!ownFolder(*world.authenticatedUserId(request), folderId))
                         return HttpReply::message(404, QStringLiteral("No such folder."));
                     world.sharing.rooms[*key].second.insert(folderId, *write);
                     world.pushRoomsOf(*world.authenticatedUserId(request));
                     return HttpReply::json(200, QCborMap{{"folderId", folderId}, {"write", *write}});
                 });
    router.route(
        "DELETE", "/api/rooms/:roomId/library-share-settings/folders/:folderId",
        [&world, roomUser](const HttpRequest& request) {
            HttpReply refusal;
            const auto key = roomUser(request, &refusal);
            if (!key) return refusal;
            if (!world.sharing.rooms[*key].second.remove(request.params.value(QStringLiteral("folderId"))))
                return HttpReply::message(404, QStringLiteral("That folder is not shared here."));
            world.pushRoomsOf(*world.authenticatedUserId(request));
            return noContent();
        });
}

}  // namespace korvanta::testing::rest::sharing
