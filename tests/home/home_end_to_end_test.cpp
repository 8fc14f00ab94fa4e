#include "composition/view_model_factory.h"

#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "composition/practice_wiring.h"
#include "composition/queue_wiring.h"
#include "run_task.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "services/api/sharing_api.h"
#include "services/library/queue_upload_run.h"
#include "signed_in_app.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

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
        explicit Screen(const QUrl& url) : client(url), factory(*client.app) {}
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

// The queue's dialogs stay open while a dropped connection comes back; an
// edit saved in one then goes nowhere. The user is told so, and nothing of
// it reaches the room once it is back.
TEST_F(HomeEndToEnd, AQueueEditSavedWhileTheConnectionIsDownSaysItWasNotSent) {
    SignedInApp anna(server);
    ASSERT_TRUE(anna.signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna.createRoom("Thursday practice"));
    auto* wiring = anna.root.findChild<QueueWiring*>();
    ASSERT_NE(wiring, nullptr);
    SnackBarController& snacks = *anna.root.snackBars();
    const std::int64_t fadeStart = anna.app().room().value()->queueDefaults.fadeStartAtMs;

    // Connected: the edit goes through and nothing is said about it.
    QObject owner;
    queue::FadeDialogModel* saved = wiring->dialogs()->fadeDialog(&owner);
    ASSERT_NE(saved, nullptr);
    saved->setStart(static_cast<double>(fadeStart) / 1000 + 5);
    saved->save();
    ASSERT_TRUE(waitUntil(
        [&] { return anna.app().room().value()->queueDefaults.fadeStartAtMs == fadeStart + 5000; }));
    EXPECT_FALSE(snacks.shown());

    queue::FadeDialogModel* away = wiring->dialogs()->fadeDialog(&owner);
    ASSERT_NE(away, nullptr);
    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return anna.client.state().reconnectAttempt > 0; }));
    away->setStart(static_cast<double>(fadeStart) / 1000 + 30);
    away->save();
    ASSERT_TRUE(snacks.shown());
    EXPECT_EQ(snacks.tone(), AppToast::error);
    EXPECT_EQ(snacks.message(), QStringLiteral("Not connected — change not sent."));

    ASSERT_TRUE(server.resumeListening());
    anna.client.clock->advance(1'000);
    ASSERT_TRUE(anna.client.waitForRoom());
    EXPECT_EQ(anna.app().room().value()->queueDefaults.fadeStartAtMs, fadeStart + 5000);
}

// The practice area offers "Stop" on a social that another device started;
// the offer stays on screen while a dropped connection comes back. A Stop
// pressed then is said not to have been sent, as the queue's own Stop is,
// and nothing of it reaches the room once it is back.
TEST_F(HomeEndToEnd, APracticeStopPressedWhileTheConnectionIsDownSaysItWasNotSent) {
    SignedInApp anna(server);
    ASSERT_TRUE(anna.signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna.createRoom("Thursday practice"));
    auto* practice = anna.root.findChild<PracticeWiring*>();
    ASSERT_NE(practice, nullptr);
    SnackBarController& snacks = *anna.root.snackBars();
    practice->commands().offerStopSocial(QStringLiteral("Another social is running."));
    ASSERT_EQ(snacks.actionLabel(), QStringLiteral("Stop"));

    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return anna.client.state().reconnectAttempt > 0; }));
    server.clearRecords();
    snacks.triggerAction();
    ASSERT_TRUE(snacks.shown());
    EXPECT_EQ(snacks.tone(), AppToast::error);
    EXPECT_EQ(snacks.message(), QStringLiteral("Not connected — change not sent."));

    ASSERT_TRUE(server.resumeListening());
    anna.client.clock->advance(1'000);
    ASSERT_TRUE(anna.client.waitForRoom());
    for (const auto& frame : server.receivedFrames()) EXPECT_NE(frame.type, QStringLiteral("social_stop"));
}

// A mirror's play/pause and skips are requests to the room. While a dropped
// connection comes back they have no socket to go on: the user is told so,
// and the player does not show them taken meanwhile.
TEST_F(HomeEndToEnd, AMirrorsTransportWhileTheConnectionIsDownSaysItWasNotSent) {
    SignedInApp anna(server);
    ASSERT_TRUE(anna.signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna.createRoom("Thursday practice"));
    SignedInApp ben(server);
    ASSERT_TRUE(ben.signIn(QStringLiteral("Ben")));
    ASSERT_TRUE(ben.join(anna));
    anna.client.roomCommands().addSpacerToQueue(600'000, protocol::SpacerMode::silent);
    anna.client.roomCommands().addSpacerToQueue(600'000, protocol::SpacerMode::silent);
    ASSERT_TRUE(waitUntil([&] { return anna.app().room().value()->queue.size() == 2; }));
    // The second one plays: there is one before it to step back to.
    const std::string second = anna.app().room().value()->queue[1].id;
    anna.client.roomCommands().selectQueueItem(second);
    ASSERT_TRUE(waitUntil([&] { return anna.app().room().value()->activeItemId == second; }));
    anna.app().player().togglePlayPause();
    PlayerController& mirror = ben.app().player();
    ASSERT_TRUE(waitUntil([&] { return mirror.state().item && mirror.state().item->id == second && mirror.state().playing; }));
    ASSERT_FALSE(mirror.isMaster());
    QObject owner;
    nowplaying::NowPlayingViewModel* bar = ben.factory().nowPlaying(&owner);
    ASSERT_NE(bar, nullptr);
    SnackBarController& snacks = *ben.root.snackBars();

    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return ben.client.state().reconnectAttempt > 0; }));
    const std::string shownItem = mirror.state().item->id;
    const struct {
        const char* name;
        std::function<void()> press;
    } presses[] = {
        {"pause", [&] { bar->togglePlayPause(); }},
        {"next", [&] { bar->next(); }},
        {"previous", [&] { bar->prev(); }},
        {"seek", [&] { mirror.seek(30'000); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        snacks.dismiss();
        ASSERT_FALSE(snacks.shown());
        press.press();
        ASSERT_TRUE(snacks.shown());
        EXPECT_EQ(snacks.tone(), AppToast::error);
        EXPECT_EQ(snacks.message(), QStringLiteral("Not connected — change not sent."));
        EXPECT_TRUE(mirror.state().playing);
        EXPECT_EQ(mirror.state().item->id, shownItem);
        EXPECT_LT(mirror.state().positionMs, 30'000);
    }
}

// The members dialog stays open while a dropped connection comes back. Its
// questions answered meanwhile send nothing; the user is told so, and
// closing the room does not take this device out of a room that stays open
// on the server: it is joined again.
TEST_F(HomeEndToEnd, ARoomActionConfirmedWhileTheConnectionIsDownSaysItWasNotSent) {
    for (const char* kind : {"close-room", "disconnect-others"}) {
        SCOPED_TRACE(kind);
        SignedInApp anna(server);
        ASSERT_TRUE(anna.signIn(QStringLiteral("Anna")));
        ASSERT_TRUE(anna.createRoom("Thursday practice"));
        const std::string roomId = anna.roomId();
        SnackBarController& snacks = *anna.root.snackBars();
        QObject owner;
        auto* question = anna.factory().confirmation(QString::fromLatin1(kind), nullptr, &owner);
        ASSERT_NE(question, nullptr);

        server.stopListening();
        server.dropAll();
        ASSERT_TRUE(waitUntil([&] { return anna.client.state().reconnectAttempt > 0; }));
        question->confirm();
        ASSERT_TRUE(snacks.shown());
        EXPECT_EQ(snacks.tone(), AppToast::error);
        EXPECT_EQ(snacks.message(), QStringLiteral("Not connected — change not sent."));

        ASSERT_TRUE(server.resumeListening());
        anna.client.clock->advance(1'000);
        ASSERT_TRUE(anna.client.waitForRoom());
        EXPECT_EQ(anna.roomId(), roomId);
        anna.client.roomCommands().leaveRoom();
    }
}

// A file picked into the queue is still on its way when the connection
// drops; the reconnect card takes the queue panel that started it away, and
// its failure is said all the same.
TEST_F(HomeEndToEnd, AQueueUploadThatFailsAfterItsPanelWentIsStillSaid) {
    SignedInApp anna(server);
    ASSERT_TRUE(anna.signIn(QStringLiteral("Anna")));
    ASSERT_TRUE(anna.createRoom("Thursday practice"));
    SnackBarController& snacks = *anna.root.snackBars();
    const QString roomId = QString::fromStdString(anna.roomId());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("one.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return anna.client.state().reconnectAttempt > 0; }));
    anna.app().queueUploads().start({{QStringLiteral("one.mp3"), path, {}}}, std::nullopt, roomId, nullptr,
                                    1);
    ASSERT_TRUE(waitUntil([&] { return anna.app().queueUploads().running() == 0; }));
    ASSERT_TRUE(snacks.shown());
    EXPECT_EQ(snacks.tone(), AppToast::error);
    EXPECT_TRUE(snacks.message().startsWith(QStringLiteral("Failed to upload one.mp3: ")))
        << snacks.message().toStdString();
}

}  // namespace
}  // namespace korvanta::testing
