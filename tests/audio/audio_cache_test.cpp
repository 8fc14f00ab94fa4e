#include "audio/audio_cache.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wait_until.h"
#include "wav_tone.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta {
namespace {

using testing::waitUntil;

using testing::FakeClock;
using testing::FakeHttpTransport;
using testing::TestServer;
using testing::TestServerBlobs;

// Real HTTP to the in-process server; only the gate and the deadline run on
// virtual time.
class AudioCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dir.isValid());
        base = server.httpUrl().toString();
        if (base.endsWith(u'/')) base.chop(1);
    }

    std::unique_ptr<AudioCache> makeCache(AudioCache::Limits limits = {}) {
        return std::make_unique<AudioCache>(dir.path() + QStringLiteral("/audio_cache"), http, clock, limits);
    }
    QString cacheFile(const QString& name) const {
        return dir.path() + QStringLiteral("/audio_cache/") + name;
    }
    QStringList cacheEntries() const {
        return QDir(dir.path() + QStringLiteral("/audio_cache"))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Waits on the loop for `count` ended downloads.
    static bool waitForEnds(QSignalSpy& spy, int count) {
        return waitUntil([&] { return spy.count() >= count; }, 5000);
    }
    // A request on the cache's own transport that the server has answered:
    // whatever the cache sent before it has reached the server by then.
    void roundTrip() {
        NetRequest request;
        request.method = "GET";
        request.url = QUrl(base + QStringLiteral("/round-trip"));
        ASSERT_TRUE(testing::finish(http.send(std::move(request)))->value);
    }

    TestServer server;
    TestServerBlobs blobs{server};
    QtHttpTransport http;
    FakeClock clock;
    QTemporaryDir dir;
    QString base;
};

TEST_F(AudioCacheTest, AShaQueuedTwiceIsFetchedOnceAndStoredWhole) {
    const QByteArray tone = testing::makeWavTone(200);
    const QString sha = blobs.addBlob(tone);
    auto cache = makeCache();
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);

    cache->ensureCached({sha, sha}, base);
    cache->ensureCached({sha}, base);  // an overlapping room change
    ASSERT_TRUE(waitForEnds(ended, 1));
    // A second download of the same sha would still be running.
    ASSERT_TRUE(waitUntil([&] { return cache->activeDownloads() == 0; }));

    EXPECT_EQ(blobs.requestCount(sha), 1);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.first().at(1).toBool());
    const auto path = cache->cachedPath(sha);
    ASSERT_TRUE(path.has_value());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), tone);
    EXPECT_EQ(cacheEntries(), QStringList{sha});
}

TEST_F(AudioCacheTest, AMissingOrEmptyBlobLeavesNothingBehind) {
    const QString emptySha = QStringLiteral("emptyblob0001");
    blobs.addBlobAs(emptySha, {});
    const QString unknownSha = QStringLiteral("unknownblob0002");
    auto cache = makeCache();
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);

    cache->ensureCached({unknownSha, emptySha}, base);
    ASSERT_TRUE(waitForEnds(ended, 2));

    for (const auto& args : ended) EXPECT_FALSE(args.at(1).toBool()) << args.at(0).toString().toStdString();
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
    EXPECT_FALSE(cache->cachedPath(unknownSha));
    EXPECT_FALSE(cache->cachedPath(emptySha));
}

TEST_F(AudioCacheTest, AStalledDownloadIsAbandonedAtTheDeadlineAndItsLateReplyIsNotWritten) {
    const QString sha = blobs.addBlob(testing::makeWavTone(100));
    AudioCache::Limits limits;
    limits.downloadDeadlineMs = 5'000;
    auto cache = makeCache(limits);
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    blobs.setStalling(true);

    cache->ensureCached({sha}, base);
    ASSERT_TRUE(waitUntil([&] { return blobs.stalledCount() == 1; }, 5000));
    clock.advance(4'999);
    EXPECT_EQ(ended.count(), 0);
    clock.advance(1);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.first().at(1).toBool());
    EXPECT_EQ(cache->activeDownloads(), 0);
    EXPECT_FALSE(cache->isInFlight(sha));

    // The server answers after all: the abandoned download stays abandoned.
    // A download asked for after the answer went out ends after it came in.
    blobs.setStalling(false);
    blobs.releaseStalled();
    const QString later = blobs.addBlob(testing::makeWavTone(60));
    cache->ensureCached({later}, base);
    ASSERT_TRUE(waitForEnds(ended, 2));
    EXPECT_EQ(cacheEntries(), QStringList{later});
}

TEST_F(AudioCacheTest, NoMoreThanThreeDownloadsRunAtOnce) {
    QStringList shas;
    for (int i = 0; i < 5; ++i) shas << blobs.addBlob(testing::makeWavTone(50 + i));
    auto cache = makeCache();
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    blobs.setStalling(true);

    cache->ensureCached(shas, base);
    ASSERT_TRUE(waitUntil([&] { return blobs.stalledCount() == 3; }, 5000));
    clock.advance(1'000);  // the waiting two look again and again
    roundTrip();
    EXPECT_EQ(blobs.stalledCount(), 3);
    EXPECT_EQ(cache->activeDownloads(), 3);

    blobs.setStalling(false);
    blobs.releaseStalled();
    ASSERT_TRUE(waitUntil(
        [&] {
            clock.advance(120);
            return ended.count() == 5;
        },
        5000));
    EXPECT_EQ(blobs.maxOpenRequests(), 3);
    for (const QString& sha : shas) EXPECT_TRUE(cache->cachedPath(sha)) << sha.toStdString();
}

TEST_F(AudioCacheTest, EvictionDropsTheLeastRecentlyUsedAboveTheLimitAndSparesPartsAndFolders) {
    AudioCache::Limits limits;
    limits.maxBytes = 2'500;
    auto cache = makeCache(limits);
    const auto writeAged = [&](const QString& name, qint64 size, int ageSeconds) {
        QFile file(cacheFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        // Written out first: a write still buffered would stamp the file
        // with the time of closing.
        ASSERT_TRUE(file.flush());
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    };
    writeAged(QStringLiteral("oldestblob01"), 1'000, 300);
    writeAged(QStringLiteral("olderblob002"), 1'000, 200);
    writeAged(QStringLiteral("leftoverblob.part"), 5'000, 400);
    ASSERT_TRUE(QDir().mkpath(cacheFile(QStringLiteral("subfolder"))));
    writeAged(QStringLiteral("subfolder/inside"), 5'000, 500);
    // A lookup makes the oldest the most recently used.
    ASSERT_TRUE(cache->cachedPath(QStringLiteral("oldestblob01")));

    const QString sha = blobs.addBlob(QByteArray(1'000, 'n'));
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    cache->ensureCached({sha}, base);
    ASSERT_TRUE(waitForEnds(ended, 1));

    EXPECT_TRUE(QFileInfo::exists(cacheFile(QStringLiteral("oldestblob01"))));
    EXPECT_FALSE(QFileInfo::exists(cacheFile(QStringLiteral("olderblob002"))));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(sha)));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(QStringLiteral("leftoverblob.part"))));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(QStringLiteral("subfolder/inside"))));
}

TEST_F(AudioCacheTest, AShaThatIsNoPlainNameNeverTouchesTheDisk) {
    auto cache = makeCache();
    const QString outside = dir.path() + QStringLiteral("/escaped");
    for (const QString& sha : {QStringLiteral("../escaped"), QStringLiteral(".."), QStringLiteral("short"),
                               QStringLiteral("with space in it"), QStringLiteral("a/b/c/d/e/f/g")}) {
        cache->ensureCached({sha}, base);
        EXPECT_FALSE(cache->cachedPath(sha)) << sha.toStdString();
        EXPECT_FALSE(cache->isInFlight(sha)) << sha.toStdString();
        // Streamed instead, the sha stays one segment of the blob path.
        const QUrl url = AudioCache::blobUrl(base, sha);
        const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
        ASSERT_EQ(segments.size(), 3) << url.toString().toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[2].toUtf8()), sha);
    }
    roundTrip();
    EXPECT_TRUE(blobs.ranges().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(cacheEntries().isEmpty());
}

// The scripted transport: each download is a request the test holds,
// answers or fails, and the deadline passes in virtual time.
class AudioCacheFetchTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kDeadlineMs = 5'000;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AudioCache::Limits limits;
        limits.downloadDeadlineMs = kDeadlineMs;
        cache = std::make_unique<AudioCache>(folder(), http, clock, limits);
    }
    QString folder() const { return dir.path() + QStringLiteral("/audio_cache"); }
    QStringList cacheEntries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    const QString sha = QStringLiteral("slowblob0001");
    const QString base = QStringLiteral("http://music.example");
    FakeHttpTransport http;
    FakeClock clock;
    QTemporaryDir dir;
    std::unique_ptr<AudioCache> cache;
};

TEST_F(AudioCacheFetchTest, TheDeadlineAbortsTheDownloadAndWritesNothing) {
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    http.holdNext();
    cache->ensureCached({sha}, base);
    ASSERT_EQ(http.heldCount(), 1);
    ASSERT_TRUE(http.last().abort);

    clock.advance(kDeadlineMs - 1);
    EXPECT_EQ(http.abortedCount(), 0);
    EXPECT_TRUE(cache->isInFlight(sha));

    clock.advance(1);
    EXPECT_EQ(http.abortedCount(), 1);
    EXPECT_EQ(http.heldCount(), 0) << "the GET runs on after the deadline";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.first().at(1).toBool());
    EXPECT_FALSE(cache->isInFlight(sha));
    EXPECT_EQ(cache->activeDownloads(), 0);
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
    EXPECT_FALSE(cache->cachedPath(sha));
}

TEST_F(AudioCacheFetchTest, ABlobBeingFetchedIsAskedForOnce) {
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    http.holdNext();
    cache->ensureCached({sha}, base);
    // Room changes while the blob is still on its way.
    cache->ensureCached({sha}, base);
    clock.advance(kDeadlineMs / 2);
    cache->ensureCached({QStringLiteral("otherblob002"), sha}, base);
    EXPECT_FALSE(cache->cachedPath(sha)) << "a blob on its way is not cached yet";

    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].url, AudioCache::blobUrl(base, sha));
    EXPECT_EQ(http.requests()[1].url, AudioCache::blobUrl(base, QStringLiteral("otherblob002")));

    http.release(200, "RIFF-whole-blob");
    EXPECT_EQ(http.requests().size(), 2u);
    ASSERT_EQ(ended.count(), 2);
    const auto path = cache->cachedPath(sha);
    ASSERT_TRUE(path);
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "RIFF-whole-blob");
}

// A fetch that ended without the blob leaves the sha free, and the next
// room change asks for it again.
TEST_F(AudioCacheFetchTest, AFetchThatEndedEmptyHandedIsTriedAgain) {
    struct Case {
        const char* sha;
        std::function<void(FakeHttpTransport&)> script;
    };
    const Case cases[] = {
        {"pastdeadline01", [](FakeHttpTransport& http) { http.holdNext(); }},
        {"networkerror01", [](FakeHttpTransport& http) { http.failNext("Connection refused"); }},
        {"notfoundblob01", [](FakeHttpTransport& http) { http.reply(404, R"({"message":"no"})"); }},
        {"emptybodyblob1", [](FakeHttpTransport& http) { http.reply(200, {}); }},
    };
    for (const Case& c : cases) {
        const QString blob = QString::fromLatin1(c.sha);
        SCOPED_TRACE(c.sha);
        http.clear();
        QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);

        c.script(http);
        cache->ensureCached({blob}, base);
        clock.advance(kDeadlineMs);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_FALSE(ended.first().at(1).toBool());
        EXPECT_EQ(http.heldCount(), 0);
        EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();

        http.reply(200, "RIFF-second-try");
        cache->ensureCached({blob}, base);
        ASSERT_EQ(http.requests().size(), 2u);
        ASSERT_EQ(ended.count(), 2);
        EXPECT_TRUE(ended.last().at(1).toBool());
        EXPECT_TRUE(cache->cachedPath(blob));
        EXPECT_EQ(cacheEntries(), QStringList{blob});
        ASSERT_TRUE(QFile::remove(cache->cachedPath(blob).value()));
    }
}

}  // namespace
}  // namespace korvanta
