#include "test_server_rest.h"

#include "test_server_json.h"
#include "test_server_rest_internal.h"

#include <QCborArray>
#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace korvanta::testing {

using rest::isNullOr;
using rest::objectBody;

namespace {

QByteArray jsonText(const QCborValue& value) {
    return json::write(value).toUtf8();
}

QString dispositionParameter(const QByteArray& header, const char* name) {
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const auto match = pattern.match(QString::fromUtf8(header));
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

std::optional<QList<FormPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
    const int at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0) return std::nullopt;
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;

    QList<FormPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) return std::nullopt;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") return parts;  // closing delimiter
        if (body.mid(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0) return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0) return std::nullopt;
        FormPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.toLower().startsWith("content-disposition:")) {
                part.name = dispositionParameter(header, "name");
                part.fileName = dispositionParameter(header, "filename");
            } else if (header.toLower().startsWith("content-type:")) {
                part.contentType = header.mid(13).trimmed();
            }
        }
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        pos = next + 2;
    }
}

TestServerRest::TestServerRest(TestServer& server) : server_(server) {
    server_.route("POST", "/api/auth/sign-in/google/start",
                  [this](const HttpRequest& r) { return signInStart(r); });
    server_.route("GET", "/api/auth/sign-in/poll", [this](const HttpRequest& r) { return signInPoll(r); });
    server_.route("POST", "/api/folders", [this](const HttpRequest& r) { return createFolder(r); });
    server_.route("DELETE", "/api/folders/:id", [this](const HttpRequest& r) { return deleteFolder(r); });
    server_.route("POST", "/api/upload", [this](const HttpRequest& r) { return upload(r); });
    server_.route("GET", "/api/library/shared/:ownerId",
                  [this](const HttpRequest& r) { return sharedLibrary(r); });
    server_.route("PATCH", "/api/tracks/:id", [this](const HttpRequest& r) { return updateTrack(r); });
    server_.route("DELETE", "/api/tracks/:id", [this](const HttpRequest& r) { return deleteTrack(r); });
    server_.route("POST", "/api/playlists", [this](const HttpRequest& r) { return createPlaylist(r); });
    server_.route("DELETE", "/api/playlists/:id", [this](const HttpRequest& r) { return deletePlaylist(r); });
    server_.route("PATCH", "/api/library/share-settings/default",
                  [this](const HttpRequest& r) { return setShareDefault(r); });
    installSmallRoutes();
    installVoiceRoutes();
    installSharingRoutes();
    installFolderRoutes();
    installImportRoutes();
    installTemplateRoutes();
}

// --- sign-in ---------------------------------------------------------------------------

void TestServerRest::setSignInStart(int status, const QByteArray& body) {
    startStatus_ = status;
    startBody_ = body;
}

void TestServerRest::queuePoll(int status, const QByteArray& body) {
    pollReplies_.append({status, body});
}

void TestServerRest::queueReadyPoll(const TestUser& user, const QString& token) {
    server_.addUser(user, token);
    QCborMap profile;
    profile.insert(QStringLiteral("id"), user.id);
    profile.insert(QStringLiteral("email"), user.id + QStringLiteral("@example.test"));
    profile.insert(QStringLiteral("displayName"), user.displayName);
    profile.insert(QStringLiteral("oauthProvider"), QStringLiteral("google"));
    QCborMap reply;
    reply.insert(QStringLiteral("status"), QStringLiteral("ready"));
    reply.insert(QStringLiteral("user"), profile);
    reply.insert(QStringLiteral("sessionToken"), token);
    queuePoll(200, jsonText(reply));
}

HttpReply TestServerRest::signInStart(const HttpRequest&) {
    if (!startBody_.isEmpty() || startStatus_ != 200) {
        return HttpReply::raw(startStatus_, startBody_, "application/json");
    }
    QCborMap reply;
    reply.insert(QStringLiteral("state"), QStringLiteral("state-1"));
    reply.insert(QStringLiteral("url"), server_.httpUrl().toString() + QStringLiteral("/fake-google"));
    return HttpReply::json(200, reply);
}

HttpReply TestServerRest::signInPoll(const HttpRequest& request) {
    ++polls_;
    if (request.query.queryItemValue(QStringLiteral("state")).isEmpty()) {
        return HttpReply::message(400, QStringLiteral("Missing state."));
    }
    if (!pollReplies_.isEmpty()) {
        const auto [status, body] = pollReplies_.takeFirst();
        return HttpReply::raw(status, body, "application/json");
    }
    QCborMap pending;
    pending.insert(QStringLiteral("status"), QStringLiteral("pending"));
    return HttpReply::json(200, pending);
}

// --- library ---------------------------------------------------------------------------

QString TestServerRest::newId(const char* prefix) {
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(nextId_++);
}

QCborMap TestServerRest::libraryJson(const QString& userId) const {
    const UserLibrary lib = libraries_.value(userId);
    QCborArray folders;
    for (const auto& f : lib.folders) folders.append(f);
    QCborArray tracks;
    for (const auto& t : lib.tracks) tracks.append(t);
    QCborMap out;
    out.insert(QStringLiteral("userId"), userId);
    out.insert(QStringLiteral("folders"), folders);
    out.insert(QStringLiteral("tracks"), tracks);
    return out;
}

QCborMap TestServerRest::library(const QString& userId) const {
    return libraryJson(userId);
}

void TestServerRest::shareLibrary(const QString& ownerId, const QString& roomId, bool write) {
    shares_.insert(ownerId, {roomId, write});
}

std::optional<QString> TestServerRest::targetLibrary(const HttpRequest& request, HttpReply* refusal) const {
    const auto caller = server_.authenticatedUserId(request);
    if (!caller) {
        *refusal = HttpReply::message(401, QStringLiteral("Not signed in."));
        return std::nullopt;
    }
    const QString ownerId = request.query.queryItemValue(QStringLiteral("ownerId"));
    if (ownerId.isEmpty() || ownerId == *caller) return caller;
    const QString roomId = request.query.queryItemValue(QStringLiteral("roomId"));
    const auto share = shares_.constFind(ownerId);
    if (share == shares_.constEnd() || share->first != roomId || !share->second) {
        *refusal = HttpReply::message(403, QStringLiteral("You can't change this library."));
        return std::nullopt;
    }
    return ownerId;
}

void TestServerRest::publish(const QString& userId, const QList<QCborMap>& folderUpserts,
                             const QList<QCborMap>& trackUpserts, const QStringList& folderDeletes,
                             const QStringList& trackDeletes) {
    const auto array = [](const auto& list) {
        QCborArray out;
        for (const auto& item : list) out.append(item);
        return out;
    };
    QCborMap delta;
    delta.insert(QStringLiteral("type"), QStringLiteral("library_delta"));
    delta.insert(QStringLiteral("userId"), userId);
    delta.insert(QStringLiteral("folderUpserts"), array(folderUpserts));
    delta.insert(QStringLiteral("trackUpserts"), array(trackUpserts));
    delta.insert(QStringLiteral("folderDeletes"), array(folderDeletes));
    delta.insert(QStringLiteral("trackDeletes"), array(trackDeletes));
    QCborMap state;
    state.insert(QStringLiteral("type"), QStringLiteral("library_state"));
    state.insert(QStringLiteral("library"), libraryJson(userId));
    server_.setUserStatePush(userId, state);
    server_.pushToUser(userId, delta);
}

HttpReply TestServerRest::createFolder(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    const QCborValue parent = body ? body->value(QStringLiteral("parentId")) : QCborValue();
    if (!body || body->size() != 2 || !body->value(QStringLiteral("name")).isString() ||
        !isNullOr(parent, QCborValue::String)) {
        return HttpReply::message(400, QStringLiteral("Expected {\"parentId\", \"name\"}."));
    }
    auto& lib = libraries_[*owner];
    QCborMap folder;
    folder.insert(QStringLiteral("id"), newId("folder"));
    folder.insert(QStringLiteral("userId"), *owner);
    if (parent.isString()) folder.insert(QStringLiteral("parentId"), parent.toString());
    folder.insert(QStringLiteral("name"), body->value(QStringLiteral("name")));
    folder.insert(QStringLiteral("sortOrder"), QCborValue(static_cast<double>(lib.folders.size() + 1)));
    folder.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
    lib.folders.append(folder);
    publish(*owner, {folder}, {}, {}, {});
    return HttpReply::json(201, folder);
}

HttpReply TestServerRest::deleteFolder(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    auto& lib = libraries_[*owner];
    const QString id = request.params.value(QStringLiteral("id"));
    const auto before = lib.folders.size();
    lib.folders.removeIf([&](const QCborMap& f) { return f.value(QStringLiteral("id")).toString() == id; });
    if (lib.folders.size() == before) return HttpReply::message(404, QStringLiteral("No such folder."));
    publish(*owner, {}, {}, {id}, {});
    return HttpReply::raw(204, {}, "application/json");
}

HttpReply TestServerRest::upload(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    const auto parts = parseMultipart(request.header("Content-Type"), request.body);
    ReceivedUpload received;
    received.userId = *owner;
    const FormPart* file = nullptr;
    if (parts) {
        for (const auto& part : *parts) {
            if (part.fileName.isEmpty() && part.name != QLatin1String("file")) {
                received.fields.insert(part.name, QString::fromUtf8(part.body));
                received.fieldOrder.append(part.name);
            } else if (part.name == QLatin1String("file")) {
                file = &part;
            }
        }
    }
    if (!file || file->contentType != "application/octet-stream" || !received.fields.contains("folderId")) {
        received.status = 400;
        uploads_.append(received);
        return HttpReply::message(400, QStringLiteral("Expected a form with \"folderId\" and a file part."));
    }
    received.fileName = file->fileName;
    received.content = file->body;

    auto& lib = libraries_[*owner];
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(file->body, QCryptographicHash::Sha256).toHex());
    for (const auto& track : lib.tracks) {
        if (track.value(QStringLiteral("blobSha")).toString() == sha) {
            received.status = 200;
            uploads_.append(received);
            return HttpReply::json(200, track);
        }
    }
    const QString folderId = received.fields.value(QStringLiteral("folderId"));
    QCborMap track;
    track.insert(QStringLiteral("source"), QStringLiteral("upload"));
    track.insert(QStringLiteral("id"), newId("track"));
    track.insert(QStringLiteral("userId"), *owner);
    if (!folderId.isEmpty()) track.insert(QStringLiteral("folderId"), folderId);
    const QString sortOrder = received.fields.value(QStringLiteral("sortOrder"));
    track.insert(QStringLiteral("sortOrder"),
                 QCborValue(sortOrder.isEmpty() ? double(lib.tracks.size() + 1) : sortOrder.toDouble()));
    track.insert(QStringLiteral("blobSha"), sha);
    QString title = file->fileName;
    if (const auto dot = title.lastIndexOf(u'.'); dot > 0) title.truncate(dot);
    track.insert(QStringLiteral("title"), title);
    track.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
    lib.tracks.append(track);
    received.status = 201;
    uploads_.append(received);
    publish(*owner, {}, {track}, {}, {});
    return HttpReply::json(201, track);
}

HttpReply TestServerRest::sharedLibrary(const HttpRequest& request) {
    if (!server_.authenticatedUserId(request))
        return HttpReply::message(401, QStringLiteral("Not signed in."));
    const QString ownerId = request.params.value(QStringLiteral("ownerId"));
    const auto share = shares_.constFind(ownerId);
    if (share == shares_.constEnd() ||
        share->first != request.query.queryItemValue(QStringLiteral("roomId"))) {
        return HttpReply::message(403, QStringLiteral("Not shared here."));
    }
    QCborMap access;
    access.insert(QStringLiteral("kind"), QStringLiteral("all"));
    access.insert(QStringLiteral("write"), share->second);
    QCborMap reply;
    reply.insert(QStringLiteral("access"), access);
    reply.insert(QStringLiteral("library"), libraryJson(ownerId));
    return HttpReply::json(200, reply);
}

// --- the rest ------------------------------------------------------------------------

HttpReply TestServerRest::updateTrack(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    const auto body = objectBody(request);
    if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
    auto& tracks = libraries_[*owner].tracks;
    const QString id = request.params.value(QStringLiteral("id"));
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const QCborMap& t) {
        return t.value(QStringLiteral("id")).toString() == id;
    });
    if (it == tracks.end()) return HttpReply::message(404, QStringLiteral("No such track."));
    for (auto field = body->constBegin(); field != body->constEnd(); ++field) {
        const QString key = field.key().toString();
        const QCborValue value = field.value();
        const bool fits = (key == QLatin1String("title") && value.isString()) ||
                          (key == QLatin1String("folderId") && isNullOr(value, QCborValue::String)) ||
                          ((key == QLatin1String("manualBpm") || key == QLatin1String("targetBpm")) &&
                           isNullOr(value, QCborValue::Double)) ||
                          (key == QLatin1String("sortOrder") && value.isDouble());
        if (!fits) return HttpReply::message(400, QStringLiteral("Bad field \"%1\".").arg(key));
        if (value.isNull()) {
            it->remove(key);
        } else {
            it->insert(key, value);
        }
    }
    publish(*owner, {}, {*it}, {}, {});
    return HttpReply::json(200, *it);
}

HttpReply TestServerRest::deleteTrack(const HttpRequest& request) {
    HttpReply refusal;
    const auto owner = targetLibrary(request, &refusal);
    if (!owner) return refusal;
    auto& tracks = libraries_[*owner].tracks;
    const QString id = request.params.value(QStringLiteral("id"));
    if (!tracks.removeIf([&](const QCborMap& t) { return t.value(QStringLiteral("id")).toString() == id; })) {
        return HttpReply::message(404, QStringLiteral("No such track."));
    }
    publish(*owner, {}, {}, {}, {id});
    return HttpReply::raw(204, {}, "application/json");
}

void TestServerRest::pushPlaylists(const QString& userId) {
    QCborArray list;
    for (const auto& playlist : playlists_.value(userId)) list.append(playlist);
    QCborMap message;
    message.insert(QStringLiteral("type"), QStringLiteral("playlists_state"));
    message.insert(QStringLiteral("playlists"), list);
    server_.setUserStatePush(userId, message);
    server_.pushToUser(userId, message);
}

HttpReply TestServerRest::createPlaylist(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const auto body = objectBody(request);
    if (!body || !body->value(QStringLiteral("name")).isString() || body->size() != 1) {
        return HttpReply::message(400, QStringLiteral("Expected {\"name\"}."));
    }
    QCborMap playlist;
    playlist.insert(QStringLiteral("id"), newId("playlist"));
    playlist.insert(QStringLiteral("userId"), *user);
    playlist.insert(QStringLiteral("name"), body->value(QStringLiteral("name")));
    playlist.insert(QStringLiteral("sortOrder"), QCborValue(double(playlists_.value(*user).size() + 1)));
    playlist.insert(QStringLiteral("items"), QCborArray());
    playlist.insert(QStringLiteral("createdAt"), server_.serverTimeMs());
    playlist.insert(QStringLiteral("updatedAt"), server_.serverTimeMs());
    playlists_[*user].append(playlist);
    pushPlaylists(*user);
    return HttpReply::json(201, playlist);
}

HttpReply TestServerRest::deletePlaylist(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const QString id = request.params.value(QStringLiteral("id"));
    if (!playlists_[*user].removeIf(
            [&](const QCborMap& p) { return p.value(QStringLiteral("id")).toString() == id; })) {
        return HttpReply::message(404, QStringLiteral("No such playlist."));
    }
    pushPlaylists(*user);
    return HttpReply::raw(204, {}, "application/json");
}

HttpReply TestServerRest::setShareDefault(const HttpRequest& request) {
    const auto user = server_.authenticatedUserId(request);
    if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
    const auto body = objectBody(request);
    if (!body || !body->value(QStringLiteral("scope")).isString() ||
        !body->value(QStringLiteral("writeDefault")).isBool()) {
        return HttpReply::message(400, QStringLiteral("Expected {\"scope\", \"writeDefault\"}."));
    }
    shareDefaults_.insert(*user, *body);
    return HttpReply::json(200, *body);
}

void TestServerRest::installSmallRoutes() {
    // Each answers an unauthenticated request 401, like every real route.
    const auto authed = [this](std::function<HttpReply(const QString&, const HttpRequest&)> handler) {
        return [this, handler](const HttpRequest& request) {
            const auto user = server_.authenticatedUserId(request);
            if (!user) return HttpReply::message(401, QStringLiteral("Not signed in."));
            return handler(*user, request);
        };
    };
    server_.route("GET", "/api/playlists", authed([this](const QString& user, const HttpRequest&) {
                      QCborArray list;
                      for (const auto& playlist : playlists_.value(user)) list.append(playlist);
                      return HttpReply::json(200, list);
                  }));
    server_.route("GET", "/api/account/export", authed([this](const QString& user, const HttpRequest&) {
                      QCborMap reply;
                      reply.insert(QStringLiteral("userId"), user);
                      reply.insert(QStringLiteral("library"), libraryJson(user));
                      return HttpReply::json(200, reply);
                  }));
    server_.route("DELETE", "/api/account", authed([](const QString&, const HttpRequest&) {
                      return HttpReply::raw(204, {}, "application/json");
                  }));
    server_.route("POST", "/api/auth/sign-out-all", authed([](const QString&, const HttpRequest&) {
                      return HttpReply::raw(204, {}, "application/json");
                  }));
    server_.route("GET", "/api/apple/config", authed([](const QString&, const HttpRequest&) {
                      QCborMap reply;
                      reply.insert(QStringLiteral("configured"), false);
                      return HttpReply::json(200, reply);
                  }));
    server_.route("GET", "/api/net/lan-origin", [this](const HttpRequest&) {
        QCborMap reply;
        reply.insert(QStringLiteral("origin"), server_.httpUrl().toString());
        return HttpReply::json(200, reply);
    });
}

}  // namespace korvanta::testing
