#pragma once

#include "router.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace korvanta::testing {

// One text frame a client sent, as it arrived and as the server parsed it.
struct ReceivedFrame {
    int connection = -1;  // index of the connection, in the order clients connected
    QString text;
    QJsonObject object;  // empty when the text was not a JSON object
    QString type;        // the object's "type", empty when there is none
};

// What the server does with its sockets' traffic; the core only carries it.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void connected(int connection) = 0;
    // A text frame, once any hold on replies is released.
    virtual void received(int connection, const QString& text) = 0;
    virtual void receivedBinary(int connection) = 0;
    // The socket is already closed; nothing more can be sent to it.
    virtual void closed(int connection) = 0;
};

// The domain-free part of the test server, on 127.0.0.1: the WebSocket at
// "/ws" and REST routes on the same port, a router for both, the record of
// everything received and the knobs a test scripts (scripted replies, held
// replies, raw pushes, drops). What requests mean lives in the route files.
class ServerCore : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit ServerCore(QObject* parent = nullptr);
    ~ServerCore() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return port_; }
    QUrl wsUrl() const;    // ws://127.0.0.1:<port>/ws
    QUrl httpUrl() const;  // http://127.0.0.1:<port>

    Router& router() { return router_; }
    void setListener(ConnectionListener* listener) { listener_ = listener; }
    ConnectionListener* listener() const { return listener_; }

    // --- connections --------------------------------------------------------
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    bool isOpen(int connection) const;
    QList<int> openConnections() const;
    // Pushes `text` unchanged; the frame need not be valid.
    void pushRaw(int connection, const QString& text);
    // A binary frame, as a misbehaving server might send.
    void pushBinary(int connection, const QByteArray& bytes);
    void pushRawToAll(const QString& text);
    void dropConnection(int connection);  // abort: no close handshake
    void dropAll();
    // A clean close with a close frame.
    void closeConnection(int connection);
    // A frame on its way out passes the filter first; a filter that returns
    // true took it over (and may hand it to sendNow later).
    using OutgoingFilter = std::function<bool(int connection, const QString& text)>;
    void setOutgoingFilter(OutgoingFilter filter) { outgoing_ = std::move(filter); }
    void sendNow(int connection, const QString& text);
    // A crash and a restart on the same port: stops accepting, aborts every
    // socket; resume listens again. The world's stores outlive both.
    void stopListening();
    bool resumeListening();
    // While holding, received frames are recorded but not answered; release
    // answers them in arrival order.
    void holdReplies();
    void releaseReplies();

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
    // See Router::route.
    void route(const QString& method, const QString& pathPattern, Router::HttpHandler handler);
    // Answers the next requests to exactly this method and path with this
    // reply, ahead of any route, until cleared.
    void scriptReply(const QString& method, const QString& path, int status, const QByteArray& body);
    void clearScriptedReplies();
    // Answers requests itself on the raw socket (ranges, stalls) ahead of
    // the routes; a handler returning false leaves the request to them.
    using RawHandler = std::function<bool(const HttpRequest&, QTcpSocket*)>;
    void addRawHandler(RawHandler handler) { rawHandlers_.push_back(std::move(handler)); }
    QList<HttpRequest> receivedRequests() const { return requests_; }

Q_SIGNALS:
    void frameReceived(int connection, const QString& type, const QJsonObject& object);
    void clientConnected(int connection);
    void clientDisconnected(int connection);
    void requestReceived(const HttpRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        bool open = true;
    };

    void acceptWebSockets();
    void onText(int connection, const QString& text);
    void onClosed(int connection);

    quint16 port_ = 0;
    ConnectionListener* listener_ = nullptr;
    Router router_;
    std::vector<Connection> connections_;
    bool holding_ = false;
    QList<QPair<int, QString>> held_;
    QList<ReceivedFrame> frames_;
    qsizetype waitCursor_ = 0;
    QHash<QString, HttpReply> scripted_;  // "METHOD path" -> reply
    QList<HttpRequest> requests_;
    std::vector<RawHandler> rawHandlers_;
    OutgoingFilter outgoing_;
};

}  // namespace korvanta::testing
