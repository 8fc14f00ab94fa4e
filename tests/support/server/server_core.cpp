#include "server_core.h"
#include "wait_until.h"

#include "test_server_json.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

namespace korvanta::testing {

ServerCore::ServerCore(QObject* parent) : QAbstractHttpServer(parent) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &ServerCore::acceptWebSockets);
}

ServerCore::~ServerCore() {
    // Sockets close on their own destruction; nothing may call back into a
    // half-destroyed server.
    for (auto& c : connections_) {
        if (c.socket) c.socket->disconnect(this);
    }
}

bool ServerCore::start(quint16 port) {
    port_ = listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

QUrl ServerCore::wsUrl() const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port_));
}

QUrl ServerCore::httpUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

// --- connections -------------------------------------------------------------------

void ServerCore::acceptWebSockets() {
    while (hasPendingWebSocketConnections()) {
        const int index = connectionCount();
        connections_.push_back(Connection{nextPendingWebSocketConnection(), true});
        QWebSocket* socket = connections_.back().socket.get();
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, index](const QString& text) { onText(index, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, index](const QByteArray&) {
            if (listener_ && isOpen(index)) listener_->receivedBinary(index);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, index] { onClosed(index); });
        if (listener_) listener_->connected(index);
        Q_EMIT clientConnected(index);
    }
}

bool ServerCore::isOpen(int connection) const {
    return connection >= 0 && connection < connectionCount() && connections_[connection].open;
}

QList<int> ServerCore::openConnections() const {
    QList<int> open;
    for (int index = 0; index < connectionCount(); ++index) {
        if (connections_[index].open) open.append(index);
    }
    return open;
}

void ServerCore::pushRaw(int connection, const QString& text) {
    if (!isOpen(connection)) return;
    if (outgoing_ && outgoing_(connection, text)) return;
    connections_[connection].socket->sendTextMessage(text);
}

void ServerCore::pushBinary(int connection, const QByteArray& bytes) {
    if (isOpen(connection)) connections_[connection].socket->sendBinaryMessage(bytes);
}

void ServerCore::sendNow(int connection, const QString& text) {
    if (isOpen(connection)) connections_[connection].socket->sendTextMessage(text);
}

void ServerCore::closeConnection(int connection) {
    if (isOpen(connection)) connections_[connection].socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void ServerCore::stopListening() {
    for (QTcpServer* server : servers()) server->close();
    dropAll();
}

bool ServerCore::resumeListening() {
    return listen(QHostAddress::LocalHost, port_) == port_;
}

void ServerCore::pushRawToAll(const QString& text) {
    for (int index : openConnections()) pushRaw(index, text);
}

void ServerCore::dropConnection(int connection) {
    if (isOpen(connection)) connections_[connection].socket->abort();
}

void ServerCore::dropAll() {
    for (int index : openConnections()) dropConnection(index);
}

void ServerCore::holdReplies() {
    holding_ = true;
}

void ServerCore::releaseReplies() {
    holding_ = false;
    // A reply may hold again; whatever is left then waits for the next release.
    while (!holding_ && !held_.isEmpty()) {
        const auto [connection, text] = held_.takeFirst();
        if (isOpen(connection) && listener_) listener_->received(connection, text);
    }
}

void ServerCore::onText(int connection, const QString& text) {
    ReceivedFrame frame;
    frame.connection = connection;
    frame.text = text;
    if (const auto value = json::parse(text); value && value->isMap()) {
        frame.object = value->toMap().toJsonObject();
        frame.type = frame.object.value(QStringLiteral("type")).toString();
    }
    frames_.append(frame);
    Q_EMIT frameReceived(connection, frame.type, frame.object);
    if (holding_) {
        held_.append({connection, text});
        return;
    }
    if (listener_) listener_->received(connection, text);
}

void ServerCore::onClosed(int connection) {
    Connection& c = connections_[connection];
    if (!c.open) return;
    c.open = false;
    if (listener_) listener_->closed(connection);
    // The socket is still inside its own signal; let it finish first.
    c.socket.release()->deleteLater();
    Q_EMIT clientDisconnected(connection);
}

// --- recording -------------------------------------------------------------------

QList<ReceivedFrame> ServerCore::receivedFrames(int connection) const {
    QList<ReceivedFrame> result;
    for (const auto& frame : frames_) {
        if (frame.connection == connection) result.append(frame);
    }
    return result;
}

std::optional<ReceivedFrame> ServerCore::waitForFrame(const QString& type, int timeoutMs) {
    return waitForFrame(-1, type, timeoutMs);
}

std::optional<ReceivedFrame> ServerCore::waitForFrame(int connection, const QString& type, int timeoutMs) {
    std::optional<ReceivedFrame> found;
    (void)waitUntil(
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

bool ServerCore::waitForConnections(int count, int timeoutMs) {
    return waitUntil([&] { return connectionCount() >= count; }, timeoutMs);
}

void ServerCore::clearRecords() {
    frames_.clear();
    requests_.clear();
    waitCursor_ = 0;
}

// --- HTTP ------------------------------------------------------------------------

void ServerCore::route(const QString& method, const QString& pathPattern, Router::HttpHandler handler) {
    router_.route(method, pathPattern, std::move(handler));
}

void ServerCore::scriptReply(const QString& method, const QString& path, int status, const QByteArray& body) {
    scripted_.insert(method.toUpper() + u' ' + path, HttpReply::raw(status, body, "application/json"));
}

void ServerCore::clearScriptedReplies() {
    scripted_.clear();
}

namespace {

void writeReply(QHttpServerResponder& responder, const HttpReply& reply) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [key, value] : reply.headers) responder.writeHeader(key, value);
    responder.writeBody(reply.body);
}

}  // namespace

bool ServerCore::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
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
    if (upgrade) {
        if (path != u"/ws") return false;
        // Each frame leaves at once. Held for the acknowledgement of the
        // last one, a push waited up to the kernel's 40 ms, many steps of a
        // test's virtual time, and one device heard a change long after
        // another.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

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
        Q_EMIT requestReceived(r);
        return true;
    }

    HttpReply reply = HttpReply::message(404, QStringLiteral("Not found"));
    if (const auto it = scripted_.constFind(r.method + u' ' + r.path); it != scripted_.constEnd()) {
        reply = *it;
    } else if (auto answered = router_.answer(r, segments)) {
        reply = std::move(*answered);
    }
    requests_.append(r);
    Q_EMIT requestReceived(r);
    auto responder = makeResponder(request, socket);
    writeReply(responder, reply);
    return true;
}

void ServerCore::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto responder = makeResponder(request, socket);
    writeReply(responder, HttpReply::message(404, QStringLiteral("Not found")));
}

}  // namespace korvanta::testing
