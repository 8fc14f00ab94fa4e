#include "../nowplaying/now_playing_fixtures.h"
#include "../queue/queue_items.h"
#include "../queue/recording_queue_commands.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "screen_harness.h"
#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "screens/queue/queue_panel_controller.h"
#include "screens/room/room_view_model.h"
#include "screenshot.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "ui/app_shell.h"
#include "ui/library_avatar.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

QCoro::Task<std::optional<Session>> noStoredSession() {
    co_return std::nullopt;
}
QCoro::Task<> neverCalled(QString) {
    co_return;
}

// The player the now-playing bar reads: the fixture's state notifier.
class FixturePlayer final : public nowplaying::PlayerPort {
public:
    explicit FixturePlayer(ValueNotifier<PlayerState>& state) : state_(state) {}
    const PlayerState& state() const override { return state_.value(); }
    Notifier& notifier() override { return state_; }
    void togglePlayPause() override {}
    void next() override {}
    void prev() override {}
    void seek(std::int64_t) override {}
    QCoro::Task<> setSpeed(double) override { co_return; }
    void commitSpeed(double) override {}
    void resetSpeed() override {}
    void toggleSpacerHold() override {}
    void clearError() override {}

private:
    ValueNotifier<PlayerState>& state_;
};

// What the home screen asks for, built on plain notifiers the test sets,
// in place of the container-backed factory.
class FixtureViewModels : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::LibraryAvatarDropRegistry* avatarDrops READ avatarDrops CONSTANT)
public:
    LibraryAvatarDropRegistry drops;
    LibraryAvatarDropRegistry* avatarDrops() { return &drops; }
    testing::FakeClock clock;
    MemoryKeyValueStore store;
    ServerUrlNotifier serverUrl{store};
    RightPaneWidthNotifier paneWidth{store, clock};
    ValueNotifier<int> paneIndex{0};
    ValueNotifier<int> tabIndex{0};
    ValueNotifier<bool> searchActive{false};
    ValueNotifier<ConnectionState> connection;
    ValueNotifier<std::shared_ptr<const protocol::Room>> roomState;
    ValueNotifier<AppUpdateState> update;
    ValueNotifier<std::vector<protocol::RoomSummary>> rooms;
    ValueNotifier<bool> isMaster{false};
    ValueNotifier<std::shared_ptr<const RoomPlaybackSnapshot>> playback;
    ValueNotifier<PlayerState> player;
    ValueNotifier<std::optional<QString>> viewedOwner;
    ValueNotifier<std::vector<protocol::LinkedAccount>> accounts;
    ValueNotifier<std::optional<bool>> apple{true};

    FixturePlayer playerPort{player};

    QPointer<ConnectFormViewModel> lastForm;
    QPointer<RoomViewModel> lastRoom;

    Q_INVOKABLE korvanta::HomeViewModel* home(QObject* owner) {
        return new HomeViewModel({{&connection, [this] { return connection.value(); }},
                                  {&roomState, [this] { return roomState.value(); }},
                                  {&update, [this] { return update.value(); }}},
                                 {}, nullptr, owner);
    }
    Q_INVOKABLE korvanta::ConnectFormViewModel* connectForm(QObject* owner) {
        auto* form =
            new ConnectFormViewModel({{&serverUrl, [this] { return serverUrl.value(); }}, noStoredSession},
                                     {[](const QString&) {}, neverCalled, neverCalled}, owner);
        lastForm = form;
        return form;
    }
    Q_INVOKABLE korvanta::LobbyViewModel* lobby(QObject* owner) {
        return new LobbyViewModel({&rooms, [this] { return rooms.value(); }}, {}, owner);
    }
    Q_INVOKABLE korvanta::RoomViewModel* room(QObject* owner) {
        RoomViewModel::Inputs in;
        in.room = {&roomState, [this] { return roomState.value(); }};
        in.connection = {&connection, [this] { return connection.value(); }};
        in.isMaster = {&isMaster, [this] { return isMaster.value(); }};
        in.playback = {&playback, [this] { return playback.value(); }};
        in.player = {&player, [this] { return player.value(); }};
        in.viewedOwner = {&viewedOwner, [this] { return viewedOwner.value(); }};
        in.paneWidth = &paneWidth;
        in.desktopPaneIndex = &paneIndex;
        in.roomTabIndex = &tabIndex;
        in.librarySearchActive = &searchActive;
        in.clock = &clock;
        auto* vm = new RoomViewModel(std::move(in), {}, nullptr, owner);
        lastRoom = vm;
        return vm;
    }
    Q_INVOKABLE korvanta::nowplaying::NowPlayingViewModel* nowPlaying(QObject* owner) {
        nowplaying::NowPlayingViewModel::Dependencies deps{playerPort};
        deps.room = nullptr;
        deps.isMaster = [this] { return isMaster.value(); };
        return new nowplaying::NowPlayingViewModel(std::move(deps), owner);
    }
    Q_INVOKABLE korvanta::LinkedAccountsViewModel* linkedAccounts(QObject* owner) {
        LinkedAccountsViewModel::Commands commands;
        commands.signedIn = [] { return true; };
        return new LinkedAccountsViewModel(
            {{&accounts, [this] { return accounts.value(); }}, {&apple, [this] { return apple.value(); }}},
            std::move(commands), owner);
    }
};

// The queue places' controllers, as the app's panel factory makes them, on a
// room notifier of their own and commands that are only recorded.
class FixtureQueuePanels : public QObject {
    Q_OBJECT
public:
    testing::FakeClock clock;
    RoomNotifier room{clock};
    testing::RecordingQueueCommands commands{&room};
    LastFadeMemory fade;
    std::vector<QPointer<queue::QueuePanelController>> made;

    Q_INVOKABLE korvanta::queue::QueuePanelController* create(bool workspaceMode, QObject* owner) {
        auto* controller = new queue::QueuePanelController({room, commands, clock, fade, nullptr, nullptr},
                                                           workspaceMode, owner);
        made.push_back(controller);
        return controller;
    }
    int alive() const {
        return static_cast<int>(
            std::count_if(made.begin(), made.end(), [](const auto& c) { return !c.isNull(); }));
    }
};

ConnectionState readyAs(const char* userId, const char* name) {
    ConnectionState state;
    state.status = ConnectionState::Status::ready;
    protocol::User user;
    user.id = userId;
    user.displayName = name;
    state.user = user;
    state.connId = QString::fromLatin1(userId);
    return state;
}

protocol::Member member(const char* user, const char* name, bool master,
                        protocol::MemberLibraryShareLevel level = protocol::MemberLibraryShareLevel::none) {
    protocol::Member m;
    m.userId = user;
    m.connId = user;
    m.deviceId = std::string("d-") + user;
    m.displayName = name;
    m.isMaster = master;
    m.libraryShareLevel = level;
    return m;
}

// The real home screen offscreen in an application window, as the root
// view shows it.
class HomeViewsTest : public ::testing::Test {
protected:
    void load(int width, int height) {
        view = std::make_unique<test::ScreenHarness>(width, height);
        ASSERT_NE(view->loadHome({&shell, &vms, &queuePanels, false}), nullptr);
        window = &view->window();
        settle();
    }

    void settle() { QTest::qWait(120); }

    QQuickItem* item(const char* name) const { return test::findVisual(*window, QString::fromLatin1(name)); }
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void shoot(const char* name) {
        settle();
        test::saveScreenshot(*window, QString::fromLatin1(name), QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
    }

    void enterRoom(bool sharingMember) {
        vms.connection.set(readyAs("me", "Anna"));
        auto r = std::make_shared<protocol::Room>();
        r->id = "r-1";
        r->name = "Tango";
        r->members = {member("me", "Anna", true), member("ben", "Ben", false)};
        if (sharingMember)
            r->members.push_back(member("cleo", "Cleo", false, protocol::MemberLibraryShareLevel::write));
        r->masterConnId = "me";
        r->masterDeviceId = "d-me";
        vms.roomState.set(r);
        vms.isMaster.set(true);
        auto state = testing::playing(testing::trackItem(
            "q1", testing::uploadTrack("t1", "Quizás, Quizás, Quizás", "Ana Ferreira", 104.0, 201'000)));
        state.positionMs = 63'400;
        vms.player.set(state);
    }

    FixtureViewModels vms;
    FixtureQueuePanels queuePanels;
    AppShell shell{nullptr, 1.0};
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

TEST_F(HomeViewsTest, ConnectFormAndItsAdvancedSectionUnderANotice) {
    load(1280, 800);
    EXPECT_TRUE(shows("connectForm"));
    EXPECT_FALSE(shows("noticeBanner"));
    EXPECT_FALSE(shows("displayNameField")) << "advanced starts closed";
    shoot("home-connect");

    ConnectionState gaveUp;
    gaveUp.status = ConnectionState::Status::disconnected;
    gaveUp.setNotice(QStringLiteral("Could not reach the server. Check the address and try again."));
    vms.connection.set(gaveUp);
    ASSERT_TRUE(vms.lastForm);
    vms.lastForm->setAdvanced(true);
    settle();
    EXPECT_TRUE(shows("noticeBanner"));
    EXPECT_TRUE(shows("displayNameField"));
    EXPECT_TRUE(shows("serverUrlField"));
    shoot("home-connect-advanced");
}

TEST_F(HomeViewsTest, ReconnectCardCountsTheAttempt) {
    load(1280, 800);
    ConnectionState retrying = readyAs("me", "Anna");
    retrying.status = ConnectionState::Status::connecting;
    retrying.reconnectAttempt = 3;
    vms.connection.set(retrying);
    settle();
    QQuickItem* attempt = item("reconnectAttempt");
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->property("text").toString(), QStringLiteral("Attempt 3"));
    shoot("home-reconnect");
}

TEST_F(HomeViewsTest, LobbyWideCompactAndWithTheUpdateBanner) {
    protocol::RoomSummary a;
    a.id = "r-1";
    a.name = "Tango practice";
    a.memberCount = 3;
    protocol::RoomSummary b;
    b.id = "r-2";
    b.name = "Waltz final";
    b.memberCount = 0;
    vms.rooms.set({a, b});
    vms.connection.set(readyAs("me", "Anna"));
    load(1280, 800);
    EXPECT_TRUE(shows("lobby"));
    EXPECT_TRUE(shows("roomCard-r-1"));
    EXPECT_TRUE(shows("libraryAction"));
    EXPECT_FALSE(shows("leaveRoomAction"));
    shoot("home-lobby");

    window->resize(500, 900);
    settle();
    EXPECT_FALSE(shows("productName")) << "a compact window drops the product name";
    shoot("home-lobby-compact");

    window->resize(1280, 800);
    AppUpdateState offer;
    offer.available = UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("/downloads/korvanta-2.1.0.exe")};
    vms.update.set(offer);
    settle();
    EXPECT_TRUE(shows("updateBanner"));
    EXPECT_EQ(item("updateBannerText")->property("text").toString(),
              QStringLiteral("Update available — Korvanta 2.1.0"));
    shoot("home-update-banner");
}

TEST_F(HomeViewsTest, RoomWideNarrowAndWorkspace) {
    enterRoom(true);
    using namespace testing::queue_items;
    queuePanels.room.apply(room({track("q0"), track("q1"), pause("q2"), track("q3")}, "q1"));
    load(1400, 860);
    EXPECT_TRUE(shows("roomWide"));
    EXPECT_TRUE(shows("memberRail"));
    EXPECT_TRUE(shows("avatar-drop-cleo"));
    // Each rail avatar is a drop zone under its user; only the write-shared
    // one and one's own take drops.
    std::vector<QString> zones;
    for (const auto& entry : vms.drops.entries()) zones.push_back(entry.userId);
    EXPECT_EQ(zones, (std::vector<QString>{QStringLiteral("me"), QStringLiteral("cleo")}));
    EXPECT_TRUE(shows("consoleCard"));
    EXPECT_TRUE(shows("queuePanel"));
    EXPECT_TRUE(shows("membersBadge"));
    EXPECT_FALSE(shows("roomBottomNav"));
    ASSERT_TRUE(shows("nowPlayingBar"));
    EXPECT_GT(item("nowPlayingBar")->height(), 40.0) << "the console shows the real bar, not an empty place";
    // The console's queue place shows the room's queue, not a stand-in.
    EXPECT_TRUE(shows("queueRow-q1"));
    EXPECT_TRUE(shows("queueRow-q3"));
    shoot("room-wide");

    // The console's panel opens the workspace through the room.
    ASSERT_TRUE(vms.lastRoom);
    ASSERT_TRUE(shows("openWorkspaceButton"));
    QMetaObject::invokeMethod(item("openWorkspaceButton"), "clicked");
    settle();
    EXPECT_TRUE(vms.lastRoom->property("showWorkspace").toBool());
    EXPECT_TRUE(shows("queuePanelWorkspace"));
    EXPECT_TRUE(shows("queueRow-q3"));
    EXPECT_FALSE(shows("dragSplitter"));
    EXPECT_FALSE(shows("openWorkspaceButton"));
    // One controller per place: the console's went with the console.
    EXPECT_EQ(queuePanels.alive(), 1);
    shoot("room-workspace");

    ASSERT_TRUE(shows("closeWorkspaceButton"));
    QMetaObject::invokeMethod(item("closeWorkspaceButton"), "clicked");
    settle();
    EXPECT_FALSE(vms.lastRoom->property("showWorkspace").toBool());
    EXPECT_TRUE(shows("consoleCard"));
    vms.lastRoom->openWorkspace();
    settle();

    window->resize(800, 860);
    settle();
    EXPECT_TRUE(shows("roomBottomNav"));
    EXPECT_TRUE(shows("roomTabs"));
    EXPECT_FALSE(shows("queuePanelWorkspace"));
    ASSERT_TRUE(shows("nowPlayingBar"));
    EXPECT_GT(item("nowPlayingBar")->height(), 40.0);
    // The narrow queue tab has its own panel over the same queue.
    EXPECT_TRUE(shows("queueRow-q0"));
    EXPECT_TRUE(shows("queueRow-q3"));
    shoot("room-narrow");
}

TEST_F(HomeViewsTest, LinkedAccountsPage) {
    protocol::LinkedAccount spotify;
    spotify.platform = protocol::LinkedAccountPlatform::spotify;
    spotify.linked = true;
    spotify.externalDisplayName = "DJ Anna";
    vms.accounts.set({spotify});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        import Korvanta.Ui
        import Korvanta.Home
        ApplicationWindow {
            id: window
            required property var vms
            visible: true
            width: 720; height: 640
            color: Theme.surface
            Material.theme: Material.Dark
            Material.accent: Theme.primary
            LinkedAccountsPage { anchors.fill: parent; viewModels: window.vms }
        })",
                      QUrl());
    std::unique_ptr<QQuickWindow> page(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{QStringLiteral("vms"), QVariant::fromValue(static_cast<QObject*>(&vms))}})));
    ASSERT_NE(page, nullptr) << component.errorString().toStdString();
    window = page.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(shows("spotifyTile"));
    EXPECT_TRUE(shows("appleMusicTile"));
    EXPECT_TRUE(shows("youtubeTile"));
    shoot("linked-accounts");
}

}  // namespace
}  // namespace korvanta

#include "home_views_test.moc"
