#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpSocket;

namespace korvanta::testing {

class ServerCore;
struct HttpRequest;

// What a generated cover looks like: one grey (no tint), four coloured
// blocks, or a photo-like gradient with grain.
enum class CoverStyle { grey, blocks, photo };

// "GET /api/blobs/<sha>/cover[?w=N]" and "GET /api/blobs/<sha>/peaks" on the
// test server, without auth as the real server serves them. A cover is a
// PNG at most N pixels wide; peaks are {"peaks": [0..100]}. A test scripts a
// path's reply, holds a path's requests until it releases them, and counts
// requests by path and query.
class TestServerArtwork {
public:
    explicit TestServerArtwork(ServerCore& server);

    void addCover(const QString& sha, CoverStyle style, int edge = 512);
    void addPeaks(const QString& sha, const QList<int>& percents);

    // Answers every request to `path` (no query) with this, ahead of the
    // generated content.
    void script(const QString& path, int status, const QByteArray& body,
                const QByteArray& contentType = "application/json");
    void hold(const QString& path);
    // Answers the held requests of `path` (with their generated or scripted
    // reply) and stops holding it; gives how many there were.
    int release(const QString& path);
    int heldCount(const QString& path) const;

    // Requests to "path" or "path?query", exactly as asked.
    int requestCount(const QString& pathAndQuery) const { return counts_.value(pathAndQuery); }
    QStringList requests() const { return requests_; }

    static QByteArray coverPng(CoverStyle style, int edge);

private:
    struct Scripted {
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    struct Held {
        QPointer<QTcpSocket> socket;
        QString path;
        int width;
    };
    bool handle(const HttpRequest& request, QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path, int width) const;

    QHash<QString, std::pair<CoverStyle, int>> covers_;
    QHash<QString, QList<int>> peaks_;
    QHash<QString, Scripted> scripted_;
    QStringList holding_;
    QList<Held> held_;
    QHash<QString, int> counts_;
    QStringList requests_;
};

}  // namespace korvanta::testing
