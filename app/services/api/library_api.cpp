#include "services/api/library_api.h"

#include "core/logging.h"
#include "protocol/json.h"
#include "protocol/json_decode.h"
#include "services/auth/browser_url.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_call.h"
#include "services/http/rest_json.h"
#include "ws/room_numbers.h"

#include <QDebug>

#include <charconv>

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::JsonWriter;

using rest_json::literalTrue;
using rest_json::s;

QString folderPath(const QString& id, const char* rest = "") {
    return QStringLiteral("/api/folders/") + pathSegment(id) + QLatin1String(rest);
}

QString trackPath(const QString& id, const char* rest = "") {
    return QStringLiteral("/api/tracks/") + pathSegment(id) + QLatin1String(rest);
}

void nullableString(JsonWriter& w, const char* key, const std::optional<std::optional<QString>>& value) {
    if (!value) return;
    w.key(key);
    if (*value) {
        w.stringValue(s(**value));
    } else {
        w.rawValue("null");
    }
}

void nullableReal(JsonWriter& w, const char* key, const std::optional<std::optional<double>>& value) {
    if (!value) return;
    w.key(key);
    if (*value) {
        w.realValue(**value);
    } else {
        w.rawValue("null");
    }
}

// A count the server may send as a real; 0 when absent, null or out of
// its range.
std::int64_t countOr0(const JsonObject& object, const char* key) {
    auto real = object.optReal(key);
    return real ? checkReplyNumber(ReplyNumber::count, *real) : 0;
}

// A record as the server sends it, its numbers checked where it is decoded.
template <class Record>
Record checked(Record record) {
    checkServerNumbers(record);
    return record;
}

// A re-analysis already running answers 409: no count, not a failure.
std::optional<std::int64_t> trackCountOf(const NetReply& reply) {
    if (reply.status == 409) return std::nullopt;
    return protocol::parseJsonObject(reply.text(),
                                     [](const JsonObject& json) { return countOr0(json, "trackCount"); });
}

ReplyCheck acceptedUnlessBusy(std::string label) {
    return [label = std::move(label)](const NetReply& reply) {
        if (reply.status != 409) checkExactStatus(label, reply, 202);
    };
}

RestCall multipartCall(QString path, QueryList query, QList<QPair<QByteArray, QByteArray>> fields,
                       const UploadContent& content, const QString& fileName) {
    RestCall call = authCall("POST", std::move(path), std::move(query));
    NetMultipart form;
    form.fields = std::move(fields);
    form.file.fileName = fileName;
    form.file.path = content.path;
    form.file.bytes = content.bytes;
    call.form = std::move(form);
    return call;
}

std::string valueText(const JsonObject& object, const char* key, std::string fallback) {
    auto value = object.raw()[key];
    if (value.error() || value.value().is_null()) return fallback;
    if (value.value().is_string()) return std::string(value.value().get_string().value());
    return protocol::toJsonText(value.value());
}

protocol::Folder decodeFolder(const NetReply& reply) {
    return checked(protocol::parseJsonObject(reply.text(), protocol::Folder::fromJson));
}

protocol::Track decodeTrack(const NetReply& reply) {
    return checked(protocol::parseJsonObject(reply.text(), protocol::Track::fromJson));
}

FolderSyncResult decodeSync(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return FolderSyncResult{valueText(json, "state", "ok")};
    });
}

SharedLibraryFetch decodeSharedLibrary(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        SharedLibraryFetch out{checked(protocol::Library::fromJson(json.requireObject("library"))), false};
        const JsonObject access = json.requireObject("access");
        const std::string kind = access.requireString("kind");
        if (kind == "all") {
            out.canWrite = literalTrue(access, "write");
        } else if (kind == "specific") {
            if (auto grants = access.optArray("grants")) {
                for (simdjson::dom::element grant : *grants) {
                    if (literalTrue(JsonObject::from(grant, "grants"), "write")) out.canWrite = true;
                }
            }
        }
        return out;
    });
}

CopyResult decodeCopy(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        auto copied = json.optObject("copied");
        if (!copied) return CopyResult{};
        return CopyResult{countOr0(*copied, "tracks"), countOr0(*copied, "folders")};
    });
}

EraseLibraryResult decodeErase(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return EraseLibraryResult{countOr0(json, "folders"), countOr0(json, "tracks")};
    });
}

// 200 is a duplicate of a track already there, 201 a new one; the track
// itself is only checked.
UploadResult decodeUpload(const NetReply& reply) {
    protocol::parseJsonObject(reply.text(), protocol::Track::fromJson);
    return UploadResult{reply.status == 200};
}

void checkUpload(const NetReply& reply) {
    if (reply.status != 200 && reply.status != 201)
        throw ApiException("POST /api/upload", reply.status, reply.text());
}

// Where the server placed a file dropped into the queue, for the log.
struct QueuePlacementLog {
    std::optional<std::int64_t> insertAt;
    void operator()(const NetReply& reply) const {
        if (!insertAt) return;
        const auto body = readLenient(reply.body);
        if (!body.isObject) return;
        qCDebug(lcRest).noquote() << "[queue-upload] sent insertAt=" + QString::number(*insertAt) +
                                         " server saw=" +
                                         QString::fromStdString(body.text("insertAt").value_or("null")) +
                                         " placedAt=" +
                                         QString::fromStdString(body.text("placedAt").value_or("null"));
    }
};

// Every refusal of an import has its own exception; only 200 and 201 pass.
void checkImport(const NetReply& reply) {
    if (reply.status == 200 || reply.status == 201) return;
    if (reply.status == 409 || reply.status == 503) {
        const bool linked = reply.status == 409;
        const auto fields = protocol::parseJsonObject(reply.text(), [linked](const JsonObject& json) {
            return std::pair{
                valueText(json, "platform", ""),
                valueText(json, "message", linked ? "Platform not linked." : "Platform not configured.")};
        });
        if (linked) throw UnlinkedPlatformException(fields.first, fields.second);
        throw PlatformNotConfiguredException(fields.first, fields.second);
    }
    if (reply.status == 422) {
        const auto body = readLenient(reply.body);
        throw ImportRejectedException(body.isObject ? body.text("message").value_or("Import rejected.")
                                                    : reply.text());
    }
    throw ApiException("POST /api/import-url", reply.status, reply.text());
}

ImportResult decodeImport(const NetReply& reply) {
    const auto kind = protocol::parseJsonObject(
        reply.text(), [](const JsonObject& json) { return json.requireString("kind"); });
    if (kind != "track" && kind != "playlist") {
        throw ApiException("POST /api/import-url", reply.status, "Unknown import result kind: " + kind);
    }
    return protocol::parseJsonObject(reply.text(), [&kind](const JsonObject& json) -> ImportResult {
        auto target = json.raw()["target"];
        const bool toQueue =
            !target.error() && target.value().is_string() && target.value().get_string().value() == "queue";
        if (kind == "track") {
            return ImportedTrack{checked(json.require<protocol::Track>("track")),
                                 literalTrue(json, "duplicate"), toQueue};
        }
        std::optional<protocol::Folder> folder = json.opt<protocol::Folder>("folder");
        if (folder) checkServerNumbers(*folder);
        std::vector<protocol::Track> tracks = json.requireList<protocol::Track>("tracks");
        for (protocol::Track& track : tracks) checkServerNumbers(track);
        return ImportedPlaylist{std::move(folder), std::move(tracks), countOr0(json, "skipped"), toQueue};
    });
}

void checkPlatformLink(const NetReply& reply) {
    if (reply.status == 503)
        throw ApiException("POST /api/auth/spotify/start (not configured)", 503, reply.text());
    checkExactStatus("POST /api/auth/spotify/start", reply);
}

QUrl decodePlatformLink(const NetReply& reply) {
    const QUrl link(QString::fromStdString(protocol::parseJsonObject(
        reply.text(), [](const JsonObject& json) { return json.requireString("url"); })));
    if (!isSafeBrowserUrl(link)) throw UserFacingError("The server sent a link that is not safe to open.");
    return link;
}

}  // namespace

QByteArray shortestDecimal(double value) {
    // Fixed notation is at most a few hundred digits for any finite double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return QByteArray::number(value, 'g', 17);
    return QByteArray(buffer, static_cast<int>(result.ptr - buffer));
}

QueryList LibraryApi::ownerQuery() const {
    if (!owner_) return {};
    return {{QStringLiteral("ownerId"), owner_->ownerId}, {QStringLiteral("roomId"), owner_->roomId}};
}

QCoro::Task<protocol::Folder> LibraryApi::createFolder(QString name, std::optional<QString> parentId) const {
    JsonWriter w;
    w.beginObject();
    nullableString(w, "parentId", std::optional<std::optional<QString>>(parentId));
    w.str("name", s(name));
    w.endObject();
    return sendRestCall(context_, jsonCall("POST", QStringLiteral("/api/folders"), w.take(), ownerQuery()),
                        exactStatus("POST /api/folders", 201), decodeFolder);
}

QCoro::Task<protocol::Folder> LibraryApi::updateFolder(QString folderId, FolderUpdate update) const {
    JsonWriter w;
    w.beginObject();
    if (update.name) w.str("name", s(*update.name));
    nullableString(w, "parentId", update.parentId);
    w.optReal("sortOrder", update.sortOrder);
    nullableReal(w, "targetBpm", update.targetBpm);
    w.endObject();
    return sendRestCall(context_, jsonCall("PATCH", folderPath(folderId), w.take(), ownerQuery()),
                        exactStatus("PATCH /api/folders/" + s(folderId)), decodeFolder);
}

QCoro::Task<> LibraryApi::deleteFolder(QString folderId) const {
    return sendRestCall(context_, authCall("DELETE", folderPath(folderId), ownerQuery()),
                        exactStatus("DELETE /api/folders/" + s(folderId), 204));
}

QCoro::Task<protocol::Track> LibraryApi::updateTrack(QString trackId, TrackUpdate update) const {
    JsonWriter w;
    w.beginObject();
    if (update.title) w.str("title", s(*update.title));
    nullableString(w, "folderId", update.folderId);
    nullableReal(w, "manualBpm", update.manualBpm);
    nullableReal(w, "targetBpm", update.targetBpm);
    w.optReal("sortOrder", update.sortOrder);
    w.endObject();
    return sendRestCall(context_, jsonCall("PATCH", trackPath(trackId), w.take(), ownerQuery()),
                        exactStatus("PATCH /api/tracks/" + s(trackId)), decodeTrack);
}

QCoro::Task<> LibraryApi::deleteTrack(QString trackId) const {
    return sendRestCall(context_, authCall("DELETE", trackPath(trackId), ownerQuery()),
                        exactStatus("DELETE /api/tracks/" + s(trackId), 204));
}

QCoro::Task<bool> LibraryApi::reanalyzeTrackBpm(QString trackId) const {
    return sendRestCall(context_, authCall("POST", trackPath(trackId, "/reanalyze-bpm"), ownerQuery()),
                        acceptedUnlessBusy("POST /api/tracks/" + s(trackId) + "/reanalyze-bpm"),
                        [](const NetReply& reply) { return reply.status != 409; });
}

QCoro::Task<std::optional<std::int64_t>> LibraryApi::reanalyzeFolderBpm(QString folderId) const {
    return sendRestCall(context_, authCall("POST", folderPath(folderId, "/reanalyze-bpm"), ownerQuery()),
                        acceptedUnlessBusy("POST /api/folders/" + s(folderId) + "/reanalyze-bpm"),
                        trackCountOf);
}

QCoro::Task<std::optional<std::int64_t>> LibraryApi::reanalyzeBpm() const {
    return sendRestCall(context_, authCall("POST", QStringLiteral("/api/library/reanalyze-bpm")),
                        acceptedUnlessBusy("POST /api/library/reanalyze-bpm"), trackCountOf);
}

QCoro::Task<FolderSyncResult> LibraryApi::syncFolder(QString folderId) const {
    // The one POST that sends the JSON headers with an empty body.
    RestCall call = authCall("POST", folderPath(folderId, "/sync"));
    call.body = QByteArray();
    return sendRestCall(context_, std::move(call), exactStatus("POST /api/folders/" + s(folderId) + "/sync"),
                        decodeSync);
}

QCoro::Task<SharedLibraryFetch> LibraryApi::fetchSharedLibrary(QString ownerId, QString roomId) const {
    ReplyCheck noAccess = [](const NetReply& reply) {
        if (reply.status == 403) throw SharedLibraryNoAccessException();
    };
    return sendRestCall(context_,
                        authCall("GET", QStringLiteral("/api/library/shared/") + pathSegment(ownerId),
                                 {{QStringLiteral("roomId"), roomId}}),
                        checkBoth(std::move(noAccess), exactStatus("GET shared library")),
                        decodeSharedLibrary);
}

QCoro::Task<CopyResult> LibraryApi::copyItems(std::vector<CopyItem> items, QString sourceOwnerId,
                                              QString destOwnerId, std::optional<QString> destFolderId,
                                              std::optional<QString> roomId) const {
    JsonWriter w;
    w.beginObject();
    w.key("items");
    w.beginArray();
    for (const auto& item : items) {
        w.beginObject();
        w.str("kind", s(item.kind));
        w.str("id", s(item.id));
        w.endObject();
    }
    w.endArray();
    w.str("sourceOwnerId", s(sourceOwnerId));
    w.str("destOwnerId", s(destOwnerId));
    if (destFolderId) w.str("destFolderId", s(*destFolderId));
    if (roomId) w.str("roomId", s(*roomId));
    w.endObject();
    return sendRestCall(context_, jsonCall("POST", QStringLiteral("/api/library/copy"), w.take()),
                        exactStatus("POST /api/library/copy"), decodeCopy);
}

QCoro::Task<EraseLibraryResult> LibraryApi::eraseLibrary() const {
    return sendRestCall(context_, authCall("DELETE", QStringLiteral("/api/library")),
                        exactStatus("DELETE /api/library"), decodeErase);
}

QCoro::Task<UploadResult> LibraryApi::uploadFile(UploadContent content, QString fileName,
                                                 std::optional<QString> folderId,
                                                 std::optional<double> sortOrder) const {
    QList<QPair<QByteArray, QByteArray>> fields{{"folderId", folderId.value_or(QString()).toUtf8()}};
    if (sortOrder) fields.append({"sortOrder", shortestDecimal(*sortOrder)});
    return sendRestCall(
        context_,
        multipartCall(QStringLiteral("/api/upload"), ownerQuery(), std::move(fields), content, fileName),
        checkUpload, decodeUpload);
}

QCoro::Task<> LibraryApi::uploadToQueue(UploadContent content, QString fileName,
                                        std::optional<std::int64_t> insertAt, QString roomId) const {
    QList<QPair<QByteArray, QByteArray>> fields{{"roomId", roomId.toUtf8()}};
    if (insertAt) fields.append({"insertAt", QByteArray::number(static_cast<qlonglong>(*insertAt))});
    return sendRestCall(
        context_,
        multipartCall(QStringLiteral("/api/queue-upload"), {}, std::move(fields), content, fileName),
        exactStatus("POST /api/queue-upload", 201), QueuePlacementLog{insertAt});
}

QCoro::Task<ImportResult> LibraryApi::importFromUrl(ImportTarget target, QString link,
                                                    bool lockToSource) const {
    JsonWriter w;
    w.beginObject();
    w.str("url", s(link));
    if (const auto* queue = std::get_if<ImportTargetQueue>(&target)) {
        w.str("target", "queue");
        w.str("roomId", s(queue->roomId));
    } else {
        const auto& library = std::get<ImportTargetLibrary>(target);
        w.str("target", "library");
        nullableString(w, "folderId", std::optional<std::optional<QString>>(library.folderId));
    }
    w.trueFlag("lockToSource", lockToSource);
    w.endObject();
    return sendRestCall(context_, jsonCall("POST", QStringLiteral("/api/import-url"), w.take()), checkImport,
                        decodeImport);
}

QCoro::Task<QUrl> LibraryApi::startPlatformLink() const {
    return sendRestCall(context_, authCall("POST", QStringLiteral("/api/auth/spotify/start")),
                        checkPlatformLink, decodePlatformLink);
}

QCoro::Task<> LibraryApi::unlinkPlatform(QString platform) const {
    return sendRestCall(context_, authCall("DELETE", QStringLiteral("/api/auth/") + pathSegment(platform)),
                        exactStatus("DELETE /api/auth/" + s(platform), 204));
}

}  // namespace korvanta
