#include "animation_time.h"
#include "colours_alike.h"
#include "composition/app_container.h"
#include "composition/app_root.h"
#include "composition/view_model_factory.h"
#include "screen_harness.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/room/room_layout.h"
#include "screenshot.h"
#include "services/api/server_facts.h"
#include "services/library/viewed_library.h"
#include "state/preferences.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "tone_library.h"
#include "ui/app_shell.h"
#include "ui/route_stack.h"
#include "ui/theme.h"
#include "wait_until.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

#include <QCborArray>
#include <QCborMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::testing {
namespace {

ViewModelFactory::Deps withRoutes(RouteStack* routes) {
    ViewModelFactory::Deps deps;
    deps.routes = routes;
    return deps;
}

using Make = std::function<QObject*(ViewModelFactory&, QObject*)>;

struct MadeCase {
    const char* name;
    Make make;
};
void PrintTo(const MadeCase& c, std::ostream* os) {
    *os << c.name;
}

// The factory's screens on a whole container (no server needed to build them).
class FactoryWiring : public ::testing::TestWithParam<MadeCase> {
protected:
    TestClient client{QUrl(QStringLiteral("ws://127.0.0.1:9/ws"))};
    RouteStack routes;
    ViewModelFactory factory{*client.app, withRoutes(&routes)};
};

TEST_P(FactoryWiring, AViewModelBelongsToTheItemThatAskedAndGoesWithIt) {
    auto owner = std::make_unique<QObject>();
    QPointer<QObject> made = GetParam().make(factory, owner.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), owner.get());
    owner.reset();
    EXPECT_FALSE(made) << "gone with its owner";
}

INSTANTIATE_TEST_SUITE_P(
    Each, FactoryWiring,
    ::testing::Values(
        MadeCase{"room", [](ViewModelFactory& f, QObject* o) -> QObject* { return f.room(o); }},
        MadeCase{"nowPlaying", [](ViewModelFactory& f, QObject* o) -> QObject* { return f.nowPlaying(o); }},
        MadeCase{"roomPane", [](ViewModelFactory& f, QObject* o) -> QObject* { return f.roomPane(o); }},
        MadeCase{"aiCommand", [](ViewModelFactory& f, QObject* o) -> QObject* { return f.aiCommand(o); }},
        MadeCase{"profile", [](ViewModelFactory& f, QObject* o) -> QObject* { return f.profile(o); }},
        MadeCase{"shareSettings",
                 [](ViewModelFactory& f, QObject* o) -> QObject* { return f.shareSettings(o); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FactoryFootnote : public ::testing::Test {
protected:
    TestClient client{QUrl(QStringLiteral("ws://127.0.0.1:9/ws"))};
    ViewModelFactory factory{*client.app};
    QObject owner;
};

// The footnote reads the master flag and the drivers' availability besides
// the player; each of them changing must repaint it.
TEST_F(FactoryFootnote, EachOfItsOtherSourcesRefreshesIt) {
    nowplaying::NowPlayingViewModel* vm = factory.nowPlaying(&owner);
    QSignalSpy spy(vm, &nowplaying::NowPlayingViewModel::footnoteChanged);
    const std::vector<std::pair<const char*, Notifier*>> sources{
        {"master flag", &client.app->isMaster()},
        {"Apple Music configured", &client.app->appleMusicConfigured()},
        {"video-site driver", &client.app->youtubeDriver()},
        {"Apple Music driver", &client.app->appleMusicDriver()},
    };
    for (const auto& [name, source] : sources) {
        const auto before = spy.count();
        Q_EMIT source->changed();
        EXPECT_EQ(spy.count(), before + 1) << name;
    }
}

// What the room view and the bar choose lands in the app's shared
// preferences, where every other view of them reads it.
TEST_F(FactoryFootnote, TheViewsChoicesLandInTheAppsPreferences) {
    AppContainer& app = *client.app;
    RoomViewModel* room = factory.room(&owner);
    room->setWidth(1200);
    room->setDesktopPaneIndex(2);
    EXPECT_EQ(app.desktopPaneIndex().value(), 2);
    room->openMusicTab();
    EXPECT_EQ(app.roomTabIndex().value(), 1);
    room->drag(10);
    EXPECT_TRUE(app.rightPaneWidth().hasExplicitWidth());
    EXPECT_DOUBLE_EQ(app.rightPaneWidth().value(), 450);
    EXPECT_DOUBLE_EQ(room->rightPaneWidth(), 450);
    room->selectLibrary(QStringLiteral("someone"));
    EXPECT_EQ(app.viewedLibraryOwner().value(), QStringLiteral("someone"));
    EXPECT_EQ(app.desktopPaneIndex().value(), 0);

    nowplaying::NowPlayingViewModel* bar = factory.nowPlaying(&owner);
    EXPECT_FALSE(bar->hintDismissed());
    bar->dismissHint();
    EXPECT_TRUE(app.nowPlayingHintDismissed().value());
    EXPECT_TRUE(bar->hintDismissed());
}

// The home screen on what the app's root builds on a real container,
// against the test server: what a user sees after signing in and opening a
// room.
class RoomWiringEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        client = std::make_unique<TestClient>(server.wsUrl());
        root = std::make_unique<AppRoot>(*client->app, AppRoot::Window{});
    }

    void load(int width, int height) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        ASSERT_NE(view->loadHome({root->shell(), root->viewModels(), true}), nullptr);
        window = &view->window();
    }

    QQuickItem* item(const char* name) const { return test::findVisual(*window, QString::fromLatin1(name)); }
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QObject* popup(const char* name) const { return window->findChild<QObject*>(QString::fromLatin1(name)); }

    TestServer server;
    TestServerBlobs blobs{server};
    std::unique_ptr<TestClient> client;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

TEST_F(RoomWiringEndToEnd, SignInCreateARoomThenTheBarShowsAndTheMemberCountOpensTheMembers) {
    load(1400, 860);
    client->connectAs(QStringLiteral("Anna"));
    ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
    client->roomCommands().createRoom("Tango");
    ASSERT_TRUE(client->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return shows("roomWide"); }));

    ASSERT_TRUE(waitUntil([&] { return shows("nowPlayingBar"); })) << "the console holds the now-playing bar";
    EXPECT_GT(item("nowPlayingBar")->height(), 0.0);

    QQuickItem* members = item("membersAction");
    ASSERT_NE(members, nullptr);
    ASSERT_TRUE(members->isVisible());
    QMetaObject::invokeMethod(members, "clicked");
    ASSERT_TRUE(waitUntil([&] {
        QObject* dialog = popup("membersDialog");
        return dialog && dialog->property("opened").toBool();
    })) << "the member count opens the members dialog";
    EXPECT_EQ(popup("membersDialog")->property("title").toString(), QStringLiteral("Members (1)"));
    test::screenshot(*window, QStringLiteral("room-members-dialog"));
    QMetaObject::invokeMethod(popup("membersDialog"), "close");
    ASSERT_TRUE(waitUntil([&] { return popup("membersDialog") == nullptr; })) << "a closed dialog goes";

    // The profile pill opens the profile sheet; its "Library sharing" goes
    // on the window's page stack.
    QMetaObject::invokeMethod(item("profilePill"), "clicked");
    ASSERT_TRUE(waitUntil([&] {
        QObject* sheet = popup("profileSheet");
        return sheet && sheet->property("opened").toBool() && shows("profileSheetContent");
    }));
    test::screenshot(*window, QStringLiteral("room-profile-sheet"));
    QMetaObject::invokeMethod(item("profileSheetContent"), "openSharing");
    ASSERT_TRUE(waitUntil([&] { return shows("librarySharingPage"); })) << "the sharing page is pushed";
    EXPECT_TRUE(waitUntil([&] { return popup("profileSheet") == nullptr; })) << "the sheet closes and goes";
}

// The console card on the room's playback as it changes under a loaded
// room: idle, then playing, then paused. Its colours come from the room's
// state over the theme's surfaces, tinted by the theme's primary colour
// (this factory makes no cover tint).
TEST_F(RoomWiringEndToEnd, TheConsoleCardFollowsPlaybackFromIdleToPlayingToPaused) {
    pushToneLibrary(server, blobs, QStringLiteral("Anna"));
    AnimationTime animations;
    load(1400, 860);
    client->connectAs(QStringLiteral("Anna"));
    ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
    client->roomCommands().createRoom("Tango");
    ASSERT_TRUE(client->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return shows("consoleCard"); }));

    const Theme theme;
    const auto surface = [&theme](const char* name) { return theme.property(name).value<QColor>(); };
    const ConsoleSurfaces surfaces =
        consoleSurfaces(true, surface("surfaceContainerLowest"), surface("surfaceContainer"),
                        surface("surfaceContainerHigh"));
    struct Step {
        const char* name;
        std::function<void()> act;
        bool active;
        bool playing;
    };
    // The bar's button, once the bar shows one that acts.
    const auto pressPlayPause = [this] {
        ASSERT_TRUE(waitUntil([&] {
            client->clock->advance(0);
            QQuickItem* button = item("playPauseButton");
            return button && button->isVisible() && button->isEnabled();
        }));
        QMetaObject::invokeMethod(item("playPauseButton"), "clicked");
    };
    const std::vector<Step> steps{
        {"idle", [] {}, false, false},
        {"playing",
         [&] {
             client->roomCommands().addToQueue("t1");
             pressPlayPause();
         },
         true, true},
        {"paused", pressPlayPause, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (HasFatalFailure()) return;
        const ConsoleCardStyle style = consoleCardStyle(theme.primary(), surfaces, step.active, step.playing);
        QQuickItem* card = item("consoleCard");
        ASSERT_NE(card, nullptr);
        // Each look reached takes the card's whole colour time.
        const auto shown = [card](const char* property) { return card->property(property).value<QColor>(); };
        EXPECT_TRUE(waitUntil([&] {
            client->clock->advance(0);
            animations.advance(theme.property("colorAnimationMs").toInt());
            return coloursAlike(shown("gradientMid"), style.fill) &&
                   coloursAlike(shown("border"), style.border);
        })) << "fill "
            << shown("gradientMid").name(QColor::HexArgb).toStdString() << ", not "
            << style.fill.name(QColor::HexArgb).toStdString();
        test::screenshot(*window, QStringLiteral("room-console-") + QLatin1String(step.name));
    }
}

// The console at a laptop's size and the queue workspace at a desktop's:
// the player takes what its controls need, the speed control keeps a
// hand's width however wide the pane, and the queue gets the rest.
TEST_F(RoomWiringEndToEnd, ThePlayerLeavesTheQueueItsHeightAndTheSpeedControlItsWidth) {
    pushToneLibrary(server, blobs, QStringLiteral("Anna"));
    AnimationTime animations;
    struct Size {
        int width;
        int height;
        double minListHeight;
    };
    bool signedIn = false;
    for (const Size size : {Size{1280, 800, 270}, Size{1920, 1080, 515}}) {
        SCOPED_TRACE(size.width);
        load(size.width, size.height);
        if (!signedIn) {
            client->connectAs(QStringLiteral("Anna"));
            ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
            client->roomCommands().createRoom("Tango");
            ASSERT_TRUE(client->waitForRoom());
            for (int i = 0; i < 6; ++i) client->roomCommands().addToQueue("t1");
            signedIn = true;
        }
        // Shown once the rows have grown in.
        const auto speedShown = [&] {
            client->clock->advance(0);
            animations.advance(300);
            QQuickItem* speed = item("speedSlider");
            QQuickItem* list = item("queueList");
            return speed && speed->isVisible() && list && list->height() > 0 &&
                   list->property("count").toInt() == 6;
        };
        ASSERT_TRUE(waitUntil(speedShown));
        (void)window->grabWindow();
        EXPECT_LE(item("speedSlider")->width(), 380.0) << "the console's speed control";
        EXPECT_GE(item("queueList")->height(), size.minListHeight) << "the queue's share of the console";
        test::screenshot(*window, QStringLiteral("room-player-%1").arg(size.width));

        QMetaObject::invokeMethod(item("openWorkspaceButton"), "clicked");
        ASSERT_TRUE(waitUntil([&] { return shows("queueWorkspaceShell") && speedShown(); }));
        (void)window->grabWindow();
        EXPECT_LE(item("speedSlider")->width(), 380.0) << "the workspace's speed control";
        test::screenshot(*window, QStringLiteral("room-workspace-%1").arg(size.width));
        QMetaObject::invokeMethod(item("closeWorkspaceButton"), "clicked");
        ASSERT_TRUE(waitUntil([&] { return !shows("queueWorkspaceShell"); }));
    }
}

}  // namespace
}  // namespace korvanta::testing
