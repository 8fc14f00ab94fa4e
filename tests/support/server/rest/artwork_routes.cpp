// Covers and waveform peaks of uploads, generated on request.

#include "rest/artwork_routes.h"

#include "router.h"
#include "server_core.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>

namespace korvanta::testing {

namespace {

const QString kPrefix = QStringLiteral("/api/blobs/");

QByteArray reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void write(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(out + body);
    socket->disconnectFromHost();
}

}  // namespace

TestServerArtwork::TestServerArtwork(ServerCore& server) {
    server.addRawHandler(
        [this](const HttpRequest& request, QTcpSocket* socket) { return handle(request, socket); });
}

void TestServerArtwork::addCover(const QString& sha, CoverStyle style, int edge) {
    covers_.insert(sha, {style, edge});
}

void TestServerArtwork::addPeaks(const QString& sha, const QList<int>& percents) {
    peaks_.insert(sha, percents);
}

void TestServerArtwork::script(const QString& path, int status, const QByteArray& body,
                               const QByteArray& contentType) {
    scripted_.insert(path, Scripted{status, body, contentType});
}

void TestServerArtwork::hold(const QString& path) {
    if (!holding_.contains(path)) holding_.append(path);
}

int TestServerArtwork::release(const QString& path) {
    holding_.removeAll(path);
    int released = 0;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        answer(it->socket, it->path, it->width);
        it = held_.erase(it);
        ++released;
    }
    return released;
}

int TestServerArtwork::heldCount(const QString& path) const {
    return static_cast<int>(
        std::count_if(held_.begin(), held_.end(), [&](const Held& h) { return h.path == path; }));
}

bool TestServerArtwork::handle(const HttpRequest& request, QTcpSocket* socket) {
    if (request.method != u"GET" || !request.path.startsWith(kPrefix)) return false;
    const QStringList rest = request.path.mid(kPrefix.size()).split(QLatin1Char('/'));
    if (rest.size() != 2 || rest[0].isEmpty() || (rest[1] != u"cover" && rest[1] != u"peaks")) return false;
    const QString query = request.query.toString(QUrl::FullyEncoded);
    const QString asked = query.isEmpty() ? request.path : request.path + QLatin1Char('?') + query;
    counts_[asked] += 1;
    requests_.append(asked);
    bool widthOk = false;
    const int width = request.query.queryItemValue(QStringLiteral("w")).toInt(&widthOk);
    const int asWide = widthOk && width > 0 ? width : 0;
    if (holding_.contains(request.path)) {
        held_.append(Held{socket, request.path, asWide});
    } else {
        answer(socket, request.path, asWide);
    }
    return true;
}

void TestServerArtwork::answer(QTcpSocket* socket, const QString& path, int width) const {
    if (const auto it = scripted_.constFind(path); it != scripted_.constEnd()) {
        write(socket, it->status, it->contentType, it->body);
        return;
    }
    const QStringList rest = path.mid(kPrefix.size()).split(QLatin1Char('/'));
    const QString& sha = rest[0];
    if (rest[1] == u"peaks") {
        const auto peaks = peaks_.constFind(sha);
        if (peaks == peaks_.constEnd()) {
            write(socket, 404, "application/json", R"({"message":"Not found"})");
            return;
        }
        QByteArray body = R"({"peaks":[)";
        for (int i = 0; i < peaks->size(); ++i) body += (i ? "," : "") + QByteArray::number(peaks->at(i));
        write(socket, 200, "application/json", body + "]}");
        return;
    }
    const auto cover = covers_.constFind(sha);
    if (cover == covers_.constEnd()) {
        write(socket, 404, "application/json", R"({"message":"Not found"})");
        return;
    }
    const int edge = width > 0 ? std::min(width, cover->second) : cover->second;
    write(socket, 200, "image/png", coverPng(cover->first, edge));
}

QByteArray TestServerArtwork::coverPng(CoverStyle style, int edge) {
    QImage image(edge, edge, QImage::Format_RGB32);
    QPainter painter(&image);
    const int half = edge / 2;
    switch (style) {
        case CoverStyle::grey:
            painter.fillRect(image.rect(), QColor(128, 128, 128));
            break;
        case CoverStyle::blocks:
            painter.fillRect(0, 0, half, half, QColor(200, 40, 40));
            painter.fillRect(half, 0, edge - half, half, QColor(40, 160, 60));
            painter.fillRect(0, half, half, edge - half, QColor(40, 70, 200));
            painter.fillRect(half, half, edge - half, edge - half, QColor(230, 190, 40));
            break;
        case CoverStyle::photo: {
            QLinearGradient sky(0, 0, 0, edge);
            sky.setColorAt(0, QColor(40, 30, 90));
            sky.setColorAt(0.55, QColor(220, 100, 60));
            sky.setColorAt(0.56, QColor(30, 30, 40));
            sky.setColorAt(1, QColor(10, 10, 20));
            painter.fillRect(image.rect(), sky);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(250, 210, 120));
            painter.drawEllipse(QPointF(edge * 0.6, edge * 0.5), edge * 0.12, edge * 0.12);
            painter.end();
            // Grain, the same every time.
            QRandomGenerator grain(7);
            for (int i = 0; i < edge * edge / 20; ++i) {
                const int x = grain.bounded(edge), y = grain.bounded(edge);
                const QColor c = image.pixelColor(x, y);
                const int d = grain.bounded(-20, 21);
                image.setPixelColor(x, y,
                                    QColor(std::clamp(c.red() + d, 0, 255), std::clamp(c.green() + d, 0, 255),
                                           std::clamp(c.blue() + d, 0, 255)));
            }
            break;
        }
    }
    if (painter.isActive()) painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace korvanta::testing
