#include "test_server.h"

#include "platform/clock.h"
#include "test_server_internal.h"
#include "test_server_json.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>
#include <QWebSocket>

namespace korvanta::testing {

// --- requests and replies ----------------------------------------------------

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QJsonObject HttpRequest::jsonBody() const {
    return QJsonDocument::fromJson(body).object();
}

HttpReply HttpReply::json(int status, const QCborValue& body) {
    return HttpReply{status, json::write(body).toUtf8(), "application/json", {}};
}

HttpReply HttpReply::raw(int status, const QByteArray& body, const QByteArray& contentType) {
    return HttpReply{status, body, contentType, {}};
}

HttpReply HttpReply::message(int status, const QString& text) {
    QCborMap body;
    body.insert(QStringLiteral("message"), text);
    return json(status, body);
}

// --- life cycle ----------------------------------------------------------------

TestServer::TestServer(Clock* clock, QObject* parent) : QAbstractHttpServer(parent), clock_(clock) {
    if (!clock_) {
        ownClock_ = std::make_unique<QtClock>();
        clock_ = ownClock_.get();
    }
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &TestServer::acceptWebSockets);
}

TestServer::~TestServer() {
    // Sockets close on their own destruction; nothing may call back into a
    // half-destroyed server.
    for (auto& c : connections_) {
        if (c->socket) c->socket->disconnect(this);
    }
}

bool TestServer::start(quint16 port) {
    port_ = listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

QUrl TestServer::wsUrl() const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port_));
}

QUrl TestServer::httpUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

qint64 TestServer::epochMs() const {
    return clock_->epochMs();
}

QString TestServer::newId() const {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// --- users ---------------------------------------------------------------------

void TestServer::addUser(const TestUser& user, const QString& token) {
    users_.insert(user.id, user);
    if (!token.isEmpty()) tokens_.insert(token, user.id);
}

void TestServer::addUser(const QString& id, const QString& displayName, const QString& token) {
    addUser(TestUser{id, displayName, {}, false, std::nullopt}, token);
}

void TestServer::removeUser(const QString& id) {
    users_.remove(id);
}

std::optional<TestUser> TestServer::user(const QString& id) const {
    const auto it = users_.constFind(id);
    if (it == users_.constEnd()) return std::nullopt;
    return *it;
}

void TestServer::refuseNextHello(const QString& code, const QString& message) {
    refuseNext_ =
        qMakePair(code, message.isEmpty() ? QStringLiteral("Sign-in refused (%1).").arg(code) : message);
}

void TestServer::setUserStatePush(const QString& userId, const QCborMap& message) {
    statePushes_[userId].insert(message.value(QStringLiteral("type")).toString(), message);
}

QCborMap TestServer::userStatePush(const QString& userId, const QString& type) const {
    return statePushes_.value(userId).value(type);
}

std::optional<QString> TestServer::authenticatedUserId(const HttpRequest& request) const {
    const QByteArray authorization = request.header("Authorization");
    if (authorization.startsWith("Bearer ")) {
        const auto it = tokens_.constFind(QString::fromUtf8(authorization.mid(7)));
        if (it != tokens_.constEnd() && users_.contains(*it)) return *it;
        return std::nullopt;
    }
    const QByteArray devUser = request.header("X-Dev-User-Id");
    if (devAuthAllowed_ && !devUser.isEmpty()) return QString::fromUtf8(devUser);
    return std::nullopt;
}

// --- connections -------------------------------------------------------------------

void TestServer::acceptWebSockets() {
    while (hasPendingWebSocketConnections()) {
        auto c = std::make_unique<Connection>();
        c->index = static_cast<int>(connections_.size());
        c->socket = nextPendingWebSocketConnection();
        c->connId = newId();
        const int index = c->index;
        QWebSocket* socket = c->socket.get();
        connections_.push_back(std::move(c));
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, index](const QString& text) { onText(index, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, index](const QByteArray&) {
            if (auto* c = connections_[index].get(); c->open)
                sendError(*c, {}, QStringLiteral("bad_request"),
                          QStringLiteral("Only text frames are used."));
        });
        connect(socket, &QWebSocket::disconnected, this, [this, index] { onClosed(index); });
        emit clientConnected(index);
    }
}

bool TestServer::isOpen(int connection) const {
    return connection >= 0 && connection < connectionCount() && connections_[connection]->open;
}

QString TestServer::connectionId(int connection) const {
    return connection >= 0 && connection < connectionCount() ? connections_[connection]->connId : QString();
}

QString TestServer::connectionUserId(int connection) const {
    return connection >= 0 && connection < connectionCount() ? connections_[connection]->userId : QString();
}

QList<int> TestServer::openConnections() const {
    QList<int> open;
    for (const auto& c : connections_) {
        if (c->open) open.append(c->index);
    }
    return open;
}

void TestServer::pushRaw(int connection, const QString& text) {
    if (isOpen(connection)) connections_[connection]->socket->sendTextMessage(text);
}

void TestServer::pushRawToAll(const QString& text) {
    for (int index : openConnections()) pushRaw(index, text);
}

void TestServer::push(int connection, const QCborMap& message) {
    if (isOpen(connection)) send(*connections_[connection], message);
}

void TestServer::pushToUser(const QString& userId, const QCborMap& message) {
    for (auto& c : connections_) {
        if (c->open && c->welcomed && c->userId == userId) send(*c, message);
    }
}

void TestServer::dropConnection(int connection) {
    if (isOpen(connection)) connections_[connection]->socket->abort();
}

void TestServer::dropAll() {
    for (int index : openConnections()) dropConnection(index);
}

void TestServer::holdReplies() {
    holding_ = true;
}

void TestServer::releaseReplies() {
    holding_ = false;
    // A reply may hold again; whatever is left then waits for the next release.
    while (!holding_ && !held_.isEmpty()) {
        const auto [connection, text] = held_.takeFirst();
        if (isOpen(connection)) process(connection, text);
    }
}

void TestServer::onText(int connection, const QString& text) {
    ReceivedFrame frame;
    frame.connection = connection;
    frame.text = text;
    if (const auto value = json::parse(text); value && value->isMap()) {
        frame.object = value->toMap().toJsonObject();
        frame.type = frame.object.value(QStringLiteral("type")).toString();
    }
    frames_.append(frame);
    emit frameReceived(connection, frame.type, frame.object);
    if (holding_) {
        held_.append({connection, text});
        return;
    }
    process(connection, text);
}

void TestServer::onClosed(int connection) {
    Connection& c = *connections_[connection];
    if (!c.open) return;
    c.open = false;
    for (auto& room : rooms_) {
        if (room->members.contains(connection)) removeMember(*room, c, true);
    }
    // The socket is still inside its own signal; let it finish first.
    c.socket.release()->deleteLater();
    emit clientDisconnected(connection);
}

void TestServer::send(Connection& c, const QCborMap& message) {
    if (c.open) c.socket->sendTextMessage(json::write(message));
}

// --- recording -------------------------------------------------------------------

QList<ReceivedFrame> TestServer::receivedFrames(int connection) const {
    QList<ReceivedFrame> result;
    for (const auto& frame : frames_) {
        if (frame.connection == connection) result.append(frame);
    }
    return result;
}

std::optional<ReceivedFrame> TestServer::waitForFrame(const QString& type, int timeoutMs) {
    return waitForFrame(-1, type, timeoutMs);
}

std::optional<ReceivedFrame> TestServer::waitForFrame(int connection, const QString& type, int timeoutMs) {
    std::optional<ReceivedFrame> found;
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = waitCursor_; i < frames_.size(); ++i) {
                if (frames_[i].type == type && (connection < 0 || frames_[i].connection == connection)) {
                    found = frames_[i];
                    waitCursor_ = i + 1;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool TestServer::waitForConnections(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return connectionCount() >= count; }, timeoutMs);
}

void TestServer::clearRecords() {
    frames_.clear();
    requests_.clear();
    waitCursor_ = 0;
}

// --- HTTP ------------------------------------------------------------------------

struct TestServer::Route {
    QString method;
    QStringList segments;
    Handler handler;
};

void TestServer::route(const QString& method, const QString& pathPattern, Handler handler) {
    routes_.push_back(std::make_unique<Route>(
        Route{method.toUpper(), pathPattern.split(u'/', Qt::SkipEmptyParts), std::move(handler)}));
}

void TestServer::scriptReply(const QString& method, const QString& path, int status, const QByteArray& body) {
    scripted_.insert(method.toUpper() + u' ' + path, HttpReply::raw(status, body, "application/json"));
}

void TestServer::clearScriptedReplies() {
    scripted_.clear();
}

namespace {

std::optional<QHash<QString, QString>> matchRoute(const QStringList& pattern, const QStringList& path) {
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& segment = pattern[i];
        if (segment.startsWith(u'*')) {
            if (i >= path.size()) return std::nullopt;
            params.insert(segment.mid(1), path.mid(i).join(u'/'));
            return params;
        }
        if (i >= path.size()) return std::nullopt;
        if (segment.startsWith(u':')) {
            params.insert(segment.mid(1), path[i]);
        } else if (segment != path[i]) {
            return std::nullopt;
        }
    }
    if (pattern.size() != path.size()) return std::nullopt;
    return params;
}

void writeReply(QHttpServerResponder& responder, const HttpReply& reply) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [key, value] : reply.headers) responder.writeHeader(key, value);
    responder.writeBody(reply.body);
}

}  // namespace

bool TestServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    // Segments are split before decoding, so an id holding "%2F" stays one segment.
    QStringList segments = request.url().path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
    bool upgrade = false;
    for (const auto& [key, value] : request.headers()) {
        if (key.compare("Upgrade", Qt::CaseInsensitive) == 0 &&
            value.compare("websocket", Qt::CaseInsensitive) == 0)
            upgrade = true;
    }
    // Qt takes the socket over for the WebSocket only when nothing is written.
    if (upgrade) return path == u"/ws";

    HttpRequest r;
    r.method = QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                       static_cast<int>(request.method())))
                   .toUpper();
    r.path = path;
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();

    for (const auto& raw : rawHandlers_) {
        if (!raw(r, socket)) continue;
        requests_.append(r);
        emit requestReceived(r);
        return true;
    }

    HttpReply reply = HttpReply::message(404, QStringLiteral("Not found"));
    if (const auto it = scripted_.constFind(r.method + u' ' + r.path); it != scripted_.constEnd()) {
        reply = *it;
    } else {
        for (auto route = routes_.rbegin(); route != routes_.rend(); ++route) {
            if ((*route)->method != r.method) continue;
            if (auto params = matchRoute((*route)->segments, segments)) {
                r.params = *params;
                reply = (*route)->handler(r);
                break;
            }
        }
    }
    requests_.append(r);
    emit requestReceived(r);
    auto responder = makeResponder(request, socket);
    writeReply(responder, reply);
    return true;
}

void TestServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto responder = makeResponder(request, socket);
    writeReply(responder, HttpReply::message(404, QStringLiteral("Not found")));
}

}  // namespace korvanta::testing
