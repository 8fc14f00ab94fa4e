#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace korvanta {
class Clock;
}

namespace korvanta::testing {

// One text frame a client sent, as it arrived and as the server parsed it.
struct ReceivedFrame {
    int connection = -1;  // index of the connection, in the order clients connected
    QString text;
    QJsonObject object;  // empty when the text was not a JSON object
    QString type;        // the object's "type", empty when there is none
};

struct HttpRequest {
    QString method;  // upper case: "GET", "POST", …
    QString path;    // decoded path, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHash<QString, QString> params;  // path parameters of the matched route

    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    // Body written by the server's own writer (integers stay integers,
    // reals keep their fraction).
    static HttpReply json(int status, const QCborValue& body);
    static HttpReply raw(int status, const QByteArray& body, const QByteArray& contentType);
    // {"message": text}, the server's usual error body.
    static HttpReply message(int status, const QString& text);
};

struct TestUser {
    QString id;
    QString displayName;
    QString pictureUrl;  // empty: not sent
    bool isAdmin = false;
    std::optional<qint64> colorSeed;
};

// An in-process lumora server for tests, on 127.0.0.1: the room WebSocket at
// "/ws" and REST routes on the same port. It speaks the wire format with its
// own JSON code and checks every request strictly (key order, integer and
// real forms, unknown keys), answering a faulty one with an "error" whose
// code is "bad_request" and logging the fault, so a client encoding fault
// surfaces in the client's tests.
//
// Scripting: users and tokens, refusing the next hello, raw pushes, drops,
// holding replies back and releasing them (so tests can order events without
// waiting on timers). Recording: every frame and every HTTP request.
class TestServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    // Timestamps ("serverTime", "createdAt", "updatedAt", …) come from
    // `clock`; without one the server keeps its own real clock.
    explicit TestServer(Clock* clock = nullptr, QObject* parent = nullptr);
    ~TestServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return port_; }
    QUrl wsUrl() const;    // ws://127.0.0.1:<port>/ws
    QUrl httpUrl() const;  // http://127.0.0.1:<port>

    // --- users and handshake ----------------------------------------------
    // A token, when given, signs this user in through "auth".
    void addUser(const TestUser& user, const QString& token = {});
    void addUser(const QString& id, const QString& displayName, const QString& token = {});
    // Keeps the user's tokens, so a hello with one is refused "user_not_found".
    void removeUser(const QString& id);
    std::optional<TestUser> user(const QString& id) const;
    // Developer sign-in ("devAuth"): when allowed, an unknown id becomes a user.
    void setDevAuthAllowed(bool allowed) { devAuthAllowed_ = allowed; }
    // The version the welcome announces; nothing leaves the key out.
    void setProtocolVersion(std::optional<int> version) { protocolVersion_ = version; }
    std::optional<int> protocolVersion() const { return protocolVersion_; }
    // The next hello is answered with this error code instead of a welcome.
    void refuseNextHello(const QString& code, const QString& message = {});
    // State pushes sent after every welcome to this user, replacing the
    // default (empty) one of the same "type", e.g. a "library_state". They
    // are also the server's store: "queue_add" and random picks find tracks
    // in the "library_state" and "playlists_state" kept here, so a REST
    // change to a library updates them as well.
    void setUserStatePush(const QString& userId, const QCborMap& message);
    QCborMap userStatePush(const QString& userId, const QString& type) const;

    // --- connections --------------------------------------------------------
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    bool isOpen(int connection) const;
    QString connectionId(int connection) const;  // as sent in the welcome
    QString connectionUserId(int connection) const;
    QList<int> openConnections() const;
    // Pushes `text` unchanged; the frame need not be valid.
    void pushRaw(int connection, const QString& text);
    void pushRawToAll(const QString& text);
    void push(int connection, const QCborMap& message);
    // To every welcomed connection of one user (e.g. "library_delta" after a
    // REST change).
    void pushToUser(const QString& userId, const QCborMap& message);
    void dropConnection(int connection);  // abort: no close handshake
    void dropAll();
    // While holding, received frames are recorded but not answered; release
    // answers them in arrival order.
    void holdReplies();
    void releaseReplies();

    // --- rooms -------------------------------------------------------------
    QStringList roomIds() const;
    // The room as "room_state" carries it; empty when there is no such room.
    QCborMap roomJson(const QString& roomId) const;
    // Adds a queue item (built by the caller, e.g. a started round) to a
    // room and pushes the room to its members.
    void appendQueueItem(const QString& roomId, const QCborMap& item);
    // Inserts items (a started template, an upload) at `at`, clamped to the
    // queue; a negative `at` appends. The first becomes active when nothing
    // is. One push for all. Gives the index of the first, -1 without a room.
    qsizetype insertQueueItems(const QString& roomId, qsizetype at, const QList<QCborMap>& items);
    // The room's running social ("activeSocial"); an empty map ends it.
    void setActiveSocial(const QString& roomId, const QCborMap& social);

    // --- recording ----------------------------------------------------------
    QList<ReceivedFrame> receivedFrames() const { return frames_; }
    QList<ReceivedFrame> receivedFrames(int connection) const;
    // Waits on the event loop for the next frame of `type` after the last one
    // that a wait returned (any connection, or the given one); waits in
    // sequence therefore check order. Nothing when none came in time.
    std::optional<ReceivedFrame> waitForFrame(const QString& type, int timeoutMs = 5000);
    std::optional<ReceivedFrame> waitForFrame(int connection, const QString& type, int timeoutMs = 5000);
    // Waits until `count` connections have been accepted.
    bool waitForConnections(int count, int timeoutMs = 5000);
    void clearRecords();

    // --- REST ---------------------------------------------------------------
    // Pattern segments ":name" bind one segment, a final "*name" the rest.
    // Later routes win over earlier ones for the same request.
    void route(const QString& method, const QString& pathPattern, Handler handler);
    // Answers the next requests to exactly this method and path with this
    // reply, ahead of any route, until cleared.
    void scriptReply(const QString& method, const QString& path, int status, const QByteArray& body);
    void clearScriptedReplies();
    // Answers requests itself on the raw socket (ranges, stalls) ahead of
    // the routes; a handler returning false leaves the request to them.
    using RawHandler = std::function<bool(const HttpRequest&, QTcpSocket*)>;
    void addRawHandler(RawHandler handler) { rawHandlers_.push_back(std::move(handler)); }
    QList<HttpRequest> receivedRequests() const { return requests_; }
    // The user a request speaks for: "Authorization: Bearer <token>" with a
    // known token, or "X-Dev-User-Id" while developer sign-in is allowed.
    std::optional<QString> authenticatedUserId(const HttpRequest& request) const;
    // The server's time, for the timestamps REST replies carry.
    qint64 serverTimeMs() const { return epochMs(); }

signals:
    void frameReceived(int connection, const QString& type, const QJsonObject& object);
    void clientConnected(int connection);
    void clientDisconnected(int connection);
    void requestReceived(const HttpRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Connection;
    struct Room;
    struct Route;

    void acceptWebSockets();
    void onText(int connection, const QString& text);
    void process(int connection, const QString& text);
    void onClosed(int connection);
    void handleHello(Connection& c, const QCborMap& hello);
    void handleRequestFrame(Connection& c, const QCborMap& request);
    // Each gives the refusal as (code, message); an empty code accepts.
    QPair<QString, QString> roomRequest(Connection& c, const QString& type, const QCborMap& request);
    QPair<QString, QString> queueRequest(Connection& c, Room& room, const QString& type,
                                         const QCborMap& request);
    QPair<QString, QString> transportRequest(Connection& c, Room& room, const QString& type,
                                             const QCborMap& request);
    QList<QCborMap> randomCandidates(const QCborMap& source) const;
    Room* roomOf(const Connection& c);
    Room* findRoom(const QString& roomId) const;
    void sendWelcomePushes(Connection& c);
    void send(Connection& c, const QCborMap& message);
    void sendError(Connection& c, const QString& id, const QString& code, const QString& message);
    void sendAck(Connection& c, const QString& id);
    void addMember(Room& room, Connection& c);
    void removeMember(Room& room, Connection& c, bool announce);
    void pushRoomState(Room& room);
    void pushRoomList();
    QCborMap roomToJson(const Room& room) const;
    QCborMap memberToJson(const Room& room, const Connection& c) const;
    QCborMap roomListMessage() const;
    std::optional<QCborMap> findTrack(const QString& trackId) const;
    Connection* connectionById(const QString& connId);
    qint64 epochMs() const;
    QString newId() const;

    Clock* clock_;
    std::unique_ptr<Clock> ownClock_;
    quint16 port_ = 0;
    bool devAuthAllowed_ = true;
    std::optional<int> protocolVersion_ = 3;
    std::optional<QPair<QString, QString>> refuseNext_;
    QHash<QString, TestUser> users_;
    QHash<QString, QString> tokens_;  // token -> user id
    QHash<QString, QHash<QString, QCborMap>> statePushes_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::unique_ptr<Room>> rooms_;
    bool holding_ = false;
    QList<QPair<int, QString>> held_;
    QList<ReceivedFrame> frames_;
    qsizetype waitCursor_ = 0;
    std::vector<std::unique_ptr<Route>> routes_;
    QHash<QString, HttpReply> scripted_;  // "METHOD path" -> reply
    QList<HttpRequest> requests_;
    std::vector<RawHandler> rawHandlers_;
};

}  // namespace korvanta::testing
