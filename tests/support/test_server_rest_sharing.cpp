// Library share settings (the profile's folder grants and each room's
// override and grants), voice commands and the resolution of streaming
// tracks to videos.

#include "test_server_rest.h"
#include "test_server_rest_internal.h"

namespace korvanta::testing {

using namespace rest;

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

}  // namespace

void TestServerRest::installSharingRoutes() {
    const auto ownFolder = [this](const QString& user, const QString& folderId) {
        return findRecord(libraries_[user].folders, folderId) != nullptr;
    };
    server_.route("GET", "/api/library/share-settings", [this](const HttpRequest& request) {
        const auto user = server_.authenticatedUserId(request);
        if (!user) return notSignedIn();
        QCborMap defaults = shareDefaults_.value(*user);
        if (defaults.isEmpty()) defaults = QCborMap{{"scope", "none"}, {"writeDefault", false}};
        return HttpReply::json(
            200, QCborMap{{"default", defaults}, {"folderGrants", grantsJson(profileGrants_.value(*user))}});
    });
    server_.route("PUT", "/api/library/share-settings/folders/:folderId",
                  [this, ownFolder](const HttpRequest& request) {
                      const auto user = server_.authenticatedUserId(request);
                      if (!user) return notSignedIn();
                      const auto write = writeFlag(request);
                      if (!write) return HttpReply::message(400, QStringLiteral("Expected {\"write\"}."));
                      const QString folderId = request.params.value(QStringLiteral("folderId"));
                      if (!ownFolder(*user, folderId))
                          return HttpReply::message(404, QStringLiteral("No such folder."));
                      profileGrants_[*user].insert(folderId, *write);
                      return HttpReply::json(200, QCborMap{{"folderId", folderId}, {"write", *write}});
                  });
    server_.route("DELETE", "/api/library/share-settings/folders/:folderId",
                  [this](const HttpRequest& request) {
                      const auto user = server_.authenticatedUserId(request);
                      if (!user) return notSignedIn();
                      if (!profileGrants_[*user].remove(request.params.value(QStringLiteral("folderId"))))
                          return HttpReply::message(404, QStringLiteral("That folder is not shared."));
                      return noContent();
                  });

    // Room settings: only a member of the room changes how they share with it.
    const auto roomUser = [this](const HttpRequest& request, HttpReply* refusal) -> std::optional<QString> {
        const auto user = server_.authenticatedUserId(request);
        if (!user) {
            *refusal = notSignedIn();
            return std::nullopt;
        }
        if (!inRoom(*user, request.params.value(QStringLiteral("roomId")))) {
            *refusal = HttpReply::message(403, QStringLiteral("You are not in that room."));
            return std::nullopt;
        }
        return *user + u' ' + request.params.value(QStringLiteral("roomId"));
    };
    const auto overrideOf = [this](const QString& key) {
        const QCborMap stored = roomShares_.value(key).first;
        return stored.isEmpty() ? QCborMap{{"mode", "use_profile"}, {"write", false}} : stored;
    };
    server_.route("GET", "/api/rooms/:roomId/library-share-settings",
                  [this, roomUser, overrideOf](const HttpRequest& request) {
                      HttpReply refusal;
                      const auto key = roomUser(request, &refusal);
                      if (!key) return refusal;
                      return HttpReply::json(
                          200, QCborMap{{"override", overrideOf(*key)},
                                        {"folderGrants", grantsJson(roomShares_.value(*key).second)}});
                  });
    server_.route("PATCH", "/api/rooms/:roomId/library-share-settings/override",
                  [this, roomUser](const HttpRequest& request) {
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
                      roomShares_[*key].first = *body;
                      return HttpReply::json(200, *body);
                  });
    server_.route("PUT", "/api/rooms/:roomId/library-share-settings/folders/:folderId",
                  [this, roomUser, ownFolder](const HttpRequest& request) {
                      HttpReply refusal;
                      const auto key = roomUser(request, &refusal);
                      if (!key) return refusal;
                      const auto write = writeFlag(request);
                      if (!write) return HttpReply::message(400, QStringLiteral("Expected {\"write\"}."));
                      const QString folderId = request.params.value(QStringLiteral("folderId"));
                      if (!ownFolder(*server_.authenticatedUserId(request), folderId))
                          return HttpReply::message(404, QStringLiteral("No such folder."));
                      roomShares_[*key].second.insert(folderId, *write);
                      return HttpReply::json(200, QCborMap{{"folderId", folderId}, {"write", *write}});
                  });
    server_.route("DELETE", "/api/rooms/:roomId/library-share-settings/folders/:folderId",
                  [this, roomUser](const HttpRequest& request) {
                      HttpReply refusal;
                      const auto key = roomUser(request, &refusal);
                      if (!key) return refusal;
                      if (!roomShares_[*key].second.remove(request.params.value(QStringLiteral("folderId"))))
                          return HttpReply::message(404, QStringLiteral("That folder is not shared here."));
                      return noContent();
                  });
}

// --- voice and resolve --------------------------------------------------------------------------------

void TestServerRest::setVoiceReplies(const QString& transcript, const QCborMap& plan) {
    voice_ = qMakePair(transcript, plan);
}

void TestServerRest::addVideoMatch(const QString& ref, const QString& videoId) {
    videoMatches_.insert(ref, videoId);
}

void TestServerRest::installVoiceRoutes() {
    server_.route("POST", "/api/voice/transcribe", [this](const HttpRequest& request) {
        if (!server_.authenticatedUserId(request)) return notSignedIn();
        const auto parts = parseMultipart(request.header("Content-Type"), request.body);
        if (!parts || parts->size() != 1 || parts->first().name != u"file" ||
            parts->first().fileName.isEmpty())
            return HttpReply::message(400, QStringLiteral("Expected a form with one file part."));
        if (!voice_) return HttpReply::json(200, QCborMap{{"configured", false}});
        return HttpReply::json(
            200, QCborMap{{"configured", true}, {"transcript", voice_->first}, {"model", "test"}});
    });
    server_.route("POST", "/api/voice/interpret", [this](const HttpRequest& request) {
        if (!server_.authenticatedUserId(request)) return notSignedIn();
        const auto body = objectBody(request);
        const QCborValue room = body ? body->value(QStringLiteral("roomId")) : QCborValue();
        if (!body ||
            !checkKeys(*body, {"transcript", "roomId", "currentScreen", "appStateSummary"},
                       {"transcript", "roomId", "currentScreen", "appStateSummary"})
                 .isEmpty() ||
            !body->value(QStringLiteral("transcript")).isString() || !isNullOr(room, QCborValue::String) ||
            !body->value(QStringLiteral("currentScreen")).isString() ||
            !body->value(QStringLiteral("appStateSummary")).isMap()) {
            return HttpReply::message(
                400, QStringLiteral("Expected {\"transcript\", \"roomId\", \"currentScreen\", "
                                    "\"appStateSummary\"}."));
        }
        if (!voice_) return HttpReply::json(200, QCborMap{{"configured", false}});
        return HttpReply::json(
            200, QCborMap{{"configured", true}, {"plan", voice_->second}, {"toolResults", QCborArray()}});
    });
    for (const auto& [path, refKey] :
         {qMakePair(QStringLiteral("/api/resolve/spotify-youtube"), QStringLiteral("spotifyRef")),
          qMakePair(QStringLiteral("/api/resolve/apple-youtube"), QStringLiteral("appleRef"))}) {
        server_.route("POST", path, [this, refKey](const HttpRequest& request) {
            if (!server_.authenticatedUserId(request)) return notSignedIn();
            const auto body = objectBody(request);
            const QCborValue artist = body ? body->value(QStringLiteral("artist")) : QCborValue();
            if (!body || !checkKeys(*body, {refKey, "title", "artist"}, {refKey, "title"}).isEmpty() ||
                !body->value(refKey).isString() || !body->value(QStringLiteral("title")).isString() ||
                !(artist.isUndefined() || artist.isString())) {
                return HttpReply::message(
                    400, QStringLiteral("Expected {\"%1\", \"title\", \"artist\"?}.").arg(refKey));
            }
            const auto match = videoMatches_.constFind(body->value(refKey).toString());
            if (match == videoMatches_.constEnd())
                return HttpReply::message(404, QStringLiteral("No match."));
            return HttpReply::json(200, QCborMap{{"youtubeVideoId", *match}});
        });
    }
}

}  // namespace korvanta::testing
