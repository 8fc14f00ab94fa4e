#include "services/api/sharing_api.h"

#include "protocol/json_decode.h"
#include "services/http/rest_json.h"

namespace korvanta {

namespace {

using protocol::JsonObject;

using rest_json::literalTrue;

std::vector<FolderShareGrant> decodeGrants(const JsonObject& object) {
    std::vector<FolderShareGrant> grants;
    for (simdjson::dom::element element : object.requireArray("folderGrants")) {
        const auto grant = JsonObject::from(element, "folderGrants");
        grants.push_back({grant.requireString("folderId"), literalTrue(grant, "write")});
    }
    return grants;
}

ShareDefault decodeDefault(const JsonObject& object) {
    return {shareScopeFromWire(object.requireString("scope")), literalTrue(object, "writeDefault")};
}

ShareOverride decodeOverride(const JsonObject& object) {
    return {shareModeFromWire(object.requireString("mode")), literalTrue(object, "write")};
}

void check(const std::string& label, const NetReply& reply, int expected = 200) {
    if (reply.status != expected) throw SharingApiException(label, reply.status, reply.text());
}

std::string writeFlag(const char* key, bool value) {
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.flag(key, value);
    writer.endObject();
    return writer.take();
}

QString profileFolderPath(const QString& folderId) {
    return QStringLiteral("/api/library/share-settings/folders/") + pathSegment(folderId);
}

QString roomPath(const QString& roomId, const QString& rest) {
    return QStringLiteral("/api/rooms/") + pathSegment(roomId) + QStringLiteral("/library-share-settings") +
           rest;
}

}  // namespace

const char* shareScopeWire(ShareScope scope) {
    switch (scope) {
        case ShareScope::all:
            return "all";
        case ShareScope::specific:
            return "specific";
        case ShareScope::none:
            break;
    }
    return "none";
}

const char* shareModeWire(ShareMode mode) {
    switch (mode) {
        case ShareMode::none:
            return "none";
        case ShareMode::all:
            return "all";
        case ShareMode::specific:
            return "specific";
        case ShareMode::useProfile:
            break;
    }
    return "use_profile";
}

ShareScope shareScopeFromWire(std::string_view text) {
    if (text == "all") return ShareScope::all;
    if (text == "specific") return ShareScope::specific;
    return ShareScope::none;
}

ShareMode shareModeFromWire(std::string_view text) {
    if (text == "none") return ShareMode::none;
    if (text == "all") return ShareMode::all;
    if (text == "specific") return ShareMode::specific;
    return ShareMode::useProfile;
}

SharingApiException::SharingApiException(std::string label_, int status_, std::string body_)
    : std::runtime_error(label_ + " failed (" + std::to_string(status_) + "): " + body_),
      label(std::move(label_)),
      status(status_),
      body(std::move(body_)) {}

QCoro::Task<ProfileShareSettings> SharingApi::fetchProfile() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        authRequest(context, "GET", restUrl(context.base, QStringLiteral("/api/library/share-settings"))));
    check("GET share-settings", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return ProfileShareSettings{decodeDefault(json.requireObject("default")), decodeGrants(json)};
    });
}

QCoro::Task<ShareDefault> SharingApi::setProfileDefault(ShareDefault value) const {
    const RestContext context = context_;
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("scope", shareScopeWire(value.scope));
    writer.flag("writeDefault", value.writeDefault);
    writer.endObject();
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PATCH",
                             restUrl(context.base, QStringLiteral("/api/library/share-settings/default")),
                             writer.take()));
    check("PATCH share-settings/default", reply);
    co_return protocol::parseJsonObject(reply.text(), decodeDefault);
}

QCoro::Task<> SharingApi::setProfileFolderShare(QString folderId, bool write) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PUT", restUrl(context.base, profileFolderPath(folderId)),
                             writeFlag("write", write)));
    check("PUT folder share", reply);
}

QCoro::Task<> SharingApi::deleteProfileFolderShare(QString folderId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", restUrl(context.base, profileFolderPath(folderId))));
    check("DELETE folder share", reply, 204);
}

QCoro::Task<RoomShareSettings> SharingApi::fetchRoom(QString roomId) const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "GET", restUrl(context.base, roomPath(roomId, {}))));
    check("GET room share-settings", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return RoomShareSettings{decodeOverride(json.requireObject("override")), decodeGrants(json)};
    });
}

QCoro::Task<ShareOverride> SharingApi::setRoomOverride(QString roomId, ShareOverride value) const {
    const RestContext context = context_;
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("mode", shareModeWire(value.mode));
    writer.flag("write", value.write);
    writer.endObject();
    const auto reply = co_await sendRest(
        context,
        jsonRequest(context, "PATCH", restUrl(context.base, roomPath(roomId, QStringLiteral("/override"))),
                    writer.take()));
    check("PATCH room override", reply);
    co_return protocol::parseJsonObject(reply.text(), decodeOverride);
}

QCoro::Task<> SharingApi::setRoomFolderShare(QString folderId, QString roomId, bool write) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "PUT",
                             restUrl(context.base,
                                     roomPath(roomId, QStringLiteral("/folders/") + pathSegment(folderId))),
                             writeFlag("write", write)));
    check("PUT room folder share", reply);
}

QCoro::Task<> SharingApi::deleteRoomFolderShare(QString folderId, QString roomId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE",
                             restUrl(context.base,
                                     roomPath(roomId, QStringLiteral("/folders/") + pathSegment(folderId)))));
    check("DELETE room folder share", reply, 204);
}

}  // namespace korvanta
