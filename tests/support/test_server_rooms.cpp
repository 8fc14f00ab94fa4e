// The lumora side of the room socket: handshake, rooms, queue, transport.

#include "test_server.h"
#include "test_server_internal.h"
#include "test_server_json.h"

#include <QDebug>

#include <algorithm>
#include <functional>

namespace korvanta::testing {

namespace {

using Refusal = QPair<QString, QString>;

Refusal accepted() {
    return {};
}

QCborValue get(const QCborMap& map, const char* key) {
    return map.value(QLatin1StringView(key));
}
QString text(const QCborMap& map, const char* key) {
    return get(map, key).toString();
}
bool has(const QCborMap& map, const char* key) {
    return map.contains(QLatin1StringView(key));
}
void put(QCborMap& map, const char* key, const QCborValue& value) {
    map.insert(QLatin1StringView(key), value);
}
void drop(QCborMap& map, const char* key) {
    map.remove(QLatin1StringView(key));
}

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

QCborMap message(const char* type) {
    return QCborMap{{"type", type}};
}

}  // namespace

// --- entry --------------------------------------------------------------------------

void TestServer::process(int connection, const QString& frame) {
    Connection& c = *connections_[connection];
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
    if (const QString fault = json::checkRequest(request, protocolVersion_); !fault.isEmpty()) {
        qWarning().noquote() << "[test-server] refused a request:" << fault;
        sendError(c, id, QStringLiteral("bad_request"), QStringLiteral("Malformed message: ") + fault);
        return;
    }
    const QString type = text(request, "type");
    if (type == u"hello") {
        if (c.welcomed) {
            sendError(c, id, QStringLiteral("bad_request"), QStringLiteral("Already signed in."));
        } else {
            handleHello(c, request);
        }
        return;
    }
    if (!c.welcomed) {
        sendError(c, id, QStringLiteral("not_authenticated"), QStringLiteral("Sign in first."));
        return;
    }
    handleRequestFrame(c, request);
}

// --- handshake --------------------------------------------------------------------------

void TestServer::handleHello(Connection& c, const QCborMap& hello) {
    const QString id = text(hello, "id");
    if (refuseNext_) {
        const auto [code, why] = *refuseNext_;
        refuseNext_.reset();
        sendError(c, id, code, why);
        return;
    }
    QString userId;
    if (has(hello, "auth")) {
        const QString token = text(get(hello, "auth").toMap(), "sessionToken");
        const auto it = tokens_.constFind(token);
        if (it == tokens_.constEnd()) {
            sendError(c, id, QStringLiteral("invalid_session"),
                      QStringLiteral("Your session is no longer valid."));
            return;
        }
        if (!users_.contains(*it)) {
            sendError(c, id, QStringLiteral("user_not_found"),
                      QStringLiteral("This account no longer exists."));
            return;
        }
        userId = *it;
    } else if (has(hello, "devAuth")) {
        if (!devAuthAllowed_) {
            sendError(c, id, QStringLiteral("dev_auth_disabled"),
                      QStringLiteral("Developer sign-in is turned off on this server."));
            return;
        }
        const QCborMap dev = get(hello, "devAuth").toMap();
        userId = text(dev, "fakeUserId");
        if (userId.isEmpty()) {
            sendError(c, id, QStringLiteral("user_not_found"),
                      QStringLiteral("This account no longer exists."));
            return;
        }
        if (!users_.contains(userId)) addUser(userId, text(dev, "displayName"));
    } else {
        sendError(c, id, QStringLiteral("missing_auth"), QStringLiteral("Sign-in is required."));
        return;
    }

    const QCborMap device = get(hello, "device").toMap();
    c.welcomed = true;
    c.userId = userId;
    c.deviceId = text(device, "id");
    c.deviceKind = text(device, "kind");

    const TestUser& u = users_[userId];
    QCborMap userJson{{"id", u.id}, {"displayName", u.displayName}};
    if (!u.pictureUrl.isEmpty()) put(userJson, "pictureUrl", u.pictureUrl);
    if (u.isAdmin) put(userJson, "isAdmin", true);
    if (u.colorSeed) put(userJson, "colorSeed", *u.colorSeed);
    QCborMap welcome{
        {"type", "welcome"}, {"user", userJson}, {"serverTime", epochMs()}, {"connectionId", c.connId}};
    if (protocolVersion_) put(welcome, "protocolVersion", *protocolVersion_);
    send(c, welcome);
    sendWelcomePushes(c);
}

void TestServer::sendWelcomePushes(Connection& c) {
    send(c, roomListMessage());
    const QList<QCborMap> defaults{
        QCborMap{
            {"type", "library_state"},
            {"library", QCborMap{{"userId", c.userId}, {"folders", QCborArray()}, {"tracks", QCborArray()}}}},
        QCborMap{{"type", "playlists_state"}, {"playlists", QCborArray()}},
        QCborMap{{"type", "rounds_state"}, {"rounds", QCborArray()}},
        QCborMap{{"type", "heats_state"}, {"heats", QCborArray()}},
        QCborMap{{"type", "socials_state"}, {"socials", QCborArray()}},
        QCborMap{{"type", "linked_accounts_state"}, {"accounts", QCborArray()}},
    };
    const QHash<QString, QCborMap> scripted = statePushes_.value(c.userId);
    QStringList sent;
    for (const QCborMap& fallback : defaults) {
        const QString type = text(fallback, "type");
        send(c, scripted.value(type, fallback));
        sent.append(type);
    }
    for (auto it = scripted.constBegin(); it != scripted.constEnd(); ++it) {
        if (!sent.contains(it.key())) send(c, it.value());
    }
}

// --- replies ----------------------------------------------------------------------------------

void TestServer::sendError(Connection& c, const QString& id, const QString& code, const QString& why) {
    QCborMap error = message("error");
    if (!id.isEmpty()) put(error, "id", id);
    put(error, "code", code);
    put(error, "message", why);
    send(c, error);
}

void TestServer::sendAck(Connection& c, const QString& id) {
    send(c, QCborMap{{"type", "ack"}, {"id", id}});
}

void TestServer::handleRequestFrame(Connection& c, const QCborMap& request) {
    const QString type = text(request, "type");
    const QString id = text(request, "id");
    Refusal refusal;
    if (type == u"client_info") {
        refusal = accepted();
    } else if (type == u"create_room" || type == u"join_room" || type == u"leave_room" ||
               type == u"disconnect_member" || type == u"disconnect_others" || type == u"close_room" ||
               type == u"promote_master") {
        // These answer themselves: the ack must precede the pushes they cause.
        refusal = roomRequest(c, type, request);
        if (refusal.first.isEmpty()) return;
    } else if (Room* room = roomOf(c); !room) {
        refusal = {QStringLiteral("not_in_room"), QStringLiteral("You are not in a room.")};
    } else if (type.startsWith(u"playback_")) {
        refusal = transportRequest(c, *room, type, request);
    } else {
        refusal = queueRequest(c, *room, type, request);
        if (refusal.first.isEmpty()) {
            sendAck(c, id);
            pushRoomState(*room);
            return;
        }
    }
    if (refusal.first.isEmpty()) {
        sendAck(c, id);
    } else {
        sendError(c, id, refusal.first, refusal.second);
    }
}

// --- rooms -------------------------------------------------------------------------------------

TestServer::Room* TestServer::findRoom(const QString& roomId) const {
    for (const auto& room : rooms_) {
        if (room->id == roomId) return room.get();
    }
    return nullptr;
}

TestServer::Room* TestServer::roomOf(const Connection& c) {
    for (const auto& room : rooms_) {
        if (room->members.contains(c.index)) return room.get();
    }
    return nullptr;
}

TestServer::Connection* TestServer::connectionById(const QString& connId) {
    for (auto& c : connections_) {
        if (c->connId == connId && c->open) return c.get();
    }
    return nullptr;
}

QStringList TestServer::roomIds() const {
    QStringList ids;
    for (const auto& room : rooms_) ids.append(room->id);
    return ids;
}

QCborMap TestServer::roomJson(const QString& roomId) const {
    const Room* room = findRoom(roomId);
    return room ? roomToJson(*room) : QCborMap();
}

void TestServer::appendQueueItem(const QString& roomId, const QCborMap& item) {
    if (Room* room = findRoom(roomId)) {
        room->queue.append(item);
        pushRoomState(*room);
    }
}

qsizetype TestServer::insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items) {
    Room* room = findRoom(roomId);
    if (!room) return -1;
    const qsizetype index = at < 0 || at > room->queue.size() ? room->queue.size() : at;
    for (qsizetype i = 0; i < items.size(); ++i) room->queue.insert(index + i, items[i]);
    if (room->activeItemId.isEmpty() && !items.isEmpty()) room->activeItemId = text(items.first(), "id");
    pushRoomState(*room);
    return index;
}

void TestServer::setActiveSocial(const QString& roomId, const QCborMap& social) {
    if (Room* room = findRoom(roomId)) {
        room->activeSocial = social;
        pushRoomState(*room);
    }
}

QCborMap TestServer::memberToJson(const Room& room, const Connection& c) const {
    const TestUser u = users_.value(c.userId, TestUser{c.userId, c.userId, {}, false, std::nullopt});
    QCborMap member{{"userId", c.userId},
                    {"displayName", u.displayName},
                    {"connId", c.connId},
                    {"deviceId", c.deviceId},
                    {"deviceKind", c.deviceKind},
                    {"joinedAt", c.joinedAt},
                    {"isMaster", c.connId == room.masterConnId},
                    {"libraryShareLevel", "none"}};
    if (!u.pictureUrl.isEmpty()) put(member, "pictureUrl", u.pictureUrl);
    if (u.colorSeed) put(member, "colorSeed", *u.colorSeed);
    return member;
}

QCborMap TestServer::roomToJson(const Room& room) const {
    QCborArray members;
    for (int index : room.members) members.append(memberToJson(room, *connections_[index]));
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

QCborMap TestServer::roomListMessage() const {
    QCborArray rooms;
    for (const auto& room : rooms_) {
        rooms.append(QCborMap{{"id", room->id},
                              {"name", room->name},
                              {"memberCount", static_cast<qint64>(room->members.size())},
                              {"createdAt", room->createdAt}});
    }
    return QCborMap{{"type", "room_list"}, {"rooms", rooms}};
}

void TestServer::pushRoomState(Room& room) {
    const QCborMap state{{"type", "room_state"}, {"room", roomToJson(room)}};
    for (int index : room.members) send(*connections_[index], state);
}

void TestServer::pushRoomList() {
    const QCborMap list = roomListMessage();
    for (auto& c : connections_) {
        if (c->open && c->welcomed) send(*c, list);
    }
}

void TestServer::addMember(Room& room, Connection& c) {
    c.joinedAt = epochMs();
    room.members.append(c.index);
    // A room whose master is gone gets the next device that comes in.
    if (!connectionById(room.masterConnId) ||
        !room.members.contains(connectionById(room.masterConnId)->index)) {
        room.masterConnId = c.connId;
        room.masterDeviceId = c.deviceId;
    }
    const QCborMap presence{
        {"type", "presence"}, {"roomId", room.id}, {"kind", "joined"}, {"member", memberToJson(room, c)}};
    for (int index : room.members) {
        if (index != c.index) send(*connections_[index], presence);
    }
}

void TestServer::removeMember(Room& room, Connection& c, bool announce) {
    const QCborMap member = memberToJson(room, c);
    room.members.removeAll(c.index);
    if (room.masterConnId == c.connId) {
        if (room.members.isEmpty()) {
            room.masterConnId.clear();
        } else {
            const Connection& next = *connections_[room.members.first()];
            room.masterConnId = next.connId;
            room.masterDeviceId = next.deviceId;
        }
    }
    if (!announce) return;
    const QCborMap presence{{"type", "presence"}, {"roomId", room.id}, {"kind", "left"}, {"member", member}};
    for (int index : room.members) send(*connections_[index], presence);
    pushRoomState(room);
    pushRoomList();
}

Refusal TestServer::roomRequest(Connection& c, const QString& type, const QCborMap& request) {
    const QString id = text(request, "id");
    Room* current = roomOf(c);
    const Refusal notInRoom{QStringLiteral("not_in_room"), QStringLiteral("You are not in a room.")};
    const Refusal noSuchRoom{QStringLiteral("room_not_found"), QStringLiteral("That room does not exist.")};
    const Refusal noSuchMember{QStringLiteral("member_not_found"),
                               QStringLiteral("That device is not in this room.")};

    if (type == u"create_room") {
        const QString name = text(request, "name").trimmed();
        if (name.isEmpty()) return {QStringLiteral("invalid_name"), QStringLiteral("A room needs a name.")};
        if (current) removeMember(*current, c, true);
        auto room = std::make_unique<Room>();
        room->id = newId();
        room->name = name;
        room->hostUserId = c.userId;
        room->createdAt = epochMs();
        room->queueDefaults =
            QCborMap{{"fadeStartAtMs", 90000}, {"fadeDurationMs", 0}, {"defaultSpacerMs", 10000}};
        Room& created = *room;
        rooms_.push_back(std::move(room));
        addMember(created, c);
        sendAck(c, id);
        pushRoomState(created);
        pushRoomList();
        return accepted();
    }
    if (type == u"join_room") {
        Room* room = findRoom(text(request, "roomId"));
        if (!room) return noSuchRoom;
        if (current != room) {
            if (current) removeMember(*current, c, true);
            addMember(*room, c);
        }
        sendAck(c, id);
        pushRoomState(*room);
        pushRoomList();
        return accepted();
    }
    if (type == u"leave_room") {
        if (!current) return notInRoom;
        sendAck(c, id);
        removeMember(*current, c, true);
        return accepted();
    }
    if (type == u"close_room") {
        Room* room = has(request, "roomId") ? findRoom(text(request, "roomId")) : current;
        if (!room) return has(request, "roomId") ? noSuchRoom : notInRoom;
        sendAck(c, id);
        const QCborMap exit{{"type", "room_exit"}, {"roomId", room->id}, {"reason", "closed"}};
        for (int index : room->members) send(*connections_[index], exit);
        std::erase_if(rooms_, [room](const auto& r) { return r.get() == room; });
        pushRoomList();
        return accepted();
    }
    if (!current) return notInRoom;
    if (type == u"promote_master") {
        const QString deviceId = text(request, "deviceId");
        for (int index : current->members) {
            const Connection& member = *connections_[index];
            if (member.deviceId != deviceId) continue;
            current->masterConnId = member.connId;
            current->masterDeviceId = member.deviceId;
            sendAck(c, id);
            pushRoomState(*current);
            return accepted();
        }
        return noSuchMember;
    }
    // disconnect_member / disconnect_others
    QList<int> targets;
    for (int index : current->members) {
        const Connection& member = *connections_[index];
        const bool chosen =
            type == u"disconnect_others" ? index != c.index : member.connId == text(request, "connId");
        if (chosen) targets.append(index);
    }
    if (type == u"disconnect_member" && targets.isEmpty()) return noSuchMember;
    sendAck(c, id);
    const QCborMap exit{{"type", "room_exit"},
                        {"roomId", current->id},
                        {"reason", "removed"},
                        {"byDisplayName", users_.value(c.userId).displayName}};
    for (int index : targets) {
        send(*connections_[index], exit);
        removeMember(*current, *connections_[index], true);
    }
    return accepted();
}

// --- queue ----------------------------------------------------------------------------------------

std::optional<QCborMap> TestServer::findTrack(const QString& trackId) const {
    for (const auto& pushes : statePushes_) {
        const QCborMap library = get(pushes.value(QStringLiteral("library_state")), "library").toMap();
        for (const QCborValue& track : get(library, "tracks").toArray()) {
            if (text(track.toMap(), "id") == trackId) return track.toMap();
        }
    }
    return std::nullopt;
}

QList<QCborMap> TestServer::randomCandidates(const QCborMap& source) const {
    QList<QCborMap> tracks;
    const QString kind = text(source, "kind");
    const QString owner = text(source, "ownerId");
    if (kind == u"folder") {
        const QCborMap library =
            get(userStatePush(owner, QStringLiteral("library_state")), "library").toMap();
        for (const QCborValue& track : get(library, "tracks").toArray()) {
            if (!has(source, "folderId") || text(track.toMap(), "folderId") == text(source, "folderId"))
                tracks.append(track.toMap());
        }
    } else if (kind == u"playlist") {
        const QCborMap lists = userStatePush(owner, QStringLiteral("playlists_state"));
        for (const QCborValue& playlist : get(lists, "playlists").toArray()) {
            if (text(playlist.toMap(), "id") != text(source, "playlistId")) continue;
            for (const QCborValue& item : get(playlist.toMap(), "items").toArray())
                tracks.append(get(item.toMap(), "track").toMap());
        }
    } else {
        for (const QCborValue& entry : get(source, "pool").toArray()) {
            const QCborMap candidate = entry.toMap();
            const QString poolSource = text(candidate, "source");
            const QString ref = text(candidate, "ref");
            QCborMap track{{"source", poolSource},
                           {"id", QStringLiteral("pool:") + ref},
                           {"userId", owner},
                           {"sortOrder", 0.0}};
            if (poolSource == u"spotify") {
                put(track, "spotifyUri", ref);
            } else if (poolSource == u"youtube") {
                put(track, "youtubeVideoId", ref);
            } else {
                // Apple Music references are "<storefront>:<song id>".
                put(track, "appleMusicSongId", ref.section(u':', 1));
                put(track, "storefront", ref.section(u':', 0, 0));
            }
            put(track, "title", get(candidate, "title"));
            for (const char* key : {"artist", "durationMs", "coverUrl"}) {
                if (has(candidate, key)) put(track, key, get(candidate, key));
            }
            put(track, "createdAt", epochMs());
            tracks.append(track);
        }
    }
    return tracks;
}

Refusal TestServer::queueRequest(Connection& c, Room& room, const QString& type, const QCborMap& request) {
    const Refusal noSuchItem{QStringLiteral("item_not_found"),
                             QStringLiteral("That queue item does not exist.")};
    const auto itemIndex = [&room](const QString& itemId) -> qsizetype {
        for (qsizetype i = 0; i < room.queue.size(); ++i) {
            if (text(room.queue[i], "id") == itemId) return i;
        }
        return -1;
    };
    const auto newItem = [&](const char* kind) {
        return QCborMap{{"id", newId()}, {"addedByUserId", c.userId}, {"addedAt", epochMs()}, {"kind", kind}};
    };
    const auto append = [&room](const QCborMap& item) {
        room.queue.append(item);
        if (room.activeItemId.isEmpty()) room.activeItemId = text(item, "id");
    };
    const auto removeWhere = [&room](const std::function<bool(const QCborMap&)>& predicate) {
        for (qsizetype i = room.queue.size() - 1; i >= 0; --i) {
            if (!predicate(room.queue[i])) continue;
            if (text(room.queue[i], "id") == room.activeItemId) {
                // The item that moves into its place becomes active.
                room.activeItemId = i + 1 < room.queue.size() ? text(room.queue[i + 1], "id") : QString();
            }
            room.queue.removeAt(i);
        }
    };
    const auto copyKeys = [](const QCborMap& from, QCborMap& to, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            if (has(from, key)) put(to, key, get(from, key));
        }
    };
    const qsizetype target = has(request, "itemId") ? itemIndex(text(request, "itemId")) : -1;
    if (has(request, "itemId") && target < 0) return noSuchItem;

    if (type == u"queue_add") {
        const auto track = findTrack(text(request, "trackId"));
        if (!track) return {QStringLiteral("track_not_found"), QStringLiteral("That track does not exist.")};
        QCborMap item = newItem("track");
        put(item, "track", *track);
        append(item);
    } else if (type == u"queue_add_random") {
        QCborMap source{{"kind", get(request, "kind")}};
        copyKeys(request, source, {"folderId", "playlistId", "pool"});
        put(source, "ownerId", has(request, "ownerId") ? text(request, "ownerId") : c.userId);
        copyKeys(request, source, {"label"});
        const QList<QCborMap> candidates = randomCandidates(source);
        if (candidates.isEmpty())
            return {QStringLiteral("no_tracks"), QStringLiteral("There are no songs to choose from.")};
        // The first candidate, so that tests know which song was drawn.
        QCborMap item = newItem("track");
        put(item, "track", candidates.first());
        put(item, "randomSource", source);
        append(item);
    } else if (type == u"queue_reroll_random") {
        QCborMap& item = room.queue[target];
        if (!has(item, "randomSource"))
            return {QStringLiteral("not_random"), QStringLiteral("That item was not drawn at random.")};
        const QList<QCborMap> candidates = randomCandidates(get(item, "randomSource").toMap());
        if (candidates.isEmpty())
            return {QStringLiteral("no_tracks"), QStringLiteral("There are no songs to choose from.")};
        const QString currentId = text(get(item, "track").toMap(), "id");
        qsizetype next = 0;
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (text(candidates[i], "id") == currentId) next = (i + 1) % candidates.size();
        }
        put(item, "track", candidates[next]);
    } else if (type == u"queue_reshuffle_round" || type == u"queue_update_round") {
        const QString round = text(request, "roundInstanceId");
        bool found = false;
        for (QCborMap& item : room.queue) {
            if (text(item, "roundInstanceId") != round) continue;
            found = true;
            if (type == u"queue_reshuffle_round") continue;
            if (text(item, "kind") == u"track" && has(request, "musicMs"))
                put(item, "fadeStartAtMs", get(request, "musicMs"));
            if (text(item, "kind") == u"spacer" && has(request, "breakMs")) {
                QCborMap spacer = get(item, "spacer").toMap();
                put(spacer, "durationMs", get(request, "breakMs"));
                put(item, "spacer", spacer);
            }
        }
        if (!found)
            return {QStringLiteral("round_not_found"), QStringLiteral("That round is not in the queue.")};
    } else if (type == u"queue_remove") {
        const QString itemId = text(request, "itemId");
        removeWhere([&](const QCborMap& item) { return text(item, "id") == itemId; });
    } else if (type == u"queue_remove_round" || type == u"queue_remove_heat" ||
               type == u"queue_remove_social") {
        const char* key = type == u"queue_remove_round"  ? "roundInstanceId"
                          : type == u"queue_remove_heat" ? "heatInstanceId"
                                                         : "socialInstanceId";
        const QString group = text(request, key);
        removeWhere([&](const QCborMap& item) { return text(item, key) == group; });
    } else if (type == u"social_stop") {
        if (room.activeSocial.isEmpty())
            return {QStringLiteral("no_social"), QStringLiteral("No social is running in this room.")};
        const QString social = text(room.activeSocial, "instanceId");
        if (has(request, "removeUpcoming")) {
            const qsizetype active = itemIndex(room.activeItemId);
            QStringList upcoming;
            for (qsizetype i = active + 1; i < room.queue.size(); ++i) {
                if (text(room.queue[i], "socialInstanceId") == social)
                    upcoming.append(text(room.queue[i], "id"));
            }
            removeWhere([&](const QCborMap& item) { return upcoming.contains(text(item, "id")); });
        }
        room.activeSocial = QCborMap();
    } else if (type == u"queue_reorder") {
        const qsizetype to =
            std::clamp<qint64>(get(request, "toIndex").toInteger(), 0, room.queue.size() - 1);
        room.queue.move(target, to);
    } else if (type == u"queue_select") {
        room.activeItemId = text(request, "itemId");
    } else if (type == u"queue_add_spacer") {
        QCborMap spacer{{"durationMs", has(request, "durationMs")
                                           ? get(request, "durationMs")
                                           : get(room.queueDefaults, "defaultSpacerMs")}};
        copyKeys(request, spacer, {"mode"});
        QCborMap item = newItem("spacer");
        put(item, "spacer", spacer);
        append(item);
    } else if (type == u"set_queue_defaults") {
        for (const char* key : {"fillerTrackId", "fillerPlaylistId", "fillerFolderId"}) {
            // The empty string clears that filler source.
            if (has(request, key) && text(request, key).isEmpty())
                drop(room.queueDefaults, key);
            else
                copyKeys(request, room.queueDefaults, {key});
        }
        copyKeys(
            request, room.queueDefaults,
            {"fadeStartAtMs", "fadeDurationMs", "defaultSpacerMs", "fillerSameSong", "fillerVolumePercent"});
    } else if (type == u"set_queue_item_speed") {
        if (!(get(request, "speedMultiplier").toDouble() > 0))
            return {QStringLiteral("invalid_speed"), QStringLiteral("The speed must be above zero.")};
        copyKeys(request, room.queue[target], {"speedMultiplier"});
    } else if (type == u"set_queue_item_fade") {
        QCborMap& item = room.queue[target];
        copyKeys(request, item, {"fadeStartAtMs", "fadeDurationMs"});
        if (has(request, "clearFadeStart")) drop(item, "fadeStartAtMs");
        if (has(request, "clearFadeDuration")) drop(item, "fadeDurationMs");
    } else if (type == u"set_queue_item_spacer") {
        QCborMap& item = room.queue[target];
        if (text(item, "kind") != u"spacer")
            return {QStringLiteral("not_a_spacer"), QStringLiteral("That queue item is not a break.")};
        QCborMap spacer = get(item, "spacer").toMap();
        copyKeys(request, spacer, {"durationMs", "mode", "countInBeeps"});
        put(item, "spacer", spacer);
        copyKeys(
            request, item,
            {"fillerTrackId", "fillerPlaylistId", "fillerFolderId", "fillerSameSong", "fillerVolumePercent"});
        if (has(request, "clearFillerTrack")) drop(item, "fillerTrackId");
        if (has(request, "clearFillerPlaylist")) drop(item, "fillerPlaylistId");
        if (has(request, "clearFillerFolder")) drop(item, "fillerFolderId");
        if (has(request, "clearFillerVolume")) drop(item, "fillerVolumePercent");
    } else if (type == u"set_playback_mode") {
        room.playbackMode = text(request, "mode");
    } else if (type == u"set_playing") {
        room.playing = get(request, "playing").isTrue();
    } else {
        return {QStringLiteral("bad_request"), QStringLiteral("Unsupported request.")};
    }
    return accepted();
}

// --- transport -----------------------------------------------------------------------------------

Refusal TestServer::transportRequest(Connection& c, Room& room, const QString& type,
                                     const QCborMap& request) {
    if (type == u"playback_state_push") {
        // Only the master reports; a late report of a device that just lost
        // the role is dropped rather than shown to the room.
        if (c.connId != room.masterConnId) return accepted();
        QCborMap state{{"type", "room_playback_state"},
                       {"roomId", room.id},
                       {"playing", get(request, "playing")},
                       {"positionMs", get(request, "positionMs")}};
        if (has(request, "durationMs")) put(state, "durationMs", get(request, "durationMs"));
        put(state, "updatedAt", epochMs());
        for (const char* key : {"error", "stalled", "degraded", "loading"}) {
            if (has(request, key)) put(state, key, get(request, key));
        }
        for (int index : room.members) send(*connections_[index], state);
        return accepted();
    }
    Connection* master = connectionById(room.masterConnId);
    if (!master || !room.members.contains(master->index))
        return {QStringLiteral("no_master"), QStringLiteral("No device is playing for this room.")};
    QCborMap command = message("playback_command");
    put(command, "kind", type.mid(static_cast<qsizetype>(qstrlen("playback_"))));
    if (has(request, "positionMs")) put(command, "positionMs", get(request, "positionMs"));
    send(*master, command);
    return accepted();
}

}  // namespace korvanta::testing
