// Every reader of an HTTP reply with a limit, against a loopback server that
// goes past it: the request ends as too large, the app lives on, and the
// memory it used stays within a small multiple of the limit however much the
// server would send. Run under the sanitizer preset, a reply freed inside
// its own signal is a failure here too.

#include "run_task.h"
#include "services/http/http_transport.h"
#include "services/update/app_update_downloader.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// The bytes the process holds on its heap now (a sanitizer's quarantine of
// freed blocks not counted).
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Answers one request with `head` and then streams `bodyBytes` as fast as
// the socket takes them, from a thread of its own, so the sender is never
// slowed down by the app's event loop. Notes the largest heap it sees while
// it sends.
class StreamingServer {
public:
    StreamingServer(QByteArray head, qint64 bodyBytes) : head_(std::move(head)), bodyBytes_(bodyBytes) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        baseline_ = heapInUse();
        thread_ = std::thread([this] { serve(); });
    }
    // Ends the sending too: a client that stopped reading may keep its end
    // open for a while (Qt does after an abort).
    ~StreamingServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (const int peer = peer_.load(); peer >= 0) ::shutdown(peer, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        if (const int peer = peer_.load(); peer >= 0) ::close(peer);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/releases").arg(port_)); }
    // The heap's growth over its size at the start, at its largest while
    // the body went out.
    std::size_t peakGrowth() const { return peak_.load() > baseline_ ? peak_.load() - baseline_ : 0; }

private:
    void serve() {
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        peer_.store(peer);
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        bool open = sendAll(peer, head_.constData(), head_.size());
        const QByteArray chunk(256 * 1024, 'x');
        for (qint64 sent = 0; open && sent < bodyBytes_; sent += chunk.size()) {
            open = sendAll(peer, chunk.constData(), chunk.size());
            peak_.store(std::max(peak_.load(), heapInUse()));
        }
    }
    static bool sendAll(int socket, const char* data, qint64 size) {
        while (size > 0) {
            const ssize_t n = ::send(socket, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= n;
        }
        return true;
    }

    QByteArray head_;
    qint64 bodyBytes_;
    int listener_ = -1;
    int port_ = 0;
    std::size_t baseline_ = 0;
    std::atomic<int> peer_{-1};
    std::atomic<std::size_t> peak_{0};
    std::thread thread_;
};

// The limit of each reader here, and how much the server would send: far
// more than the limit, as a server that will not stop.
constexpr qint64 kLimit = 8 * 1024 * 1024;
constexpr qint64 kServerSends = 64 * kLimit;
// Within this of the limit: the body up to the limit plus the read-ahead
// and the reader's own copies.
constexpr std::size_t kMostHeap = 3 * kLimit;

TEST(OversizeReplies, EveryReaderCutsOffAtItsLimitWithinBoundedMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtHttpTransport transport;
    QtUpdateDownloader downloader(QtUpdateDownloader::Limits{kLimit, kLimit});

    struct Reader {
        const char* name;
        std::function<std::shared_ptr<TaskOutcome<Unit>>(const QUrl&)> start;
    };
    const auto unit = [](auto task) -> QCoro::Task<> { co_await std::move(task); };
    const Reader readers[] = {
        {"REST reply",
         [&](const QUrl& url) {
             NetRequest request{"GET", url, {}, std::nullopt, std::nullopt};
             request.maxReplyBytes = kLimit;
             return start(unit(transport.send(request)));
         }},
        {"release check", [&](const QUrl& url) { return start(unit(downloader.get(url, 30'000))); }},
        {"installer",
         [&](const QUrl& url) {
             return start(downloader.download(url, dir.filePath(QStringLiteral("Setup.exe")), {}));
         }},
    };
    struct Sender {
        const char* name;
        QByteArray head;
    };
    const Sender senders[] = {
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kServerSends) + "\r\n\r\n"},
        {"streamed", "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n"},
    };
    for (const Reader& reader : readers) {
        for (const Sender& sender : senders) {
            SCOPED_TRACE(std::string(reader.name) + ", " + sender.name);
            std::size_t growth = 0;
            {
                StreamingServer server(sender.head, kServerSends);
                const auto outcome = reader.start(server.url());
                ASSERT_TRUE(waitUntil([&] { return outcome->done; }, 60'000));
                EXPECT_TRUE(outcome->failedWith<ReplyTooLarge>()) << outcome->errorText();
                // A reply deleted later goes before the next one starts.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                growth = server.peakGrowth();
            }
            EXPECT_LT(growth, kMostHeap) << "held " << growth / (1024 * 1024) << " MiB for a limit of "
                                         << kLimit / (1024 * 1024) << " MiB";
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Setup.exe"))));
        }
    }
}

}  // namespace
}  // namespace korvanta::testing
