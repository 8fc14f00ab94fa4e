#include "../../app/gallery/pages/picker_page_fixture.h"
#include "rest/artwork_routes.h"
#include "screen_harness.h"
#include "services/http/http_transport.h"
#include "test_server.h"
#include "ui/artwork_services.h"
#include "wait_until.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::waitUntil;

QString pagesFolder() {
    return QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../app/gallery/pages/")).toString();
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
    // The page by its type name, at its own size.
    void show(const char* page, QSize size, const QVariantMap& properties) {
        view = std::make_unique<test::ScreenHarness>(size.width(), size.height());
        root = view->load(QStringLiteral("import \"%1\"\n%2 { anchors.fill: parent }")
                              .arg(pagesFolder(), QString::fromLatin1(page)),
                          properties);
        ASSERT_NE(root, nullptr);
        window = &view->window();
    }

    // Outlives the view, whose sheet reads its model to the end.
    gallery::PickerPageFixture fixture;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickItem* root = nullptr;
    QQuickWindow* window = nullptr;
};

TEST_F(GalleryPagesTest, PickerPageBrowsesTheFixtureLibrary) {
    show("PickerPage", {420, 760}, {{"model", QVariant::fromValue(fixture.model())}});
    ASSERT_TRUE(waitUntil([&] { return findVisualItem(window->contentItem(), "pickerFolder0") != nullptr; }));
    view->screenshot("page-picker");
}

TEST_F(GalleryPagesTest, FillerPageTogglesSameSong) {
    show("FillerPage", {400, 420}, {});
    QQuickItem* same = findVisualItem(window->contentItem(), "fillerSameSong");
    ASSERT_NE(same, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, same->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_TRUE(root->property("sameSong").toBool());
    view->screenshot("page-filler");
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
    show("ArtworkPage", {420, 300}, {{"httpBase", base}});
    // Handed over after the page is up, as a root view may: the covers follow.
    Artwork* kit = Artwork::forEngine(view->engine());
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
    view->screenshot("page-artwork");
}

}  // namespace
}  // namespace korvanta
