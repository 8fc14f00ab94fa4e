#include "audio/audio_cache.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wait_until.h"
#include "wav_tone.h"

#include <QCryptographicHash>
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

QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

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
    QString root() const { return dir.path() + QStringLiteral("/audio_cache"); }
    // A file of this server's folder.
    QString cacheFile(const QString& name) const {
        return root() + u'/' + AudioCache::serverFolderName(base) + u'/' + name;
    }
    QStringList cacheEntries() const {
        return QDir(root() + u'/' + AudioCache::serverFolderName(base))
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
    const auto path = cache->cachedPath(sha, base);
    ASSERT_TRUE(path.has_value());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), tone);
    EXPECT_EQ(cacheEntries(), QStringList{sha});
}

TEST_F(AudioCacheTest, AMissingOrEmptyBlobLeavesNothingBehind) {
    const QString emptySha = sha256Of("nothing at all");
    blobs.addBlobAs(emptySha, {});
    const QString unknownSha = sha256Of("never uploaded");
    auto cache = makeCache();
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);

    cache->ensureCached({unknownSha, emptySha}, base);
    ASSERT_TRUE(waitForEnds(ended, 2));

    for (const auto& args : ended) EXPECT_FALSE(args.at(1).toBool()) << args.at(0).toString().toStdString();
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
    EXPECT_FALSE(cache->cachedPath(unknownSha, base));
    EXPECT_FALSE(cache->cachedPath(emptySha, base));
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
    EXPECT_FALSE(cache->isInFlight(sha, base));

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
    for (const QString& sha : shas) EXPECT_TRUE(cache->cachedPath(sha, base)) << sha.toStdString();
}

TEST_F(AudioCacheTest, EvictionDropsTheLeastRecentlyUsedAboveTheLimitAndSparesPartsAndFolders) {
    AudioCache::Limits limits;
    limits.maxBytes = 2'500;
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
    auto cache = makeCache(limits);
    const QString oldest = sha256Of("oldest");
    const QString older = sha256Of("older");
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    // A first download: the start's own tidying is over by its end.
    const QString first = blobs.addBlob(QByteArray(1'000, 'f'));
    cache->ensureCached({first}, base);
    ASSERT_TRUE(waitForEnds(ended, 1));
    ASSERT_TRUE(QDir().mkpath(cacheFile(QStringLiteral("subfolder"))));
    writeAged(oldest, 1'000, 300);
    writeAged(older, 1'000, 200);
    // Put there behind the cache's back: its downloads' check of the disk
    // finds them, and fetches nothing.
    cache->ensureCached({oldest, older}, base);
    ASSERT_TRUE(waitUntil([&] { return !cache->isInFlight(oldest, base) && !cache->isInFlight(older, base); }));
    writeAged(QStringLiteral("subfolder/inside"), 5'000, 500);
    // A download of this run, still on its way, is not the eviction's.
    writeAged(sha256Of("arriving") + QStringLiteral(".part"), 5'000, 400);
    {
        QFile file(cacheFile(first));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100), QFileDevice::FileModificationTime);
    }
    // A lookup makes the oldest the most recently used.
    ASSERT_TRUE(cache->cachedPath(oldest, base));

    const QString sha = blobs.addBlob(QByteArray(1'000, 'n'));
    cache->ensureCached({sha}, base);
    ASSERT_TRUE(waitForEnds(ended, 2));

    EXPECT_TRUE(QFileInfo::exists(cacheFile(oldest)));
    EXPECT_FALSE(QFileInfo::exists(cacheFile(older)));
    EXPECT_FALSE(QFileInfo::exists(cacheFile(first)));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(sha)));
    // What it holds in memory follows.
    EXPECT_TRUE(cache->cachedPath(oldest, base));
    EXPECT_FALSE(cache->cachedPath(older, base));
    EXPECT_FALSE(cache->cachedPath(first, base));
    EXPECT_TRUE(cache->cachedPath(sha, base));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(sha256Of("arriving") + QStringLiteral(".part"))));
    EXPECT_TRUE(QFileInfo::exists(cacheFile(QStringLiteral("subfolder/inside"))));
}

TEST_F(AudioCacheTest, AShaThatIsNoPlainNameNeverTouchesTheDisk) {
    auto cache = makeCache();
    const QString outside = dir.path() + QStringLiteral("/escaped");
    for (const QString& sha : {QStringLiteral("../escaped"), QStringLiteral(".."), QStringLiteral("short"),
                               QStringLiteral("with space in it"), QStringLiteral("a/b/c/d/e/f/g"),
                               // Not a SHA-256: nothing to check the content against.
                               QStringLiteral("plainname0001"), sha256Of("x").left(63) + u'g'}) {
        cache->ensureCached({sha}, base);
        EXPECT_FALSE(cache->cachedPath(sha, base)) << sha.toStdString();
        EXPECT_FALSE(cache->isInFlight(sha, base)) << sha.toStdString();
        // Streamed instead, the sha stays one segment of the blob path.
        const QUrl url = AudioCache::blobUrl(base, sha);
        const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
        ASSERT_EQ(segments.size(), 3) << url.toString().toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[2].toUtf8()), sha);
    }
    roundTrip();
    EXPECT_TRUE(blobs.ranges().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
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
        cache =
            std::make_unique<AudioCache>(dir.path() + QStringLiteral("/audio_cache"), http, clock, limits);
    }
    QString folder() const {
        return dir.path() + QStringLiteral("/audio_cache/") + AudioCache::serverFolderName(base);
    }
    QStringList cacheEntries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Disk work ends on a worker; the download's end is announced after it.
    static bool waitForEnds(QSignalSpy& spy, int count) {
        return waitUntil([&] { return spy.count() >= count; }, 5000);
    }
    // Which blobs the disk lacks is found on the worker: the GETs follow.
    bool waitForRequests(std::size_t count) {
        return waitUntil([&] { return http.requests().size() >= count; }, 5000);
    }

    const QString sha = sha256Of("RIFF-whole-blob");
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
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_EQ(http.heldCount(), 1);
    ASSERT_TRUE(http.last().abort);

    clock.advance(kDeadlineMs - 1);
    EXPECT_EQ(http.abortedCount(), 0);
    EXPECT_TRUE(cache->isInFlight(sha, base));

    clock.advance(1);
    EXPECT_EQ(http.abortedCount(), 1);
    EXPECT_EQ(http.heldCount(), 0) << "the GET runs on after the deadline";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.first().at(1).toBool());
    EXPECT_FALSE(cache->isInFlight(sha, base));
    EXPECT_EQ(cache->activeDownloads(), 0);
    EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(u',').toStdString();
    EXPECT_FALSE(cache->cachedPath(sha, base));
}

TEST_F(AudioCacheFetchTest, ABlobBeingFetchedIsAskedForOnce) {
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    http.holdNext();
    cache->ensureCached({sha}, base);
    // Room changes while the blob is still on its way.
    cache->ensureCached({sha}, base);
    ASSERT_TRUE(waitForRequests(1));
    clock.advance(kDeadlineMs / 2);
    const QString other = sha256Of("other");
    cache->ensureCached({other, sha}, base);
    EXPECT_FALSE(cache->cachedPath(sha, base)) << "a blob on its way is not cached yet";

    ASSERT_TRUE(waitForRequests(2));
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].url, AudioCache::blobUrl(base, sha));
    EXPECT_EQ(http.requests()[1].url, AudioCache::blobUrl(base, other));

    http.release(200, "RIFF-whole-blob");
    EXPECT_EQ(http.requests().size(), 2u);
    ASSERT_TRUE(waitForEnds(ended, 2));
    const auto path = cache->cachedPath(sha, base);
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
        {"past the deadline", [](FakeHttpTransport& http) { http.holdNext(); }},
        {"network error", [](FakeHttpTransport& http) { http.failNext("Connection refused"); }},
        {"not found", [](FakeHttpTransport& http) { http.reply(404, R"({"message":"no"})"); }},
        {"empty body", [](FakeHttpTransport& http) { http.reply(200, {}); }},
        // Tampered with, or a server that answers with something else: the
        // content is not what the name says, and it is never played.
        {"other content", [](FakeHttpTransport& http) { http.reply(200, "#EXTM3U\nfile:///etc/passwd\n"); }},
    };
    const QByteArray content = "RIFF-second-try";
    const QString blob = sha256Of(content);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sha);
        http.clear();
        QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);

        c.script(http);
        cache->ensureCached({blob}, base);
        ASSERT_TRUE(waitForRequests(1));
        clock.advance(kDeadlineMs);
        ASSERT_TRUE(waitForEnds(ended, 1));
        EXPECT_FALSE(ended.first().at(1).toBool());
        EXPECT_EQ(http.heldCount(), 0);
        EXPECT_FALSE(cache->cachedPath(blob, base));

        http.reply(200, content);
        cache->ensureCached({blob}, base);
        ASSERT_TRUE(waitForRequests(2));
        ASSERT_TRUE(waitForEnds(ended, 2));
        EXPECT_TRUE(ended.last().at(1).toBool());
        EXPECT_TRUE(cache->cachedPath(blob, base));
        EXPECT_EQ(cacheEntries(), QStringList{blob});
        ASSERT_TRUE(QFile::remove(cache->cachedPath(blob, base).value()));
    }
}

// Each server has its own blobs: one server's file is never played for
// another, even under the same name.
TEST_F(AudioCacheFetchTest, EachServerKeepsItsOwnBlobs) {
    const QString elsewhere = QStringLiteral("https://other.example:8443");
    QSignalSpy ended(cache.get(), &AudioCache::downloadEnded);
    http.reply(200, "RIFF-whole-blob");
    cache->ensureCached({sha}, base);
    ASSERT_TRUE(waitForEnds(ended, 1));
    ASSERT_TRUE(cache->cachedPath(sha, base));
    EXPECT_FALSE(cache->cachedPath(sha, elsewhere));

    http.reply(200, "RIFF-whole-blob");
    cache->ensureCached({sha}, elsewhere);
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(http.last().url, AudioCache::blobUrl(elsewhere, sha));
    ASSERT_TRUE(waitForEnds(ended, 2));
    const auto there = cache->cachedPath(sha, elsewhere);
    ASSERT_TRUE(there);
    EXPECT_NE(*there, *cache->cachedPath(sha, base));

    // A file the player could not open goes, and is fetched again.
    cache->discard(sha, base);
    ASSERT_TRUE(waitUntil([&] { return !cache->cachedPath(sha, base); }));
    EXPECT_TRUE(cache->cachedPath(sha, elsewhere));
}

// A blob goes to disk as it arrives, and one larger than the whole cache is
// cut off rather than held.
TEST_F(AudioCacheFetchTest, ABlobLargerThanTheCacheIsNotHeldOrKept) {
    AudioCache::Limits limits;
    limits.maxBytes = 1'000;
    AudioCache small(dir.path() + QStringLiteral("/small"), http, clock, limits);
    QSignalSpy ended(&small, &AudioCache::downloadEnded);
    const QByteArray big(2'000, 'b');
    http.reply(200, big);
    small.ensureCached({sha256Of(big)}, base);
    ASSERT_TRUE(waitForEnds(ended, 1));
    EXPECT_TRUE(http.last().sink) << "the body would be held in memory";
    EXPECT_EQ(http.last().maxReplyBytes, 1'000);
    EXPECT_FALSE(ended.first().at(1).toBool());
    EXPECT_FALSE(small.cachedPath(sha256Of(big), base));
}

// The player asks whether a blob is here on the interface thread, as a file
// starts to load: the answer comes from memory, never from the disk (which
// under load can keep a stat waiting for hundreds of milliseconds). The
// folder is read once at start on the worker, and the disk is asked again
// only where the downloads ask it, on the worker too.
TEST(AudioCacheStart, ALookupAnswersFromWhatTheFolderHeldAtStartNeverFromTheDisk) {
    QTemporaryDir dir;
    FakeHttpTransport http;
    FakeClock clock;
    const QString base = QStringLiteral("http://music.example");
    const QString root = dir.path() + QStringLiteral("/audio_cache");
    const QString server = root + u'/' + AudioCache::serverFolderName(base);
    ASSERT_TRUE(QDir().mkpath(server));
    const auto put = [&](const QString& name) {
        QFile file(server + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    };
    const QString kept = sha256Of("kept");
    const QString removed = sha256Of("removed behind its back");
    const QString added = sha256Of("put there behind its back");
    put(kept);
    put(removed);
    put(QStringLiteral("notablob"));

    AudioCache cache(root, http, clock);
    ASSERT_TRUE(waitUntil([&] { return cache.cachedPath(kept, base).has_value(); }));
    EXPECT_EQ(*cache.cachedPath(kept, base), server + u'/' + kept);
    EXPECT_FALSE(cache.cachedPath(QStringLiteral("notablob"), base));
    EXPECT_FALSE(cache.cachedPath(kept, QStringLiteral("https://other.example")));

    ASSERT_TRUE(QFile::remove(server + u'/' + removed));
    put(added);
    EXPECT_TRUE(cache.cachedPath(removed, base)) << "the disk was asked";
    EXPECT_FALSE(cache.cachedPath(added, base)) << "the disk was asked";

    // A file the player could not open is no longer named.
    cache.discard(removed, base);
    EXPECT_FALSE(cache.cachedPath(removed, base));

    // The downloads' own check of the disk sets the index right: the file
    // put there is taken as it is, and nothing of it is fetched.
    QSignalSpy ended(&cache, &AudioCache::downloadEnded);
    cache.ensureCached({added}, base);
    ASSERT_TRUE(waitUntil([&] { return !cache.isInFlight(added, base); }));
    EXPECT_TRUE(cache.cachedPath(added, base));
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(ended.count(), 0);
}

// Downloads a crash cut short leave ".part" files; the next start clears
// them, and leaves the cached blobs alone.
TEST(AudioCacheStart, PartFilesLeftByACrashAreRemoved) {
    QTemporaryDir dir;
    FakeHttpTransport http;
    FakeClock clock;
    const QString root = dir.path() + QStringLiteral("/audio_cache");
    const QString server = root + u'/' + AudioCache::serverFolderName(QStringLiteral("http://music.example"));
    ASSERT_TRUE(QDir().mkpath(server));
    const QString kept = server + u'/' + sha256Of("kept");
    const QStringList parts = {root + QStringLiteral("/old.part"), server + u'/' + sha256Of("cut") + ".part"};
    const QStringList written = QStringList(parts) << kept;
    for (const QString& path : written) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    AudioCache cache(root, http, clock);
    EXPECT_TRUE(waitUntil([&] {
        return std::none_of(parts.begin(), parts.end(),
                            [](const QString& p) { return QFileInfo::exists(p); });
    }));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

}  // namespace
}  // namespace korvanta
