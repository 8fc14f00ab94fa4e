#include "rest_script.h"

#include "server_core.h"

#include <QRegularExpression>
#include <QUrl>

namespace korvanta::testing {

namespace {

QString keyOf(const QString& method, const QString& path) {
    return method + u' ' + path;
}

void write(QTcpSocket* socket, const HttpReply& reply) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(out + reply.body);
    socket->disconnectFromHost();
}

}  // namespace

RestScript::RestScript(ServerCore& server) : server_(server) {
    server_.addRawHandler(
        [this](const HttpRequest& request, QTcpSocket* socket) { return handle(request, socket); });
}

void RestScript::hold(const QString& method, const QString& path) {
    holding_.append(keyOf(method, path));
}

QList<RestScript::Held> RestScript::takeHeld(const QString& method, const QString& path) {
    const QString key = keyOf(method, path);
    holding_.removeAll(key);
    QList<Held> taken;
    for (qsizetype i = 0; i < held_.size();) {
        if (held_[i].key == key) {
            taken.append(held_.takeAt(i));
        } else {
            ++i;
        }
    }
    return taken;
}

int RestScript::release(const QString& method, const QString& path) {
    const QList<Held> taken = takeHeld(method, path);
    for (const Held& held : taken) answer(held.request, held.socket);
    return static_cast<int>(taken.size());
}

int RestScript::failHeld(const QString& method, const QString& path, int status, const QByteArray& body) {
    const QList<Held> taken = takeHeld(method, path);
    for (const Held& held : taken) write(held.socket, HttpReply::raw(status, body, "application/json"));
    return static_cast<int>(taken.size());
}

int RestScript::heldCount(const QString& method, const QString& path) const {
    const QString key = keyOf(method, path);
    return static_cast<int>(
        std::count_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; }));
}

void RestScript::replyToNth(const QString& method, const QString& path, int n, int status,
                            const QByteArray& body) {
    scripted_.insert(keyOf(method, path), Scripted{n - 1, status, body});
}

void RestScript::dropNext(const QString& method, const QString& pathPattern, bool carriedOut) {
    drops_.append(Drop{method, pathPattern, carriedOut});
}

bool RestScript::handle(const HttpRequest& request, QTcpSocket* socket) {
    for (qsizetype i = 0; i < drops_.size(); ++i) {
        const Drop& drop = drops_[i];
        if (drop.method != request.method ||
            !QRegularExpression(QStringLiteral("^") + drop.pattern + QStringLiteral("$")).match(request.path).hasMatch())
            continue;
        const bool carriedOut = drop.carriedOut;
        drops_.removeAt(i);
        ++dropped_;
        if (carriedOut) {
            QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
            for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
            HttpRequest carried = request;
            (void)server_.router().answer(carried, segments);
        }
        // Once the server's own handling of this request has returned.
        if (socket)
            QMetaObject::invokeMethod(
                socket, [gone = QPointer<QTcpSocket>(socket)] { if (gone) gone->abort(); }, Qt::QueuedConnection);
        return true;
    }
    const QString key = keyOf(request.method, request.path);
    if (auto it = scripted_.find(key); it != scripted_.end()) {
        if (it->remaining == 0) {
            const Scripted scripted = *it;
            scripted_.erase(it);
            write(socket, HttpReply::raw(scripted.status, scripted.body, "application/json"));
            return true;
        }
        --it->remaining;
    }
    if (holding_.contains(key)) {
        held_.append(Held{key, request, socket});
        return true;
    }
    // A scripted request still to come: this one is the routes', answered
    // here so the count stays with the requests that reach the path.
    if (scripted_.contains(key)) {
        answer(request, socket);
        return true;
    }
    return false;
}

void RestScript::answer(HttpRequest request, QTcpSocket* socket) {
    QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
    const auto reply = server_.router().answer(request, segments);
    write(socket, reply.value_or(HttpReply::message(404, QStringLiteral("Not found"))));
}

}  // namespace korvanta::testing
