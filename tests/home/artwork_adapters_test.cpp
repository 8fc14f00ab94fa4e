#include "composition/artwork_adapters.h"

#include "fake_clock.h"
#include "fake_http_transport.h"
#include "run_task.h"
#include "ui/artwork_services.h"
#include "wait_until.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

QByteArray solidPng(QColor colour) {
    QImage image(64, 64, QImage::Format_RGBA8888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ArtworkAdaptersTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    testing::FakeHttpTransport http;
    ArtworkServices services{http, clock};
};

TEST_F(ArtworkAdaptersTest, TheScrubRowsPeaksComeFromTheSharedCacheAndAFailureIsRemembered) {
    ServicePeaksSource source(services.peaks());
    const QString url = QStringLiteral("http://h/api/blobs/a/peaks");
    EXPECT_FALSE(source.cached(url));

    http.holdNext();
    auto fetch = testing::start(source.fetch(url));
    EXPECT_FALSE(fetch->done) << "waits for the reply";
    http.release(200, R"({"peaks": [50, 100]})");
    ASSERT_TRUE(testing::waitUntil([&] { return fetch->done; }));
    ASSERT_TRUE(fetch->value);
    const auto peaks = *fetch->value;
    ASSERT_TRUE(peaks);
    EXPECT_EQ(*peaks, (std::vector<double>{0.5, 1.0}));
    EXPECT_TRUE(source.cached(url));
    EXPECT_EQ(source.cachedPeaks(url), peaks);

    // Cached: answered at once, no second request.
    auto again = testing::start(source.fetch(url));
    ASSERT_TRUE(again->done);
    EXPECT_EQ(*again->value, peaks);
    EXPECT_EQ(http.requests().size(), 1u);

    const QString missing = QStringLiteral("http://h/api/blobs/b/peaks");
    http.reply(404);
    auto failed = testing::start(source.fetch(missing));
    ASSERT_TRUE(testing::waitUntil([&] { return failed->done; }));
    EXPECT_FALSE(*failed->value);
    EXPECT_TRUE(source.cached(missing)) << "the failure is kept";
    EXPECT_FALSE(source.cachedPeaks(missing));
}

TEST_F(ArtworkAdaptersTest, TheConsoleTintFollowsTheCoverAndDropsALateAnswer) {
    CoverConsoleTint tint(services.tints());
    QSignalSpy changed(&tint, &ConsoleTint::changed);

    http.reply(200, solidPng(QColor(30, 60, 200)));
    tint.setSource(QStringLiteral("/api/blobs/blue/cover"), QStringLiteral("http://h"));
    ASSERT_TRUE(testing::waitUntil([&] { return bool(tint.tint()); }));
    EXPECT_GT(tint.tint()->blue(), tint.tint()->red());
    EXPECT_EQ(http.last().url.toString(), QStringLiteral("http://h/api/blobs/blue/cover"));
    EXPECT_EQ(changed.count(), 1);

    // A cover whose answer comes after the next cover was set is dropped.
    http.holdNext();
    tint.setSource(QStringLiteral("/api/blobs/red/cover"), QStringLiteral("http://h"));
    http.reply(200, solidPng(QColor(30, 200, 60)));
    tint.setSource(QStringLiteral("/api/blobs/green/cover"), QStringLiteral("http://h"));
    ASSERT_TRUE(testing::waitUntil([&] { return tint.tint() && tint.tint()->green() > tint.tint()->red(); }));
    http.release(200, solidPng(QColor(220, 30, 30)));
    ASSERT_TRUE(testing::waitUntil([&] { return services.tints().isCached("http://h/api/blobs/red/cover"); }));
    EXPECT_GT(tint.tint()->green(), tint.tint()->red()) << "the red answer came too late";

    // No cover: the card goes back to the primary colour.
    tint.setSource(QString(), QStringLiteral("http://h"));
    EXPECT_FALSE(tint.tint());
}

}  // namespace
}  // namespace korvanta
