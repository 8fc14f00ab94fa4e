#include "audio/youtube_driver.h"
#include "audio/youtube_sign_in.h"
#include "composition/app_root.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"
#include "run_task.h"
#include "screen_harness.h"
#include "screenshot.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/theme.h"
#include "ui/webhosts/web_view_profiles.h"
#include "ui/webhosts/web_watch_controller.h"
#include "virtual_bridges.h"
#include "wait_until.h"
#include "ws/is_master_notifier.h"

#include <QCborMap>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::TestServerRest;
using testing::VirtualBridge;
using testing::waitUntil;

// The root view with real web views against the test server, which also
// stands in for the video site (its watch and account pages).
class YouTubeWebViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        qputenv("KORVANTA_VIDEO_SITE_ORIGIN", server.httpUrl().toString().toUtf8());
        client = std::make_unique<TestClient>(server.wsUrl());
        qunsetenv("KORVANTA_VIDEO_SITE_ORIGIN");
        client->connectAs(QStringLiteral("ann"));
        ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        root = std::make_unique<AppRoot>(*client->app, AppRoot::Window{&fullScreen, 1.0});
    }

    void TearDown() override {
        engine.reset();
        root.reset();
        client.reset();
    }

    void becomeMaster() {
        client->roomCommands().createRoom("Practice");
        ASSERT_TRUE(client->waitForRoom());
        ASSERT_TRUE(waitUntil([&] { return client->app->isMaster().value(); }));
    }

    // A video in the user's library, queued in the room.
    void queueVideo(const QString& id) {
        server.world().libraries[QStringLiteral("ann")].tracks.append(
            QCborMap{{QStringLiteral("source"), QStringLiteral("youtube")},
                     {QStringLiteral("id"), id},
                     {QStringLiteral("userId"), QStringLiteral("ann")},
                     {QStringLiteral("sortOrder"), 1.0},
                     {QStringLiteral("youtubeVideoId"), QStringLiteral("yt-") + id},
                     {QStringLiteral("title"), id},
                     {QStringLiteral("durationMs"), 30000},
                     {QStringLiteral("createdAt"), 1}});
        client->roomCommands().addToQueue(id.toStdString());
        ASSERT_TRUE(waitUntil([&] {
            const auto& room = client->app->room().value();
            return room && !room->queue.empty();
        }));
    }

    void loadRootView() {
        // As the app's start does, before its window.
        loadAppFonts();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(root.get())}});
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QQuickItem* item(const char* name) const {
        return window->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Web views of any kind in the window, named or not.
    int webViews() const {
        int n = 0;
        for (QObject* object : window->findChildren<QObject*>()) n += object->inherits("QQuickWebEngineView");
        return n;
    }
    int requestsTo(const QString& path) const {
        int n = 0;
        for (const auto& r : server.receivedRequests()) n += r.path == path ? 1 : 0;
        return n;
    }
    YouTubeDriver& driver() const { return client->app->youtubeDriver(); }

    TestServer server;
    TestServerRest rest{server};
    testing::FakeClock windowClock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, windowClock};
    std::unique_ptr<TestClient> client;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

TEST_F(YouTubeWebViewsTest, TheMastersHiddenPlayerPageBringsTheBridgeOnline) {
    becomeMaster();
    queueVideo(QStringLiteral("v1"));
    loadRootView();
    ASSERT_TRUE(waitUntil([&] { return !server.world().bridges->playerPageQueries.isEmpty(); }, 20000));
    const QUrlQuery query = server.world().bridges->playerPageQueries.first();
    EXPECT_EQ(query.queryItemValue(QStringLiteral("userId")), QStringLiteral("ann"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("embedded")), QStringLiteral("1"));
    EXPECT_TRUE(
        waitUntil([&] { return driver().driverState().availability == YouTubeAvailability::ready; }, 20000));

    QQuickItem* view = item("yt-player-webview");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSizeF(1, 1));
    EXPECT_TRUE(view->isVisible()) << "a hidden view's page is throttled";
    EXPECT_FALSE(view->isEnabled());
}

TEST_F(YouTubeWebViewsTest, ANonMasterWithoutSignInBuildsNoWebView) {
    loadRootView();
    // The hosts decide when they are built; by the window's next frame a
    // view they made would stand.
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_EQ(webViews(), 0);
    EXPECT_EQ(requestsTo(QStringLiteral("/youtube-player.html")), 0);
}

// A web view is a process of its own: a master builds one only when a video
// is about to play, and lets it go when none is.
TEST_F(YouTubeWebViewsTest, AMasterBuildsTheWebViewsOnlyForAVideo) {
    becomeMaster();
    loadRootView();
    ASSERT_TRUE(test::waitForFrame(*window));
    EXPECT_EQ(webViews(), 0);
    EXPECT_EQ(requestsTo(QStringLiteral("/youtube-player.html")), 0);

    // Made ahead, as the app's start makes them while its window is idle:
    // the views take these, keeping their own storage each, and make none.
    WebViewProfiles& profiles = *root->youtubeHosts()->profiles();
    profiles.make();
    const auto profileOf = [&](const char* name) {
        return item(name)->property("profile").value<QQuickWebEngineProfile*>();
    };
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        queueVideo(QStringLiteral("v%1").arg(video));
        ASSERT_TRUE(waitUntil([&] { return item("yt-player-webview") != nullptr; }));
        ASSERT_NE(item("yt-watch-webview"), nullptr);
        EXPECT_EQ(webViews(), 2);
        EXPECT_TRUE(
            waitUntil([&] { return requestsTo(QStringLiteral("/youtube-player.html")) == video; }, 20000));
        EXPECT_EQ(profileOf("yt-player-webview"), profiles.player());
        EXPECT_EQ(profileOf("yt-watch-webview"), profiles.watch());
        EXPECT_EQ(window->findChildren<QQuickWebEngineProfile*>().size(), 0) << "a view made its own";

        client->roomCommands().clearQueue();
        EXPECT_TRUE(waitUntil([&] { return webViews() == 0; }, 10000));
    }
    EXPECT_EQ(profiles.player()->storageName(), QStringLiteral("lumora_yt_player.WebView2"));
    EXPECT_EQ(profiles.watch()->storageName(), QStringLiteral("lumora.WebView2"));
    for (QQuickWebEngineProfile* profile : {profiles.player(), profiles.watch()}) {
        EXPECT_FALSE(profile->isOffTheRecord());
        EXPECT_EQ(profile->httpCacheType(), QQuickWebEngineProfile::DiskHttpCache);
    }
    EXPECT_EQ(window->findChildren<QQuickWebEngineProfile*>().size(), 0)
        << "no view made a profile of its own";
}

// Ahead of the first video, a blank page in each profile, in the window as
// the player page is but taking nothing from the user; both go once loaded.
TEST_F(YouTubeWebViewsTest, BlankPagesWarmEachProfileAndGoOnceLoaded) {
    loadRootView();
    YouTubeHostsModel& hosts = *root->youtubeHosts();
    hosts.profiles()->make();
    hosts.warmUp();
    ASSERT_TRUE(waitUntil([&] { return webViews() == 2; }));
    const std::pair<const char*, QQuickWebEngineProfile*> pages[] = {
        {"web-warm-up-player", hosts.profiles()->player()}, {"web-warm-up-watch", hosts.profiles()->watch()}};
    for (const auto& [name, profile] : pages) {
        SCOPED_TRACE(name);
        QQuickItem* view = item(name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->property("profile").value<QQuickWebEngineProfile*>(), profile);
        EXPECT_EQ(view->size(), QSizeF(1, 1));
        EXPECT_TRUE(view->isVisible());
        EXPECT_FALSE(view->isEnabled());
        EXPECT_FALSE(view->hasActiveFocus());
    }
    EXPECT_TRUE(waitUntil([&] { return webViews() == 0; }, 20000));
    EXPECT_FALSE(hosts.warmUpViewsActive());
}

// A video that refuses embedding plays on the watch page: the late <video>
// is found, a start of one second is not sought, the page's reports reach
// the driver, and a page script cannot call the channel.
TEST_F(YouTubeWebViewsTest, WatchPageFindsTheLateVideoAndReportsToTheDriver) {
    becomeMaster();
    queueVideo(QStringLiteral("v1"));
    loadRootView();
    ASSERT_TRUE(
        waitUntil([&] { return driver().driverState().availability == YouTubeAvailability::ready; }, 20000));
    VirtualBridge& page = server.world().bridges->youtube(QStringLiteral("ann"));
    page.errorOnPlay = 101;
    server.world().bridges->watchVideoDelayMs = 2000;

    auto* controller = window->findChild<WebWatchController*>();
    ASSERT_NE(controller, nullptr);
    QList<QVariantMap> reports;
    QObject listening;  // ends the listening with this test
    QObject::connect(static_cast<WatchStateReceiver*>(controller->stateReceiver()),
                     &WatchStateReceiver::reported, &listening,
                     [&reports](const QVariantMap& m) { reports.append(m); });

    auto outcome = testing::start(driver().playAt("v1", 1000));
    ASSERT_TRUE(waitUntil([&] { return driver().watchMode(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/watch")) == 1; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }, 60000)) << "the late video was not found";
    // The page reports every half second: by the second report a seek the
    // script made before the first would have been told to the server.
    ASSERT_TRUE(waitUntil([&] { return reports.size() >= 2; }, 30000));
    EXPECT_EQ(requestsTo(QStringLiteral("/test/watch-seeking")), 0) << "a 1 s start never seeks";
    EXPECT_TRUE(waitUntil(
        [&] {
            return driver().driverState().durationMs.value_or(0) == 30000 &&
                   driver().driverState().activeVideoId == "v1";
        },
        10000));
    for (const QVariantMap& report : reports)
        EXPECT_NE(report.value(QStringLiteral("positionMs")).toDouble(), 999999)
            << "a page-world call got through";

    // "Done" after a sign-in goes back to the watch video.
    client->app->youtubeSignIn().show();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/account")) == 1; }, 10000));
    root->youtubeHosts()->closeSignIn();
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/watch")) == 2; }, 10000));
}

// The hosts lie over every popup in the window's overlay, so a modal popup
// must still get the wheel through them: before any web view is wanted and
// while a master's views stand for a video.
TEST_F(YouTubeWebViewsTest, TheWheelScrollsAModalPopupUnderTheHosts) {
    becomeMaster();
    loadRootView();
    // A modal popup that scrolls, opened over the room; true when a turn of
    // the wheel over its middle scrolled it.
    const auto wheelScrollsAPopup = [&] {
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import Korvanta.Ui
            AppPopup {
                modal: true
                x: 40; y: 40; width: 300; height: 300
                contentItem: Flickable { clip: true; contentHeight: 3000 }
            }
        )",
                          QUrl(QStringLiteral("qrc:/wheel_test/Scrolled.qml")));
        std::unique_ptr<QObject> popup(component.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())}}));
        EXPECT_NE(popup, nullptr) << component.errorString().toStdString();
        if (!popup) return false;
        QMetaObject::invokeMethod(popup.get(), "open");
        EXPECT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }));
        auto* scroll = popup->property("contentItem").value<QQuickItem*>();
        const QPointF over = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
        QWheelEvent wheel(over, over, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        return waitUntil([&] { return scroll->property("contentY").toReal() > 0; }, 2000);
    };
    EXPECT_TRUE(wheelScrollsAPopup()) << "no web view wanted yet";
    queueVideo(QStringLiteral("v1"));
    ASSERT_TRUE(waitUntil([&] { return webViews() == 2; }, 20000));
    EXPECT_TRUE(wheelScrollsAPopup()) << "the player's and the watch page's views stand";
}

// Asked before any watch view exists: the view is made for it, on a
// non-master too, and opens the account page at once.
TEST_F(YouTubeWebViewsTest, EarlySignInOpensTheAccountPageInTheOverlay) {
    client->app->youtubeSignIn().show();
    loadRootView();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/account")) == 1; }, 20000));
    EXPECT_EQ(item("yt-player-webview"), nullptr);
    QQuickItem* view = item("yt-watch-webview");
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->width(), 1000);
    QQuickItem* done = item("signInDone");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->isVisible());
    // The overlay's header speaks in the kit's text and button, not the
    // system font.
    auto* theme = qmlEngine(done)->singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    ASSERT_NE(theme, nullptr);
    const QString family = theme->property("fontFamily").toString();
    QQuickItem* title = item("signInTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("font").value<QFont>().family(), family);
    EXPECT_EQ(done->property("font").value<QFont>().family(), family);
    EXPECT_EQ(done->property("kind").toString(), QStringLiteral("filled"));
    // The picture once the page has loaded.
    ASSERT_TRUE(waitUntil(
        [&] { return !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100; },
        10000));
    ASSERT_TRUE(test::waitForFrame(*window));
    test::screenshot(*window, QStringLiteral("youtube_signin_overlay"));
    // The keyboard is in the page: what is typed goes to its sign-in form,
    // not to the app hidden under the barrier.
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* focused = window->activeFocusItem();
        return focused && (focused == view || view->isAncestorOf(focused));
    })) << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "nothing");

    // A tap on the barrier does not close it; "Done" does.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(4, window->height() - 4));
    EXPECT_TRUE(client->app->youtubeSignIn().value());
    QTest::mouseClick(window, Qt::LeftButton, {},
                      done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return !client->app->youtubeSignIn().value(); }));
    EXPECT_TRUE(waitUntil([&] { return item("yt-watch-webview") == nullptr; }))
        << "neither master nor signing in: the view goes";
}

// The overlay keeps the keyboard while it shows: Tab past "Done" goes back
// into the page. Closing it gives the keyboard back where it was in the app.
TEST_F(YouTubeWebViewsTest, TheSignInOverlayKeepsTheKeyboardAndGivesItBack) {
    loadRootView();
    QQuickItem* field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = item("roomNameField")) && field->isVisible(); }));
    field->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasActiveFocus());
    client->app->youtubeSignIn().show();
    QQuickItem* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = item("yt-watch-webview")) != nullptr; }, 20000));
    QQuickItem* done = item("signInDone");
    ASSERT_NE(done, nullptr);
    const auto inPage = [&] {
        QQuickItem* focused = window->activeFocusItem();
        return focused && (focused == view || view->isAncestorOf(focused));
    };
    ASSERT_TRUE(waitUntil(inPage));
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
        done->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(done->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Tab, modifiers);
        EXPECT_TRUE(inPage()) << "modifiers " << int(modifiers);
    }
    QTest::mouseClick(window, Qt::LeftButton, {},
                      done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return !client->app->youtubeSignIn().value(); }));
    EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }))
        << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "nothing");
}

}  // namespace
}  // namespace korvanta
