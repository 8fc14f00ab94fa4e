#include "services/api/library_api.h"

#include "protocol/json_decode.h"
#include "services/auth/browser_url.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_json.h"

#include <QDebug>

namespace korvanta {

namespace {

using protocol::JsonObject;
using protocol::JsonWriter;

using rest_json::literalTrue;
using rest_json::s;
using rest_json::truncated;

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

// A number truncated to an integer; 0 when absent or null.
std::int64_t truncatedOr0(const JsonObject& object, const char* key) {
    auto real = object.optReal(key);
    return real ? truncated(*real) : 0;
}

std::optional<std::int64_t> trackCountOf(const NetReply& reply) {
    return protocol::parseJsonObject(reply.text(),
                                     [](const JsonObject& json) { return truncatedOr0(json, "trackCount"); });
}

NetRequest multipartRequest(const RestContext& context, const QUrl& url,
                            QList<QPair<QByteArray, QByteArray>> fields, const UploadContent& content,
                            const QString& fileName) {
    NetRequest request = authRequest(context, "POST", url);
    NetMultipart form;
    form.fields = std::move(fields);
    form.file.fileName = fileName;
    form.file.path = content.path;
    form.file.bytes = content.bytes;
    request.multipart = std::move(form);
    return request;
}

std::string valueText(const JsonObject& object, const char* key, std::string fallback) {
    auto value = object.raw()[key];
    if (value.error() || value.value().is_null()) return fallback;
    if (value.value().is_string()) return std::string(value.value().get_string().value());
    return protocol::toJsonText(value.value());
}

}  // namespace

QUrl LibraryApi::mut(const QString& path) const {
    QueryList query;
    if (owner_)
        query = {{QStringLiteral("ownerId"), owner_->ownerId}, {QStringLiteral("roomId"), owner_->roomId}};
    return restUrl(context_.base, path, query);
}

QCoro::Task<protocol::Folder> LibraryApi::createFolder(QString name, std::optional<QString> parentId) const {
    JsonWriter w;
    w.beginObject();
    nullableString(w, "parentId", std::optional<std::optional<QString>>(parentId));
    w.str("name", s(name));
    w.endObject();
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", mut(QStringLiteral("/api/folders")), w.take()));
    checkExactStatus("POST /api/folders", reply, 201);
    co_return protocol::parseJsonObject(reply.text(), protocol::Folder::fromJson);
}

QCoro::Task<protocol::Folder> LibraryApi::updateFolder(QString folderId, FolderUpdate update) const {
    JsonWriter w;
    w.beginObject();
    if (update.name) w.str("name", s(*update.name));
    nullableString(w, "parentId", update.parentId);
    w.optReal("sortOrder", update.sortOrder);
    nullableReal(w, "targetBpm", update.targetBpm);
    w.endObject();
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, jsonRequest(context, "PATCH", mut(folderPath(folderId)), w.take()));
    checkExactStatus("PATCH /api/folders/" + s(folderId), reply);
    co_return protocol::parseJsonObject(reply.text(), protocol::Folder::fromJson);
}

QCoro::Task<> LibraryApi::deleteFolder(QString folderId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(context, authRequest(context, "DELETE", mut(folderPath(folderId))));
    checkExactStatus("DELETE /api/folders/" + s(folderId), reply, 204);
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
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, jsonRequest(context, "PATCH", mut(trackPath(trackId)), w.take()));
    checkExactStatus("PATCH /api/tracks/" + s(trackId), reply);
    co_return protocol::parseJsonObject(reply.text(), protocol::Track::fromJson);
}

QCoro::Task<> LibraryApi::deleteTrack(QString trackId) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(context, authRequest(context, "DELETE", mut(trackPath(trackId))));
    checkExactStatus("DELETE /api/tracks/" + s(trackId), reply, 204);
}

QCoro::Task<bool> LibraryApi::reanalyzeTrackBpm(QString trackId) const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "POST", mut(trackPath(trackId, "/reanalyze-bpm"))));
    if (reply.status == 409) co_return false;
    checkExactStatus("POST /api/tracks/" + s(trackId) + "/reanalyze-bpm", reply, 202);
    co_return true;
}

QCoro::Task<std::optional<std::int64_t>> LibraryApi::reanalyzeFolderBpm(QString folderId) const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "POST", mut(folderPath(folderId, "/reanalyze-bpm"))));
    if (reply.status == 409) co_return std::nullopt;
    checkExactStatus("POST /api/folders/" + s(folderId) + "/reanalyze-bpm", reply, 202);
    co_return trackCountOf(reply);
}

QCoro::Task<std::optional<std::int64_t>> LibraryApi::reanalyzeBpm() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "POST", url(QStringLiteral("/api/library/reanalyze-bpm"))));
    if (reply.status == 409) co_return std::nullopt;
    checkExactStatus("POST /api/library/reanalyze-bpm", reply, 202);
    co_return trackCountOf(reply);
}

QCoro::Task<FolderSyncResult> LibraryApi::syncFolder(QString folderId) const {
    const RestContext context = context_;
    // The one POST that sends the JSON headers with an empty body.
    NetRequest request = authRequest(context, "POST", url(folderPath(folderId, "/sync")));
    request.headers = jsonHeaders(context);
    request.body = QByteArray();
    const auto reply = co_await sendRest(context, std::move(request));
    checkExactStatus("POST /api/folders/" + s(folderId) + "/sync", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return FolderSyncResult{valueText(json, "state", "ok")};
    });
}

QCoro::Task<SharedLibraryFetch> LibraryApi::fetchSharedLibrary(QString ownerId, QString roomId) const {
    const RestContext context = context_;
    QueryList query;
    query.append({QStringLiteral("roomId"), roomId});
    const QUrl target =
        restUrl(context.base, QStringLiteral("/api/library/shared/") + pathSegment(ownerId), query);
    const auto reply = co_await sendRest(context, authRequest(context, "GET", target));
    if (reply.status == 403) throw SharedLibraryNoAccessException();
    checkExactStatus("GET shared library", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        SharedLibraryFetch out{protocol::Library::fromJson(json.requireObject("library")), false};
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
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", url(QStringLiteral("/api/library/copy")), w.take()));
    checkExactStatus("POST /api/library/copy", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        auto copied = json.optObject("copied");
        if (!copied) return CopyResult{};
        return CopyResult{truncatedOr0(*copied, "tracks"), truncatedOr0(*copied, "folders")};
    });
}

QCoro::Task<EraseLibraryResult> LibraryApi::eraseLibrary() const {
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, authRequest(context, "DELETE", url(QStringLiteral("/api/library"))));
    checkExactStatus("DELETE /api/library", reply);
    co_return protocol::parseJsonObject(reply.text(), [](const JsonObject& json) {
        return EraseLibraryResult{truncatedOr0(json, "folders"), truncatedOr0(json, "tracks")};
    });
}

QCoro::Task<UploadResult> LibraryApi::uploadFile(UploadContent content, QString fileName,
                                                 std::optional<QString> folderId,
                                                 std::optional<std::int64_t> sortOrder) const {
    QList<QPair<QByteArray, QByteArray>> fields{{"folderId", folderId.value_or(QString()).toUtf8()}};
    if (sortOrder) fields.append({"sortOrder", QByteArray::number(static_cast<qlonglong>(*sortOrder))});
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context,
        multipartRequest(context, mut(QStringLiteral("/api/upload")), std::move(fields), content, fileName));
    if (reply.status != 200 && reply.status != 201)
        throw ApiException("POST /api/upload", reply.status, reply.text());
    protocol::parseJsonObject(reply.text(), protocol::Track::fromJson);
    co_return UploadResult{reply.status == 200};
}

QCoro::Task<> LibraryApi::uploadToQueue(UploadContent content, QString fileName,
                                        std::optional<std::int64_t> insertAt, QString roomId) const {
    QList<QPair<QByteArray, QByteArray>> fields{{"roomId", roomId.toUtf8()}};
    if (insertAt) fields.append({"insertAt", QByteArray::number(static_cast<qlonglong>(*insertAt))});
    const RestContext context = context_;
    const auto reply =
        co_await sendRest(context, multipartRequest(context, url(QStringLiteral("/api/queue-upload")),
                                                    std::move(fields), content, fileName));
    checkExactStatus("POST /api/queue-upload", reply, 201);
    if (insertAt) {
        const auto body = readLenient(reply.body);
        if (body.isObject) {
            qDebug().noquote() << "[queue-upload] sent insertAt=" + QString::number(*insertAt) +
                                      " server saw=" +
                                      QString::fromStdString(body.text("insertAt").value_or("null")) +
                                      " placedAt=" +
                                      QString::fromStdString(body.text("placedAt").value_or("null"));
        }
    }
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
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, jsonRequest(context, "POST", url(QStringLiteral("/api/import-url")), w.take()));
    if (reply.status == 200 || reply.status == 201) {
        const auto kind = protocol::parseJsonObject(
            reply.text(), [](const JsonObject& json) { return json.requireString("kind"); });
        if (kind != "track" && kind != "playlist") {
            throw ApiException("POST /api/import-url", reply.status, "Unknown import result kind: " + kind);
        }
        co_return protocol::parseJsonObject(reply.text(), [&kind](const JsonObject& json) -> ImportResult {
            auto target = json.raw()["target"];
            const bool toQueue = !target.error() && target.value().is_string() &&
                                 target.value().get_string().value() == "queue";
            if (kind == "track") {
                return ImportedTrack{json.require<protocol::Track>("track"), literalTrue(json, "duplicate"),
                                     toQueue};
            }
            return ImportedPlaylist{json.opt<protocol::Folder>("folder"),
                                    json.requireList<protocol::Track>("tracks"),
                                    truncatedOr0(json, "skipped"), toQueue};
        });
    }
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

QCoro::Task<QUrl> LibraryApi::startPlatformLink() const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "POST", url(QStringLiteral("/api/auth/spotify/start"))));
    if (reply.status == 503)
        throw ApiException("POST /api/auth/spotify/start (not configured)", 503, reply.text());
    checkExactStatus("POST /api/auth/spotify/start", reply);
    const QUrl link(QString::fromStdString(protocol::parseJsonObject(
        reply.text(), [](const JsonObject& json) { return json.requireString("url"); })));
    if (!isSafeBrowserUrl(link)) throw UserFacingError("The server sent a link that is not safe to open.");
    co_return link;
}

QCoro::Task<> LibraryApi::unlinkPlatform(QString platform) const {
    const RestContext context = context_;
    const auto reply = co_await sendRest(
        context, authRequest(context, "DELETE", url(QStringLiteral("/api/auth/") + pathSegment(platform))));
    checkExactStatus("DELETE /api/auth/" + s(platform), reply, 204);
}

}  // namespace korvanta
