#pragma once

#include "state/protocol_messages.h"
#include "ws/frame_decode_chain.h"

#include <QAbstractSocket>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QWebSocket;

namespace korvanta {

class Clock;
template <class T>
class Completion;

// A connection attempt that failed; the text names the cause in words the
// session turns into its notice ("Connection refused", "Failed host lookup").
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One WebSocket connection to the server: opens with a time-out, turns every
// frame into a server message in arrival order (long frames decoded on a
// worker without breaking that order) and sends requests as text frames.
// It never reconnects and never interprets a message; after close() it
// reports nothing more.
class WsClient final : public QObject {
    Q_OBJECT
public:
    using Message = protocol::ServerToClientMessage;

    static constexpr std::int64_t kOpenTimeoutMs = 10'000;

    struct Listener {
        // The decoded message is the listener's to keep (moved, not copied).
        std::function<void(Message&&)> onMessage;
        // A frame that is not a valid server message; the socket stays open.
        std::function<void(const QString& error)> onDecodeError;
        // A binary frame that is not UTF-8; dropped, the socket stays open.
        std::function<void(const QString& error)> onFrameDropped;
        // The socket failed after it was open.
        std::function<void(const QString& error)> onSocketError;
        // The socket ended.
        std::function<void()> onDone;
        // The server sent a message over the limit, and the socket closes;
        // without it, onSocketError hears of it.
        std::function<void(const QString& error)> onTooLarge = {};
    };

    WsClient(QString url, Clock& clock, QObject* parent = nullptr);
    ~WsClient() override;

    const QString& url() const { return url_; }

    // The largest message taken from the server (default: the protocol's
    // limit); a larger one closes the connection with a socket error. Set
    // before connect().
    void setMaxMessageBytes(qint64 bytes) { maxMessageBytes_ = bytes; }

    // Opens the socket. Throws ConnectionError when the URL is not ws/wss,
    // the socket cannot be opened, or it is not open within 10 seconds.
    QCoro::Task<> connect();

    void listen(Listener listener) { listener_ = std::move(listener); }
    void cancelListen() { listener_ = {}; }

    // Throws std::logic_error "WsClient.send called before connect()." when
    // no socket is open.
    void send(const protocol::ClientToServerMessage& message);

    // Closes the socket; nothing is reported afterwards, also not a frame
    // still being decoded. A pending connect() fails.
    void close();
    bool isClosed() const { return closed_; }

    // Thread-safe decoder of one frame, exposed for the benchmark.
    static Message decodeFrame(const std::string& utf8);

    // The cause of a socket failure in the wording the session recognises.
    static QString describeSocketError(QAbstractSocket::SocketError error, const QString& qtText,
                                       const QString& host);

private:
    void onFrame(const QString& text);
    void onBinaryFrame(const QByteArray& bytes);
    void deliver(FrameOutcome<Message> outcome);

    QString url_;
    Clock& clock_;
    QWebSocket* socket_ = nullptr;
    qint64 maxMessageBytes_ = static_cast<qint64>(protocol::kMaxServerMessageBytes);
    bool open_ = false;
    bool closed_ = false;
    Listener listener_;
    std::shared_ptr<Completion<std::optional<QString>>> pendingOpen_;
    std::unique_ptr<FrameDecodeChain<Message>> chain_;
};

}  // namespace korvanta
