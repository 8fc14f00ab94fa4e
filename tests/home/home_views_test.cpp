#include "../queue/queue_items.h"
#include "../queue/recording_queue_commands.h"
#include "fake_clock.h"
#include "home_window.h"
#include "platform/memory_key_value_store.h"
#include "screens/home/connect_form_view_model.h"
#include "screens/home/home_view_model.h"
#include "screens/home/linked_accounts_view_model.h"
#include "screens/home/lobby_view_model.h"
#include "screens/queue/queue_panel_controller.h"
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
    ValueNotifier<ConnectionState> connection;
    ValueNotifier<std::shared_ptr<const protocol::Room>> roomState;
    ValueNotifier<AppUpdateState> update;
    ValueNotifier<std::vector<protocol::RoomSummary>> rooms;
    ValueNotifier<std::vector<protocol::LinkedAccount>> accounts;
    ValueNotifier<std::optional<bool>> apple{true};

    QPointer<ConnectFormViewModel> lastForm;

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

// The real home screen offscreen in an application window, as the root
// view shows it.
class HomeViewsTest : public ::testing::Test {
protected:
    void load(int width, int height) {
        window = test::loadHomeWindow(engine, {&shell, &vms, &queuePanels, false}, width, height);
        ASSERT_NE(window, nullptr);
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

    FixtureViewModels vms;
    FixtureQueuePanels queuePanels;
    AppShell shell{nullptr, 1.0};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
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

TEST_F(HomeViewsTest, LinkedAccountsPage) {
    protocol::LinkedAccount spotify;
    spotify.platform = protocol::LinkedAccountPlatform::spotify;
    spotify.linked = true;
    spotify.externalDisplayName = "DJ Anna";
    vms.accounts.set({spotify});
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
    window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{QStringLiteral("vms"), QVariant::fromValue(static_cast<QObject*>(&vms))}})));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(shows("spotifyTile"));
    EXPECT_TRUE(shows("appleMusicTile"));
    EXPECT_TRUE(shows("youtubeTile"));
    shoot("linked-accounts");
}

}  // namespace
}  // namespace korvanta

#include "home_views_test.moc"
