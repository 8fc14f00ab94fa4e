#include "composition/view_model_factory.h"

#include "composition/app_container.h"
#include "run_task.h"
#include "services/api/sharing_api.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QObject>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// The screens' view models as the factory builds them on a real container,
// against the in-process server: what a user does on the home screen.
class HomeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    struct Screen {
        explicit Screen(const QUrl& url) : client(url), factory(*client.app, nullptr) {}
        TestClient client;
        ViewModelFactory factory;
        QObject owner;
        HomeViewModel* home = factory.home(&owner);
    };

    // Signs in through the form, as a user typing into "Advanced".
    void signIn(Screen& screen, const QString& name) {
        QObject formOwner;
        ConnectFormViewModel* form = screen.factory.connectForm(&formOwner);
        form->setAdvanced(true);
        form->setDisplayName(QStringLiteral("  ") + name);
        form->signInDev();
        ASSERT_TRUE(waitUntil([&] { return screen.home->bodyName() != QStringLiteral("connect"); }));
        ASSERT_TRUE(waitUntil([&] { return screen.home->bodyName() == QStringLiteral("lobby"); }));
    }

    TestServer server;
};

TEST_F(HomeEndToEnd, SignInCreateAndJoinShowTheRoomToBoth) {
    Screen anna(server.wsUrl());
    EXPECT_EQ(anna.home->bodyName(), QStringLiteral("connect"));
    signIn(anna, QStringLiteral("Anna"));
    EXPECT_EQ(anna.home->userName(), QStringLiteral("Anna"));

    QObject lobbyOwner;
    LobbyViewModel* lobby = anna.factory.lobby(&lobbyOwner);
    lobby->setRoomName(QStringLiteral("  Tango "));
    lobby->create();
    ASSERT_TRUE(waitUntil([&] { return anna.home->bodyName() == QStringLiteral("room"); }));
    EXPECT_EQ(anna.home->roomName(), QStringLiteral("Tango"));
    EXPECT_EQ(anna.home->memberCount(), 1);
    const QString roomId = QString::fromStdString(anna.client.app->room().value()->id);

    Screen ben(server.wsUrl());
    signIn(ben, QStringLiteral("Ben"));
    QObject benLobbyOwner;
    LobbyViewModel* benLobby = ben.factory.lobby(&benLobbyOwner);
    ASSERT_TRUE(waitUntil([&] { return benLobby->roomCount() == 1; })) << "the lobby lists Tango";
    benLobby->setJoinText(QStringLiteral("https://studio.example/join/") + roomId);
    EXPECT_TRUE(benLobby->joinById());
    EXPECT_EQ(benLobby->joinText(), QString());
    ASSERT_TRUE(waitUntil([&] { return ben.home->bodyName() == QStringLiteral("room"); }));

    EXPECT_TRUE(waitUntil([&] { return anna.home->memberCount() == 2; })) << "the badge counts two";
    QObject roomOwner;
    RoomViewModel* benRoom = ben.factory.room(&roomOwner);
    EXPECT_TRUE(waitUntil([&] { return benRoom->masterText() == QStringLiteral("Audio playing on Anna"); }))
        << benRoom->masterText().toStdString();
    QObject annaRoomOwner;
    RoomViewModel* annaRoom = anna.factory.room(&annaRoomOwner);
    EXPECT_EQ(annaRoom->masterText(), QStringLiteral("Master: This device · You control playback"));

    anna.home->leaveRoom();
    EXPECT_TRUE(waitUntil([&] { return anna.home->bodyName() == QStringLiteral("lobby"); }));
}

TEST_F(HomeEndToEnd, AnUnknownRoomShowsTheServersMessageAndTheFieldIsCleared) {
    Screen anna(server.wsUrl());
    signIn(anna, QStringLiteral("Anna"));
    QObject lobbyOwner;
    LobbyViewModel* lobby = anna.factory.lobby(&lobbyOwner);
    lobby->setJoinText(QStringLiteral("no-such-room"));
    EXPECT_TRUE(lobby->joinById());
    EXPECT_EQ(lobby->joinText(), QString());
    ASSERT_TRUE(waitUntil([&] { return !anna.home->notice().isEmpty(); }));
    EXPECT_EQ(anna.home->notice(), QStringLiteral("That room does not exist."));
    EXPECT_EQ(anna.home->bodyName(), QStringLiteral("lobby"));
    anna.home->clearNotice();
    EXPECT_EQ(anna.home->notice(), QString());
}

TEST_F(HomeEndToEnd, ARefusedDeveloperSignInLeavesTheFormUnderTheNotice) {
    server.setDevAuthAllowed(false);
    Screen anna(server.wsUrl());
    QObject formOwner;
    ConnectFormViewModel* form = anna.factory.connectForm(&formOwner);
    form->setDisplayName(QStringLiteral("Anna"));
    form->signInDev();
    EXPECT_TRUE(form->busy());
    ASSERT_TRUE(waitUntil([&] { return !form->busy(); }));
    EXPECT_EQ(anna.home->bodyName(), QStringLiteral("connect"));
    EXPECT_FALSE(anna.home->notice().isEmpty()) << "the session's notice shows above the form";
    EXPECT_FALSE(form->error().isEmpty());
}

TEST_F(HomeEndToEnd, AMemberWhoSharesWithTheRoomAppearsOnTheRailAndLeavesIt) {
    TestServerRest rest(server);
    Screen anna(server.wsUrl());
    signIn(anna, QStringLiteral("Anna"));
    QObject lobbyOwner;
    LobbyViewModel* lobby = anna.factory.lobby(&lobbyOwner);
    lobby->setRoomName(QStringLiteral("Tango"));
    lobby->create();
    ASSERT_TRUE(waitUntil([&] { return anna.home->bodyName() == QStringLiteral("room"); }));
    const QString roomId = QString::fromStdString(anna.client.app->room().value()->id);

    Screen ben(server.wsUrl());
    signIn(ben, QStringLiteral("Ben"));
    ben.client.roomCommands().joinRoom(roomId.toStdString());
    ASSERT_TRUE(waitUntil([&] { return anna.home->memberCount() == 2; }));
    QObject roomOwner;
    RoomViewModel* annaRoom = anna.factory.room(&roomOwner);
    EXPECT_EQ(annaRoom->rail()->rowCount(), 0) << "nobody shares yet: no rail, not even You";

    ASSERT_TRUE(waitUntil([&] { return ben.client.app->apis().sharing.value().has_value(); }));
    const SharingApi benSharing = *ben.client.app->apis().sharing.value();
    ASSERT_TRUE(finish(benSharing.setRoomOverride(roomId, ShareOverride{ShareMode::all, false}))->value);
    ASSERT_TRUE(waitUntil([&] { return annaRoom->rail()->rowCount() == 2; })) << "the change is pushed";
    annaRoom->selectLibrary(QString::fromStdString(ben.client.state().user->id));
    EXPECT_EQ(annaRoom->railSelectedSlot(), 1);

    ASSERT_TRUE(finish(benSharing.setRoomOverride(roomId, ShareOverride{ShareMode::none, false}))->value);
    ASSERT_TRUE(waitUntil([&] { return annaRoom->rail()->rowCount() == 0; }));
    EXPECT_EQ(annaRoom->railSelectedSlot(), 0);
}

}  // namespace
}  // namespace korvanta::testing
