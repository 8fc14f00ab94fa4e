#pragma once

#include "router.h"
#include "server_core.h"
#include "world.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvanta {
class Clock;
}

namespace korvanta::testing {

// An in-process lumora server for tests, on 127.0.0.1: the room WebSocket at
// "/ws" and REST routes on the same port. It speaks the wire format with its
// own JSON code and checks every request strictly (key order, integer and
// real forms, unknown keys), answering a faulty one with an "error" whose
// code is "bad_request" and logging the fault, so a client encoding fault
// surfaces in the client's tests.
//
// The core (ServerCore) carries sockets, routes and records; the World holds
// what the server knows; the socket's route groups are installed here and
// the REST groups by TestServerRest. Scripting: users and tokens, refusing
// the next hello, raw pushes, drops, holding replies back and releasing them
// (so tests can order events without waiting on timers). Recording: every
// frame and every HTTP request.
class TestServer : public ServerCore {
public:
    using Handler = Router::HttpHandler;

    // Timestamps ("serverTime", "createdAt", "updatedAt", …) come from
    // `clock`; without one the server keeps its own real clock.
    explicit TestServer(Clock* clock = nullptr, QObject* parent = nullptr);
    ~TestServer() override;

    World& world() { return world_; }

    // --- users and handshake ----------------------------------------------
    // A token, when given, signs this user in through "auth".
    void addUser(const TestUser& user, const QString& token = {});
    void addUser(const QString& id, const QString& displayName, const QString& token = {});
    // Keeps the user's tokens, so a hello with one is refused "user_not_found".
    void removeUser(const QString& id);
    std::optional<TestUser> user(const QString& id) const;
    // Developer sign-in ("devAuth"): when allowed, an unknown id becomes a user.
    void setDevAuthAllowed(bool allowed) { world_.devAuthAllowed = allowed; }
    // The version the welcome announces; nothing leaves the key out.
    void setProtocolVersion(std::optional<int> version) { world_.protocolVersion = version; }
    std::optional<int> protocolVersion() const { return world_.protocolVersion; }
    // The next hello is answered with this error code instead of a welcome.
    void refuseNextHello(const QString& code, const QString& message = {});
    // State pushes sent after every welcome to this user, replacing the
    // default (empty) one of the same "type", e.g. a "library_state". A
    // library, playlists or templates push becomes the world's store of
    // them, so "queue_add", random picks and REST routes find what it holds.
    void setUserStatePush(const QString& userId, const QCborMap& message);
    QCborMap userStatePush(const QString& userId, const QString& type) const;

    // --- connections --------------------------------------------------------
    QString connectionId(int connection) const;  // as sent in the welcome
    QString connectionUserId(int connection) const;
    void push(int connection, const QCborMap& message);
    // To every welcomed connection of one user (e.g. "library_delta" after a
    // REST change).
    void pushToUser(const QString& userId, const QCborMap& message);

    // --- rooms -------------------------------------------------------------
    QStringList roomIds() const;
    // The room as "room_state" carries it; empty when there is no such room.
    QCborMap roomJson(const QString& roomId) const;
    // Adds a queue item (built by the caller, e.g. a started round) to a
    // room and pushes the room to its members.
    void appendQueueItem(const QString& roomId, const QCborMap& item);
    // See World::insertQueueItems.
    qsizetype insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items);
    // The room's running social ("activeSocial"); an empty map ends it.
    void setActiveSocial(const QString& roomId, const QCborMap& social);

    // --- REST ---------------------------------------------------------------
    // The user a request speaks for: "Authorization: Bearer <token>" with a
    // known token, or "X-Dev-User-Id" while developer sign-in is allowed.
    std::optional<QString> authenticatedUserId(const HttpRequest& request) const;
    // The server's time, for the timestamps REST replies carry.
    qint64 serverTimeMs() const { return world_.epochMs(); }

private:
    World world_;
};

}  // namespace korvanta::testing
