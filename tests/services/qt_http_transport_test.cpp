#include "protocol/humanize_error.h"
#include "run_task.h"
#include "services/http/http_transport.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// Runs the event loop until the outcome is in; the bound only keeps a broken
// transport from hanging the run.
template <class T>
void waitDone(const std::shared_ptr<TaskOutcome<T>>& outcome) {
    (void)waitUntil([&outcome] { return outcome->done; }, 10'000);
}

class QtHttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/missing", [] {
            return QHttpServerResponse("application/json", R"({"message":"no"})",
                                       QHttpServerResponse::StatusCode::NotFound);
        });
        server.route("/moved", [] {
            QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
            response.setHeader("Location", "/missing");
            return response;
        });
        server.route("/echo", [](const QHttpServerRequest& request) {
            return QHttpServerResponse("text/plain", request.body(),
                                       QHttpServerResponse::StatusCode::Created);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_GT(port, 0);
    }
    QUrl url(const QString& path) const { return QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(path)); }

    QHttpServer server;
    int port = 0;
    QtHttpTransport transport;
};

TEST_F(QtHttpTransportTest, ErrorStatusKeepsItsBodyAndRedirectsAreNotFollowed) {
    auto missing = start(transport.send(NetRequest{"GET", url("/missing"), {}, std::nullopt, std::nullopt}));
    waitDone(missing);
    ASSERT_TRUE(missing->value) << missing->errorText();
    EXPECT_EQ(missing->value->status, 404);
    EXPECT_EQ(missing->value->body, R"({"message":"no"})");

    auto moved = start(transport.send(NetRequest{"GET", url("/moved"), {}, std::nullopt, std::nullopt}));
    waitDone(moved);
    ASSERT_TRUE(moved->value) << moved->errorText();
    EXPECT_EQ(moved->value->status, 302);
}

TEST_F(QtHttpTransportTest, MultipartStreamsTheFileFromDisk) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("RIFF-audio-bytes");
    file.flush();
    NetRequest request{"POST", url("/echo"), {}, std::nullopt, NetMultipart{}};
    request.multipart->fields = {{"folderId", ""}};
    request.multipart->file.fileName = "we\"ird.mp3";
    request.multipart->file.path = file.fileName();
    auto result = start(transport.send(request));
    waitDone(result);
    ASSERT_TRUE(result->value) << result->errorText();
    EXPECT_EQ(result->value->status, 201);
    const QByteArray body = result->value->body;
    EXPECT_TRUE(body.contains("name=\"folderId\"\r\n\r\n\r\n"));
    EXPECT_TRUE(body.contains("filename=\"we%22ird.mp3\""));
    EXPECT_TRUE(body.contains("Content-Type: application/octet-stream"));
    EXPECT_TRUE(body.contains("RIFF-audio-bytes"));
}

// A blob on a slow link: the server sends the head and the first bytes of a
// long body, then goes quiet. The caller's abort ends the request there and
// then, and the connection goes with it.
TEST_F(QtHttpTransportTest, AbortEndsASlowGetAtOnceAndDropsItsConnection) {
    QTcpServer slow;
    ASSERT_TRUE(slow.listen(QHostAddress::LocalHost, 0));
    QPointer<QTcpSocket> peer;
    bool headSent = false;
    QList<QByteArray> requests;  // what each connection sent, in the order they came
    QObject::connect(&slow, &QTcpServer::newConnection, [&] {
        peer = slow.nextPendingConnection();
        requests.append(QByteArray());
        QObject::connect(
            peer, &QTcpSocket::readyRead, peer, [&, socket = peer.data(), at = requests.size() - 1] {
                requests[at] += socket->readAll();
                if (!requests[at].contains("\r\n\r\n") || headSent) return;
                peer->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: 1000000\r\n\r\nRIFF");
                peer->flush();
                headSent = true;
            });
    });

    NetRequest request{"GET",
                       QUrl(QStringLiteral("http://127.0.0.1:%1/api/blobs/slow").arg(slow.serverPort())),
                       {},
                       std::nullopt,
                       std::nullopt};
    request.abort = std::make_shared<NetAbort>();
    auto result = start(transport.send(request));
    (void)waitUntil([&] { return headSent && peer && peer->bytesToWrite() == 0; }, 10'000);
    ASSERT_TRUE(headSent);
    ASSERT_FALSE(result->done);

    request.abort->abort();
    EXPECT_TRUE(result->done) << "the abort waits for the event loop";
    EXPECT_TRUE(result->failedWith<RequestAborted>()) << result->errorText();
    EXPECT_EQ(result->errorText(), "Request aborted");

    (void)waitUntil([&] { return !peer || peer->state() != QAbstractSocket::ConnectedState; }, 10'000);
    EXPECT_TRUE(!peer || peer->state() != QAbstractSocket::ConnectedState) << "the connection stays open";

    // Aborted before it went out, a request never reaches the server.
    auto early = start(transport.send(request));
    EXPECT_TRUE(early->done);
    EXPECT_TRUE(early->failedWith<RequestAborted>()) << early->errorText();
    // The next request the server sees is one sent after it.
    NetRequest after = request;
    after.url.setPath(QStringLiteral("/api/blobs/after"));
    after.abort = std::make_shared<NetAbort>();
    auto later = start(transport.send(after));
    ASSERT_TRUE(waitUntil([&] { return requests.size() >= 2 && !requests.last().isEmpty(); }, 10'000));
    EXPECT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[1].startsWith("GET /api/blobs/after ")) << requests[1].left(40).toStdString();
    after.abort->abort();
    EXPECT_FALSE(slow.hasPendingConnections());
}

// A raw server that answers every request with `head` and then `size`
// bytes of body, and closes.
struct RawServer {
    QTcpServer tcp;
    QPointer<QTcpSocket> peer;  // the last connection
    explicit RawServer(QByteArray head, qint64 size) {
        EXPECT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&tcp, &QTcpServer::newConnection, [this, head, size] {
            QTcpSocket* peer = tcp.nextPendingConnection();
            this->peer = peer;
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, head, size] {
                if (!peer->readAll().contains("\r\n\r\n")) return;
                peer->write(head);
                peer->write(QByteArray(size, 'x'));
                peer->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/x").arg(tcp.serverPort())); }
};

// A server must not fill the memory: a reply past the request's limit ends
// the request with a clear error, whether its length was announced or not;
// within the limit, a sink takes the body instead of the reply.
TEST_F(QtHttpTransportTest, AReplyPastTheLimitIsCutOffWithAClearError) {
    struct Case {
        const char* name;
        QByteArray head;
    };
    const qint64 size = 3 * 1024 * 1024;
    for (const Case& c : {Case{"announced", "HTTP/1.1 200 OK\r\nContent-Length: 3145728\r\n\r\n"},
                          Case{"not announced", "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n"}}) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.head, size);
        NetRequest request{"GET", raw.url(), {}, std::nullopt, std::nullopt};
        request.maxReplyBytes = 1024 * 1024;
        auto result = start(transport.send(request));
        waitDone(result);
        EXPECT_TRUE(result->failedWith<ReplyTooLarge>()) << result->errorText();
        EXPECT_EQ(protocol::humanizeError(std::make_exception_ptr(ReplyTooLarge())), result->errorText());

        struct Collect final : NetBodySink {
            qint64 bytes = 0;
            void write(QByteArray chunk) override { bytes += chunk.size(); }
        };
        auto sink = std::make_shared<Collect>();
        request.maxReplyBytes = size;
        request.sink = sink;
        auto streamed = start(transport.send(request));
        waitDone(streamed);
        ASSERT_TRUE(streamed->value) << streamed->errorText();
        EXPECT_TRUE(streamed->value->body.isEmpty());
        EXPECT_EQ(sink->bytes, size);
    }
}

// A sink that falls behind (a slow disk) slows the download down: the body
// waits in the sender's socket, not in this process, and all of it comes
// once the sink takes more.
TEST_F(QtHttpTransportTest, ASinkThatFallsBehindLeavesTheBodyInTheSocket) {
    constexpr qint64 kSize = 64 * 1024 * 1024;
    RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n\r\n", kSize);
    struct Behind final : NetBodySink {
        qint64 bytes = 0;
        bool behind = true;
        void write(QByteArray chunk) override { bytes += chunk.size(); }
        bool ready() override { return !behind; }
    };
    auto sink = std::make_shared<Behind>();
    NetRequest request{"GET", raw.url(), {}, std::nullopt, std::nullopt};
    request.sink = sink;
    auto result = start(transport.send(request));
    ASSERT_TRUE(waitUntil([&] { return raw.peer && raw.peer->bytesToWrite() < kSize; }));
    // However long the sink stays behind, most of the body stays unsent.
    (void)waitUntil([] { return false; }, 500);
    EXPECT_EQ(sink->bytes, 0);
    ASSERT_TRUE(raw.peer);
    EXPECT_GT(raw.peer->bytesToWrite(), kSize - 24 * 1024 * 1024)
        << "the receiving side took the body in while its sink was behind";

    sink->behind = false;
    sink->resume();
    waitDone(result);
    ASSERT_TRUE(result->value) << result->errorText();
    EXPECT_EQ(sink->bytes, kSize);
}

// A person reads the same sentence for a REST call that cannot reach the
// server as for the room connection, never Qt's own words.
TEST(NetworkErrorWords, ConnectionFailuresReadAsTheSystemsOwnSentence) {
    const std::string cannotReach = "Could not reach Korvanta. Check your connection and try again.";
    const QNetworkReply::NetworkError failures[] = {
        QNetworkReply::HostNotFoundError,
        QNetworkReply::ConnectionRefusedError,
        QNetworkReply::TimeoutError,
        QNetworkReply::OperationCanceledError,
        QNetworkReply::RemoteHostClosedError,
        QNetworkReply::SslHandshakeFailedError,
        QNetworkReply::UnknownNetworkError,
        QNetworkReply::TemporaryNetworkFailureError,
        QNetworkReply::ProxyConnectionRefusedError,
    };
    for (QNetworkReply::NetworkError failure : failures) {
        SCOPED_TRACE(static_cast<int>(failure));
        const NetworkError error(describeNetworkError(failure, QStringLiteral("Operation canceled"),
                                                      QStringLiteral("music.example")));
        EXPECT_EQ(protocol::humanizeError(error), cannotReach);
        EXPECT_EQ(error.reason().find("Operation canceled") == std::string::npos,
                  failure == QNetworkReply::HostNotFoundError)
            << "Qt's text stays in the reason, for the log";
    }
    EXPECT_EQ(describeNetworkError(QNetworkReply::HostNotFoundError, {}, QStringLiteral("music.example")),
              "Failed host lookup: 'music.example'");
    EXPECT_EQ(protocol::humanizeError(NetworkError("No connection to the server.")),
              "No connection to the server.");
}

TEST(NetworkErrorWords, NobodyListeningGivesTheSentenceEndToEnd) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QtHttpTransport transport;
    auto result =
        start(transport.send(NetRequest{"GET",
                                        QUrl(QStringLiteral("http://127.0.0.1:%1/api/library").arg(port)),
                                        {},
                                        std::nullopt,
                                        std::nullopt}));
    waitDone(result);
    ASSERT_TRUE(result->failedWith<NetworkError>());
    EXPECT_EQ(result->errorText(), "Could not reach Korvanta. Check your connection and try again.");
}

}  // namespace
}  // namespace korvanta::testing
