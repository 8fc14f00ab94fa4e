#include "world.h"

#include "cbor_fields.h"
#include "platform/clock.h"
#include "test_server_json.h"
#include "virtual_bridges.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>

namespace korvanta::testing {

namespace {

using cbor::get;
using cbor::has;
using cbor::put;
using cbor::text;

using json::ordered;

const QStringList kItemOrder{"id",
                             "addedByUserId",
                             "addedAt",
                             "kind",
                             "track",
                             "spacer",
                             "speedMultiplier",
                             "fadeStartAtMs",
                             "fadeDurationMs",
                             "fadeInMs",
                             "fillerTrackId",
                             "fillerPlaylistId",
                             "fillerFolderId",
                             "fillerSameSong",
                             "fillerVolumePercent",
                             "roundInstanceId",
                             "roundLabel",
                             "roundName",
                             "folderName",
                             "heatInstanceId",
                             "heatName",
                             "socialInstanceId",
                             "socialName",
                             "socialLabel",
                             "socialSlotId",
                             "randomSource"};
const QStringList kSpacerOrder{"durationMs", "mode", "countInBeeps"};
const QStringList kDefaultsOrder{"fadeStartAtMs",   "fadeDurationMs", "fadeInMs",
                                 "defaultSpacerMs", "fillerTrackId",  "fillerPlaylistId",
                                 "fillerFolderId",  "fillerSameSong", "fillerVolumePercent"};
const QStringList kTrackOrder{"source",    "id",         "userId",         "folderId",         "sortOrder",
                              "blobSha",   "spotifyUri", "youtubeVideoId", "appleMusicSongId", "storefront",
                              "title",     "artist",     "durationMs",     "detectedBpm",      "manualBpm",
                              "targetBpm", "coverUrl",   "createdAt"};
const QStringList kRandomSourceOrder{"kind",    "folderId", "playlistId", "pool",
                                     "ownerId", "label",    "targetBpm"};

// The stored lists behind the derived pushes: push type -> list key.
const QList<QPair<QString, QString>> kListPushes{{"playlists_state", "playlists"},
                                                 {"rounds_state", "rounds"},
                                                 {"heats_state", "heats"},
                                                 {"socials_state", "socials"}};

QCborArray toArray(const QList<QCborMap>& list) {
    QCborArray out;
    for (const auto& item : list) out.append(item);
    return out;
}

}  // namespace

World::World(ServerCore& core, Clock* clock) : core_(core), clock_(clock) {
    if (!clock_) {
        ownClock_ = std::make_unique<QtClock>();
        clock_ = ownClock_.get();
    }
    bridges = std::make_unique<VirtualBridges>(*this, *clock_);
}

World::~World() = default;

qint64 World::epochMs() const {
    return clock_->epochMs();
}

QString World::newUuid() const {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString World::newId(const char* prefix) {
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(nextId_++);
}

// --- users ---------------------------------------------------------------------------

void World::addUser(const TestUser& user, const QString& token) {
    users.insert(user.id, user);
    if (!token.isEmpty()) tokens.insert(token, user.id);
}

std::optional<QString> World::authenticatedUserId(const HttpRequest& request) const {
    const QByteArray authorization = request.header("Authorization");
    if (authorization.startsWith("Bearer ")) {
        const auto it = tokens.constFind(QString::fromUtf8(authorization.mid(7)));
        if (it != tokens.constEnd() && users.contains(*it)) return *it;
        return std::nullopt;
    }
    const QByteArray devUser = request.header("X-Dev-User-Id");
    if (devAuthAllowed && !devUser.isEmpty()) return QString::fromUtf8(devUser);
    return std::nullopt;
}

// --- sessions ------------------------------------------------------------------------

const SocketSession* World::sessionAt(int connection) const {
    return connection >= 0 && connection < static_cast<int>(sessions_.size()) ? sessions_[connection].get()
                                                                              : nullptr;
}

SocketSession* World::sessionByConnId(const QString& connId) {
    for (auto& s : sessions_) {
        if (s->connId == connId && core_.isOpen(s->index)) return s.get();
    }
    return nullptr;
}

void World::send(const SocketSession& session, const QCborMap& message) {
    core_.pushRaw(session.index, json::write(message));
}

void World::sendError(const SocketSession& session, const QString& id, const QString& code,
                      const QString& why) {
    QCborMap error{{"type", "error"}};
    if (!id.isEmpty()) put(error, "id", id);
    put(error, "code", code);
    put(error, "message", why);
    send(session, error);
}

void World::sendAck(const SocketSession& session, const QString& id) {
    send(session, QCborMap{{"type", "ack"}, {"id", id}});
}

void World::answer(const SocketSession& session, const QString& id, const Refusal& refusal) {
    if (refusal.first.isEmpty()) {
        sendAck(session, id);
    } else {
        sendError(session, id, refusal.first, refusal.second);
    }
}

void World::pushToUser(const QString& userId, const QCborMap& message) {
    for (const auto& s : sessions_) {
        if (core_.isOpen(s->index) && s->welcomed && s->userId == userId) send(*s, message);
    }
}

void World::connected(int connection) {
    auto s = std::make_unique<SocketSession>();
    s->index = connection;
    s->connId = newUuid();
    if (static_cast<int>(sessions_.size()) <= connection) sessions_.resize(connection + 1);
    sessions_[connection] = std::move(s);
}

void World::received(int connection, const QString& frame) {
    SocketSession& c = session(connection);
    QString parseError;
    const auto value = json::parse(frame, &parseError);
    if (!value || !value->isMap()) {
        const QString why = value ? QStringLiteral("the frame is not a JSON object") : parseError;
        qWarning().noquote() << "[test-server] refused a frame:" << why;
        sendError(c, {}, QStringLiteral("bad_request"), QStringLiteral("Malformed message: ") + why);
        return;
    }
    const QCborMap request = value->toMap();
    const QString id = get(request, "id").isString() ? text(request, "id") : QString();
    if (const QString fault = json::checkRequest(request, protocolVersion); !fault.isEmpty()) {
        qWarning().noquote() << "[test-server] refused a request:" << fault;
        sendError(c, id, QStringLiteral("bad_request"), QStringLiteral("Malformed message: ") + fault);
        return;
    }
    const QString type = text(request, "type");
    if (type == u"hello" && c.welcomed) {
        sendError(c, id, QStringLiteral("bad_request"), QStringLiteral("Already signed in."));
        return;
    }
    if (type != u"hello" && !c.welcomed) {
        sendError(c, id, QStringLiteral("not_authenticated"), QStringLiteral("Sign in first."));
        return;
    }
    dispatch(c, request);
}

void World::dispatch(SocketSession& c, const QCborMap& request) {
    const QString type = text(request, "type");
    // A copy: a handler may add routes.
    if (const Router::FrameHandler* handler = router().frameHandler(type)) {
        const Router::FrameHandler run = *handler;
        run(c.index, request);
        return;
    }
    if (!roomOf(c)) {
        sendError(c, text(request, "id"), QStringLiteral("not_in_room"),
                  QStringLiteral("You are not in a room."));
    } else {
        sendError(c, text(request, "id"), QStringLiteral("bad_request"),
                  QStringLiteral("Unsupported request."));
    }
}

void World::receivedBinary(int connection) {
    sendError(session(connection), {}, QStringLiteral("bad_request"),
              QStringLiteral("Only text frames are used."));
}

void World::closed(int connection) {
    SocketSession& c = session(connection);
    for (auto& room : rooms) {
        if (!room->members.contains(connection)) continue;
        if (!keepDroppedMembers) {
            removeMember(*room, c, true, true);
            continue;
        }
        c.lastSeenAt = epochMs();
        passMasterOn(*room, c, true);
        pushRoomState(*room);
    }
}

// --- rooms -------------------------------------------------------------------------------

Room* World::findRoom(const QString& roomId) const {
    for (const auto& room : rooms) {
        if (room->id == roomId) return room.get();
    }
    return nullptr;
}

Room* World::roomOf(const SocketSession& session) const {
    for (const auto& room : rooms) {
        if (room->members.contains(session.index)) return room.get();
    }
    return nullptr;
}

bool World::inRoom(const QString& userId, const QString& roomId) const {
    const Room* room = findRoom(roomId);
    if (!room) return false;
    return std::any_of(room->members.begin(), room->members.end(),
                       [&](int index) { return sessions_[index]->userId == userId; });
}

QCborMap World::memberToJson(const Room& room, const SocketSession& c) const {
    const TestUser u = users.value(c.userId, TestUser{c.userId, c.userId, {}, false, std::nullopt});
    QCborMap member{{"userId", c.userId},
                    {"displayName", u.displayName},
                    {"connId", c.connId},
                    {"deviceId", c.deviceId},
                    {"deviceKind", c.deviceKind},
                    {"joinedAt", c.joinedAt},
                    {"isMaster", c.connId == room.masterConnId}};
    if (c.lastSeenAt) {
        put(member, "online", false);
        put(member, "lastSeenAt", *c.lastSeenAt);
    }
    put(member, "libraryShareLevel", libraryShareLevel(c.userId, room.id));
    if (!u.pictureUrl.isEmpty()) put(member, "pictureUrl", u.pictureUrl);
    if (u.colorSeed) put(member, "colorSeed", *u.colorSeed);
    return member;
}

QString World::libraryShareLevel(const QString& userId, const QString& roomId) const {
    const auto levelOf = [](bool write) { return write ? QStringLiteral("write") : QStringLiteral("read"); };
    const auto fromGrants = [&levelOf](const QHash<QString, bool>& grants) {
        if (grants.isEmpty()) return QStringLiteral("none");
        return levelOf(std::any_of(grants.begin(), grants.end(), [](bool write) { return write; }));
    };
    // A library shared with this room outright (TestServerRest::shareLibrary).
    if (const auto shared = sharing.shares.constFind(userId);
        shared != sharing.shares.constEnd() && shared->first == roomId) {
        return levelOf(shared->second);
    }
    const auto room = sharing.rooms.constFind(userId + u' ' + roomId);
    const QString mode = room == sharing.rooms.constEnd() ? QString() : room->first.value("mode").toString();
    if (mode == u"none") return QStringLiteral("none");
    if (mode == u"all") return levelOf(room->first.value("write").toBool());
    if (mode == u"specific") return fromGrants(room->second);
    const QCborMap profile = sharing.defaults.value(userId);
    const QString scope = profile.value("scope").toString();
    if (scope == u"all") return levelOf(profile.value("writeDefault").toBool());
    if (scope.isEmpty() || scope == u"none") return QStringLiteral("none");
    return fromGrants(sharing.profileGrants.value(userId));
}

std::optional<bool> World::libraryShare(const QString& owner, const QString& roomId) const {
    if (roomId.isEmpty()) return std::nullopt;
    if (const auto shared = sharing.shares.constFind(owner); shared != sharing.shares.constEnd())
        return shared->first == roomId ? std::optional(shared->second) : std::nullopt;
    if (!inRoom(owner, roomId)) return std::nullopt;
    const QString level = libraryShareLevel(owner, roomId);
    if (level == u"none") return std::nullopt;
    return level == u"write";
}

void World::pushRoomsOf(const QString& userId) {
    for (const auto& room : rooms)
        if (inRoom(userId, room->id)) pushRoomState(*room);
}

QCborMap World::roomToJson(const Room& room) const {
    QCborArray members;
    for (int index : room.members) members.append(memberToJson(room, *sessions_[index]));
    QCborArray queue;
    for (QCborMap item : room.queue) {
        if (has(item, "spacer")) put(item, "spacer", ordered(get(item, "spacer").toMap(), kSpacerOrder));
        if (has(item, "track")) put(item, "track", ordered(get(item, "track").toMap(), kTrackOrder));
        if (has(item, "randomSource"))
            put(item, "randomSource", ordered(get(item, "randomSource").toMap(), kRandomSourceOrder));
        queue.append(ordered(item, kItemOrder));
    }
    QCborMap json{{"id", room.id},
                  {"name", room.name},
                  {"hostUserId", room.hostUserId},
                  {"masterDeviceId", room.masterDeviceId},
                  {"masterConnId", room.masterConnId},
                  {"createdAt", room.createdAt},
                  {"members", members},
                  {"queue", queue}};
    if (!room.activeItemId.isEmpty()) put(json, "activeItemId", room.activeItemId);
    put(json, "playbackMode", room.playbackMode);
    put(json, "playing", room.playing);
    put(json, "queueDefaults", ordered(room.queueDefaults, kDefaultsOrder));
    if (!room.activeSocial.isEmpty()) put(json, "activeSocial", room.activeSocial);
    return json;
}

QCborMap World::roomListMessage() const {
    QCborArray list;
    for (const auto& room : rooms) {
        list.append(QCborMap{{"id", room->id},
                             {"name", room->name},
                             {"memberCount", static_cast<qint64>(room->members.size())},
                             {"createdAt", room->createdAt}});
    }
    return QCborMap{{"type", "room_list"}, {"rooms", list}};
}

void World::pushRoomState(const Room& room) {
    const QCborMap state{{"type", "room_state"}, {"room", roomToJson(room)}};
    for (int index : room.members) send(*sessions_[index], state);
}

void World::pushRoomList() {
    const QCborMap list = roomListMessage();
    for (const auto& s : sessions_) {
        if (core_.isOpen(s->index) && s->welcomed) send(*s, list);
    }
}

void World::addMember(Room& room, SocketSession& c) {
    c.joinedAt = epochMs();
    // A device that comes back replaces the offline row it left behind.
    room.members.removeIf([&](int index) {
        const SocketSession& kept = *sessions_[index];
        return kept.lastSeenAt && kept.userId == c.userId && kept.deviceId == c.deviceId;
    });
    room.members.append(c.index);
    // A room whose master is gone gets the next device that comes in and
    // plays.
    const SocketSession* master = sessionByConnId(room.masterConnId);
    const bool masterGone = !master || !room.members.contains(master->index);
    if (masterGone && !silentUsers.contains(c.userId) &&
        (!room.masterAwaited || c.deviceId == room.masterDeviceId)) {
        room.masterConnId = c.connId;
        room.masterDeviceId = c.deviceId;
        room.masterAwaited = false;
    }
    const QCborMap presence{
        {"type", "presence"}, {"roomId", room.id}, {"kind", "joined"}, {"member", memberToJson(room, c)}};
    for (int index : room.members) {
        if (index != c.index) send(*sessions_[index], presence);
    }
}

void World::removeMember(Room& room, SocketSession& c, bool announce, bool dropped) {
    const QCborMap member = memberToJson(room, c);
    room.members.removeAll(c.index);
    passMasterOn(room, c, dropped);
    if (!announce) return;
    const QCborMap presence{{"type", "presence"}, {"roomId", room.id}, {"kind", "left"}, {"member", member}};
    for (int index : room.members) send(*sessions_[index], presence);
    pushRoomState(room);
    pushRoomList();
}

void World::passMasterOn(Room& room, const SocketSession& c, bool dropped) {
    if (room.masterConnId != c.connId) return;
    if (dropped && masterWaitsForReturn) {
        room.masterAwaited = true;
        return;
    }
    const auto next = std::find_if(room.members.begin(), room.members.end(), [&](int index) {
        const SocketSession& member = *sessions_[index];
        return index != c.index && core_.isOpen(index) && !member.lastSeenAt &&
               !silentUsers.contains(member.userId);
    });
    if (next == room.members.end()) {
        room.masterConnId.clear();
        return;
    }
    room.masterConnId = sessions_[*next]->connId;
    room.masterDeviceId = sessions_[*next]->deviceId;
}

qsizetype World::insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items) {
    Room* room = findRoom(roomId);
    if (!room) return -1;
    const qsizetype index = at < 0 || at > room->queue.size() ? room->queue.size() : at;
    for (qsizetype i = 0; i < items.size(); ++i) room->queue.insert(index + i, items[i]);
    if (room->activeItemId.isEmpty() && !items.isEmpty()) room->activeItemId = text(items.first(), "id");
    pushRoomState(*room);
    return index;
}

void World::setActiveSocial(const QString& roomId, const QCborMap& social) {
    if (Room* room = findRoom(roomId)) {
        room->activeSocial = social;
        pushRoomState(*room);
    }
}

QCborMap World::newQueueItem(const QString& addedBy, const char* kind, const QString& id) {
    return QCborMap{{"id", id}, {"addedByUserId", addedBy}, {"addedAt", epochMs()}, {"kind", kind}};
}

// --- libraries, playlists and templates ---------------------------------------------------

QCborMap World::libraryJson(const QString& userId) const {
    const UserLibrary lib = libraries.value(userId);
    return QCborMap{{"userId", userId}, {"folders", toArray(lib.folders)}, {"tracks", toArray(lib.tracks)}};
}

QCborMap World::statePush(const QString& userId, const QString& type) const {
    if (type == u"library_state") return QCborMap{{"type", type}, {"library", libraryJson(userId)}};
    for (const auto& [pushType, key] : kListPushes) {
        if (pushType == type) return QCborMap{{"type", type}, {key, toArray(listOf(key).value(userId))}};
    }
    return pushes.value(userId).value(type);
}

QHash<QString, QList<QCborMap>>& World::listOf(const QString& kind) {
    return kind == u"playlists" ? playlists : kind == u"rounds" ? rounds : kind == u"heats" ? heats : socials;
}

const QHash<QString, QList<QCborMap>>& World::listOf(const QString& kind) const {
    return kind == u"playlists" ? playlists : kind == u"rounds" ? rounds : kind == u"heats" ? heats : socials;
}

void World::setStatePush(const QString& userId, const QCborMap& message) {
    const QString type = text(message, "type");
    const auto records = [](const QCborValue& list) {
        QList<QCborMap> out;
        for (const QCborValue& entry : list.toArray()) out.append(entry.toMap());
        return out;
    };
    if (type == u"library_state") {
        const QCborMap library = get(message, "library").toMap();
        libraries.insert(userId,
                         UserLibrary{records(get(library, "folders")), records(get(library, "tracks"))});
        return;
    }
    for (const auto& [pushType, key] : kListPushes) {
        if (pushType == type) {
            listOf(key).insert(userId, records(message.value(key)));
            return;
        }
    }
    pushes[userId].insert(type, message);
}

void World::publishLibrary(const QString& userId, const QList<QCborMap>& folderUpserts,
                           const QList<QCborMap>& trackUpserts, const QStringList& folderDeletes,
                           const QStringList& trackDeletes) {
    QCborArray folderIds;
    for (const QString& id : folderDeletes) folderIds.append(id);
    QCborArray trackIds;
    for (const QString& id : trackDeletes) trackIds.append(id);
    pushToUser(userId, QCborMap{{"type", "library_delta"},
                                {"userId", userId},
                                {"folderUpserts", toArray(folderUpserts)},
                                {"trackUpserts", toArray(trackUpserts)},
                                {"folderDeletes", folderIds},
                                {"trackDeletes", trackIds}});
    // Members viewing a library shared with their room fetch it again on
    // that room's next push.
    if (const auto shared = sharing.shares.constFind(userId); shared != sharing.shares.constEnd()) {
        if (const Room* room = findRoom(shared->first)) pushRoomState(*room);
    }
}

void World::pushList(const QString& userId, const QString& kind) {
    pushToUser(userId, statePush(userId, kind + QStringLiteral("_state")));
}

std::optional<QCborMap> World::findTrack(const QString& trackId) const {
    for (const auto& library : libraries) {
        for (const QCborMap& track : library.tracks) {
            if (text(track, "id") == trackId) return track;
        }
    }
    return std::nullopt;
}

QStringList World::folderTree(const QString& userId, const QString& folderId) const {
    const auto folders = libraries.value(userId).folders;
    QStringList tree{folderId};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (const auto& folder : folders) {
            if (text(folder, "parentId") == tree[i] && !tree.contains(text(folder, "id")))
                tree.append(text(folder, "id"));
        }
    }
    return tree;
}

}  // namespace korvanta::testing
