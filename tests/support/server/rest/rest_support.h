#pragma once

// Reading requests and writing replies, shared by the REST route files of
// the test server. They read requests with the server's own JSON parser.

#include "router.h"
#include "test_server_json.h"
#include "world.h"

#include <QCborArray>
#include <QCborMap>

#include <functional>
#include <optional>

namespace korvanta::testing::rest {

// The body as an object, when it came as JSON ("application/json", with or
// without a charset) and is one; nothing otherwise, as a real server that
// only parses JSON bodies would see it.
inline std::optional<QCborMap> objectBody(const HttpRequest& request) {
    if (!request.header("Content-Type").trimmed().toLower().startsWith("application/json"))
        return std::nullopt;
    const auto value = json::parse(QString::fromUtf8(request.body));
    if (!value || !value->isMap()) return std::nullopt;
    return value->toMap();
}

inline bool isNullOr(const QCborValue& value, QCborValue::Type type) {
    return value.isNull() || value.type() == type;
}

// Any JSON number: the client writes whole reals as "1.0", but an integer is
// still a number to the server.
inline bool isNumber(const QCborValue& value) {
    return value.isDouble() || value.isInteger();
}

inline QString idOf(const QCborMap& record) {
    return record.value(QStringLiteral("id")).toString();
}

template <class List>
QCborArray toArray(const List& list) {
    QCborArray out;
    for (const auto& item : list) out.append(item);
    return out;
}

inline HttpReply notSignedIn() {
    return HttpReply::message(401, QStringLiteral("Not signed in."));
}

// A route only a signed-in caller reaches; everyone else gets 401, like
// every real route.
inline Router::HttpHandler authed(World& world,
                                  std::function<HttpReply(const QString& user, const HttpRequest&)> handler) {
    return [&world, handler = std::move(handler)](const HttpRequest& request) {
        const auto user = world.authenticatedUserId(request);
        if (!user) return notSignedIn();
        return handler(*user, request);
    };
}

inline QCborMap* findRecord(QList<QCborMap>& list, const QString& id) {
    for (auto& record : list) {
        if (record.value(QStringLiteral("id")).toString() == id) return &record;
    }
    return nullptr;
}

// A queue item's head for something a REST call puts into a room.
inline QCborMap queueItem(World& world, const QString& addedBy, const char* kind) {
    return world.newQueueItem(addedBy, kind, world.newId("item"));
}

// Signs the user out on every device: their tokens are no longer known.
inline void forgetTokensOf(World& world, const QString& userId) {
    for (auto it = world.tokens.begin(); it != world.tokens.end();) {
        it = it.value() == userId ? world.tokens.erase(it) : std::next(it);
    }
}

inline HttpReply noContent() {
    return HttpReply::raw(204, {}, "application/json");
}

// {"code", "message"} with optional extra keys, the body of a refusal the
// client tells apart by its code.
inline HttpReply coded(int status, const QString& code, const QString& message, QCborMap extra = {}) {
    QCborMap body;
    body.insert(QStringLiteral("code"), code);
    body.insert(QStringLiteral("message"), message);
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) body.insert(it.key(), it.value());
    return HttpReply::json(status, body);
}

}  // namespace korvanta::testing::rest

namespace korvanta::testing::rest {

// The keys of `body` must appear in `order` (a subsequence of it) and hold
// every one of `required`; gives the fault in words, empty when sound.
inline QString checkKeys(const QCborMap& body, const QStringList& order, const QStringList& required = {}) {
    qsizetype at = 0;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        const QString key = it.key().toString();
        const qsizetype found = order.indexOf(key, at);
        if (found < 0) {
            return order.contains(key) ? QStringLiteral("\"%1\" is out of order.").arg(key)
                                       : QStringLiteral("Unknown field \"%1\".").arg(key);
        }
        at = found + 1;
    }
    for (const QString& key : required) {
        if (!body.contains(key)) return QStringLiteral("Missing field \"%1\".").arg(key);
    }
    return {};
}

using json::ordered;

inline const QStringList& trackOrder() {
    static const QStringList order{"source",           "id",          "userId",     "folderId",
                                   "sortOrder",        "blobSha",     "spotifyUri", "youtubeVideoId",
                                   "appleMusicSongId", "storefront",  "title",      "artist",
                                   "durationMs",       "detectedBpm", "manualBpm",  "targetBpm",
                                   "coverUrl",         "createdAt"};
    return order;
}

inline const QStringList& folderOrder() {
    static const QStringList order{"id",
                                   "userId",
                                   "parentId",
                                   "name",
                                   "sortOrder",
                                   "targetBpm",
                                   "previewCoverUrls",
                                   "lockedSource",
                                   "lockedPlaylistId",
                                   "syncedAt",
                                   "syncState",
                                   "createdAt"};
    return order;
}

}  // namespace korvanta::testing::rest
