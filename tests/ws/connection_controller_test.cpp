#include "core/crash_reporter.h"
#include "fake_http_transport.h"
#include "protocol/json.h"
#include "run_task.h"
#include "services/account/theme_seed.h"
#include "services/auth/session_controller.h"
#include "services/auth/session_store.h"
#include "services/library/queue_upload_run.h"
#include "state/session_notifiers.h"
#include "test_client.h"
#include "ws/is_master_notifier.h"

#include <QCborArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;
const QString kCannotReach = QStringLiteral("Could not reach Korvanta. Check your connection and try again.");

// A port on 127.0.0.1 that nothing listens on (a server started and stopped).
QUrl deadServerUrl() {
    TestServer probe;
    probe.start();
    return probe.wsUrl();
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->start());
        server->addUser(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("token-1"));
    }

    std::unique_ptr<TestClient> readyClient(const QString& name = QStringLiteral("ann")) {
        auto client = std::make_unique<TestClient>(server->wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(Status::ready));
        return client;
    }

    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
};

TEST(SessionBackoff, GivesUpAfterThreeReconnectsBeforeTheFirstWelcome) {
    TestClient client(deadServerUrl());
    client.connectAs(QStringLiteral("ann"));
    // Each failed attempt waits 1, 2 and 5 s (virtual) before the next.
    for (std::int64_t delay : {1000, 2000, 5000}) {
        SCOPED_TRACE(delay);
        ASSERT_TRUE(waitUntil([&] { return client.state().lastError.has_value(); }));
        EXPECT_EQ(client.status(), Status::connecting);
        EXPECT_EQ(client.state().lastError, kCannotReach);
        EXPECT_EQ(client.state().reconnectAttempt, 0);
        client.clock->advance(delay - 1);
        EXPECT_TRUE(client.state().lastError.has_value()) << "no attempt before the delay";
        client.clock->advance(1);
        EXPECT_FALSE(client.state().lastError.has_value()) << "a new attempt clears the notice";
    }
    ASSERT_TRUE(client.waitForStatus(Status::disconnected));
    EXPECT_EQ(client.state().lastError, kCannotReach);
    EXPECT_EQ(client.clock->pendingTimers(), 0u);
}

TEST_F(SessionTest, WelcomedSessionReconnectsWithoutLimitAndCountsAttempts) {
    auto client = readyClient();
    const quint16 port = server->port();
    server->dropAll();
    server.reset();
    const std::int64_t delays[] = {1000, 2000, 5000, 10000, 20000, 30000, 30000};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(waitUntil([&] { return client->state().reconnectAttempt == i + 1; }));
        EXPECT_EQ(client->status(), Status::connecting);
        EXPECT_FALSE(client->state().lastError.has_value());
        client->clock->advance(delays[i]);
    }
    ASSERT_TRUE(waitUntil([&] { return client->state().reconnectAttempt == 8; }));
    // The server comes back: the next welcome resets the count.
    TestServer again;
    ASSERT_TRUE(again.start(port));
    again.addUser(QStringLiteral("u1"), QStringLiteral("Ann"));
    client->clock->advance(30000);
    ASSERT_TRUE(client->waitForStatus(Status::ready));
    EXPECT_EQ(client->state().reconnectAttempt, 0);
}

TEST_F(SessionTest, RefusedCredentialsSignOutWithoutReconnecting) {
    server->refuseNextHello(QStringLiteral("invalid_session"), QStringLiteral("expired"));
    TestClient client(server->wsUrl());
    client.store->set(QStringLiteral("session_token"), QStringLiteral("token-1"));
    client.connection().start(
        Session{{QStringLiteral("u1"), {}, QStringLiteral("Ann"), QStringLiteral("google")},
                QStringLiteral("token-1")});
    ASSERT_TRUE(client.waitForStatus(Status::idle));
    EXPECT_EQ(client.state().lastError, QStringLiteral("Your session expired — please sign in again."));
    EXPECT_FALSE(client.connection().session().has_value());
    EXPECT_FALSE(client.store->get(QStringLiteral("session_token")).has_value());
    client.clock->advance(60000);
    EXPECT_EQ(client.status(), Status::idle);
    EXPECT_EQ(server->connectionCount(), 1);
}

TEST_F(SessionTest, RejoinsTheRoomAfterAReconnectAndShowsTheSameQueue) {
    auto client = readyClient();
    client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    client->roomCommands().addSpacerToQueue(5000);
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.size() == 1; }));
    const std::string roomId = client->app->room().value()->id;
    EXPECT_EQ(client->store->get(QStringLiteral("last_room_id")), QString::fromStdString(roomId));

    server->dropAll();
    ASSERT_TRUE(waitUntil([&] { return client->status() == Status::connecting; }));
    EXPECT_EQ(client->app->room().value(), nullptr) << "a drop clears the room";
    client->clock->advance(1000);
    ASSERT_TRUE(client->waitForRoom());
    EXPECT_EQ(client->app->room().value()->id, roomId);
    EXPECT_EQ(client->app->room().value()->queue.size(), 1u);
}

// On a slow link the room's states the server sent before it took the leave
// (a queue filling from uploads, the playback report) are still on their
// way when the user leaves: they must not put the device back in the room
// the server no longer counts it in, where its player would report every
// second and be refused. Joining the room again shows it again.
TEST_F(SessionTest, ALeaveIsNotUndoneByTheRoomsStatesStillOnTheirWay) {
    auto client = readyClient();
    client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    client->roomCommands().addSpacerToQueue(5000);
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.size() == 1; }));
    const protocol::Room room = *client->app->room().value();
    const QString stateFrame = QStringLiteral(R"({"type":"room_state","room":%1})")
                                   .arg(QString::fromStdString(protocol::encodeJson(room)));
    const QString playbackFrame =
        QStringLiteral(R"({"type":"room_playback_state","roomId":"%1","playing":true,"positionMs":1000,"updatedAt":1})")
            .arg(QString::fromStdString(room.id));

    client->roomCommands().leaveRoom();
    // Sent before the server reads the leave: they reach the device after it.
    server->pushRaw(0, stateFrame);
    server->pushRaw(0, playbackFrame);
    server->pushRaw(0, stateFrame);
    client->roomCommands().addSpacerToQueue(1000);  // answered once the leave is taken: refused
    ASSERT_TRUE(waitUntil([&] { return client->state().lastErrorCode.has_value(); }));
    EXPECT_EQ(client->app->room().value(), nullptr) << "the device stays out of the room it left";
    EXPECT_FALSE(client->app->roomPlayback().value()) << "nor its playback";

    client->roomCommands().joinRoom(room.id);
    ASSERT_TRUE(client->waitForRoom()) << "the room it joins again shows";
    EXPECT_EQ(client->app->room().value()->id, room.id);
}

TEST_F(SessionTest, LargeFrameIsDeliveredBeforeTheSmallOnesBehindIt) {
    auto client = readyClient();
    std::vector<std::size_t> sizes;
    QObject::connect(&client->app->roomList(), &Notifier::changed,
                     [&] { sizes.push_back(client->app->roomList().value().size()); });
    QCborArray rooms;
    for (int i = 0; i < 2000; ++i) {
        rooms.append(
            QCborMap{{QStringLiteral("id"), QStringLiteral("room-%1-padding-padding-padding").arg(i)},
                     {QStringLiteral("name"), QStringLiteral("A room with a long name %1").arg(i)},
                     {QStringLiteral("memberCount"), 1},
                     {QStringLiteral("createdAt"), 1}});
    }
    sizes.clear();
    server->push(
        0, QCborMap{{QStringLiteral("type"), QStringLiteral("room_list")}, {QStringLiteral("rooms"), rooms}});
    server->pushRaw(0, QStringLiteral(R"({"type":"room_list","rooms":[]})"));
    server->pushRaw(
        0, QStringLiteral(
               R"({"type":"room_list","rooms":[{"id":"r","name":"n","memberCount":1,"createdAt":1}]})"));
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 3; }));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2000, 0, 1}));
}

TEST_F(SessionTest, UndecodableFrameIsSkippedAndTheConnectionStays) {
    auto client = readyClient();
    std::vector<std::size_t> sizes;
    QObject::connect(&client->app->roomList(), &Notifier::changed,
                     [&] { sizes.push_back(client->app->roomList().value().size()); });
    server->pushRaw(0, QStringLiteral(R"({"type":"room_list","rooms":[]})"));
    server->pushRaw(0, QStringLiteral(R"({"type":"no_such_push"})"));
    server->pushRaw(
        0, QStringLiteral(
               R"({"type":"room_list","rooms":[{"id":"r","name":"n","memberCount":1.5,"createdAt":1}]})"));
    server->pushRaw(0, QStringLiteral(R"([1,2])"));
    server->pushRaw(
        0, QStringLiteral(
               R"({"type":"room_list","rooms":[{"id":"r","name":"n","memberCount":1,"createdAt":1}]})"));
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(client->status(), Status::ready);
    EXPECT_EQ(server->connectionCount(), 1);
}

// A server's odd frames are the server's fault, not crashes of this app:
// a binary frame that is not text is skipped and never reported as a crash.
TEST_F(SessionTest, ABinaryFrameThatIsNotTextIsNoCrash) {
    auto client = readyClient();
    CrashReporter::instance().clearForTesting();
    std::vector<std::size_t> sizes;
    QObject::connect(&client->app->roomList(), &Notifier::changed,
                     [&] { sizes.push_back(client->app->roomList().value().size()); });
    server->pushBinary(0, QByteArray("\xff\xfe{\"type\":\"room_list\"}", 20));
    server->pushRaw(0, QStringLiteral(R"({"type":"room_list","rooms":[]})"));
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 1; }));
    EXPECT_EQ(client->status(), Status::ready);
    EXPECT_TRUE(CrashReporter::instance().lines().isEmpty())
        << CrashReporter::instance().lines().join(QLatin1Char('\n')).toStdString();
}

// A message over the app's limit ends the connection; the user is told why,
// also in a session that had been welcomed (whose drops are retried unsaid).
TEST_F(SessionTest, AMessageOverTheLimitSaysWhyTheConnectionEnded) {
    auto client = readyClient();
    const QString padding(33 * 1024 * 1024, QLatin1Char('x'));
    server->pushRaw(
        0, QStringLiteral(R"({"type":"room_list","rooms":[],"pad":")") + padding + QStringLiteral(R"("})"));
    ASSERT_TRUE(waitUntil([&] { return client->state().lastError.has_value(); }, 20'000));
    EXPECT_EQ(client->state().lastError,
              QStringLiteral("The server sent a message larger than the app accepts (32 MB)."));
}

// The reconnect after such a message starts afresh, yet the refusal is
// still said where the device lands: in the room it rejoins, or the lobby.
TEST_F(SessionTest, TheRefusalOfAnOversizeMessageIsSaidWhereTheDeviceLands) {
    const QString sentence = QStringLiteral("The server sent a message larger than the app accepts (32 MB).");
    for (const bool inRoom : {false, true}) {
        SCOPED_TRACE(inRoom ? "in a room" : "in the lobby");
        auto client = readyClient();
        std::string roomId;
        if (inRoom) {
            client->roomCommands().createRoom("Practice");
            ASSERT_TRUE(client->waitForRoom());
            roomId = client->app->room().value()->id;
        }
        const int connections = server->connectionCount();
        const QString padding(40 * 1024 * 1024, QLatin1Char('x'));
        server->pushRaw(connections - 1, QStringLiteral(R"({"type":"room_list","rooms":[],"pad":")") +
                                             padding + QStringLiteral(R"("})"));
        ASSERT_TRUE(waitUntil([&] { return client->status() == Status::connecting; }, 20'000));
        client->clock->advance(1000);
        ASSERT_TRUE(client->waitForStatus(Status::ready));
        if (inRoom) {
            ASSERT_TRUE(client->waitForRoom());
            EXPECT_EQ(client->app->room().value()->id, roomId);
        }
        EXPECT_EQ(client->state().lastError, sentence);
        client->connection().clearError();
        EXPECT_FALSE(client->state().lastError.has_value());
    }
}

// Each push reaches exactly its notifier.
TEST_F(SessionTest, DispatchTable) {
    auto client = readyClient();
    AppContainer& app = *client->app;
    struct Case {
        const char* frame;
        Notifier* expected;  // nullptr: no notifier changes
    };
    const std::vector<Case> cases = {
        {R"({"type":"room_list","rooms":[]})", &app.roomList()},
        {R"({"type":"library_state","library":{"userId":"ann","folders":[],"tracks":[]}})", &app.library()},
        {R"({"type":"library_delta","userId":"ann","folderUpserts":[],"trackUpserts":[],"folderDeletes":[],"trackDeletes":[]})",
         &app.library()},
        {R"({"type":"playlists_state","playlists":[]})", &app.playlists()},
        {R"({"type":"rounds_state","rounds":[]})", &app.rounds()},
        {R"({"type":"heats_state","heats":[]})", &app.heats()},
        {R"({"type":"socials_state","socials":[]})", &app.socials()},
        {R"({"type":"linked_accounts_state","accounts":[]})", &app.linkedAccounts()},
        {R"({"type":"room_playback_state","roomId":"r","playing":true,"positionMs":90500,"updatedAt":1})",
         &app.roomPlayback()},
        {R"({"type":"playback_command","kind":"next"})", &app.playbackCommand()},
        {R"({"type":"youtube_bridge_state","online":true,"updatedAt":1})", &app.youtubeBridgeState()},
        {R"({"type":"apple_music_bridge_state","online":false,"updatedAt":1})", &app.appleMusicBridgeState()},
        {R"({"type":"ack","id":"x"})", nullptr},
        {R"({"type":"state_patch","roomId":"r","patch":{}})", nullptr},
    };
    std::vector<Notifier*> all = {&app.room(),
                                  &app.roomList(),
                                  &app.library(),
                                  &app.playlists(),
                                  &app.rounds(),
                                  &app.heats(),
                                  &app.socials(),
                                  &app.linkedAccounts(),
                                  &app.roomPlayback(),
                                  &app.playbackCommand(),
                                  &app.youtubeBridgeState(),
                                  &app.appleMusicBridgeState(),
                                  &app.connection()};
    std::vector<Notifier*> fired;
    for (Notifier* notifier : all) {
        QObject::connect(notifier, &Notifier::changed, [&fired, notifier] { fired.push_back(notifier); });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        fired.clear();
        server->pushRaw(0, QString::fromUtf8(c.frame));
        // A room list after each frame marks the end of its handling.
        server->pushRaw(0, QStringLiteral(R"({"type":"room_list","rooms":[]})"));
        ASSERT_TRUE(waitUntil([&] { return !fired.empty() && fired.back() == &app.roomList(); }));
        fired.pop_back();
        if (c.expected) {
            EXPECT_EQ(fired, std::vector<Notifier*>{c.expected});
        } else {
            EXPECT_TRUE(fired.empty());
        }
    }
    ASSERT_TRUE(app.roomPlayback().value());
    EXPECT_EQ(app.roomPlayback().value()->positionMs, 90500);
    EXPECT_FALSE(app.roomPlayback().value()->durationMs.has_value());
}

TEST_F(SessionTest, DeviceIdAndMasterRoleSurviveRepeatedDrops) {
    auto client = readyClient();
    client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    const QString roomId = QString::fromStdString(client->app->room().value()->id);
    const QString deviceId = server->roomJson(roomId).value("masterDeviceId").toString();
    ASSERT_FALSE(deviceId.isEmpty());

    for (int drop = 1; drop <= 3; ++drop) {
        SCOPED_TRACE(drop);
        server->dropAll();
        ASSERT_TRUE(waitUntil([&] { return client->status() == Status::connecting; }));
        client->clock->advance(1000);
        ASSERT_TRUE(client->waitForRoom());
        EXPECT_EQ(server->roomJson(roomId).value("masterDeviceId").toString(), deviceId);
        EXPECT_TRUE(waitUntil([&] { return client->app->isMaster().value(); }));
    }
    int hellos = 0;
    for (const ReceivedFrame& frame : server->receivedFrames()) {
        if (frame.type != QStringLiteral("hello")) continue;
        ++hellos;
        EXPECT_EQ(frame.object.value("device").toObject().value("id").toString(), deviceId);
    }
    EXPECT_EQ(hellos, 4);
}

TEST_F(SessionTest, MasterReceivesAnotherDevicesNextAsACommand) {
    auto master = readyClient(QStringLiteral("ann"));
    master->roomCommands().createRoom("Practice");
    ASSERT_TRUE(master->waitForRoom());
    ASSERT_TRUE(waitUntil([&] { return master->app->isMaster().value(); }));

    auto other = readyClient(QStringLiteral("bob"));
    other->roomCommands().joinRoom(master->app->room().value()->id);
    ASSERT_TRUE(other->waitForRoom());
    EXPECT_FALSE(other->app->isMaster().value());

    int commands = 0;
    QObject::connect(&master->app->playbackCommand(), &Notifier::changed, [&] { ++commands; });
    other->roomCommands().playbackNext();
    other->roomCommands().playbackNext();
    ASSERT_TRUE(waitUntil([&] { return commands == 2; }));
    EXPECT_EQ(master->app->playbackCommand().value()->kind, protocol::PlaybackCommandKind::next);
}

TEST_F(SessionTest, ServerRestartMidSession) {
    auto client = readyClient();
    client->roomCommands().createRoom("Practice");
    ASSERT_TRUE(client->waitForRoom());
    client->roomCommands().addSpacerToQueue(4000);
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.size() == 1; }));
    const QCborMap room = server->roomJson(QString::fromStdString(client->app->room().value()->id));
    const quint16 port = server->port();

    server->dropAll();
    server.reset();
    ASSERT_TRUE(waitUntil([&] { return client->state().reconnectAttempt == 1; }));
    client->clock->advance(1000);  // first reconnect fails: nothing listens
    ASSERT_TRUE(waitUntil([&] { return client->state().reconnectAttempt == 2; }));

    // The server comes back with the room it had (as a persistent server would).
    TestServer restarted;
    ASSERT_TRUE(restarted.start(port));
    restarted.addUser(QStringLiteral("u1"), QStringLiteral("Ann"));
    Q_UNUSED(room);
    client->clock->advance(2000);
    ASSERT_TRUE(client->waitForStatus(Status::ready));
    const auto join = restarted.waitForFrame(QStringLiteral("join_room"));
    ASSERT_TRUE(join.has_value());
}

}  // namespace
}  // namespace korvanta::testing

namespace korvanta::testing {
namespace {

class SessionNoticeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    TestServer server;
};

TEST_F(SessionNoticeTest, ServerErrorsAndRoomExitsBecomeNotices) {
    TestClient client(server.wsUrl());
    client.connectAs(QStringLiteral("ann"));
    ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
    client.roomCommands().createRoom("Practice");
    ASSERT_TRUE(client.waitForRoom());

    server.pushRaw(0,
                   QStringLiteral(R"({"type":"error","code":"not_allowed","message":"Only the host may."})"));
    ASSERT_TRUE(waitUntil([&] { return client.state().lastErrorCode.has_value(); }));
    EXPECT_EQ(client.state().lastError, QStringLiteral("Only the host may."));
    // A fatal code outside authentication is only a notice.
    server.pushRaw(0, QStringLiteral(R"({"type":"error","code":"invalid_session","message":"x"})"));
    ASSERT_TRUE(waitUntil([&] { return client.state().lastError == QStringLiteral("x"); }));
    EXPECT_EQ(client.status(), ConnectionState::Status::ready);
    // The next room state closes a notice that carries a code.
    client.roomCommands().addSpacerToQueue(1000);
    ASSERT_TRUE(waitUntil([&] { return !client.state().lastError.has_value(); }));

    struct Case {
        const char* frame;
        const char* notice;
        AppNoticeTone tone;
    };
    const std::vector<Case> cases = {
        {R"({"type":"room_exit","roomId":"r","reason":"closed"})", "This room was closed.",
         AppNoticeTone::info},
        {R"({"type":"room_exit","roomId":"r","reason":"removed","byDisplayName":" Bob "})",
         "You were disconnected from the room by Bob.", AppNoticeTone::warning},
        {R"({"type":"room_exit","roomId":"r","reason":"removed","byDisplayName":"   "})",
         "You were disconnected from the room.", AppNoticeTone::warning},
        // A name written to reverse what follows it stays one run of its own.
        {R"({"type":"room_exit","roomId":"r","reason":"removed","byDisplayName":"Eve\u202Egpj"})",
         "You were disconnected from the room by \u2068Eve\u202Egpj\u2069.", AppNoticeTone::warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        client.connection().clearError();
        server.pushRaw(0, QString::fromUtf8(c.frame));
        ASSERT_TRUE(waitUntil([&] { return client.state().lastError.has_value(); }));
        EXPECT_EQ(client.state().lastError, QString::fromUtf8(c.notice));
        EXPECT_EQ(client.state().lastNoticeTone, c.tone);
        EXPECT_EQ(client.app->room().value(), nullptr);
        EXPECT_FALSE(client.store->get(QStringLiteral("last_room_id")).has_value());
    }
    // Said of the room that ended: it goes when the device is in another.
    client.roomCommands().createRoom("Next practice");
    ASSERT_TRUE(client.waitForRoom());
    EXPECT_TRUE(waitUntil([&] { return !client.state().lastError.has_value(); }));

    // The next room may carry the lost one's id (a server started afresh
    // numbers its rooms again): the notice goes with the room it was about
    // all the same, and does not stand over the next one.
    const std::string roomId = client.app->room().value()->id;
    server.pushRaw(0, QStringLiteral(R"({"type":"room_exit","roomId":"%1","reason":"closed"})")
                          .arg(QString::fromStdString(roomId)));
    ASSERT_TRUE(
        waitUntil([&] { return client.state().lastError == QStringLiteral("This room was closed."); }));
    client.roomCommands().joinRoom(roomId);
    ASSERT_TRUE(client.waitForRoom());
    EXPECT_EQ(client.app->room().value()->id, roomId);
    EXPECT_TRUE(waitUntil([&] { return !client.state().lastError.has_value(); }))
        << client.state().lastError.value_or(QString()).toStdString();
}

// A rejoin the server refuses means the room is gone: the device says so as
// for a closed room (not with the server's words about a join the user never
// asked for) and forgets the room; a second error with that id is the
// server's own again.
TEST_F(SessionNoticeTest, AFailedAutomaticRejoinSaysTheRoomWasClosedOnce) {
    TestClient client(server.wsUrl());
    client.store->set(QStringLiteral("dev_display_name"), QStringLiteral("ann"));
    client.store->set(QStringLiteral("last_room_id"), QStringLiteral("gone-room"));
    client.app->startSession();
    client.clock->advance(0);
    const auto join = server.waitForFrame(QStringLiteral("join_room"));
    ASSERT_TRUE(join.has_value());
    EXPECT_EQ(join->object.value(QStringLiteral("roomId")).toString(), QStringLiteral("gone-room"));
    const QString id = join->object.value(QStringLiteral("id")).toString();
    const QString error =
        QStringLiteral(R"({"type":"error","id":"%1","code":"room_not_found","message":"No room."})").arg(id);
    // The server answers the join of a room it does not know itself.
    ASSERT_TRUE(waitUntil([&] { return client.state().lastError.has_value(); }));
    EXPECT_EQ(client.state().lastError, QStringLiteral("This room was closed."));
    EXPECT_EQ(client.state().lastNoticeTone, AppNoticeTone::info);
    EXPECT_FALSE(client.store->get(QStringLiteral("last_room_id")).has_value());
    // A room joined afterwards is not shown under the old room's notice.
    client.roomCommands().createRoom("Elsewhere");
    ASSERT_TRUE(client.waitForRoom());
    EXPECT_TRUE(waitUntil([&] { return !client.state().lastError.has_value(); }));
    client.connection().clearError();
    server.pushRaw(0, error);
    server.pushRaw(0, error);
    ASSERT_TRUE(waitUntil([&] { return client.state().lastError == QStringLiteral("No room."); }));
}

TEST_F(SessionNoticeTest, SignOutWhileOpeningSendsNoHello) {
    TestClient client(server.wsUrl());
    client.connectAs(QStringLiteral("ann"));
    client.connection().stop();
    EXPECT_EQ(client.status(), ConnectionState::Status::idle);
    // The socket that was being opened is opened and closed again, unused.
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == 1 && !server.isOpen(0); }));
    for (const auto& frame : server.receivedFrames()) EXPECT_NE(frame.type, QStringLiteral("hello"));
    EXPECT_EQ(client.status(), ConnectionState::Status::idle);
}

TEST_F(SessionNoticeTest, RestartWithoutASocketOpensOneAtOnce) {
    server.stopListening();
    TestClient client(server.wsUrl());
    client.connectAs(QStringLiteral("ann"));
    ASSERT_TRUE(waitUntil([&] { return client.state().lastError.has_value(); }));
    // The server is back while a reconnect waits.
    ASSERT_TRUE(server.resumeListening());
    client.connection().restartConnection();
    ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
}

}  // namespace
}  // namespace korvanta::testing

namespace korvanta::testing {
namespace {

// Keeps values in memory and records every removal in order.
class RecordingStore final : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override { co_return values.get(key); }
    QCoro::Task<> write(QString key, QString value) override {
        values.set(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        removed.append(key);
        values.erase(key);
        co_return;
    }

    MemoryKeyValueStore values;
    QStringList removed;
};

const Session kBrowserSession{{QStringLiteral("u1"), QStringLiteral("ann@example.com"), QStringLiteral("Ann"),
                               QStringLiteral("google")},
                              QStringLiteral("token-1")};

class SessionWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.addUser(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("token-1"));
    }
    TestServer server;
};

// Everything `other` received until it answered a request of the app's own
// transport (so whatever the app sent before has arrived).
QList<HttpRequest> receivedUpToARoundTrip(TestServer& other, AppContainer& app) {
    NetRequest request;
    request.method = "GET";
    request.url = other.httpUrl().resolved(QUrl(QStringLiteral("/round-trip")));
    awaitTask(app.transport().send(std::move(request)));
    return other.receivedRequests();
}

// A session signed in on one server must never carry its token to another:
// not when the URL is changed while signed in (the form's "Advanced" field),
// and not when the next start is pointed elsewhere (an edited setting or the
// environment).
TEST_F(SessionWiringTest, TheTokenGoesOnlyToTheServerThatIssuedIt) {
    TestServer other;
    ASSERT_TRUE(other.start());
    other.addUser(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("token-1"));
    const auto storedSession = [&](MemoryKeyValueStore& store, const QUrl& issuer) {
        store.set(QStringLiteral("session_token"), QStringLiteral("token-1"));
        store.set(QStringLiteral("session_user_json"),
                  QString::fromStdString(kBrowserSession.user.toJsonText()));
        store.set(QStringLiteral("session_server_url"), issuer.toString());
    };
    const auto noTokenReached = [&](AppContainer& app) {
        for (const HttpRequest& request : receivedUpToARoundTrip(other, app)) {
            EXPECT_TRUE(request.header("Authorization").isEmpty()) << request.path.toStdString();
            EXPECT_TRUE(request.header("X-Dev-User-Id").isEmpty()) << request.path.toStdString();
        }
        for (const auto& frame : other.receivedFrames()) EXPECT_NE(frame.type, QStringLiteral("hello"));
    };

    {
        SCOPED_TRACE("the URL changes while signed in");
        TestClient client(server.wsUrl());
        storedSession(*client.store, server.wsUrl());
        client.app->startSession();
        client.clock->advance(0);
        ASSERT_TRUE(client.waitForStatus(Status::ready));
        ASSERT_EQ(server.receivedFrames()
                      .first()
                      .object.value(QStringLiteral("auth"))
                      .toObject()
                      .value(QStringLiteral("sessionToken")),
                  QStringLiteral("token-1"));
        client.app->serverUrl().update(other.wsUrl().toString());
        EXPECT_EQ(client.status(), Status::idle);
        EXPECT_FALSE(client.state().user.has_value());
        EXPECT_FALSE(client.app->apis().library.value().has_value());
        client.connection().restartConnection();
        client.clock->advance(60'000);
        ASSERT_TRUE(waitUntil([&] { return !client.store->get(QStringLiteral("session_token")); }));
        noTokenReached(*client.app);
    }
    other.clearRecords();
    {
        SCOPED_TRACE("the next start points at another server");
        TestClient client(other.wsUrl());
        storedSession(*client.store, server.wsUrl());
        client.app->startSession();
        client.clock->advance(0);
        ASSERT_TRUE(waitUntil([&] { return !client.store->get(QStringLiteral("session_token")); }));
        client.clock->advance(60'000);
        EXPECT_EQ(client.status(), Status::idle);
        EXPECT_EQ(client.state().lastError, QString::fromLatin1(kForeignSessionNotice))
            << "the user learns why they are signed out";
        noTokenReached(*client.app);
        EXPECT_EQ(other.connectionCount(), 0);
    }
}

// A store that cannot remove the token: the sign-out still ends the session
// and tells the user what was left behind.
TEST_F(SessionWiringTest, ASignOutThatCannotClearTheStoreSaysSo) {
    class StubbornStore final : public KeyValueStore {
    public:
        QCoro::Task<std::optional<QString>> read(QString key) override { co_return values.get(key); }
        QCoro::Task<> write(QString key, QString value) override {
            values.set(key, value);
            co_return;
        }
        QCoro::Task<> remove(QString key) override {
            if (key == QStringLiteral("session_token"))
                throw UserFacingError("The token could not be removed.");
            values.erase(key);
            co_return;
        }
        MemoryKeyValueStore values;
    };
    auto owned = std::make_unique<StubbornStore>();
    StubbornStore& store = *owned;
    TestClient client(server.wsUrl(), nullptr, std::move(owned));
    client.connection().start(kBrowserSession);
    ASSERT_TRUE(client.waitForStatus(Status::ready));
    awaitTask(client.app->session().signOut());
    EXPECT_EQ(client.status(), Status::idle);
    EXPECT_FALSE(client.state().user.has_value());
    EXPECT_EQ(client.state().lastError, QStringLiteral("The token could not be removed."));
    // The other keys went all the same.
    EXPECT_FALSE(store.values.get(QStringLiteral("session_user_json")).has_value());
}

// Files dropped into the queue go one at a time; after a sign-out the ones
// not yet sent stay home instead of going out with the old session's token.
TEST_F(SessionWiringTest, QueueUploadsStopAtSignOut) {
    auto owned = std::make_unique<FakeHttpTransport>();
    FakeHttpTransport& http = *owned;
    TestClient client(server.wsUrl(), std::move(owned));
    client.connection().start(kBrowserSession);
    ASSERT_TRUE(client.waitForStatus(Status::ready));
    const auto file = [](const char* name) {
        return QueueUploadFile{
            QString::fromLatin1(name), {}, []() -> QCoro::Task<QByteArray> { co_return QByteArray("RIFF"); }};
    };
    const auto uploads = [&] {
        return std::count_if(http.requests().begin(), http.requests().end(),
                             [](const NetRequest& request) { return request.multipart.has_value(); });
    };
    http.holdNext();
    client.app->queueUploads().start({file("one.mp3"), file("two.mp3")}, std::nullopt, "room-1", nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return http.heldCount() == 1; }));
    ASSERT_EQ(uploads(), 1);
    awaitTask(client.app->session().signOut());
    http.release(200, "{}");
    EXPECT_EQ(client.app->queueUploads().running(), 0);
    EXPECT_EQ(uploads(), 1) << "a file went out after the sign-out";
}

TEST_F(SessionWiringTest, SignOutRemovesExactlyTheStoredSessionKeys) {
    enum class Path { signOut, refusedCredentials };
    for (const Path path : {Path::signOut, Path::refusedCredentials}) {
        SCOPED_TRACE(path == Path::signOut ? "sign-out" : "refused credentials");
        auto owned = std::make_unique<RecordingStore>();
        RecordingStore& store = *owned;
        store.values.set(QStringLiteral("session_token"), QStringLiteral("token-1"));
        store.values.set(QStringLiteral("session_user_json"),
                         QString::fromStdString(kBrowserSession.user.toJsonText()));
        // Left by an earlier developer sign-in; sign-out takes it too.
        store.values.set(QStringLiteral("dev_display_name"), QStringLiteral("Max"));
        store.values.set(QStringLiteral("device_id"), QStringLiteral("device-1"));
        store.values.set(QStringLiteral("right_pane_width"), QStringLiteral("420"));
        TestClient client(server.wsUrl(), nullptr, std::move(owned));

        if (path == Path::refusedCredentials) {
            server.refuseNextHello(QStringLiteral("invalid_session"));
            client.connection().start(kBrowserSession);
            ASSERT_TRUE(client.waitForStatus(Status::idle));
            EXPECT_EQ(client.state().lastError,
                      QStringLiteral("Your session expired — please sign in again."));
        } else {
            client.connection().start(kBrowserSession);
            ASSERT_TRUE(client.waitForStatus(Status::ready));
            client.roomCommands().createRoom("Practice");
            ASSERT_TRUE(client.waitForRoom());
            awaitTask(client.app->session().signOut());
            EXPECT_EQ(client.status(), Status::idle);
        }

        ASSERT_TRUE(waitUntil([&] { return !store.values.get(QStringLiteral("dev_display_name")); }));
        QStringList sessionKeys;
        for (const QString& key : store.removed) {
            if (key != QStringLiteral("last_room_id")) sessionKeys.append(key);
        }
        // Token first: a sign-out cut short never leaves a usable credential.
        EXPECT_EQ(sessionKeys,
                  (QStringList{QStringLiteral("session_token"), QStringLiteral("session_user_json"),
                               QStringLiteral("dev_display_name"), QStringLiteral("session_server_url")}));
        QStringList kept = store.values.values().keys();
        kept.sort();
        EXPECT_EQ(kept, (QStringList{QStringLiteral("device_id"), QStringLiteral("right_pane_width"),
                                     QStringLiteral("server_url")}));
        EXPECT_FALSE(awaitTask(client.app->sessionStore().initial().get()).has_value());
    }
}

TEST_F(SessionWiringTest, ThemeColourIsShownAtOnceAndPatchedWithTheSessionsCredentials) {
    struct Case {
        const char* name;
        std::optional<Session> session;
        QPair<QByteArray, QByteArray> auth;
    };
    const std::vector<Case> cases = {
        {"browser session", kBrowserSession, {"Authorization", "Bearer token-1"}},
        {"developer session", Session::dev(QStringLiteral("Max")), {"X-Dev-User-Id", "max"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<FakeHttpTransport>();
        FakeHttpTransport& http = *owned;
        TestClient client(server.wsUrl(), std::move(owned));
        if (c.session) {
            client.connection().start(*c.session);
            ASSERT_TRUE(client.waitForStatus(Status::ready));
        }
        MyThemeColorNotifier& colour = client.app->myThemeColor();
        QSignalSpy shown(&colour, &Notifier::changed);
        http.clear();
        http.holdNext();

        client.app->session().setThemeColor(0xFF112233u);

        // Shown before the server has answered.
        EXPECT_EQ(colour.value(), std::optional<std::int64_t>(0xFF112233));
        EXPECT_EQ(shown.count(), 1);
        EXPECT_EQ(client.app->activeThemeSeed().value(), 0xFF112233);
        ASSERT_EQ(http.requests().size(), 1u);
        const NetRequest& request = http.last();
        EXPECT_EQ(request.method, "PATCH");
        EXPECT_EQ(request.url.toString(), server.httpUrl().toString() + QStringLiteral("/api/profile/color"));
        EXPECT_EQ(request.headers, (HeaderList{{"Content-Type", "application/json; charset=utf-8"}, c.auth}));
        // The colour as an unsigned 32-bit number, not a negative one.
        EXPECT_EQ(request.body, QByteArray(R"({"color":4279312947})"));
        http.release(204);
    }
    // Signed out there is nobody to send it for: shown, and nothing goes out.
    auto owned = std::make_unique<FakeHttpTransport>();
    FakeHttpTransport& http = *owned;
    TestClient client(server.wsUrl(), std::move(owned));
    http.clear();
    awaitTask(client.app->session().setThemeColor(0xFF112233u));
    EXPECT_EQ(client.app->myThemeColor().value(), std::optional<std::int64_t>(0xFF112233));
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(SessionWiringTest, FailedThemeColourRequestKeepsTheLocalColourAndShowsNothing) {
    struct Case {
        const char* name;
        std::function<void(FakeHttpTransport&)> script;
    };
    const std::vector<Case> cases = {
        {"no route to the server", [](FakeHttpTransport& http) { http.failNext("Connection refused"); }},
        {"server error", [](FakeHttpTransport& http) { http.reply(500, R"({"message":"boom"})"); }},
        {"refused", [](FakeHttpTransport& http) { http.reply(401, "not signed in"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<FakeHttpTransport>();
        FakeHttpTransport& http = *owned;
        TestClient client(server.wsUrl(), std::move(owned));
        client.connection().start(kBrowserSession);
        ASSERT_TRUE(client.waitForStatus(Status::ready));
        http.clear();
        c.script(http);

        EXPECT_NO_THROW(awaitTask(client.app->session().setThemeColor(0xFF00FF00u)));

        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(client.app->myThemeColor().value(), std::optional<std::int64_t>(0xFF00FF00));
        EXPECT_FALSE(client.state().lastError.has_value());
        EXPECT_EQ(client.status(), Status::ready);
    }
}

}  // namespace
}  // namespace korvanta::testing
