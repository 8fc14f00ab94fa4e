#include "services/api/playlists_api.h"

#include "protocol/json_decode.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_json.h"

namespace korvanta {

namespace {

using protocol::JsonObject;

using rest_json::s;
using rest_json::truncated;

QString playlistPath(const QString& id, const QString& rest = {}) {
    return QStringLiteral("/api/playlists/") + pathSegment(id) + rest;
}

// Decodes a reply that must be a JSON array of objects.
template <class T, class F>
std::vector<T> decodeArray(const NetReply& reply, F decode) {
    const std::string text = reply.text();
    protocol::detail::ParserLease lease;
    const simdjson::dom::element root = lease.parse(text);
    if (!root.is_array()) throw protocol::JsonTypeError("Expected a list of records");
    std::vector<T> out;
    // Held by value: ranging over get_array().value() would iterate a
    // temporary that is gone before the loop starts.
    const simdjson::dom::array array = root.get_array().value();
    for (simdjson::dom::element element : array) {
        out.push_back(decode(JsonObject::from(element, "list")));
    }
    return out;
}

PlayInRoomResult decodePlay(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return PlayInRoomResult{truncated(json.requireReal("appended")),
                                truncated(json.requireReal("skipped"))};
    });
}

protocol::Playlist decodePlaylist(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), protocol::Playlist::fromJson);
}

AppleMusicPlaylistSummary decodeAppleSummary(const JsonObject& o) {
    o.optString("description");
    o.optReal("trackCount");
    return {o.requireString("id"), o.requireString("name"), o.optString("coverUrl")};
}

SpotifyPlaylistSummary decodeSpotifySummary(const JsonObject& o) {
    // Checked for shape, though nothing reads the fields.
    o.requireString("id");
    o.requireString("name");
    o.optString("description");
    o.optString("coverUrl");
    o.requireReal("trackCount");
    o.optString("ownerName");
    o.requireBool("ownedByMe");
    return {};
}

AppleMusicPlaylistTrack decodeAppleTrack(const JsonObject& o) {
    return {o.requireString("id"),
            o.requireString("storefront"),
            o.requireString("title"),
            o.optString("artist").value_or(""),
            truncated(o.requireReal("durationMs")),
            o.optString("coverUrl")};
}

}  // namespace

QUrl PlaylistsApi::ownerUrl(const QString& path, const std::optional<QString>& ownerId,
                            const std::optional<QString>& roomId) const {
    QueryList query;
    if (ownerId) query.append({QStringLiteral("ownerId"), *ownerId});
    if (roomId) query.append({QStringLiteral("roomId"), *roomId});
    return restUrl(context_.base, path, query);
}

QCoro::Task<std::vector<protocol::Playlist>> PlaylistsApi::fetchPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    const RestContext context = context_;
    const QUrl url = ownerUrl(QStringLiteral("/api/playlists"), ownerId, roomId);
    const auto reply = co_await sendRest(context, authRequest(context, "GET", url));
    checkSuccessRange("GET /api/playlists", reply);
    co_return decodeArray<protocol::Playlist>(reply, protocol::Playlist::fromJson);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::createPlaylist(QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", restUrl(context.base, QStringLiteral("/api/playlists")),
                             oneTextBody("name", name)));
    checkSuccessRange("POST /api/playlists", reply);
    co_return decodePlaylist(reply);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::renamePlaylist(QString playlistId, QString name) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH", restUrl(context.base, playlistPath(playlistId)),
                             oneTextBody("name", name)));
    checkSuccessRange("PATCH /api/playlists/" + s(playlistId), reply);
    co_return decodePlaylist(reply);
}

QCoro::Task<> PlaylistsApi::deletePlaylist(QString playlistId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", restUrl(context.base, playlistPath(playlistId))));
    checkSuccessRange("DELETE /api/playlists/" + s(playlistId), reply);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::addItem(QString playlistId, QString trackId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST",
                             restUrl(context.base, playlistPath(playlistId, QStringLiteral("/items"))),
                             oneTextBody("trackId", trackId)));
    if (reply.status == 404 &&
        readLenient(reply.body).string("code") == std::optional<std::string>("track_not_found")) {
        throw PlaylistTrackNotFoundException();
    }
    checkSuccessRange("POST /api/playlists/" + s(playlistId) + "/items", reply);
    co_return decodePlaylist(reply);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::reorderItem(QString playlistId, QString itemId,
                                                          double position) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH",
                             restUrl(context.base, playlistPath(playlistId, QStringLiteral("/items/") +
                                                                                pathSegment(itemId))),
                             positionBody(position)));
    checkSuccessRange("PATCH item", reply);
    co_return decodePlaylist(reply);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::removeItem(QString playlistId, QString itemId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE",
                             restUrl(context.base, playlistPath(playlistId, QStringLiteral("/items/") +
                                                                                pathSegment(itemId)))));
    checkSuccessRange("DELETE item", reply);
    co_return decodePlaylist(reply);
}

QCoro::Task<PlayInRoomResult> PlaylistsApi::playInRoom(QString playlistId, QString roomId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "POST", restUrl(context.base, playlistPath(playlistId, QStringLiteral("/play"))),
                    oneTextBody("roomId", roomId)));
    checkSuccessRange("POST play", reply);
    co_return decodePlay(reply);
}

QCoro::Task<std::vector<SpotifyPlaylistSummary>> PlaylistsApi::fetchSpotifyPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    const RestContext context = context_;
    const QUrl url = ownerUrl(QStringLiteral("/api/playlists/spotify"), ownerId, roomId);
    const auto reply = co_await sendRest(context, authRequest(context, "GET", url));
    if (reply.status == 409) throw SpotifyNotLinkedException();
    checkSuccessRange("GET /api/playlists/spotify", reply);
    co_return decodeArray<SpotifyPlaylistSummary>(reply, decodeSpotifySummary);
}

QCoro::Task<std::vector<AppleMusicPlaylistSummary>> PlaylistsApi::fetchAppleMusicPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    const RestContext context = context_;
    const QUrl url = ownerUrl(QStringLiteral("/api/playlists/appleMusic"), ownerId, roomId);
    const auto reply = co_await sendRest(context, authRequest(context, "GET", url));
    if (reply.status == 409) throw AppleMusicNotLinkedException();
    checkSuccessRange("GET /api/playlists/appleMusic", reply);
    co_return decodeArray<AppleMusicPlaylistSummary>(reply, decodeAppleSummary);
}

QCoro::Task<AppleMusicPlaylistDetail> PlaylistsApi::fetchAppleMusicPlaylist(
    QString playlistId, std::optional<QString> ownerId, std::optional<QString> roomId) const {
    const RestContext context = context_;
    const QUrl url =
        ownerUrl(QStringLiteral("/api/playlists/appleMusic/") + pathSegment(playlistId), ownerId, roomId);
    const auto reply = co_await sendRest(context, authRequest(context, "GET", url));
    if (reply.status == 409) throw AppleMusicNotLinkedException();
    checkSuccessRange("GET appleMusic playlist detail", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& o) {
        o.requireString("id");
        o.optString("description");
        AppleMusicPlaylistDetail detail;
        detail.name = o.requireString("name");
        if (auto tracks = o.optArray("tracks")) {
            for (simdjson::dom::element element : *tracks) {
                detail.tracks.push_back(decodeAppleTrack(JsonObject::from(element, "tracks")));
            }
        }
        detail.skipped = truncated(o.optReal("skipped").value_or(0));
        return detail;
    });
}

QCoro::Task<PlayInRoomResult> PlaylistsApi::playAppleMusicPlaylistInRoom(std::optional<QString> ownerId,
                                                                         QString playlistId,
                                                                         QString roomId) const {
    const RestContext context = context_;
    // The room travels in the body only, never as a query.
    const QUrl url = ownerUrl(
        QStringLiteral("/api/playlists/appleMusic/") + pathSegment(playlistId) + QStringLiteral("/play"),
        ownerId, std::nullopt);
    const auto reply =
        co_await sendRest(context, jsonRequest(context, "POST", url, oneTextBody("roomId", roomId)));
    if (reply.status == 409) throw AppleMusicNotLinkedException();
    checkSuccessRange("POST appleMusic play", reply);
    co_return decodePlay(reply);
}

}  // namespace korvanta
