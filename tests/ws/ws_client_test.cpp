#include "ws/ws_client.h"
#include "fake_clock.h"
#include "run_task.h"
#include "wait_until.h"
#include "ws/frame_decode_chain.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

// A bare WebSocket peer on 127.0.0.1: sends exactly the frames a test names,
// text or binary, valid or not.
class FramePeer {
public:
    FramePeer() {
        QObject::connect(&server_, &QWebSocketServer::newConnection,
                         [this] { socket_.reset(server_.nextPendingConnection()); });
    }

    bool start() { return server_.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server_.serverPort()); }
    bool waitForClient() {
        return waitUntil([this] { return socket_ != nullptr; });
    }

    void text(const QString& frame) { socket_->sendTextMessage(frame); }
    void binary(const QByteArray& frame) { socket_->sendBinaryMessage(frame); }

private:
    QWebSocketServer server_{QStringLiteral("peer"), QWebSocketServer::NonSecureMode};
    // The server hands its sockets over without a parent; declared after the
    // server so it goes first.
    std::unique_ptr<QWebSocket> socket_;
};

// What a client reported, in order: "rooms:<names>" for a room list, else
// the kind of report.
struct Reports {
    std::vector<std::string> events;
    std::vector<QString> dropped;

    WsClient::Listener listener() {
        return {
            [this](const WsClient::Message& message) {
                const auto* list = std::get_if<protocol::RoomList>(&message.kind());
                std::string names;
                if (list) {
                    for (const auto& room : list->rooms) names += room.name + ";";
                }
                events.push_back(list ? "rooms:" + names : "other");
            },
            [this](const QString&) { events.push_back("decode-error"); },
            [this](const QString& error) {
                events.push_back("dropped");
                dropped.push_back(error);
            },
            [this](const QString&) { events.push_back("socket-error"); },
            [this] { events.push_back("done"); },
            {},
        };
    }
};

QByteArray roomListWithName(const QByteArray& utf8Name) {
    return R"({"type":"room_list","rooms":[{"id":"r","name":")" + utf8Name +
           R"(","memberCount":1,"createdAt":1}]})";
}

// A valid room list frame of exactly `length` UTF-16 code units (padded with
// JSON white space, which the decoder skips).
QString roomListOfLength(qsizetype length, const QString& name = QStringLiteral("big")) {
    QString frame = QString::fromUtf8(roomListWithName(name.toUtf8()));
    frame += QString(length - frame.size(), QLatin1Char(' '));
    return frame;
}

class WsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.start());
        client = std::make_unique<WsClient>(peer.url(), clock);
        awaitTask(client->connect());
        client->listen(reports.listener());
        ASSERT_TRUE(peer.waitForClient());
    }

    FakeClock clock;
    FramePeer peer;
    Reports reports;
    std::unique_ptr<WsClient> client;
};

TEST_F(WsClientTest, BinaryFramesAreStrictUtf8) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each would pass as a valid message with a lenient decoder: a
    // replacement character in the name, or a cut-off tail left unread.
    const std::vector<Case> invalid = {
        {"lone continuation byte", roomListWithName("a\x80z")},
        {"Latin-1 text", roomListWithName("caf\xE9")},
        {"overlong slash", roomListWithName("\xC0\xAF")},
        {"encoded surrogate", roomListWithName("\xED\xA0\x80")},
        {"beyond U+10FFFF", roomListWithName("\xF4\x90\x80\x80")},
        {"cut off inside a character", roomListWithName("x\xE2\x82")},
        {"cut off at the end", roomListWithName("x") + "\xE2\x82"},
    };
    for (const auto& c : invalid) peer.binary(c.bytes);
    // Valid UTF-8 in a binary frame is handled like a text frame, in order
    // with the text frames around it.
    peer.text(roomListOfLength(100, QStringLiteral("text")));
    peer.binary(roomListWithName("Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x8E\xB5"));
    peer.text(roomListOfLength(100, QStringLiteral("last")));

    ASSERT_TRUE(waitUntil([&] { return reports.events.size() == invalid.size() + 3; }));
    std::vector<std::string> expected(invalid.size(), "dropped");
    expected.insert(expected.end(),
                    {"rooms:text;", "rooms:Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x8E\xB5;", "rooms:last;"});
    ASSERT_EQ(reports.events, expected);
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        SCOPED_TRACE(invalid[i].name);
        EXPECT_EQ(
            reports.dropped[i],
            QStringLiteral("A binary frame of %1 bytes is not valid UTF-8").arg(invalid[i].bytes.size()));
    }
    EXPECT_FALSE(client->isClosed());
}

// A server must not fill the client's memory with one message: past the
// limit the connection ends with a socket error, and nothing is decoded.
TEST(WsClientLimit, AMessagePastTheLimitEndsTheConnection) {
    FakeClock clock;
    FramePeer peer;
    ASSERT_TRUE(peer.start());
    WsClient client(peer.url(), clock);
    client.setMaxMessageBytes(64 * 1024);
    awaitTask(client.connect());
    Reports reports;
    client.listen(reports.listener());
    ASSERT_TRUE(peer.waitForClient());
    peer.text(roomListOfLength(1000, QStringLiteral("small")));
    peer.text(roomListOfLength(65 * 1024));
    ASSERT_TRUE(waitUntil([&] { return !reports.events.empty() && reports.events.back() == "done"; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"rooms:small;", "socket-error", "done"}));
}

TEST_F(WsClientTest, FramesAroundTheWorkerThresholdKeepTheirOrder) {
    peer.text(roomListOfLength(16384, QStringLiteral("at")));
    peer.text(roomListOfLength(10, QStringLiteral("s1")));
    peer.text(roomListOfLength(16383, QStringLiteral("below")));
    peer.text(roomListOfLength(200'000, QStringLiteral("huge")));
    peer.text(roomListOfLength(10, QStringLiteral("s2")));
    ASSERT_TRUE(waitUntil([&] { return reports.events.size() == 5; }));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"rooms:at;", "rooms:s1;", "rooms:below;",
                                                        "rooms:huge;", "rooms:s2;"}));
}

// A number out of its range is taken out where the frame is decoded, on the
// worker for a long frame, so what reaches the session is already checked.
TEST(WsClientNumbers, FramesArriveWithTheirNumbersChecked) {
    FakeClock clock;
    FramePeer peer;
    ASSERT_TRUE(peer.start());
    WsClient client(peer.url(), clock);
    awaitTask(client.connect());
    std::vector<std::int64_t> counts;
    client.listen({[&](const WsClient::Message& message) {
                       if (const auto* list = std::get_if<protocol::RoomList>(&message.kind()))
                           counts.push_back(list->rooms.at(0).memberCount);
                   },
                   {},
                   {},
                   {},
                   {},
                   {}});
    ASSERT_TRUE(peer.waitForClient());
    QString frame = QStringLiteral(
        R"({"type":"room_list","rooms":[{"id":"r","name":"a","memberCount":-5,"createdAt":1}]})");
    peer.text(frame);
    peer.text(frame + QString(200'000, QLatin1Char(' ')));
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 0}));
}

TEST_F(WsClientTest, NothingIsEmittedAfterCloseWhileAFrameIsOnTheWorker) {
    for (const bool closeOnArrival : {false, true}) {
        SCOPED_TRACE(closeOnArrival ? "closed on arrival" : "kept open");
        FramePeer otherPeer;
        ASSERT_TRUE(otherPeer.start());
        Reports seen;
        WsClient subject(otherPeer.url(), clock);
        awaitTask(subject.connect());
        subject.listen(seen.listener());
        ASSERT_TRUE(otherPeer.waitForClient());
        // Runs right after the client took the frame in, so the decode has
        // been handed to the worker but its result not yet delivered.
        auto* socket = subject.findChild<QWebSocket*>();
        ASSERT_NE(socket, nullptr);
        int arrived = 0;
        QObject::connect(socket, &QWebSocket::textMessageReceived, &subject, [&] {
            if (++arrived == 1 && closeOnArrival) subject.close();
        });

        otherPeer.text(roomListOfLength(200'000));
        otherPeer.text(roomListOfLength(10, QStringLiteral("small")));
        ASSERT_TRUE(waitUntil([&] { return arrived >= 1; }));
        QThreadPool::globalInstance()->waitForDone();
        if (!closeOnArrival) {
            ASSERT_TRUE(waitUntil([&] { return seen.events.size() == 2; }));
            EXPECT_EQ(seen.events, (std::vector<std::string>{"rooms:big;", "rooms:small;"}));
            continue;
        }
        // The finished decode's result is queued to this thread: let it in.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(seen.events.empty());
        EXPECT_TRUE(subject.isClosed());
    }
}

TEST(WsClientSend, BeforeConnectIsAStateError) {
    FakeClock clock;
    WsClient client(QStringLiteral("ws://127.0.0.1:1/ws"), clock);
    try {
        client.send(protocol::LeaveRoom());
        FAIL() << "send went through";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "WsClient.send called before connect().");
    }
}

// Which thread decoded a frame, and when the result came.
struct Decoded {
    std::size_t bytes = 0;
    Qt::HANDLE thread = nullptr;
};

Decoded recordThread(const std::string& utf8) {
    return {utf8.size(), QThread::currentThreadId()};
}

TEST(FrameDecodeChainTest, ThresholdCountsUtf16CodeUnits) {
    struct Case {
        const char* name;
        QString text;
        bool onWorker;
    };
    const QString nonBmp = QString::fromUtf8("\xF0\x9F\x8E\xB5");  // two code units, four bytes
    const std::vector<Case> cases = {
        {"16,383 ASCII", QString(16383, QLatin1Char('a')), false},
        {"16,384 ASCII", QString(16384, QLatin1Char('a')), true},
        // Twice the bytes in UTF-8, still under the threshold in code units.
        {"16,383 two-byte characters", QString(16383, QChar(0xE9)), false},
        // Half as many characters, but 16,384 code units.
        {"8,192 surrogate pairs", nonBmp.repeated(8192), true},
    };
    const Qt::HANDLE loopThread = QThread::currentThreadId();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Decoded> results;
        std::vector<Qt::HANDLE> deliveredOn;
        FrameDecodeChain<Decoded> chain(&recordThread, [&](FrameOutcome<Decoded> outcome) {
            ASSERT_TRUE(outcome.value);
            results.push_back(*outcome.value);
            deliveredOn.push_back(QThread::currentThreadId());
        });
        chain.push(c.text);
        chain.push(QStringLiteral("small"));
        // Inline: both are done when push returns. On the worker: the small
        // frame waits behind the large one.
        EXPECT_EQ(results.size(), c.onWorker ? 0u : 2u);
        ASSERT_TRUE(waitUntil([&] { return chain.idle(); }));
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].bytes, static_cast<std::size_t>(c.text.toUtf8().size()));
        EXPECT_EQ(results[1].bytes, 5u);
        EXPECT_EQ(results[0].thread != loopThread, c.onWorker);
        EXPECT_EQ(results[1].thread, loopThread);
        for (const auto thread : deliveredOn) EXPECT_EQ(thread, loopThread);
    }
}

// Counts its copies: a decoded frame as large as a room must reach the
// sink moved, never copied, on either path.
struct CountedCopies {
    static inline std::atomic<int> copies{0};
    CountedCopies() = default;
    CountedCopies(const CountedCopies&) { ++copies; }
    CountedCopies(CountedCopies&&) noexcept = default;
    CountedCopies& operator=(const CountedCopies&) {
        ++copies;
        return *this;
    }
    CountedCopies& operator=(CountedCopies&&) noexcept = default;
};

CountedCopies decodeCounted(const std::string&) {
    return {};
}

TEST(FrameDecodeChainTest, DecodedValuesReachTheSinkWithoutACopy) {
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "worker" : "inline");
        CountedCopies::copies = 0;
        int delivered = 0;
        FrameDecodeChain<CountedCopies> chain(
            &decodeCounted,
            [&](FrameOutcome<CountedCopies> outcome) {
                EXPECT_TRUE(outcome.value);
                ++delivered;
            },
            onWorker ? 0 : FrameDecodeChain<CountedCopies>::kDefaultWorkerThreshold);
        chain.push(QStringLiteral("frame"));
        ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
        EXPECT_EQ(CountedCopies::copies, 0);
    }
}

}  // namespace
}  // namespace korvanta::testing
