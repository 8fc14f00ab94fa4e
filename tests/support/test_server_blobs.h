#pragma once

#include "test_server.h"
#include "test_server_rest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace korvanta::testing {

// "GET /api/blobs/<sha>" on the test server: the stored audio of uploads,
// by their content hash, without auth, as the real server streams it. One
// "Range" is honoured (206 with "Content-Range", 416 past the end), so a
// player can seek in a stream. Requests can be stalled until released, and
// the server counts how many blob requests are open at once.
class TestServerBlobs final : public QObject {
    Q_OBJECT
public:
    // `uploads` gives the bytes of every file uploaded so far (the REST
    // side's uploads); each is served under its SHA-256.
    explicit TestServerBlobs(TestServer& server, std::function<QList<QByteArray>()> uploads = {});

    // Serves `bytes` under their SHA-256 (hex), which it returns.
    QString addBlob(const QByteArray& bytes);
    // Serves `bytes` under a name of the test's choosing.
    void addBlobAs(const QString& sha, const QByteArray& bytes);
    // Asked for a name neither stored nor uploaded: its bytes, made on
    // demand, or nothing (404). A source whose bytes hash to the name is
    // asked before any stand-in (a tone made up for a name that is not its
    // hash), so a stand-in for a whole library never shadows the true file.
    using Source = std::function<std::optional<QByteArray>(const QString& sha)>;
    enum class Naming { byContent, standIn };
    void addSource(Source source, Naming naming = Naming::byContent) {
        (naming == Naming::byContent ? sources_ : standIns_).append(std::move(source));
    }

    // While stalling, blob requests are taken but not answered.
    void setStalling(bool stalling) { stalling_ = stalling; }
    // Replies that start at byte 0 trickle out `chunkBytes` every
    // `intervalMs`, as a slow server would; a reader that seeks ahead has to
    // ask for a range, which is answered at once. 0 bytes turns it off.
    void setTrickle(qint64 chunkBytes, int intervalMs);
    // Answers every stalled request.
    void releaseStalled();
    int stalledCount() const;

    int openRequests() const { return open_; }
    int maxOpenRequests() const { return maxOpen_; }
    int requestCount(const QString& sha) const { return counts_.value(sha); }
    // The "Range" header of each blob request in order ("" when absent).
    QList<QByteArray> ranges() const { return ranges_; }

private:
    struct Pending {
        QPointer<QTcpSocket> socket;
        QString sha;
        QByteArray range;
    };
    bool handle(const HttpRequest& request, QTcpSocket* socket);
    void answer(const Pending& pending);
    void trickle();
    void respond(QTcpSocket* socket, int status, const QByteArray& reason,
                 const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body, bool fromStart);
    std::optional<QByteArray> find(const QString& sha) const;

    std::function<QList<QByteArray>()> uploads_;
    QList<Source> sources_;
    QList<Source> standIns_;
    QHash<QString, QByteArray> blobs_;
    bool stalling_ = false;
    QList<Pending> stalled_;
    qint64 trickleBytes_ = 0;
    QTimer* trickleTimer_ = nullptr;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> trickling_;
    int open_ = 0;
    int maxOpen_ = 0;
    QHash<QString, int> counts_;
    QList<QByteArray> ranges_;
};

// The bytes of every file the REST side took in so far, for
// `TestServerBlobs blobs(server, [&] { return uploadedBytes(rest); });`.
inline QList<QByteArray> uploadedBytes(const TestServerRest& rest) {
    QList<QByteArray> bytes;
    for (const ReceivedUpload& upload : rest.uploads()) {
        if (upload.status >= 200 && upload.status < 300) bytes.append(upload.content);
    }
    return bytes;
}

}  // namespace korvanta::testing
