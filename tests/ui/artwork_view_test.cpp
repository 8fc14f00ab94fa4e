#include "fake_clock.h"
#include "rest/artwork_routes.h"
#include "screen_harness.h"
#include "screenshot.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "ui/artwork_services.h"
#include "ui/waveform.h"
#include "wait_until.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

QQuickItem* findVisualItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name)) return found;
    }
    return nullptr;
}

// The test server with generated covers and peaks, the real transport,
// and the artwork services handed to a QML engine's views.
class ArtworkViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        base = server.httpUrl().toString();
        if (base.endsWith(QLatin1Char('/'))) base.chop(1);
        artwork.addCover("blocks", testing::CoverStyle::blocks);
        artwork.addCover("photo", testing::CoverStyle::photo);
        artwork.addCover("grey", testing::CoverStyle::grey);
        artwork.addPeaks("song", peaks());
    }

    static QList<int> peaks() {
        QList<int> out;
        for (int i = 0; i < 200; ++i) out << (i * 37) % 101;
        return out;
    }

    QQuickItem* load(int width, int height, const char* qml, QQuickWindow*& window) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        // As the root view hands over the app root's, once the kit is imported.
        Artwork* kit = Artwork::forEngine(view->engine());
        EXPECT_NE(kit, nullptr);
        if (kit) kit->setServices(&services);
        QQuickItem* root = view->load(QString::fromUtf8(qml), {{"base", base}});
        window = root ? &view->window() : nullptr;
        return root;
    }

    QtClock clock;
    testing::TestServer server;
    testing::TestServerArtwork artwork{server};
    QtHttpTransport http;
    ArtworkServices services{http, clock};
    QString base;
    std::unique_ptr<test::ScreenHarness> view;
};

TEST_F(ArtworkViewTest, CoversShareOneRequestAndAMissingOneShowsItsMonogram) {
    QQuickWindow* window = nullptr;
    load(360, 200, R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            required property string base
            anchors.fill: parent
            Row {
                x: 16; y: 16; spacing: 16
                CoverImage { objectName: "first"; coverUrl: "/api/blobs/blocks/cover"; httpBase: base; title: "Cha cha"; size: 40 }
                CoverImage { objectName: "second"; coverUrl: "/api/blobs/blocks/cover"; httpBase: base; title: "Cha cha"; size: 40 }
                CoverImage { objectName: "missing"; coverUrl: "/api/blobs/nothing/cover"; httpBase: base; title: "moon river waltz"; size: 56; radius: 8 }
                CoverImage { objectName: "none"; coverUrl: ""; httpBase: base; title: "tango"; size: 56; radius: 8 }
                CoverImage { objectName: "photo"; coverUrl: base + "/api/blobs/photo/cover?v=2"; httpBase: ""; title: "Sunset"; size: 120; radius: 12 }
            }
        })",
         window);
    ASSERT_NE(window, nullptr);
    auto picture = [&](const char* cover) {
        return findVisualItem(findVisualItem(window->contentItem(), QString::fromLatin1(cover)),
                              QStringLiteral("coverPicture"));
    };
    ASSERT_TRUE(waitUntil([&] {
        return picture("first")->property("hasPicture").toBool() &&
               picture("second")->property("hasPicture").toBool() &&
               picture("photo")->property("hasPicture").toBool();
    }));
    EXPECT_EQ(artwork.requestCount("/api/blobs/blocks/cover?w=80"), 1);
    EXPECT_EQ(artwork.requestCount("/api/blobs/photo/cover?v=2&w=160"), 1);
    const auto missingSource = services.covers().provider(base + "/api/blobs/nothing/cover", 80);
    ASSERT_TRUE(waitUntil([&] { return missingSource->state() == CoverSource::State::failed; }));
    EXPECT_EQ(artwork.requestCount("/api/blobs/nothing/cover?w=80"), 1);
    EXPECT_FALSE(picture("missing")->property("hasPicture").toBool());
    QQuickItem* missing = findVisualItem(window->contentItem(), "missing");
    EXPECT_EQ(findVisualItem(missing, "coverInitials")->property("text").toString(), "MR");
    EXPECT_TRUE(findVisualItem(missing, "coverMonogram")->isVisible());
    EXPECT_FALSE(
        findVisualItem(findVisualItem(window->contentItem(), "first"), "coverMonogram")->isVisible());
    // No URL: no request at all.
    EXPECT_EQ(artwork.requests().size(), 3);
    test::screenshot(*window, QStringLiteral("artwork-covers"));
}

TEST_F(ArtworkViewTest, ANewCoverKeepsTheOldPictureUntilItIsReady) {
    QQuickWindow* window = nullptr;
    load(100, 100, R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            required property string base
            anchors.fill: parent
            CoverImage { objectName: "cover"; coverUrl: "/api/blobs/blocks/cover"; httpBase: base; title: "x"; size: 40 }
        })",
         window);
    ASSERT_NE(window, nullptr);
    QQuickItem* cover = findVisualItem(window->contentItem(), "cover");
    QQuickItem* picture = findVisualItem(cover, "coverPicture");
    ASSERT_TRUE(waitUntil([&] { return picture->property("hasPicture").toBool(); }));
    artwork.hold("/api/blobs/photo/cover");
    cover->setProperty("coverUrl", "/api/blobs/photo/cover");
    ASSERT_TRUE(waitUntil([&] { return artwork.heldCount("/api/blobs/photo/cover") == 1; }));
    EXPECT_TRUE(picture->property("hasPicture").toBool());
    EXPECT_FALSE(findVisualItem(cover, "coverMonogram")->isVisible());
    QSignalSpy repainted(picture, SIGNAL(pictureChanged()));
    artwork.release("/api/blobs/photo/cover");
    ASSERT_TRUE(waitUntil([&] { return artwork.requestCount("/api/blobs/photo/cover?w=80") == 1; }));
    EXPECT_TRUE(picture->property("hasPicture").toBool());
    EXPECT_EQ(repainted.size(), 0);  // never fell back to the monogram
}

TEST_F(ArtworkViewTest, AFolderMosaicShowsFourCoversDecodedAtItsOwnSize) {
    QQuickWindow* window = nullptr;
    load(200, 100, R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            required property string base
            anchors.fill: parent
            Row {
                x: 16; y: 16; spacing: 16
                FolderCoverMosaic {
                    objectName: "five"; httpBase: base; size: 56
                    previewUrls: ["/api/blobs/blocks/cover", "/api/blobs/photo/cover", "/api/blobs/grey/cover",
                                  "/api/blobs/blocks/cover", "/api/blobs/fifth/cover"]
                }
                FolderCoverMosaic { objectName: "empty"; httpBase: base; size: 56; previewUrls: [] }
            }
        })",
         window);
    ASSERT_NE(window, nullptr);
    QQuickItem* five = findVisualItem(window->contentItem(), "five");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* last = findVisualItem(five, "mosaicCell3");
        return last && artwork.requestCount("/api/blobs/grey/cover?w=80") == 1 &&
               artwork.requestCount("/api/blobs/photo/cover?w=80") == 1;
    }));
    EXPECT_EQ(findVisualItem(five, "mosaicCell4"), nullptr);
    // The repeated cover is fetched once, the fifth not at all.
    EXPECT_EQ(artwork.requestCount("/api/blobs/blocks/cover?w=80"), 1);
    EXPECT_EQ(artwork.requestCount("/api/blobs/fifth/cover?w=80"), 0);
    EXPECT_TRUE(
        findVisualItem(findVisualItem(window->contentItem(), "empty"), "folderEmptyPanel")->isVisible());
    EXPECT_FALSE(findVisualItem(five, "folderEmptyPanel")->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        return services.covers().provider(base + "/api/blobs/photo/cover", 80)->state() ==
               CoverSource::State::ready;
    }));
    test::screenshot(*window, QStringLiteral("artwork-mosaic"));
}

TEST_F(ArtworkViewTest, TintAndWaveformFromTheServer) {
    QQuickWindow* window = nullptr;
    load(400, 180, R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            required property string base
            anchors.fill: parent
            AmbientTint { id: tint; objectName: "tint"; coverUrl: "/api/blobs/blocks/cover"; httpBase: base }
            AmbientTint { id: grey; objectName: "greyTint"; coverUrl: "/api/blobs/grey/cover"; httpBase: base }
            Rectangle {
                anchors.fill: parent
                color: Qt.tint(Theme.surface, Qt.rgba(tint.tint.r, tint.tint.g, tint.tint.b, tint.hasTint ? 0.35 : 0))
            }
            WaveformPeaks { id: peaks; objectName: "peaks"; url: base + "/api/blobs/song/peaks" }
            WaveformScrub {
                objectName: "scrub"
                x: 25; y: 70; width: 350; height: 40
                peaks: peaks.peaks
                progress: 0.4
                playedColor: Theme.primary
                otherColor: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.28)
            }
        })",
         window);
    ASSERT_NE(window, nullptr);
    QObject* tint = window->findChild<QObject*>("tint");
    QObject* greyTint = window->findChild<QObject*>("greyTint");
    QObject* peaks = window->findChild<QObject*>("peaks");
    ASSERT_TRUE(waitUntil([&] {
        return tint->property("hasTint").toBool() && peaks->property("ready").toBool() &&
               services.tints().isCached(base + "/api/blobs/grey/cover");
    }));
    EXPECT_FALSE(greyTint->property("hasTint").toBool());
    EXPECT_EQ(peaks->property("peaks").value<QList<qreal>>().size(), 200);
    // The tint takes the bare cover: no width is asked for.
    EXPECT_EQ(artwork.requestCount("/api/blobs/blocks/cover"), 1);
    test::screenshot(*window, QStringLiteral("artwork-tint-waveform"));
}

TEST_F(ArtworkViewTest, AFailedPeaksUrlIsNotAskedAgainAndAHeldOneTimesOut) {
    testing::FakeClock fake;
    ArtworkFetcher fetcher(http, fake);
    WaveformPeaksService peaks(fetcher, 500);
    const QString missing = base + "/api/blobs/none/peaks";
    int answers = 0;
    Peaks got = std::vector<double>{1};
    peaks.fetch(missing, [&](const Peaks& p) { ++answers, got = p; });
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    EXPECT_FALSE(got);
    peaks.fetch(missing, [&](const Peaks&) { ++answers; });
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(artwork.requestCount("/api/blobs/none/peaks"), 1);

    artwork.hold("/api/blobs/song/peaks");
    const QString held = base + "/api/blobs/song/peaks";
    peaks.fetch(held, [&](const Peaks& p) { ++answers, got = p; });
    ASSERT_TRUE(waitUntil([&] { return artwork.heldCount("/api/blobs/song/peaks") == 1; }));
    fake.advance(500);
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(got);
    artwork.release("/api/blobs/song/peaks");
    peaks.fetch(held, [&](const Peaks& p) { ++answers, got = p; });
    EXPECT_EQ(answers, 4);
    EXPECT_FALSE(got);
    EXPECT_EQ(artwork.requestCount("/api/blobs/song/peaks"), 1);
}

// A member's picture comes from the server's room state: it is fetched
// through the covers' one path and cache, from the web only; any other
// address leaves the initials.
TEST_F(ArtworkViewTest, AnAvatarFetchesItsPictureFromTheWebOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString local = dir.filePath(QStringLiteral("face.png"));
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(local));

    QQuickWindow* window = nullptr;
    load(200, 90, R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            required property string base
            anchors.fill: parent
            Row {
                x: 16; y: 16; spacing: 16
                LibraryAvatar { objectName: "web"; label: "Ana"; name: "Ana"; pictureUrl: base + "/api/blobs/photo/cover" }
                LibraryAvatar { objectName: "file"; label: "Bob"; name: "Bob" }
            }
        })",
         window);
    ASSERT_NE(window, nullptr);
    QQuickItem* web = findVisualItem(window->contentItem(), "web");
    QQuickItem* file = findVisualItem(window->contentItem(), "file");
    ASSERT_TRUE(web && file);
    file->setProperty("pictureUrl", QUrl::fromLocalFile(local).toString());
    ASSERT_TRUE(waitUntil([&] { return !findVisualItem(web, "avatarInitials")->isVisible(); }));
    EXPECT_EQ(artwork.requestCount("/api/blobs/photo/cover?w=80"), 1);
    EXPECT_TRUE(services.covers().contains(coverCacheKey(base + "/api/blobs/photo/cover", 80)));
    // The local file would have decoded long before a reply crossed the
    // loopback, and shown by the next frame.
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_TRUE(findVisualItem(file, "avatarInitials")->isVisible());
    test::screenshot(*window, QStringLiteral("artwork-avatars"));
}

TEST(WaveformScrubTest, DragsReportFractionsAndLetGoReportsTheLastOne) {
    QQuickWindow window;
    window.resize(400, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaveformScrub scrub(window.contentItem());
    scrub.setPosition(QPointF(25, 30));
    scrub.setSize(QSizeF(350, 40));
    scrub.setPeaks({0.1, 0.5, 0.9});
    QList<qreal> dragged;
    QList<qreal> seeks;
    QObject::connect(&scrub, &WaveformScrub::scrubbed, [&](qreal f) { dragged << f; });
    QObject::connect(&scrub, &WaveformScrub::seekRequested, [&](qreal f) { seeks << f; });

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(25 + 175, 50));
    QTest::mouseMove(&window, QPoint(25 + 210, 50));
    QTest::mouseMove(&window, QPoint(395, 50));  // beyond the right end
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(395, 50));
    ASSERT_FALSE(dragged.isEmpty());
    EXPECT_DOUBLE_EQ(dragged.first(), 0.6);
    EXPECT_DOUBLE_EQ(dragged.last(), 1.0);
    EXPECT_EQ(seeks, QList<qreal>{1.0});

    // A tap seeks to where it lands, without a drag report.
    dragged.clear();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(25 + 35, 50));
    EXPECT_TRUE(dragged.isEmpty());
    EXPECT_EQ(seeks.size(), 2);
    EXPECT_DOUBLE_EQ(seeks.last(), 0.1);

    // Disabled, it reacts to nothing.
    scrub.setInteractive(false);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(25 + 35, 50));
    EXPECT_EQ(seeks.size(), 2);
}

// The strip is repainted when a bar changes colour, not at every position
// the player reports: most reports move no bar.
TEST(WaveformScrubTest, APositionThatChangesNoBarPaintsNothing) {
    class CountingScrub final : public WaveformScrub {
    public:
        using WaveformScrub::WaveformScrub;
        void paint(QPainter* painter) override {
            ++paints;
            WaveformScrub::paint(painter);
        }
        int paints = 0;
    };
    QQuickWindow window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CountingScrub scrub(window.contentItem());
    scrub.setSize(QSizeF(70, 40));  // 20 bars
    ASSERT_EQ(scrub.barCount(), 20);
    scrub.setPeaks({0.2, 0.8, 0.5, 0.9});
    (void)window.grabWindow();
    const int before = scrub.paints;
    ASSERT_GT(before, 0);
    // A fifth of the track in thousandths: four bars change colour.
    for (int step = 1; step <= 200; ++step) {
        scrub.setProgress(step / 1000.0);
        (void)window.grabWindow();
    }
    EXPECT_EQ(scrub.paints - before, 4);
    // Wider, it has more bars, and says so.
    QSignalSpy bars(&scrub, &WaveformScrub::barCountChanged);
    scrub.setWidth(140);
    EXPECT_EQ(bars.count(), 1);
    EXPECT_EQ(scrub.barCount(), 40);
}

}  // namespace
}  // namespace korvanta
