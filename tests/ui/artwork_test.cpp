#include "fake_clock.h"
#include "fake_http_transport.h"
#include "run_task.h"
#include "ui/ambient_tint.h"
#include "ui/artwork_fetcher.h"
#include "ui/artwork_services.h"
#include "ui/cover_image_provider.h"
#include "ui/waveform.h"
#include "wait_until.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>

namespace korvanta {
namespace {

using testing::waitUntil;

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray solidPng(QColor colour, int size = 64) {
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(colour);
    return png(image);
}

TEST(CoverUrlTest, ResolvesBucketsAndAsksTheServerForAWidth) {
    struct Case {
        std::optional<QString> url;
        QString base;
        double logical;
        double ratio;
        QString expected;  // "" for no request
    };
    const std::vector<Case> cases = {
        {"/api/blobs/abc/cover", "http://h:1", 40, 1, "http://h:1/api/blobs/abc/cover?w=80"},
        {"/api/blobs/abc/cover?v=2", "http://h:1", 40, 1.5, "http://h:1/api/blobs/abc/cover?v=2&w=80"},
        {"/api/blobs/abc/cover", "http://h:1", 56, 2, "http://h:1/api/blobs/abc/cover?w=160"},
        {"/api/blobs/abc/cover", "http://h:1", 400, 3, "http://h:1/api/blobs/abc/cover?w=1024"},
        {"https://img.example.org/a.jpg", "http://h:1", 40, 1, "https://img.example.org/a.jpg"},
        {"http://other/api/blobs/x/cover", "", 300, 1, "http://other/api/blobs/x/cover?w=320"},
        {"/api/blobs/abc/cover", "", 40, 1, ""},
        {"", "http://h:1", 40, 1, ""},
        {std::nullopt, "http://h:1", 40, 1, ""},
        // Only the web: never a file, data, a resource or an image provider.
        {"file:///etc/passwd", "http://h:1", 40, 1, ""},
        {"qrc:/fonts/Inter.ttf", "http://h:1", 40, 1, ""},
        {"image://cover/x", "http://h:1", 40, 1, ""},
        {"data:image/png;base64,AAAA", "http://h:1", 40, 1, ""},
    };
    for (const auto& url : {"https://a/b.jpg", "http://a/b.png"}) EXPECT_EQ(allowedImageSource(url), url);
    for (const auto& url : {"image://cover/x", "qrc:/a.png", "file:///a.png", "data:,x", "ftp://a/b.png", ""})
        EXPECT_EQ(allowedImageSource(url), QString()) << url;
    for (const auto& c : cases) {
        const auto resolved = resolveCoverUrl(c.url, c.base);
        const QString got =
            resolved ? coverUrlWithServerWidth(*resolved, coverDecodeBucket(c.logical, c.ratio)) : QString();
        EXPECT_EQ(got, c.expected) << c.url.value_or("<none>").toStdString();
    }
    EXPECT_EQ(coverDecodeBucket(80, 1), 80);
    EXPECT_EQ(coverDecodeBucket(81, 1), 160);
    EXPECT_EQ(coverCacheKey("u", std::nullopt), "u");
    EXPECT_EQ(coverCacheKey("u", 160), "u@160");
}

TEST(CoverUrlTest, Initials) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "?"},
        {"   ", "?"},
        {"moon", "M"},
        {"moon river waltz", "MR"},
        {"  cha\t cha ", "CC"},
        {"Video (virtual page)", "VV"},
        {"\"Libertango\" - live", "LL"},
        {"(1999) remix", "1R"},
        {"... ---", "?"},
        {QString::fromUtf8("\xF0\x9F\x8E\xB5 song"), "S"},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xF0\x9D\x90\x80" "bc"), QString::fromUtf8("\xC3\x89\xF0\x9D\x90\x80")},
    };
    for (const auto& [title, initials] : cases)
        EXPECT_EQ(coverInitials(title), initials) << title.toStdString();
}

TEST(CoverUrlTest, MosaicCellsByCoverCount) {
    using C = MosaicCell;
    EXPECT_TRUE(folderMosaicCells(0).empty());
    EXPECT_EQ(folderMosaicCells(1), (std::vector<C>{{0, 0, 1, 1}}));
    EXPECT_EQ(folderMosaicCells(2), (std::vector<C>{{0, 0, 1, 0.5}, {0, 0.5, 1, 0.5}}));
    EXPECT_EQ(folderMosaicCells(3),
              (std::vector<C>{{0, 0, 1, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}}));
    const std::vector<C> grid{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    EXPECT_EQ(folderMosaicCells(4), grid);
    EXPECT_EQ(folderMosaicCells(5), grid);  // only the first four show
}

class ArtworkServicesTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    testing::FakeHttpTransport http;
    ArtworkServices services{http, clock};
};

TEST_F(ArtworkServicesTest, OneRequestPerCoverWhileItLoadsAndTheOldestKeyLeavesFirst) {
    auto& covers = services.covers();
    http.holdNext();
    int loaded = 0;
    const auto source = covers.provider("http://h/api/blobs/a/cover", 80);
    covers.load(source, [&](const QImage& image) { loaded += image.isNull() ? 0 : 1; });
    covers.load(covers.provider("http://h/api/blobs/a/cover", 80),
                [&](const QImage& image) { loaded += image.isNull() ? 0 : 1; });
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.last().url.toString(), "http://h/api/blobs/a/cover?w=80");
    EXPECT_TRUE(http.last().headers.isEmpty());
    http.release(200, solidPng(Qt::red, 300));
    ASSERT_TRUE(waitUntil([&] { return loaded == 2; }));
    EXPECT_EQ(source->image().width(), 80);  // decoded to fit the bucket
    covers.load(source, [&](const QImage&) { ++loaded; });
    EXPECT_EQ(http.requests().size(), 1u);

    // Looking up the first key does not make it younger.
    for (int i = 0; i < 4095; ++i) covers.provider(QStringLiteral("k%1").arg(i));
    EXPECT_TRUE(covers.contains("http://h/api/blobs/a/cover@80"));
    covers.provider("http://h/api/blobs/a/cover", 80);
    covers.provider("k-last");
    EXPECT_FALSE(covers.contains("http://h/api/blobs/a/cover@80"));
    EXPECT_TRUE(covers.contains("k0"));
    EXPECT_EQ(covers.size(), CoverImageProvider::kCapacity);
}

// Covers come from servers and members' libraries: whatever they send, the
// pictures kept stay within a budget, none is kept larger than it is drawn,
// and a reply too large to be a picture is not read.
TEST(CoverBudgetTest, ThePicturesKeptStayWithinTheirBudget) {
    testing::FakeClock clock;
    testing::FakeHttpTransport http;
    ArtworkFetcher fetcher(http, clock);
    const std::size_t one = 64 * 64 * 4;
    CoverImageProvider covers(fetcher, one * 2 + one / 2);
    for (const char* url : {"http://h/a.png", "http://h/b.png", "http://h/c.png"}) {
        http.reply(200, solidPng(Qt::red, 64));
        bool done = false;
        covers.load(covers.provider(url), [&](const QImage&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    EXPECT_LE(covers.bytes(), one * 2 + one / 2);
    EXPECT_FALSE(covers.contains("http://h/a.png"));
    EXPECT_TRUE(covers.contains("http://h/c.png"));

    http.reply(200, solidPng(Qt::blue, 3000));
    QImage huge;
    covers.load(covers.provider("http://h/huge.png"), [&](const QImage& image) { huge = image; });
    ASSERT_TRUE(waitUntil([&] { return !huge.isNull(); }));
    EXPECT_LE(std::max(huge.width(), huge.height()), 1024);
    EXPECT_EQ(http.last().maxReplyBytes, ArtworkFetcher::kMaxReplyBytes);
}

// A grid scrolled into view brings several covers at once: their pictures
// are decoded on a worker, never on the thread that shows them, and come
// back to it.
TEST_F(ArtworkServicesTest, ACoverIsDecodedOffTheThreadThatAskedAndComesBackToIt) {
    http.holdNext();
    QImage got;
    QThread* answeredOn = nullptr;
    services.covers().load(services.covers().provider("http://h/api/blobs/a/cover", 320),
                           [&](const QImage& image) { got = image, answeredOn = QThread::currentThread(); });
    http.release(200, solidPng(Qt::red, 640));
    EXPECT_TRUE(got.isNull());  // not decoded while the reply was handed over
    ASSERT_TRUE(waitUntil([&] { return !got.isNull(); }));
    EXPECT_EQ(got.width(), 320);
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

// The audio cache's work runs on the shared pool; covers have threads of
// their own, so a busy shared pool holds up no cover, and none of them
// holds it up.
TEST_F(ArtworkServicesTest, CoversDecodeWhileTheSharedPoolIsBusy) {
    QThreadPool* shared = QThreadPool::globalInstance();
    const int busy = shared->maxThreadCount();
    QSemaphore finish;
    for (int i = 0; i < busy; ++i) shared->start([&finish] { finish.acquire(); });
    http.reply(200, solidPng(Qt::red, 64));
    QImage got;
    services.covers().load(services.covers().provider("http://h/api/blobs/a/cover", 80),
                           [&](const QImage& image) { got = image; });
    const bool decoded = waitUntil([&] { return !got.isNull(); }, 3000);
    finish.release(busy);
    shared->waitForDone();
    EXPECT_TRUE(decoded);
}

// A picture that declares more pixels than any cover needs is refused
// before it is decoded, even when its decoded size would fit the memory.
TEST(CoverDecodeTest, APictureDeclaringTooManyPixelsIsNotDecoded) {
    QImage grey(6100, 6100, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grey.save(&buffer, "PNG"));
    EXPECT_TRUE(decodeCover(png, 80).isNull());
    EXPECT_FALSE(decodeCover(solidPng(Qt::red, 3000), 80).isNull());
}

TEST_F(ArtworkServicesTest, AFailedCoverGivesNoPictureAndIsNotFetchedAgain) {
    http.reply(404);
    bool failed = false;
    auto source = services.covers().provider("http://h/api/blobs/x/cover", 80);
    services.covers().load(source, [&](const QImage& image) { failed = image.isNull(); });
    EXPECT_TRUE(failed);
    services.covers().load(source, [&](const QImage& image) { failed = image.isNull(); });
    EXPECT_EQ(http.requests().size(), 1u);
}

// RGBA pixels for the tint: `n` of one colour.
void add(std::vector<std::uint8_t>& bytes, int n, int r, int g, int b, int a = 255) {
    for (int i = 0; i < n; ++i)
        bytes.insert(bytes.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)});
}

TEST(DominantColourTest, FindsTheColourfulHueOrNothing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool some;
        double hue = 0;  // of the result, degrees
    };
    std::vector<Case> cases;
    {
        Case c{"uniform grey", {}, false};
        add(c.bytes, 100, 128, 128, 128);
        cases.push_back(c);
    }
    {
        Case c{"3 % saturated", {}, false};
        add(c.bytes, 97, 128, 128, 128);
        add(c.bytes, 3, 0, 0, 200);
        cases.push_back(c);
    }
    {
        Case c{"5 % saturated", {}, true, 240};
        add(c.bytes, 95, 128, 128, 128);
        add(c.bytes, 5, 0, 0, 200);
        cases.push_back(c);
    }
    {
        // The transparent grey would be 95 %; only the opaque pixels count.
        Case c{"mostly transparent", {}, true, 120};
        add(c.bytes, 95, 128, 128, 128, 10);
        add(c.bytes, 5, 0, 200, 0);
        cases.push_back(c);
    }
    {
        Case c{"tie: the lower bin wins", {}, true, 120};
        add(c.bytes, 5, 0, 0, 200);
        add(c.bytes, 5, 0, 200, 0);
        cases.push_back(c);
    }
    {
        Case c{"very bright red is skipped", {}, false};
        add(c.bytes, 10, 255, 0, 0);
        cases.push_back(c);
    }
    {
        Case c{"trailing bytes are ignored", {}, false};
        add(c.bytes, 10, 128, 128, 128);
        c.bytes.insert(c.bytes.end(), {0, 0, 200});
        cases.push_back(c);
    }
    for (const auto& c : cases) {
        const auto colour = dominantColorfulColor(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(colour.has_value(), c.some) << c.name;
        if (colour) {
            EXPECT_NEAR(toHsl(colour->r, colour->g, colour->b).h, c.hue, 1.0) << c.name;
        }
    }

    std::vector<std::uint8_t> red;
    add(red, 10, 230, 0, 0);  // saturation 1, value 0.9
    const auto tint = dominantColorfulColor(red.data(), red.size());
    ASSERT_TRUE(tint);
    const Hsl hsl = toHsl(tint->r, tint->g, tint->b);
    EXPECT_NEAR(hsl.h, 0, 1);
    EXPECT_LE(hsl.s, 0.62 + 0.01);
    EXPECT_LE(hsl.l, 0.50 + 0.01);
    EXPECT_GE(hsl.l, 0.34 - 0.01);
}

TEST_F(ArtworkServicesTest, TintsAreExtractedOncePerCoverAndNothingIsCachedToo) {
    http.holdNext();
    int calls = 0;
    Tint got;
    services.tints().request("http://h/blue.png", [&](Tint t) { ++calls, got = t; });
    services.tints().request("http://h/blue.png", [&](Tint) { ++calls; });
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.last().url.toString(), "http://h/blue.png");  // the bare URL, no width
    http.release(200, solidPng(QColor(30, 60, 200)));
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
    ASSERT_TRUE(got);
    EXPECT_GT(got->b, got->r);

    http.reply(200, solidPng(Qt::gray));
    bool grey = false;
    services.tints().request("http://h/grey.png", [&](Tint t) { got = t, grey = true; });
    ASSERT_TRUE(waitUntil([&] { return grey; }));
    EXPECT_FALSE(got);
    EXPECT_TRUE(services.tints().isCached("http://h/grey.png"));
    services.tints().request("http://h/grey.png", [&](Tint) {});
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(ArtworkServicesTest, SwitchingCoversQuicklyShowsOnlyTheLastTint) {
    AmbientTint view;
    view.setHttpBase("http://h");
    view.setService(&services.tints());
    http.holdNext();
    http.holdNext();
    view.setCoverUrl("/api/blobs/red/cover");
    view.setCoverUrl("/api/blobs/blue/cover");
    ASSERT_EQ(http.heldCount(), 2);
    http.release(200, solidPng(QColor(200, 30, 30)));  // the first cover answers late
    ASSERT_TRUE(waitUntil([&] { return services.tints().isCached("http://h/api/blobs/red/cover"); }));
    EXPECT_FALSE(view.hasTint());
    http.release(200, solidPng(QColor(30, 60, 200)));
    ASSERT_TRUE(waitUntil([&] { return view.hasTint(); }));
    EXPECT_GT(view.tint().blue(), view.tint().red());
    // Both tints are cached: going back is immediate.
    view.setCoverUrl("/api/blobs/red/cover");
    EXPECT_GT(view.tint().red(), view.tint().blue());
}

TEST(PeaksTest, ParsesPercentagesAndRefusesAnythingElse) {
    struct Case {
        int status;
        QByteArray body;
        Peaks expected;
    };
    const std::vector<Case> cases = {
        {200, R"({"peaks": [0, 50, 150, -5, "x"]})", std::vector<double>{0, 0.5, 1, 0}},
        {404, R"({"peaks": [50]})", std::nullopt},
        {200, R"([50, 60])", std::nullopt},
        {200, R"({"peaks": "50"})", std::nullopt},
        {200, R"({"peaks": []})", std::nullopt},
        {200, R"({"peaks": ["a", null]})", std::nullopt},
        {200, "not json", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePeaks(NetReply{c.status, c.body, {}}), c.expected) << c.body.toStdString();
    }
}

TEST(PeaksTest, BarsTakeTheLargestPeakOfTheirSlice) {
    EXPECT_EQ(waveformBarCount(350), 100);
    EXPECT_EQ(waveformBarCount(2), 1);
    std::vector<double> thousand(1000, 0.1);
    thousand[15] = 0.9;  // in bar 1 (peaks 10 to 19)
    const auto bars = waveformBarValues(thousand, 100);
    ASSERT_EQ(bars.size(), 100u);
    EXPECT_DOUBLE_EQ(bars[0], 0.1);
    EXPECT_DOUBLE_EQ(bars[1], 0.9);
    EXPECT_DOUBLE_EQ(bars[2], 0.1);
    // Fewer peaks than bars: neighbours repeat one peak.
    EXPECT_EQ(waveformBarValues({0.2, 0.8}, 4), (std::vector<double>{0.2, 0.2, 0.8, 0.8}));
    EXPECT_EQ(waveformFractionAt(400, 350), 1.0);
    EXPECT_EQ(waveformFractionAt(-3, 350), 0.0);
    EXPECT_EQ(waveformFractionAt(10, 0), 0.0);
}

TEST_F(ArtworkServicesTest, AFailedOrTimedOutPeaksFetchIsRememberedAndNotAskedAgain) {
    auto& peaks = services.peaks();
    http.reply(404);
    int answers = 0;
    Peaks got = std::vector<double>{1};
    peaks.fetch("http://h/api/blobs/a/peaks", [&](const Peaks& p) { ++answers, got = p; });
    EXPECT_FALSE(got);
    peaks.fetch("http://h/api/blobs/a/peaks", [&](const Peaks& p) { ++answers, got = p; });
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(http.requests().size(), 1u);

    // A reply held past the total limit gives nothing, at the limit and not
    // before, however the transfer trickles; its late answer is dropped.
    http.holdNext();
    got = std::vector<double>{1};
    peaks.fetch("http://h/api/blobs/b/peaks", [&](const Peaks& p) { ++answers, got = p; });
    peaks.fetch("http://h/api/blobs/b/peaks", [&](const Peaks&) { ++answers; });
    EXPECT_EQ(http.requests().size(), 2u);
    EXPECT_TRUE(http.last().headers.isEmpty());
    clock.advance(WaveformPeaksService::kTotalLimitMs - 1);
    EXPECT_EQ(answers, 2);
    clock.advance(1);
    EXPECT_EQ(answers, 4);
    EXPECT_FALSE(got);
    http.release(200, R"({"peaks": [10]})");
    EXPECT_FALSE(peaks.cached("http://h/api/blobs/b/peaks"));
    EXPECT_TRUE(peaks.isCached("http://h/api/blobs/b/peaks"));
    EXPECT_EQ(answers, 4);
}

}  // namespace
}  // namespace korvanta
