#include "../../app/gallery/pages/picker_page_fixture.h"
#include "rest/artwork_routes.h"
#include "screenshot.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "ui/artwork_services.h"
#include "wait_until.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

QUrl pageUrl(const char* file) {
    return QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../app/gallery/pages/") +
                               QLatin1String(file));
}

QQuickItem* findVisualItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name)) return found;
    }
    return nullptr;
}

// The gallery's pages, each shown alone in a window of its own size.
class GalleryPagesTest : public ::testing::Test {
protected:
    void show(const char* file, const QVariantMap& properties) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setInitialProperties(properties);
        view.setSource(pageUrl(file));
        ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Outlives the view, whose sheet reads its model to the end.
    gallery::PickerPageFixture fixture;
    QQuickView view;
};

TEST_F(GalleryPagesTest, PickerPageBrowsesTheFixtureLibrary) {
    show("PickerPage.qml", {{"model", QVariant::fromValue(fixture.model())}});
    ASSERT_TRUE(waitUntil([&] { return findVisualItem(view.contentItem(), "pickerFolder0") != nullptr; }));
    KORVANTA_SAVE_SCREENSHOT(view, "page-picker");
}

TEST_F(GalleryPagesTest, FillerPageTogglesSameSong) {
    show("FillerPage.qml", {});
    QQuickItem* same = findVisualItem(view.contentItem(), "fillerSameSong");
    ASSERT_NE(same, nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, {}, same->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_TRUE(view.rootObject()->property("sameSong").toBool());
    KORVANTA_SAVE_SCREENSHOT(view, "page-filler");
}

TEST_F(GalleryPagesTest, ArtworkPageShowsTheTestServersCovers) {
    QtClock clock;
    testing::TestServer server;
    testing::TestServerArtwork artwork(server);
    ASSERT_TRUE(server.start());
    artwork.addCover("blocks", testing::CoverStyle::blocks);
    artwork.addCover("photo", testing::CoverStyle::photo);
    QtHttpTransport http;
    ArtworkServices services(http, clock);
    QString base = server.httpUrl().toString();
    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
    show("ArtworkPage.qml", {{"httpBase", base}});
    // Handed over after the page is up, as a root view may: the covers follow.
    Artwork* kit = Artwork::forEngine(*view.engine());
    ASSERT_NE(kit, nullptr);
    kit->setServices(&services);
    ASSERT_TRUE(waitUntil([&] {
        return artwork.requestCount("/api/blobs/photo/cover?w=80") == 1 &&
               services.tints().isCached(base + "/api/blobs/blocks/cover") &&
               services.covers().provider(base + "/api/blobs/photo/cover", 80)->state() ==
                   CoverSource::State::ready &&
               services.covers().provider(base + "/api/blobs/missing/cover", 80)->state() ==
                   CoverSource::State::failed;
    }));
    KORVANTA_SAVE_SCREENSHOT(view, "page-artwork");
}

}  // namespace
}  // namespace korvanta
