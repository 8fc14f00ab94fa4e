#include "services/api/playlists_api.h"

#include "protocol/json_decode.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_call.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

namespace korvanta {

namespace {

using protocol::JsonObject;

using rest_json::s;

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
        return PlayInRoomResult{checkReplyNumber(ReplyNumber::count, json.requireReal("appended")),
                                checkReplyNumber(ReplyNumber::count, json.requireReal("skipped"))};
    });
}

// A playlist as the server sends it, its numbers checked where it is decoded.
protocol::Playlist checkedPlaylist(const JsonObject& o) {
    protocol::Playlist playlist = protocol::Playlist::fromJson(o);
    checkServerNumbers(playlist);
    return playlist;
}

protocol::Playlist decodePlaylist(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), checkedPlaylist);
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
            checkReplyNumber(ReplyNumber::trackLength, o.requireReal("durationMs")),
            o.optString("coverUrl")};
}

std::vector<protocol::Playlist> decodePlaylists(const NetReply& reply) {
    return decodeArray<protocol::Playlist>(reply, checkedPlaylist);
}

std::vector<SpotifyPlaylistSummary> decodeSpotifySummaries(const NetReply& reply) {
    return decodeArray<SpotifyPlaylistSummary>(reply, decodeSpotifySummary);
}

std::vector<AppleMusicPlaylistSummary> decodeAppleSummaries(const NetReply& reply) {
    return decodeArray<AppleMusicPlaylistSummary>(reply, decodeAppleSummary);
}

AppleMusicPlaylistDetail decodeAppleDetail(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& o) {
        o.requireString("id");
        o.optString("description");
        AppleMusicPlaylistDetail detail;
        detail.name = o.requireString("name");
        if (auto tracks = o.optArray("tracks")) {
            for (simdjson::dom::element element : *tracks) {
                detail.tracks.push_back(decodeAppleTrack(JsonObject::from(element, "tracks")));
            }
        }
        detail.skipped = checkReplyNumber(ReplyNumber::count, o.optReal("skipped").value_or(0));
        return detail;
    });
}

// Without a linked account the streaming playlists answer 409.
template <class NotLinked>
ReplyCheck unlessLinked(std::string label) {
    return checkBoth(
        [](const NetReply& reply) {
            if (reply.status == 409) throw NotLinked();
        },
        successRange(std::move(label)));
}

}  // namespace

QueryList PlaylistsApi::ownerQuery(const std::optional<QString>& ownerId,
                                   const std::optional<QString>& roomId) {
    QueryList query;
    if (ownerId) query.append({QStringLiteral("ownerId"), *ownerId});
    if (roomId) query.append({QStringLiteral("roomId"), *roomId});
    return query;
}

QCoro::Task<std::vector<protocol::Playlist>> PlaylistsApi::fetchPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    return sendRestCall(context_,
                        authCall("GET", QStringLiteral("/api/playlists"), ownerQuery(ownerId, roomId)),
                        successRange("GET /api/playlists"), decodePlaylists);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::createPlaylist(QString name) const {
    return sendRestCall(context_,
                        jsonCall("POST", QStringLiteral("/api/playlists"), oneTextBody("name", name)),
                        successRange("POST /api/playlists"), decodePlaylist);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::renamePlaylist(QString playlistId, QString name) const {
    return sendRestCall(context_, jsonCall("PATCH", playlistPath(playlistId), oneTextBody("name", name)),
                        successRange("PATCH /api/playlists/" + s(playlistId)), decodePlaylist);
}

QCoro::Task<> PlaylistsApi::deletePlaylist(QString playlistId) const {
    return sendRestCall(context_, authCall("DELETE", playlistPath(playlistId)),
                        successRange("DELETE /api/playlists/" + s(playlistId)));
}

QCoro::Task<protocol::Playlist> PlaylistsApi::addItem(QString playlistId, QString trackId) const {
    ReplyCheck trackNotFound = [](const NetReply& reply) {
        if (reply.status == 404 &&
            readLenient(reply.body).string("code") == std::optional<std::string>("track_not_found")) {
            throw PlaylistTrackNotFoundException();
        }
    };
    return sendRestCall(
        context_,
        jsonCall("POST", playlistPath(playlistId, QStringLiteral("/items")), oneTextBody("trackId", trackId)),
        checkBoth(std::move(trackNotFound), successRange("POST /api/playlists/" + s(playlistId) + "/items")),
        decodePlaylist);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::reorderItem(QString playlistId, QString itemId,
                                                          double position) const {
    return sendRestCall(
        context_,
        jsonCall("PATCH", playlistPath(playlistId, QStringLiteral("/items/") + pathSegment(itemId)),
                 positionBody(position)),
        successRange("PATCH item"), decodePlaylist);
}

QCoro::Task<protocol::Playlist> PlaylistsApi::removeItem(QString playlistId, QString itemId) const {
    return sendRestCall(
        context_,
        authCall("DELETE", playlistPath(playlistId, QStringLiteral("/items/") + pathSegment(itemId))),
        successRange("DELETE item"), decodePlaylist);
}

QCoro::Task<PlayInRoomResult> PlaylistsApi::playInRoom(QString playlistId, QString roomId) const {
    return sendRestCall(
        context_,
        jsonCall("POST", playlistPath(playlistId, QStringLiteral("/play")), oneTextBody("roomId", roomId)),
        successRange("POST play"), decodePlay);
}

QCoro::Task<std::vector<SpotifyPlaylistSummary>> PlaylistsApi::fetchSpotifyPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    return sendRestCall(
        context_, authCall("GET", QStringLiteral("/api/playlists/spotify"), ownerQuery(ownerId, roomId)),
        unlessLinked<SpotifyNotLinkedException>("GET /api/playlists/spotify"), decodeSpotifySummaries);
}

QCoro::Task<std::vector<AppleMusicPlaylistSummary>> PlaylistsApi::fetchAppleMusicPlaylists(
    std::optional<QString> ownerId, std::optional<QString> roomId) const {
    return sendRestCall(
        context_, authCall("GET", QStringLiteral("/api/playlists/appleMusic"), ownerQuery(ownerId, roomId)),
        unlessLinked<AppleMusicNotLinkedException>("GET /api/playlists/appleMusic"), decodeAppleSummaries);
}

QCoro::Task<AppleMusicPlaylistDetail> PlaylistsApi::fetchAppleMusicPlaylist(
    QString playlistId, std::optional<QString> ownerId, std::optional<QString> roomId) const {
    return sendRestCall(
        context_,
        authCall("GET", QStringLiteral("/api/playlists/appleMusic/") + pathSegment(playlistId),
                 ownerQuery(ownerId, roomId)),
        unlessLinked<AppleMusicNotLinkedException>("GET appleMusic playlist detail"), decodeAppleDetail);
}

QCoro::Task<PlayInRoomResult> PlaylistsApi::playAppleMusicPlaylistInRoom(std::optional<QString> ownerId,
                                                                         QString playlistId,
                                                                         QString roomId) const {
    // The room travels in the body only, never as a query.
    return sendRestCall(context_,
                        jsonCall("POST",
                                 QStringLiteral("/api/playlists/appleMusic/") + pathSegment(playlistId) +
                                     QStringLiteral("/play"),
                                 oneTextBody("roomId", roomId), ownerQuery(ownerId, std::nullopt)),
                        unlessLinked<AppleMusicNotLinkedException>("POST appleMusic play"), decodePlay);
}

}  // namespace korvanta
