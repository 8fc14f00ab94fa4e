#include "test_server_blobs.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>

namespace korvanta::testing {

namespace {

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray head(int status, const QByteArray& reason, const QList<QPair<QByteArray, QByteArray>>& headers,
                qint64 length) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    return out;
}

}  // namespace

TestServerBlobs::TestServerBlobs(TestServer& server, std::function<QList<QByteArray>()> uploads)
    : uploads_(std::move(uploads)) {
    server.addRawHandler(
        [this](const HttpRequest& request, QTcpSocket* socket) { return handle(request, socket); });
}

QString TestServerBlobs::addBlob(const QByteArray& bytes) {
    const QString sha = sha256(bytes);
    blobs_.insert(sha, bytes);
    return sha;
}

void TestServerBlobs::addBlobAs(const QString& sha, const QByteArray& bytes) {
    blobs_.insert(sha, bytes);
}

int TestServerBlobs::stalledCount() const {
    return static_cast<int>(stalled_.size());
}

std::optional<QByteArray> TestServerBlobs::find(const QString& sha) const {
    if (const auto it = blobs_.constFind(sha); it != blobs_.constEnd()) return *it;
    if (uploads_) {
        for (const QByteArray& bytes : uploads_()) {
            if (sha256(bytes) == sha) return bytes;
        }
    }
    for (const QList<Source>* kind : {&sources_, &standIns_}) {
        for (const Source& source : *kind) {
            if (auto bytes = source(sha)) return bytes;
        }
    }
    return std::nullopt;
}

bool TestServerBlobs::handle(const HttpRequest& request, QTcpSocket* socket) {
    static const QString prefix = QStringLiteral("/api/blobs/");
    if (request.method != u"GET" || !request.path.startsWith(prefix)) return false;
    // "/api/blobs/<sha>/cover" and "/peaks" are the artwork routes'.
    if (request.path.indexOf(QLatin1Char('/'), prefix.size()) >= 0) return false;
    Pending pending{socket, request.path.mid(prefix.size()), request.header("Range")};
    counts_[pending.sha] += 1;
    ranges_.append(pending.range);
    open_ += 1;
    maxOpen_ = std::max(maxOpen_, open_);
    if (stalling_) {
        stalled_.append(pending);
    } else {
        answer(pending);
    }
    return true;
}

void TestServerBlobs::releaseStalled() {
    const QList<Pending> waiting = std::exchange(stalled_, {});
    for (const Pending& pending : waiting) answer(pending);
}

void TestServerBlobs::setTrickle(qint64 chunkBytes, int intervalMs) {
    trickleBytes_ = chunkBytes;
    if (!trickleTimer_) {
        trickleTimer_ = new QTimer(this);
        connect(trickleTimer_, &QTimer::timeout, this, &TestServerBlobs::trickle);
    }
    trickleTimer_->setInterval(intervalMs);
}

void TestServerBlobs::trickle() {
    for (auto it = trickling_.begin(); it != trickling_.end();) {
        if (!it->first || it->first->state() != QAbstractSocket::ConnectedState) {
            it = trickling_.erase(it);
            continue;
        }
        it->first->write(it->second.left(trickleBytes_));
        it->second.remove(0, trickleBytes_);
        if (it->second.isEmpty()) {
            it->first->disconnectFromHost();
            it = trickling_.erase(it);
        } else {
            ++it;
        }
    }
    if (trickling_.isEmpty()) trickleTimer_->stop();
}

void TestServerBlobs::respond(QTcpSocket* socket, int status, const QByteArray& reason,
                              const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body,
                              bool fromStart) {
    socket->write(head(status, reason, headers, body.size()));
    if (fromStart && trickleBytes_ > 0 && trickleBytes_ < body.size()) {
        trickling_.append({QPointer<QTcpSocket>(socket), body});
        if (!trickleTimer_->isActive()) trickleTimer_->start();
        return;
    }
    socket->write(body);
    socket->disconnectFromHost();
}

void TestServerBlobs::answer(const Pending& pending) {
    open_ -= 1;
    if (!pending.socket || pending.socket->state() != QAbstractSocket::ConnectedState) return;
    const auto bytes = find(pending.sha);
    if (!bytes) {
        respond(pending.socket, 404, "Not Found", {{"Content-Type", "application/json"}},
                R"({"message":"Blob not found."})", false);
        return;
    }
    const QList<QPair<QByteArray, QByteArray>> base = {{"Content-Type", "audio/wav"},
                                                       {"Accept-Ranges", "bytes"}};
    if (pending.range.isEmpty()) {
        respond(pending.socket, 200, "OK", base, *bytes, true);
        return;
    }
    static const QRegularExpression rangeForm(QStringLiteral(R"(^bytes=(\d*)-(\d*)$)"));
    const auto match = rangeForm.match(QString::fromLatin1(pending.range).trimmed());
    const qint64 size = bytes->size();
    qint64 first = 0;
    qint64 last = size - 1;
    bool valid = match.hasMatch() && !(match.captured(1).isEmpty() && match.captured(2).isEmpty());
    if (valid && match.captured(1).isEmpty()) {
        // A suffix: the last n bytes.
        first = std::max<qint64>(0, size - match.captured(2).toLongLong());
    } else if (valid) {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty()) last = std::min(last, match.captured(2).toLongLong());
    }
    if (!valid || first >= size || first > last) {
        auto headers = base;
        headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        respond(pending.socket, 416, "Range Not Satisfiable", headers, {}, false);
        return;
    }
    auto headers = base;
    headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) +
                                         '/' + QByteArray::number(size)});
    respond(pending.socket, 206, "Partial Content", headers, bytes->mid(first, last - first + 1), first == 0);
}

}  // namespace korvanta::testing
