#include "ws/ws_client.h"

#include "core/completion.h"
#include "platform/clock.h"
#include "ws/room_numbers.h"

#include <QStringDecoder>
#include <QUrl>
#include <QWebSocket>

namespace korvanta {

namespace {

const QString kClosedBeforeOpen =
    QStringLiteral("Connection failed: the client was closed before the socket opened");

}  // namespace

WsClient::WsClient(QString url, Clock& clock, QObject* parent)
    : QObject(parent), url_(std::move(url)), clock_(clock) {
    chain_ = std::make_unique<FrameDecodeChain<Message>>(
        &WsClient::decodeFrame, [this](FrameOutcome<Message> outcome) { deliver(std::move(outcome)); });
}

WsClient::~WsClient() {
    closed_ = true;
    chain_.reset();
    if (socket_) socket_->disconnect(this);
}

WsClient::Message WsClient::decodeFrame(const std::string& utf8) {
    Message message = Message::fromJson(std::string_view(utf8));
    // Checked where it is decoded: a long frame's numbers (a queue of
    // 100,000 items) are checked on the worker with its decode, not on the
    // interface thread.
    checkServerNumbers(message);
    return message;
}

QString WsClient::describeSocketError(QAbstractSocket::SocketError error, const QString& qtText,
                                      const QString& host) {
    switch (error) {
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("Failed host lookup: '%1'").arg(host);
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("Connection refused (%1)").arg(qtText);
        case QAbstractSocket::NetworkError:
            return QStringLiteral("Network is unreachable (%1)").arg(qtText);
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("Connection timed out (%1)").arg(qtText);
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("Connection failed: %1").arg(qtText);
        default:
            return qtText;
    }
}

QCoro::Task<> WsClient::connect() {
    const QUrl url(url_);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))) {
        throw ConnectionError(QStringLiteral("Unsupported server URL: %1").arg(url_).toStdString());
    }
    if (socket_ || closed_) throw std::logic_error("WsClient.connect called twice");

    QPointer<WsClient> self(this);
    auto opened = Completion<std::optional<QString>>::create();
    pendingOpen_ = opened;
    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Without these, a server could send one message of gigabytes.
    socket_->setMaxAllowedIncomingFrameSize(static_cast<quint64>(maxMessageBytes_));
    socket_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(maxMessageBytes_));
    const QString host = url.host();
    QObject::connect(socket_, &QWebSocket::connected, this, [opened] { opened->complete(std::nullopt); });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, opened, host](QAbstractSocket::SocketError e) {
                         opened->complete(describeSocketError(e, socket_->errorString(), host));
                     });
    QObject::connect(socket_, &QWebSocket::disconnected, this, [opened] {
        opened->complete(QStringLiteral("Connection failed: the server closed the connection"));
    });
    // The open time-out runs on the injected clock like every other timer.
    TimerHandle timeout = clock_.singleShot(kOpenTimeoutMs, [opened] {
        opened->complete(QStringLiteral("Connection timed out after %1 seconds").arg(kOpenTimeoutMs / 1000));
    });
    socket_->open(url);

    const std::optional<QString> failure = co_await *opened;
    if (!self) throw ConnectionError(kClosedBeforeOpen.toStdString());
    timeout.cancel();
    pendingOpen_.reset();
    if (closed_) throw ConnectionError(kClosedBeforeOpen.toStdString());
    if (failure) {
        socket_->disconnect(this);
        socket_->abort();
        throw ConnectionError(failure->toStdString());
    }

    socket_->disconnect(this);
    open_ = true;
    QObject::connect(socket_, &QWebSocket::textMessageReceived, this, &WsClient::onFrame);
    QObject::connect(socket_, &QWebSocket::binaryMessageReceived, this, &WsClient::onBinaryFrame);
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, host](QAbstractSocket::SocketError e) {
                         if (closed_) return;
                         const QString text = describeSocketError(e, socket_->errorString(), host);
                         if (auto handler = listener_.onSocketError) handler(text);
                     });
    QObject::connect(socket_, &QWebSocket::disconnected, this, [this] {
        if (closed_) return;
        if (socket_->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            const QString text =
                QStringLiteral("The server sent a message larger than the app accepts (%1 MB).")
                    .arg(maxMessageBytes_ / (1024 * 1024));
            if (auto handler = listener_.onTooLarge ? listener_.onTooLarge : listener_.onSocketError)
                handler(text);
        }
        if (closed_) return;
        closed_ = true;
        chain_->stop();
        if (auto handler = listener_.onDone) handler();
    });
}

void WsClient::send(const protocol::ClientToServerMessage& message) {
    if (!open_ || closed_ || !socket_) throw std::logic_error("WsClient.send called before connect().");
    socket_->sendTextMessage(QString::fromStdString(message.toJson()));
}

void WsClient::close() {
    if (closed_) return;
    closed_ = true;
    chain_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->close();
    }
    if (auto pending = std::exchange(pendingOpen_, nullptr)) pending->complete(kClosedBeforeOpen);
}

void WsClient::onFrame(const QString& text) {
    if (closed_) return;
    chain_->push(text);
}

void WsClient::onBinaryFrame(const QByteArray& bytes) {
    if (closed_) return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        if (auto handler = listener_.onFrameDropped) {
            handler(QStringLiteral("A binary frame of %1 bytes is not valid UTF-8").arg(bytes.size()));
        }
        return;
    }
    chain_->push(std::move(text));
}

void WsClient::deliver(FrameOutcome<Message> outcome) {
    if (closed_) return;
    if (outcome.value) {
        if (auto handler = listener_.onMessage) handler(std::move(*outcome.value));
    } else if (auto handler = listener_.onDecodeError) {
        handler(outcome.error);
    }
}

}  // namespace korvanta
