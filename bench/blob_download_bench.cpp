// One large blob downloaded into the audio cache from a local server, with
// the process's resident memory sampled every 50 ms: the figure is the most
// it grew over the start. The server sends as fast as loopback goes and
// feeds its socket only as it drains, so its own buffer stays small; what
// grows is the client's. Size in MiB as the argument (default 1024).
//
// Not a Google Benchmark loop: one download is the measurement.

#include "audio/audio_cache.h"
#include "platform/clock.h"
#include "services/http/http_transport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

// Serves `blocks` copies of `block` to every GET, a little at a time.
class BlobServer {
public:
    BlobServer(QByteArray block, qint64 blocks) : block_(std::move(block)), blocks_(blocks) {
        tcp_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&tcp_, &QTcpServer::newConnection, [this] {
            QTcpSocket* peer = tcp_.nextPendingConnection();
            auto sent = std::make_shared<qint64>(0);
            const auto feed = [this, peer, sent] {
                while (*sent < blocks_ && peer->bytesToWrite() < 4 * block_.size()) {
                    peer->write(block_);
                    ++*sent;
                }
                if (*sent == blocks_ && peer->bytesToWrite() == 0) peer->disconnectFromHost();
            };
            QObject::connect(peer, &QTcpSocket::bytesWritten, peer, feed);
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, feed, this] {
                if (!peer->readAll().contains("\r\n\r\n")) return;
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            QByteArray::number(block_.size() * blocks_) + "\r\n\r\n");
                feed();
            });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(tcp_.serverPort()); }

private:
    QTcpServer tcp_;
    QByteArray block_;
    qint64 blocks_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (char& c : block) c = static_cast<char>(QRandomGenerator::global()->generate());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 i = 0; i < mib; ++i) hash.addData(block);
    const QString sha = QString::fromLatin1(hash.result().toHex());

    BlobServer server(block, mib);
    QTemporaryDir folder;
    korvanta::QtClock clock;
    korvanta::QtHttpTransport http;
    korvanta::AudioCache::Limits limits;
    limits.maxBytes = (mib + 64) * 1024 * 1024;
    limits.downloadDeadlineMs = 3'600'000;
    korvanta::AudioCache cache(folder.path(), http, clock, limits);

    const long startKb = residentKb();
    long peakKb = startKb;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, residentKb()); });
    sampler.start(50);
    bool stored = false;
    QObject::connect(&cache, &korvanta::AudioCache::downloadEnded, [&](const QString&, bool ok) {
        stored = ok;
        app.quit();
    });
    QElapsedTimer took;
    took.start();
    cache.ensureCached({sha}, server.base());
    app.exec();
    std::printf("blob %lld MiB: %s in %.1f s; resident memory grew by at most %.1f MB (start %.1f MB)\n",
                static_cast<long long>(mib), stored ? "stored" : "NOT stored", took.elapsed() / 1000.0,
                (peakKb - startKb) / 1024.0, startKb / 1024.0);
    return stored ? 0 : 1;
}
