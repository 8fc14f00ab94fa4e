#include "composition/app_container.h"
#include "composition/app_root.h"
#include "composition/artwork_adapters.h"
#include "core/crash_reporter.h"
#include "core/notifier.h"
#include "fake_clock.h"
#include "fake_http_transport.h"
#include "fake_window.h"
#include "platform/full_screen_controller.h"
#include "platform/gui/crash_hooks.h"
#include "platform/gui/global_key_filter.h"
#include "platform/memory_key_value_store.h"
#include "platform/trusted_roots.h"
#include "qml_warnings.h"
#include "screen_harness.h"
#include "services/account/theme_seed.h"
#include "services/api/api_providers.h"
#include "services/links/pending_links.h"
#include "state/server_url_notifier.h"
#include "ui/app_fonts.h"
#include "ui/app_shell.h"
#include "ui/artwork_services.h"
#include "ui/theme.h"
#include "wait_until.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <future>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

TEST(ThemeColorsTest, OnPrimaryIsTheColourThatReadsAndTheDefaultSeedHasFixedContainers) {
    // The luminance at two known grey levels: 0xB3 is 0.4508, 0xB2 is 0.4452.
    EXPECT_GT(relativeLuminance(QColor(0xB3, 0xB3, 0xB3)), 0.45);
    EXPECT_LE(relativeLuminance(QColor(0xB2, 0xB2, 0xB2)), 0.45);
    struct Case {
        QRgb seed;
        QRgb onPrimary;
    };
    const Case cases[] = {
        {0xFFB3B3B3, 0xFF101018},
        {0xFFFFEB3B, 0xFF101018},
        {0xFF4C1D95, 0xFFF5F3FF},
        {0xFF000000, 0xFFF5F3FF},
        {0xFFFFFFFF, 0xFF101018},
        // Below 0.45 yet too light for light text (1.9:1 and 2.6:1).
        {0xFFB2B2B2, 0xFF101018},
        {0xFFF97316, 0xFF101018},
        // Neither of the pair reaches 4.5:1 on this indigo; black does.
        {0xFF6366F1, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.seed, 16).toStdString());
        const ThemeColors colors = ThemeColors::fromSeed(c.seed);
        EXPECT_EQ(colors.primary.rgba(), c.seed);
        EXPECT_EQ(colors.onPrimary.rgba(), c.onPrimary);
    }

    const ThemeColors standard = ThemeColors::fromSeed(kDefaultThemeSeed);
    EXPECT_EQ(standard.primaryContainer.rgba(), 0xFF2E1065u);
    EXPECT_EQ(standard.onPrimaryContainer.rgba(), 0xFFF5F3FFu);
    // Any other seed gets containers of its own hue: a dark one to sit on and
    // a light one to read.
    const ThemeColors teal = ThemeColors::fromSeed(0xFF009688);
    EXPECT_NEAR(teal.primaryContainer.hslHueF(), QColor(0xFF009688).hslHueF(), 0.01);
    EXPECT_LT(relativeLuminance(teal.primaryContainer), 0.1);
    EXPECT_GT(relativeLuminance(teal.onPrimaryContainer), 0.6);
}

// The shell on plain notifiers, with no engine: what the root view binds to.
TEST(AppShellTest, FollowsTheFullScreenStateAndOnlyANewSeed) {
    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen(fakeWindow, clock);
    ValueNotifier<std::int64_t> seed(0xFF4C1D95);
    AppShell shell(&fullScreen, 1.15, {&seed, [&] { return seed.value(); }});
    QSignalSpy fullScreenChanges(&shell, &AppShell::fullScreenChanged);
    QSignalSpy seedChanges(&shell, &AppShell::themeSeedChanged);
    EXPECT_EQ(shell.textScale(), 1.15);
    EXPECT_EQ(shell.themeSeed().rgba(), 0xFF4C1D95u);

    seed.set(0xFFFFEB3B);
    EXPECT_EQ(shell.themeSeed().rgba(), 0xFFFFEB3Bu);
    // Every replacement notifies, also of the same colour; the fade on the
    // theme must not restart for it.
    seed.set(0xFFFFEB3B);
    EXPECT_EQ(seedChanges.size(), 1);

    shell.toggleFullScreen();
    EXPECT_TRUE(shell.fullScreen());
    EXPECT_TRUE(fullScreen.isFullScreen());
    // The window can also be switched from outside (F11): the shell follows.
    fullScreen.requestToggle();
    EXPECT_FALSE(shell.fullScreen());
    EXPECT_GE(fullScreenChanges.size(), 2);
}

TEST(AppShellTest, WithoutItsSourcesItStaysWindowedOnTheDefaultSeed) {
    AppShell shell(nullptr, 2.25);
    shell.toggleFullScreen();
    EXPECT_FALSE(shell.fullScreen());
    EXPECT_EQ(shell.themeSeed().rgba(), kDefaultThemeSeed);
    EXPECT_EQ(shell.textScale(), 1.3);
}

TEST(ThemeColorsTest, TextScaleIsClamped) {
    EXPECT_EQ(clampTextScale(0.8), 1.0);
    EXPECT_EQ(clampTextScale(1.15), 1.15);
    EXPECT_EQ(clampTextScale(2.25), 1.3);
    EXPECT_EQ(clampTextScale(std::nan("")), 1.0);
}

TEST(TrustedRoots, AddsBothRootsOnceAndKeepsTheSystemOnes) {
    const qsizetype before = QSslConfiguration::defaultConfiguration().caCertificates().size();
    installLetsEncryptTrust();
    // As the start does it: the store read on another thread, applied here.
    applyTrustedRoots(std::async(std::launch::async, collectTrustedRoots).get());
    const QList<QSslCertificate> roots = QSslConfiguration::defaultConfiguration().caCertificates();
    QStringList names;
    for (const QSslCertificate& root : roots) names += root.subjectInfo(QSslCertificate::CommonName);
    EXPECT_EQ(names.count(QStringLiteral("ISRG Root X1")), 1);
    EXPECT_EQ(names.count(QStringLiteral("ISRG Root X2")), 1);
    EXPECT_GE(roots.size(), before);
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    ASSERT_FALSE(system.isEmpty()) << "this machine has system roots";
    EXPECT_TRUE(roots.contains(system.first())) << "the system's roots stay trusted";
    EXPECT_TRUE(roots.contains(system.last()));
    QSet<QByteArray> distinct;
    for (const QSslCertificate& root : roots) distinct.insert(root.digest(QCryptographicHash::Sha256));
    EXPECT_EQ(distinct.size(), roots.size()) << "no root is listed twice";
}

QQuickItem* findItem(QObject* root, const char* name) {
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
}

// The root view as start-up builds it: a state container (on fakes), the
// app root made from it, and Main.qml handed that root.
class RootViewTest : public ::testing::Test {
public:
    static AppContainer::Dependencies fakes() {
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<testing::FakeClock>();
        dependencies.store = std::make_unique<MemoryKeyValueStore>();
        dependencies.transport = std::make_unique<testing::FakeHttpTransport>();
        dependencies.updateChecks = false;
        return dependencies;
    }

protected:
    void SetUp() override {
        // As the app's start does, before its window.
        loadAppFonts();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("appRoot"), QVariant::fromValue(&root)}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen{fakeWindow, clock};
    AppContainer container{fakes()};
    AppRoot root{container, {&fullScreen, 1.0}};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(RootViewTest, ShowsTheHomeScreenUnderThePlayerHostsAndSavesAScreenshot) {
    EXPECT_EQ(window->title(), QStringLiteral("Korvanta"));
    EXPECT_EQ(window->color(), QColor(0xFF0B0B11));
    QQuickItem* button = findItem(window, "fullScreenButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());

    // Both hosts join the overlay, above pages and any popup, only while
    // their page is wanted: at start the overlay holds nothing.
    for (const char* host : {"youTubePlayerHost", "youTubeWatchHost"}) {
        QQuickItem* item = window->findChild<QQuickItem*>(QString::fromLatin1(host));
        ASSERT_NE(item, nullptr) << host;
        EXPECT_EQ(item->parentItem(), nullptr) << host;
        EXPECT_GE(item->z(), 1000) << host;
    }
    EXPECT_EQ(test::overlayResidentsIn(*window), QStringList());

    const QImage shot = window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR "/root_view.png")));
}

// The hosts lie above every popup in the overlay: where they show nothing
// they are no target, or the overlay would take the wheel turned over a
// modal sheet's list as turned outside the sheet and drop it.
TEST_F(RootViewTest, TheWheelScrollsAModalSheetUnderTheIdlePlayerHosts) {
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Korvanta.Ui
        AppPopup {
            modal: true
            x: 100; y: 100; width: 400; height: 300
            contentItem: Flickable {
                objectName: "sheetList"
                contentHeight: 3000
                Rectangle { width: 400; height: 3000; color: "gray" }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> sheet(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}}));
    ASSERT_TRUE(sheet) << component.errorString().toStdString();
    QMetaObject::invokeMethod(sheet.get(), "open");
    ASSERT_TRUE(testing::waitUntil([&] { return sheet->property("opened").toBool(); }));
    auto* list = sheet->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);

    const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_TRUE(testing::waitUntil([&] { return list->property("contentY").toReal() > 0; }));
}

TEST_F(RootViewTest, FullScreenButtonAndKeysDriveTheWindow) {
    QQuickItem* button = findItem(window, "fullScreenButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_TRUE(fullScreen.isFullScreen());
    EXPECT_EQ(button->property("glyph").toString(), QStringLiteral("\ue5d1"));

    GlobalKeyFilter filter(fullScreen);
    qApp->installEventFilter(&filter);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(fullScreen.isFullScreen());
    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_TRUE(fullScreen.isFullScreen());
    qApp->removeEventFilter(&filter);
}

TEST_F(RootViewTest, TheKitsViewsFetchThroughTheRootsArtwork) {
    Artwork* kit = Artwork::forEngine(engine);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->services(), root.artwork());
}

// A shared link waiting while someone is signed in opens the library as a
// page of its own, once: the page on screen takes any later link itself.
TEST_F(RootViewTest, APendingLinkOpensOneLibraryPage) {
    QQuickItem* pages = findItem(window, "pages");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->property("depth").toInt(), 1);
    container.pendingImportUrl().set(QStringLiteral("https://open.spotify.com/track/1"));
    EXPECT_EQ(pages->property("depth").toInt(), 1) << "nobody signed in";

    testing::FakeHttpTransport http;
    container.apis().library.set(LibraryApi(RestContext{&http, "http://h", "ann", std::nullopt}));
    ASSERT_TRUE(testing::waitUntil([&] { return findItem(window, "sharedLinkLibraryPage") != nullptr; }));
    EXPECT_EQ(pages->property("depth").toInt(), 2);
    QQuickItem* page = findItem(window, "sharedLinkLibraryPage");
    ASSERT_NE(findItem(page, "libraryBody"), nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return container.libraryMounted().value(); }));

    container.pendingImportUrl().set(QStringLiteral("https://open.spotify.com/track/2"));
    EXPECT_EQ(pages->property("depth").toInt(), 2) << "the library on screen takes it";
}

// The window's artwork caches are kept for one server and one signed-in
// user; each step below starts from a filled cache.
TEST(ArtworkLifetime, EmptiedOnSignOutAndOnAnotherServerButNotOnAReconnect) {
    testing::FakeClock clock;
    testing::FakeHttpTransport http;
    ArtworkServices artwork(http, clock);
    ValueNotifier<ConnectionState> session;
    ValueNotifier<QString> serverUrl(QStringLiteral("ws://one.example/ws"));
    emptyOnSessionEnd(artwork, {&session, [&] { return session.value(); }},
                      {&serverUrl, [&] { return serverUrl.value(); }});
    const QString peaksUrl = QStringLiteral("http://one.example/api/blobs/a/peaks");

    const auto signedIn = [&](ConnectionState::Status status) {
        ConnectionState state;
        state.status = status;
        state.user = protocol::User{"ann", "Ann", std::nullopt, std::nullopt, std::nullopt};
        session.set(state);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool kept;
    };
    const Step steps[] = {
        {"sign-in", [&] { signedIn(ConnectionState::Status::ready); }, true},
        {"a reconnect", [&] { signedIn(ConnectionState::Status::connecting); }, true},
        {"welcomed again", [&] { signedIn(ConnectionState::Status::ready); }, true},
        {"the same server again", [&] { serverUrl.set(serverUrl.value()); }, true},
        {"sign-out", [&] { session.set(ConnectionState{}); }, false},
        {"signed out still", [&] { session.set(ConnectionState{}); }, true},
        {"sign-in again", [&] { signedIn(ConnectionState::Status::ready); }, true},
        {"another server", [&] { serverUrl.set(QStringLiteral("ws://two.example/ws")); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!artwork.peaks().isCached(peaksUrl)) {
            http.reply(200, R"({"peaks": [10]})");
            artwork.peaks().fetch(peaksUrl, [](const Peaks&) {});
        }
        ASSERT_TRUE(artwork.peaks().isCached(peaksUrl));
        step.act();
        EXPECT_EQ(artwork.peaks().isCached(peaksUrl), step.kept);
    }
}

// The app root wires its artwork to the container's server and session.
TEST_F(RootViewTest, AnotherServerEmptiesTheRootsArtwork) {
    auto& http = static_cast<testing::FakeHttpTransport&>(container.transport());
    const QString peaksUrl = QStringLiteral("http://one.example/api/blobs/a/peaks");
    http.reply(200, R"({"peaks": [10]})");
    root.artwork()->peaks().fetch(peaksUrl, [](const Peaks&) {});
    ASSERT_TRUE(root.artwork()->peaks().isCached(peaksUrl));
    container.serverUrl().update(QStringLiteral("ws://two.example/ws"));
    EXPECT_FALSE(root.artwork()->peaks().isCached(peaksUrl));
}

TEST_F(RootViewTest, ThePaletteFollowsTheSessionsSeed) {
    auto* theme = engine.singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->primary().rgba(), kDefaultThemeSeed);
    // One's own colour seeds the interface while no other library is open.
    container.myThemeColor().set(0xFF009688);
    EXPECT_EQ(theme->primary().rgba(), 0xFF009688u);
    EXPECT_NEAR(theme->primaryContainer().hslHueF(), QColor(0xFF009688).hslHueF(), 0.01);
    container.myThemeColor().set(std::nullopt);
    EXPECT_EQ(theme->primary().rgba(), kDefaultThemeSeed);
}

// A page on its own, handed a shell as the root view would hand it.
TEST(HomeScreenTest, ShowsAndDrivesTheShellsFullScreenState) {
    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen(fakeWindow, clock);
    AppShell shell(&fullScreen, 1.0);
    AppContainer container{RootViewTest::fakes()};
    AppRoot root(container, {&fullScreen, 1.0});
    QQuickWindow window;
    window.resize(640, 400);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Home/HomeScreen.qml")));
    std::unique_ptr<QObject> page(component.createWithInitialProperties(
        {{QStringLiteral("shell"), QVariant::fromValue(&shell)},
         {QStringLiteral("viewModels"), QVariant::fromValue(root.viewModels())}}));
    ASSERT_NE(page, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(page.get());
    ASSERT_NE(item, nullptr);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(640, 400));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QQuickItem* button = findItem(item, "fullScreenButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("glyph").toString(), QStringLiteral("\ue5d0"));
    // Full screen entered elsewhere (the F11 key) shows on the button.
    fullScreen.requestToggle();
    EXPECT_EQ(button->property("glyph").toString(), QStringLiteral("\ue5d1"));
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    EXPECT_FALSE(fullScreen.isFullScreen());
    EXPECT_EQ(button->property("glyph").toString(), QStringLiteral("\ue5d0"));
}

TEST(GlobalKeys, EscapeWhileWindowedReachesTheFocusedView) {
    testing::FakeClock clock;
    testing::FakeWindow fakeWindow;
    FullScreenController fullScreen(fakeWindow, clock);
    GlobalKeyFilter filter(fullScreen);
    qApp->installEventFilter(&filter);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Window {
            width: 200; height: 100; visible: true
            property int escapes: 0
            Item { focus: true; anchors.fill: parent; Keys.onEscapePressed: escapes += 1 }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("escapes").toInt(), 1);
    // F11 is consumed on its way: the view never sees it, yet the toggle ran.
    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_TRUE(fullScreen.isFullScreen());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(root->property("escapes").toInt(), 1);
    EXPECT_FALSE(fullScreen.isFullScreen());
    qApp->removeEventFilter(&filter);
}

TEST(QmlErrorHook, ReportsBindingErrorsWithTheirLocation) {
    CrashReporter::instance().clearForTesting();
    const test::ExpectQmlWarnings brokenOnPurpose;
    QQmlEngine engine;
    installQmlErrorHook(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem {\n  width: missingThing.width\n}\n",
                      QUrl(QStringLiteral("file:///views/Broken.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr);
    const QStringList lines = CrashReporter::instance().lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[crash] (file:///views/Broken.qml:3) ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("missingThing")));
    CrashReporter::instance().clearForTesting();
}

TEST(GuardedLoaderTest, BrokenViewShowsTheFallbackWhileTheRestWorks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath(QStringLiteral("Broken.qml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("import QtQuick\nItem { NoSuchType { } }\n");
    broken.close();
    QFile good(dir.filePath(QStringLiteral("Good.qml")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    // The view declares what it needs; the loader hands it over.
    good.write(
        "import QtQuick\nimport Korvanta.Ui\n"
        "Text { required property AppShell shell; objectName: \"goodText\"; text: \"fine\" }\n");
    good.close();

    CrashReporter::instance().clearForTesting();
    const test::ExpectQmlWarnings brokenOnPurpose;
    QQmlEngine engine;
    // Qt 6.4 does not yet look for modules under the resource root by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Window {
            id: window
            required property AppShell shell
            width: 640; height: 240; visible: true
            GuardedLoader {
                objectName: "broken"; x: 0; width: 320; height: 240; source: "%1"
                shell: window.shell
            }
            GuardedLoader {
                objectName: "good"; x: 320; width: 320; height: 240; source: "%2"
                shell: window.shell; initialProperties: ({ shell: window.shell })
            }
        })")
                          .arg(QUrl::fromLocalFile(broken.fileName()).toString(),
                               QUrl::fromLocalFile(good.fileName()).toString())
                          .toUtf8(),
                      QUrl());
    AppShell shell(nullptr, 1.0);
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}}));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QQuickItem* failed = findItem(window, "broken");
    QQuickItem* fine = findItem(window, "good");
    ASSERT_NE(failed, nullptr);
    ASSERT_NE(fine, nullptr);
    EXPECT_TRUE(failed->property("failed").toBool());
    EXPECT_FALSE(fine->property("failed").toBool());
    EXPECT_NE(findItem(window, "goodText"), nullptr);

    bool fallbackShown = false;
    for (QQuickItem* child : failed->childItems()) {
        for (QQuickItem* text : child->findChildren<QQuickItem*>()) {
            if (text->property("text").toString() == QStringLiteral("Something went wrong on this screen.")) {
                fallbackShown = child->isVisible();
            }
        }
    }
    EXPECT_TRUE(fallbackShown);

    const QStringList lines = CrashReporter::instance().lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[crash] (errorWidget) "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Broken.qml")));
    window->grabWindow().save(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR "/guarded_loader_fallback.png"));
    CrashReporter::instance().clearForTesting();
}

// A page wired without the model it declares would show half a screen bound
// to nothing; it must take the fallback path like a page that fails to build.
TEST(GuardedLoaderTest, APageHandedNoModelShowsTheFallback) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile page(dir.filePath(QStringLiteral("NeedsShell.qml")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("import QtQuick\nimport Korvanta.Ui\nItem { required property AppShell shell }\n");
    page.close();

    CrashReporter::instance().clearForTesting();
    const test::ExpectQmlWarnings unwired;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            id: root
            required property AppShell shell
            GuardedLoader { objectName: "unwired"; shell: root.shell; source: "%1" }
        })")
                          .arg(QUrl::fromLocalFile(page.fileName()).toString())
                          .toUtf8(),
                      QUrl());
    AppShell shell(nullptr, 1.0);
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}}));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    QQuickItem* loader = findItem(root.get(), "unwired");
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->property("failed").toBool());
    EXPECT_EQ(loader->property("item").value<QQuickItem*>(), nullptr);
    const QStringList lines = CrashReporter::instance().lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("NeedsShell.qml"))) << lines[0].toStdString();
    CrashReporter::instance().clearForTesting();
}

}  // namespace
}  // namespace korvanta
