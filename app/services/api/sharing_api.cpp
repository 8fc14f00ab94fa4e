#include "services/api/sharing_api.h"

#include "protocol/json.h"
#include "protocol/json_decode.h"
#include "services/http/rest_call.h"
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

// The exact-status check, with the sharing client's own exception.
ReplyCheck check(std::string label, int expected = 200) {
    return [label = std::move(label), expected](const NetReply& reply) {
        if (reply.status != expected) throw SharingApiException(label, reply.status, reply.text());
    };
}

ProfileShareSettings decodeProfile(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return ProfileShareSettings{decodeDefault(json.requireObject("default")), decodeGrants(json)};
    });
}

RoomShareSettings decodeRoom(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return RoomShareSettings{decodeOverride(json.requireObject("override")), decodeGrants(json)};
    });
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
    : ApiException(label_, status_, body_),
      text_(label_ + " failed (" + std::to_string(status_) + "): " + body_) {}

QCoro::Task<ProfileShareSettings> SharingApi::fetchProfile() const {
    return sendRestCall(context_, authCall("GET", QStringLiteral("/api/library/share-settings")),
                        check("GET share-settings"), decodeProfile);
}

QCoro::Task<ShareDefault> SharingApi::setProfileDefault(ShareDefault value) const {
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("scope", shareScopeWire(value.scope));
    writer.flag("writeDefault", value.writeDefault);
    writer.endObject();
    return sendRestCall(
        context_, jsonCall("PATCH", QStringLiteral("/api/library/share-settings/default"), writer.take()),
        check("PATCH share-settings/default"),
        [](const NetReply& reply) { return protocol::parseJsonObject(reply.text(), decodeDefault); });
}

QCoro::Task<> SharingApi::setProfileFolderShare(QString folderId, bool write) const {
    return sendRestCall(context_, jsonCall("PUT", profileFolderPath(folderId), writeFlag("write", write)),
                        check("PUT folder share"));
}

QCoro::Task<> SharingApi::deleteProfileFolderShare(QString folderId) const {
    return sendRestCall(context_, authCall("DELETE", profileFolderPath(folderId)),
                        check("DELETE folder share", 204));
}

QCoro::Task<RoomShareSettings> SharingApi::fetchRoom(QString roomId) const {
    return sendRestCall(context_, authCall("GET", roomPath(roomId, {})), check("GET room share-settings"),
                        decodeRoom);
}

QCoro::Task<ShareOverride> SharingApi::setRoomOverride(QString roomId, ShareOverride value) const {
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("mode", shareModeWire(value.mode));
    writer.flag("write", value.write);
    writer.endObject();
    return sendRestCall(
        context_, jsonCall("PATCH", roomPath(roomId, QStringLiteral("/override")), writer.take()),
        check("PATCH room override"),
        [](const NetReply& reply) { return protocol::parseJsonObject(reply.text(), decodeOverride); });
}

QCoro::Task<> SharingApi::setRoomFolderShare(QString folderId, QString roomId, bool write) const {
    return sendRestCall(context_,
                        jsonCall("PUT", roomPath(roomId, QStringLiteral("/folders/") + pathSegment(folderId)),
                                 writeFlag("write", write)),
                        check("PUT room folder share"));
}

QCoro::Task<> SharingApi::deleteRoomFolderShare(QString folderId, QString roomId) const {
    return sendRestCall(
        context_, authCall("DELETE", roomPath(roomId, QStringLiteral("/folders/") + pathSegment(folderId))),
        check("DELETE room folder share", 204));
}

}  // namespace korvanta
