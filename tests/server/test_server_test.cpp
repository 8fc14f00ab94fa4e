#include "test_server.h"
#include "fake_clock.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <QCborArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::testing {
namespace {

QString newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A bare WebSocket client that writes frames by hand, so these tests see the
// server exactly as any client would.
class Peer {
public:
    explicit Peer(const QUrl& url) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            raw_.append(text);
            frames_.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket_.open(url);
        connected_ = waitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }

    bool connected() const { return connected_; }
    bool closed() {
        return waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
    }

    // Sends {"type":…,"id":…<rest>} and gives the id.
    QString send(const QString& type, const QString& rest = {}) {
        const QString id = newRequestId();
        sendRaw(QStringLiteral(R"({"type":"%1","id":"%2"%3})").arg(type, id, rest));
        return id;
    }
    void sendRaw(const QString& text) { socket_.sendTextMessage(text); }

    QString helloDev(const QString& userId, const QString& name,
                     const QString& deviceId = QStringLiteral("dev-1")) {
        return send(
            QStringLiteral("hello"),
            device(deviceId) +
                QStringLiteral(R"(,"devAuth":{"fakeUserId":"%1","displayName":"%2"})").arg(userId, name));
    }
    static QString device(const QString& deviceId) {
        return QStringLiteral(
                   R"(,"device":{"id":"%1","kind":"desktop","os":"windows-10","appVersion":"0.1.0"})")
            .arg(deviceId);
    }

    // The next frame of `type` after the last one this returned; frames of
    // other types in between are skipped.
    QJsonObject next(const QString& type) {
        QJsonObject found;
        (void)waitUntil([&] {
            for (; cursor_ < frames_.size(); ++cursor_) {
                if (frames_[cursor_].value(QStringLiteral("type")).toString() == type) {
                    found = frames_[cursor_];
                    lastRaw_ = raw_[cursor_++];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    // Raw text of the frame that next() returned last.
    QString lastRaw() const { return lastRaw_; }
    QStringList types() const {
        QStringList all;
        for (const auto& f : frames_) all.append(f.value(QStringLiteral("type")).toString());
        return all;
    }

    // Signs in and reads past the pushes that follow the welcome.
    QJsonObject signIn(const QString& userId, const QString& deviceId) {
        helloDev(userId, userId.toUpper(), deviceId);
        const QJsonObject welcome = next(QStringLiteral("welcome"));
        next(QStringLiteral("linked_accounts_state"));
        return welcome;
    }

private:
    QWebSocket socket_;
    bool connected_ = false;
    QList<QJsonObject> frames_;
    QStringList raw_;
    qsizetype cursor_ = 0;
    QString lastRaw_;
};

class TestServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<Peer> connectPeer() {
        auto peer = std::make_unique<Peer>(server.wsUrl());
        EXPECT_TRUE(peer->connected());
        return peer;
    }

    // Two signed-in devices in one room; `a` created it and is the master.
    QString roomWithTwo(Peer& a, Peer& b) {
        a.signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
        b.signIn(QStringLiteral("bob"), QStringLiteral("dev-b"));
        a.send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"Practice")"));
        const QString roomId = a.next(QStringLiteral("room_state"))["room"][QStringLiteral("id")].toString();
        b.send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"%1")").arg(roomId));
        b.next(QStringLiteral("room_state"));
        a.next(QStringLiteral("room_state"));
        return roomId;
    }

    FakeClock clock{1'700'000'000'000};
    TestServer server{&clock};
};

TEST_F(TestServerTest, WelcomesADevSignInAndPushesTheUsersState) {
    auto a = connectPeer();
    const QString helloId = a->helloDev(QStringLiteral("u1"), QStringLiteral("Ann"));
    const QJsonObject welcome = a->next(QStringLiteral("welcome"));
    EXPECT_EQ(a->lastRaw(),
              QStringLiteral(R"({"type":"welcome","user":{"id":"u1","displayName":"Ann"},)"
                             R"("serverTime":1700000000000,"connectionId":"%1","protocolVersion":3})")
                  .arg(server.connectionId(0)));
    EXPECT_FALSE(welcome.contains(QStringLiteral("id"))) << helloId.toStdString();
    a->next(QStringLiteral("linked_accounts_state"));
    EXPECT_EQ(a->types(),
              (QStringList{"welcome", "room_list", "library_state", "playlists_state", "rounds_state",
                           "heats_state", "socials_state", "linked_accounts_state"}));

    // Every connection gets its own id, also for the same user.
    auto b = connectPeer();
    b->helloDev(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("dev-2"));
    const QString secondId = b->next(QStringLiteral("welcome"))["connectionId"].toString();
    EXPECT_FALSE(secondId.isEmpty());
    EXPECT_NE(secondId, welcome["connectionId"].toString());
}

TEST_F(TestServerTest, WelcomeLeavesOutAnAbsentProtocolVersionAndSendsScriptedState) {
    server.setProtocolVersion(std::nullopt);
    server.addUser(TestUser{QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("https://pic"), true,
                            0xFF00FF00},
                   QStringLiteral("tok-1"));
    server.setUserStatePush(
        QStringLiteral("u1"),
        QCborMap{{"type", "rounds_state"},
                 {"rounds",
                  QCborArray{QCborMap{{"id", "r1"}, {"userId", "u1"}, {"name", "R"}, {"sortOrder", 2.0}}}}});
    auto a = connectPeer();
    a->send(QStringLiteral("hello"),
            Peer::device(QStringLiteral("d")) + R"(,"auth":{"sessionToken":"tok-1"})");
    const QJsonObject welcome = a->next(QStringLiteral("welcome"));
    EXPECT_FALSE(welcome.contains(QStringLiteral("protocolVersion")));
    EXPECT_TRUE(a->lastRaw().contains(
        QStringLiteral(R"("user":{"id":"u1","displayName":"Ann","pictureUrl":"https://pic","isAdmin":true,)"
                       R"("colorSeed":4278255360})")));
    a->next(QStringLiteral("rounds_state"));
    EXPECT_TRUE(a->lastRaw().contains(QStringLiteral(R"("sortOrder":2.0)")));
}

struct RefusalCase {
    const char* name;
    std::function<void(TestServer&)> script;
    QString auth;  // the hello's key after "device"
    QString code;
};

class HelloRefusalTest : public TestServerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HelloRefusalTest, AnswersTheHelloWithTheErrorCode) {
    server.addUser(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("tok-1"));
    GetParam().script(server);
    auto a = connectPeer();
    const QString id = a->send(QStringLiteral("hello"), Peer::device(QStringLiteral("d")) + GetParam().auth);
    const QJsonObject error = a->next(QStringLiteral("error"));
    EXPECT_EQ(error["code"].toString(), GetParam().code);
    EXPECT_EQ(error["id"].toString(), id);
    EXPECT_FALSE(error["message"].toString().isEmpty());
    EXPECT_FALSE(a->types().contains(QStringLiteral("welcome")));
}

const QString kTokenAuth = QStringLiteral(R"(,"auth":{"sessionToken":"tok-1"})");
const QString kDevAuth = QStringLiteral(R"(,"devAuth":{"fakeUserId":"u9","displayName":"Zed"})");

INSTANTIATE_TEST_SUITE_P(
    Codes, HelloRefusalTest,
    ::testing::Values(RefusalCase{"unknown_token", [](TestServer&) {},
                                  QStringLiteral(R"(,"auth":{"sessionToken":"nope"})"),
                                  QStringLiteral("invalid_session")},
                      RefusalCase{"user_gone", [](TestServer& s) { s.removeUser(QStringLiteral("u1")); },
                                  kTokenAuth, QStringLiteral("user_not_found")},
                      RefusalCase{"no_auth", [](TestServer&) {}, QString(), QStringLiteral("missing_auth")},
                      RefusalCase{"dev_disabled", [](TestServer& s) { s.setDevAuthAllowed(false); }, kDevAuth,
                                  QStringLiteral("dev_auth_disabled")},
                      RefusalCase{"scripted",
                                  [](TestServer& s) { s.refuseNextHello(QStringLiteral("invalid_session")); },
                                  kTokenAuth, QStringLiteral("invalid_session")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestServerTest, ScriptedRefusalHoldsForOneHelloOnly) {
    server.refuseNextHello(QStringLiteral("user_not_found"));
    auto a = connectPeer();
    a->helloDev(QStringLiteral("u1"), QStringLiteral("Ann"));
    EXPECT_EQ(a->next(QStringLiteral("error"))["code"].toString(), QStringLiteral("user_not_found"));
    auto b = connectPeer();
    b->helloDev(QStringLiteral("u1"), QStringLiteral("Ann"));
    EXPECT_FALSE(b->next(QStringLiteral("welcome")).isEmpty());
}

TEST_F(TestServerTest, RequestsBeforeTheWelcomeAreRefused) {
    auto a = connectPeer();
    const QString id = a->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"r")"));
    const QJsonObject error = a->next(QStringLiteral("error"));
    EXPECT_EQ(error["id"].toString(), id);
    EXPECT_EQ(error["code"].toString(), QStringLiteral("not_authenticated"));
}

// Faults of a client's encoder that the server must not let pass.
struct MalformedCase {
    const char* name;
    QString frame;  // %1 is replaced by a valid id
    std::optional<int> serverVersion = 3;
};

class MalformedRequestTest : public TestServerTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedRequestTest, IsAnsweredWithBadRequest) {
    server.setProtocolVersion(GetParam().serverVersion);
    auto a = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    a->send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"R")"));
    a->next(QStringLiteral("room_state"));
    const QString frame = GetParam().frame;
    a->sendRaw(frame.contains(u"%1") ? frame.arg(newRequestId()) : frame);
    EXPECT_EQ(a->next(QStringLiteral("error"))["code"].toString(), QStringLiteral("bad_request"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedRequestTest,
    ::testing::Values(
        MalformedCase{"not_json", QStringLiteral("{%1")},
        MalformedCase{"id_first", QStringLiteral(R"({"id":"%1","type":"leave_room"})")},
        MalformedCase{"id_not_uuid", QStringLiteral(R"({"type":"leave_room","id":"x%1"})")},
        MalformedCase{"upper_case_id",
                      QStringLiteral(R"({"type":"leave_room","id":"ABCDEF12-0000-4000-8000-000000000000"})")},
        MalformedCase{"unknown_type", QStringLiteral(R"({"type":"dance","id":"%1"})")},
        MalformedCase{"unknown_key", QStringLiteral(R"({"type":"playback_play","id":"%1","now":true})")},
        MalformedCase{"integer_with_fraction",
                      QStringLiteral(R"({"type":"playback_seek","id":"%1","positionMs":1999.0})")},
        MalformedCase{
            "real_without_fraction",
            QStringLiteral(R"({"type":"set_queue_item_speed","id":"%1","itemId":"i","speedMultiplier":1})")},
        MalformedCase{"keys_out_of_order",
                      QStringLiteral(R"({"type":"queue_reorder","id":"%1","toIndex":0,"itemId":"i"})")},
        MalformedCase{"null_optional", QStringLiteral(R"({"type":"close_room","id":"%1","roomId":null})")},
        MalformedCase{"false_command_flag",
                      QStringLiteral(R"({"type":"social_stop","id":"%1","removeUpcoming":false})")},
        MalformedCase{"unknown_enum_name",
                      QStringLiteral(R"({"type":"set_playback_mode","id":"%1","mode":"Play_all"})")},
        MalformedCase{"missing_required", QStringLiteral(R"({"type":"set_playing","id":"%1"})")},
        MalformedCase{
            "loading_to_version_2",
            QStringLiteral(
                R"({"type":"playback_state_push","id":"%1","playing":true,"positionMs":5,"loading":true})"),
            2},
        MalformedCase{
            "client_info_to_version_1",
            QStringLiteral(R"({"type":"client_info","id":"%1","protocolVersion":3,"appVersion":"1"})"),
            std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestServerTest, CreateAndJoinPushTheRoomToEveryMember) {
    auto a = connectPeer();
    auto b = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    b->signIn(QStringLiteral("bob"), QStringLiteral("dev-b"));

    const QString createId =
        a->send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"  Practice ")"));
    EXPECT_EQ(a->next(QStringLiteral("ack"))["id"].toString(), createId);
    QJsonObject room = a->next(QStringLiteral("room_state"))["room"].toObject();
    const QString roomId = room["id"].toString();
    EXPECT_EQ(room["name"].toString(), QStringLiteral("Practice"));
    EXPECT_EQ(room["masterConnId"].toString(), server.connectionId(0));
    EXPECT_EQ(room["masterDeviceId"].toString(), QStringLiteral("dev-a"));
    EXPECT_TRUE(a->lastRaw().contains(
        QStringLiteral(
            R"("createdAt":1700000000000,"members":[{"userId":"ann","displayName":"ANN","connId":"%1",)"
            R"("deviceId":"dev-a","deviceKind":"desktop","joinedAt":1700000000000,"isMaster":true,)"
            R"("libraryShareLevel":"none"}],"queue":[],"playbackMode":"play_all","playing":false,)"
            R"("queueDefaults":{"fadeStartAtMs":90000,"fadeDurationMs":0,"defaultSpacerMs":10000}})")
            .arg(server.connectionId(0))))
        << a->lastRaw().toStdString();
    const QJsonArray lobby = b->next(QStringLiteral("room_list"))["rooms"].toArray();
    ASSERT_EQ(lobby.size(), 1);
    EXPECT_EQ(lobby[0]["memberCount"].toInt(), 1);

    clock.advance(500);
    b->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"%1")").arg(roomId));
    // The others hear of the newcomer before they see the new room.
    const QJsonObject presence = a->next(QStringLiteral("presence"));
    EXPECT_EQ(presence["kind"].toString(), QStringLiteral("joined"));
    EXPECT_EQ(presence["member"][QStringLiteral("userId")].toString(), QStringLiteral("bob"));
    for (Peer* peer : {a.get(), b.get()}) {
        room = peer->next(QStringLiteral("room_state"))["room"].toObject();
        const QJsonArray members = room["members"].toArray();
        ASSERT_EQ(members.size(), 2);
        EXPECT_EQ(members[1]["connId"].toString(), server.connectionId(1));
        EXPECT_EQ(members[1]["joinedAt"].toInteger(), 1'700'000'000'500);
        EXPECT_FALSE(members[1]["isMaster"].toBool());
        EXPECT_EQ(room["masterConnId"].toString(), server.connectionId(0));
    }

    const QString missingId = b->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"nope")"));
    const QJsonObject error = b->next(QStringLiteral("error"));
    EXPECT_EQ(error["id"].toString(), missingId);
    EXPECT_EQ(error["code"].toString(), QStringLiteral("room_not_found"));
}

TEST_F(TestServerTest, TransportRequestsReachOnlyTheMaster) {
    auto a = connectPeer();
    auto b = connectPeer();
    roomWithTwo(*a, *b);

    const QString seekId = b->send(QStringLiteral("playback_seek"), QStringLiteral(R"(,"positionMs":1234)"));
    EXPECT_EQ(b->next(QStringLiteral("ack"))["id"].toString(), seekId);
    a->next(QStringLiteral("playback_command"));
    EXPECT_EQ(a->lastRaw(), QStringLiteral(R"({"type":"playback_command","kind":"seek","positionMs":1234})"));
    for (const QString kind : {"play", "pause", "next"}) {
        b->send(QStringLiteral("playback_") + kind);
        a->next(QStringLiteral("playback_command"));
        EXPECT_EQ(a->lastRaw(), QStringLiteral(R"({"type":"playback_command","kind":"%1"})").arg(kind));
    }
    EXPECT_FALSE(b->types().contains(QStringLiteral("playback_command")));
}

TEST_F(TestServerTest, MastersStateReportReachesEveryDeviceOthersAreDropped) {
    auto a = connectPeer();
    auto b = connectPeer();
    const QString roomId = roomWithTwo(*a, *b);
    clock.advance(42);

    // A report of a device that is not the master must not reach the room.
    b->send(QStringLiteral("playback_state_push"), QStringLiteral(R"(,"playing":false,"positionMs":1)"));
    a->send(QStringLiteral("playback_state_push"),
            QStringLiteral(R"(,"playing":true,"positionMs":1999,"durationMs":200000,"stalled":true,)"
                           R"("degraded":"youtube_bridge_offline","loading":true)"));
    const QString expected =
        QStringLiteral(R"({"type":"room_playback_state","roomId":"%1","playing":true,"positionMs":1999,)"
                       R"("durationMs":200000,"updatedAt":1700000000042,"stalled":true,)"
                       R"("degraded":"youtube_bridge_offline","loading":true})")
            .arg(roomId);
    for (Peer* peer : {a.get(), b.get()}) {
        peer->next(QStringLiteral("room_playback_state"));
        EXPECT_EQ(peer->lastRaw(), expected);
    }
}

TEST_F(TestServerTest, QueueEditsKeepTheWireFormsOfTracksAndItems) {
    server.setUserStatePush(
        QStringLiteral("ann"),
        QCborMap{{"type", "library_state"},
                 {"library", QCborMap{{"userId", "ann"},
                                      {"folders", QCborArray()},
                                      {"tracks", QCborArray{QCborMap{{"source", "upload"},
                                                                     {"id", "t1"},
                                                                     {"userId", "ann"},
                                                                     {"sortOrder", 1.0},
                                                                     {"blobSha", "abc"},
                                                                     {"title", "Waltz"},
                                                                     {"createdAt", qint64(5)}}}}}}});
    auto a = connectPeer();
    auto b = connectPeer();
    roomWithTwo(*a, *b);

    a->send(QStringLiteral("queue_add"), QStringLiteral(R"(,"trackId":"t1")"));
    a->send(QStringLiteral("queue_add_spacer"), QStringLiteral(R"(,"mode":"clap")"));
    a->next(QStringLiteral("room_state"));
    QJsonObject room = a->next(QStringLiteral("room_state"))["room"].toObject();
    QJsonArray queue = room["queue"].toArray();
    ASSERT_EQ(queue.size(), 2);
    const QString trackItem = queue[0][QStringLiteral("id")].toString();
    const QString spacerItem = queue[1][QStringLiteral("id")].toString();
    EXPECT_EQ(room["activeItemId"].toString(), trackItem);
    EXPECT_TRUE(a->lastRaw().contains(QStringLiteral(R"("sortOrder":1.0,"blobSha":"abc")")));
    EXPECT_TRUE(a->lastRaw().contains(QStringLiteral(R"("spacer":{"durationMs":10000,"mode":"clap"})")));

    a->send(QStringLiteral("set_queue_item_speed"),
            QStringLiteral(R"(,"itemId":"%1","speedMultiplier":1.0)").arg(trackItem));
    a->send(QStringLiteral("set_queue_item_spacer"),
            QStringLiteral(R"(,"itemId":"%1","durationMs":0,"countInBeeps":4)").arg(spacerItem));
    a->send(QStringLiteral("queue_reorder"), QStringLiteral(R"(,"itemId":"%1","toIndex":0)").arg(spacerItem));
    a->next(QStringLiteral("room_state"));
    a->next(QStringLiteral("room_state"));
    room = a->next(QStringLiteral("room_state"))["room"].toObject();
    EXPECT_EQ(room["queue"][0]["id"].toString(), spacerItem);
    EXPECT_TRUE(
        a->lastRaw().contains(QStringLiteral(R"("spacer":{"durationMs":0,"mode":"clap","countInBeeps":4})")));
    EXPECT_TRUE(a->lastRaw().contains(QStringLiteral(R"("speedMultiplier":1.0)")));

    // The active item was last: removing it leaves no active item behind.
    a->send(QStringLiteral("queue_remove"), QStringLiteral(R"(,"itemId":"%1")").arg(trackItem));
    room = a->next(QStringLiteral("room_state"))["room"].toObject();
    EXPECT_EQ(room["queue"].toArray().size(), 1);
    EXPECT_FALSE(room.contains(QStringLiteral("activeItemId")));

    const QString unknown = a->send(QStringLiteral("queue_add"), QStringLiteral(R"(,"trackId":"nope")"));
    const QJsonObject error = a->next(QStringLiteral("error"));
    EXPECT_EQ(error["id"].toString(), unknown);
    EXPECT_EQ(error["code"].toString(), QStringLiteral("track_not_found"));
}

TEST_F(TestServerTest, ClosingAndRemovingSendRoomExits) {
    auto a = connectPeer();
    auto b = connectPeer();
    const QString roomId = roomWithTwo(*a, *b);

    a->send(QStringLiteral("disconnect_member"),
            QStringLiteral(R"(,"connId":"%1")").arg(server.connectionId(1)));
    b->next(QStringLiteral("room_exit"));
    EXPECT_EQ(b->lastRaw(),
              QStringLiteral(R"({"type":"room_exit","roomId":"%1","reason":"removed","byDisplayName":"ANN"})")
                  .arg(roomId));
    EXPECT_EQ(a->next(QStringLiteral("room_state"))["room"][QStringLiteral("members")].toArray().size(), 1);

    b->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"%1")").arg(roomId));
    b->next(QStringLiteral("room_state"));
    b->send(QStringLiteral("close_room"));
    for (Peer* peer : {a.get(), b.get()}) {
        peer->next(QStringLiteral("room_exit"));
        EXPECT_EQ(peer->lastRaw(),
                  QStringLiteral(R"({"type":"room_exit","roomId":"%1","reason":"closed"})").arg(roomId));
    }
    EXPECT_TRUE(server.roomIds().isEmpty());
}

TEST_F(TestServerTest, ScriptedDropRemovesTheDeviceAndMovesTheMaster) {
    auto a = connectPeer();
    auto b = connectPeer();
    roomWithTwo(*a, *b);
    QSignalSpy disconnected(&server, &TestServer::clientDisconnected);

    server.dropConnection(0);
    EXPECT_TRUE(a->closed());
    ASSERT_TRUE(disconnected.count() == 1 || disconnected.wait());
    EXPECT_EQ(disconnected.first().first().toInt(), 0);
    EXPECT_FALSE(server.isOpen(0));
    EXPECT_EQ(b->next(QStringLiteral("presence"))["kind"].toString(), QStringLiteral("left"));
    const QJsonObject room = b->next(QStringLiteral("room_state"))["room"].toObject();
    EXPECT_EQ(room["members"].toArray().size(), 1);
    EXPECT_EQ(room["masterConnId"].toString(), server.connectionId(1));

    server.dropAll();
    EXPECT_TRUE(b->closed());
    EXPECT_TRUE(server.openConnections().isEmpty());
}

TEST_F(TestServerTest, RoomOutlivesADropAndTakesTheDeviceBack) {
    auto a = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    a->send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"Practice")"));
    const QString roomId = a->next(QStringLiteral("room_state"))["room"][QStringLiteral("id")].toString();
    server.dropConnection(0);
    EXPECT_TRUE(a->closed());

    auto again = connectPeer();
    again->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    again->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"%1")").arg(roomId));
    const QJsonObject room = again->next(QStringLiteral("room_state"))["room"].toObject();
    EXPECT_EQ(room["members"].toArray().size(), 1);
    EXPECT_EQ(room["masterConnId"].toString(), server.connectionId(1));
    EXPECT_NE(server.connectionId(1), server.connectionId(0));
}

TEST_F(TestServerTest, RefusesWebSocketsOutsideTheSocketPath) {
    QWebSocket socket;
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/ws").arg(server.port())));
    ASSERT_TRUE(disconnected.wait());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(TestServerTest, RecordsFramesAndWaitsForThemInOrder) {
    QSignalSpy received(&server, &TestServer::frameReceived);
    auto a = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    const QString joinId = a->send(QStringLiteral("join_room"), QStringLiteral(R"(,"roomId":"r1")"));
    a->sendRaw(QStringLiteral("not json"));

    const auto hello = server.waitForFrame(QStringLiteral("hello"));
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->object["devAuth"]["fakeUserId"].toString(), QStringLiteral("ann"));
    const auto join = server.waitForFrame(0, QStringLiteral("join_room"));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->text, QStringLiteral(R"({"type":"join_room","id":"%1","roomId":"r1"})").arg(joinId));
    // The hello came before the join, so a later wait cannot find it again.
    EXPECT_FALSE(server.waitForFrame(QStringLiteral("hello"), 50));

    ASSERT_TRUE(waitUntil([&] { return server.receivedFrames(0).size() == 3; }));
    EXPECT_EQ(server.receivedFrames().last().text, QStringLiteral("not json"));
    EXPECT_TRUE(server.receivedFrames().last().type.isEmpty());
    ASSERT_EQ(received.count(), 3);
    EXPECT_EQ(received[1][1].toString(), QStringLiteral("join_room"));
}

TEST_F(TestServerTest, HeldRepliesGoOutInOrderOnRelease) {
    auto a = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    server.holdReplies();
    const QString first = a->send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"One")"));
    const QString second = a->send(QStringLiteral("leave_room"));
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("leave_room")));
    EXPECT_FALSE(a->types().contains(QStringLiteral("ack")));

    server.releaseReplies();
    EXPECT_EQ(a->next(QStringLiteral("ack"))["id"].toString(), first);
    EXPECT_EQ(a->next(QStringLiteral("ack"))["id"].toString(), second);
}

TEST_F(TestServerTest, PushesRawFramesAndToEveryConnectionOfAUser) {
    auto a = connectPeer();
    auto b = connectPeer();
    auto c = connectPeer();
    a->signIn(QStringLiteral("ann"), QStringLiteral("dev-a"));
    b->signIn(QStringLiteral("ann"), QStringLiteral("dev-b"));
    c->signIn(QStringLiteral("cat"), QStringLiteral("dev-c"));

    server.pushToUser(QStringLiteral("ann"), QCborMap{{"type", "library_delta"},
                                                      {"userId", "ann"},
                                                      {"folderUpserts", QCborArray()},
                                                      {"trackUpserts", QCborArray()},
                                                      {"folderDeletes", QCborArray()},
                                                      {"trackDeletes", QCborArray{"t1"}}});
    server.pushRaw(2, QStringLiteral(R"({"type":"mystery"})"));
    for (Peer* peer : {a.get(), b.get()}) EXPECT_FALSE(peer->next(QStringLiteral("library_delta")).isEmpty());
    EXPECT_FALSE(c->next(QStringLiteral("mystery")).isEmpty());
    EXPECT_FALSE(c->types().contains(QStringLiteral("library_delta")));
}

class TestServerRestTest : public TestServerTest {
protected:
    QNetworkReply* sendHttp(const QByteArray& method, const QString& path, const QByteArray& body = {},
                            const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(server.httpUrl().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto& [key, value] : headers) request.setRawHeader(key, value);
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return reply;
    }
    static int status(QNetworkReply* reply) {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    QNetworkAccessManager network;
};

TEST_F(TestServerRestTest, RoutesBindPathParametersAndUnknownPathsGet404) {
    server.route(QStringLiteral("PATCH"), QStringLiteral("/api/playlists/:id/items/:itemId"),
                 [](const HttpRequest& r) {
                     return HttpReply::json(200, QCborMap{{"playlist", r.params.value(QStringLiteral("id"))},
                                                          {"item", r.params.value(QStringLiteral("itemId"))},
                                                          {"position", r.jsonBody()["position"].toDouble()}});
                 });
    server.route(QStringLiteral("GET"), QStringLiteral("/blobs/*sha"), [](const HttpRequest& r) {
        return HttpReply::raw(200, r.params.value(QStringLiteral("sha")).toUtf8(), "audio/mpeg");
    });

    QNetworkReply* reply =
        sendHttp("PATCH", QStringLiteral("/api/playlists/p1/items/i2"), R"({"position":2})");
    EXPECT_EQ(status(reply), 200);
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral(R"({"playlist":"p1","item":"i2","position":2.0})"));
    EXPECT_EQ(sendHttp("GET", QStringLiteral("/blobs/ab/cd"))->readAll(), QByteArrayLiteral("ab/cd"));
    // An encoded slash stays inside its segment.
    reply = sendHttp("PATCH", QStringLiteral("/api/playlists/a%2Fb/items/i%20j"), R"({"position":0.5})");
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral(R"({"playlist":"a/b","item":"i j","position":0.5})"));

    reply = sendHttp("GET", QStringLiteral("/api/playlists/p1/items"));
    EXPECT_EQ(status(reply), 404);
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral(R"({"message":"Not found"})"));
    EXPECT_EQ(status(sendHttp("DELETE", QStringLiteral("/api/playlists/p1/items/i2"))), 404);
}

TEST_F(TestServerRestTest, ScriptedRepliesWinAndRequestsAreRecorded) {
    server.route(QStringLiteral("GET"), QStringLiteral("/api/me"),
                 [](const HttpRequest&) { return HttpReply::message(200, QStringLiteral("route")); });
    server.scriptReply(QStringLiteral("GET"), QStringLiteral("/api/me"), 503, R"({"message":"busy"})");
    QNetworkReply* reply = sendHttp("GET", QStringLiteral("/api/me?full=1"), {}, {{"X-Dev-User-Id", "ann"}});
    EXPECT_EQ(status(reply), 503);
    EXPECT_EQ(reply->readAll(), QByteArrayLiteral(R"({"message":"busy"})"));

    server.clearScriptedReplies();
    EXPECT_EQ(sendHttp("GET", QStringLiteral("/api/me"))->readAll(),
              QByteArrayLiteral(R"({"message":"route"})"));

    const QList<HttpRequest> requests = server.receivedRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("GET"));
    EXPECT_EQ(requests[0].path, QStringLiteral("/api/me"));
    EXPECT_EQ(requests[0].query.queryItemValue(QStringLiteral("full")), QStringLiteral("1"));
    EXPECT_EQ(requests[0].header("x-dev-user-id"), QByteArrayLiteral("ann"));
}

TEST_F(TestServerRestTest, AuthenticatesByBearerTokenOrDevHeader) {
    server.addUser(QStringLiteral("u1"), QStringLiteral("Ann"), QStringLiteral("tok-1"));
    const auto request = [](QByteArray key, QByteArray value) {
        HttpRequest r;
        r.headers = {{key, value}};
        return r;
    };
    EXPECT_EQ(server.authenticatedUserId(request("Authorization", "Bearer tok-1")), QStringLiteral("u1"));
    EXPECT_FALSE(server.authenticatedUserId(request("Authorization", "Bearer other")));
    EXPECT_EQ(server.authenticatedUserId(request("X-Dev-User-Id", "zed")), QStringLiteral("zed"));
    server.setDevAuthAllowed(false);
    EXPECT_FALSE(server.authenticatedUserId(request("X-Dev-User-Id", "zed")));
    EXPECT_FALSE(server.authenticatedUserId(HttpRequest{}));
}

// The socket and the API share one store: a library scripted for the welcome
// is what the API edits, and an edit through the API is what the next
// welcome and a queue request find, with nothing kept in sync by hand.
TEST_F(TestServerRestTest, SocketAndApiSeeOneLibraryAndOnePlaylistList) {
    TestServerRest rest{server};
    server.setUserStatePush(
        QStringLiteral("ann"),
        QCborMap{{"type", "library_state"},
                 {"library", QCborMap{{"userId", "ann"},
                                      {"folders", QCborArray()},
                                      {"tracks", QCborArray{QCborMap{{"source", "upload"},
                                                                     {"id", "t1"},
                                                                     {"userId", "ann"},
                                                                     {"sortOrder", 1.0},
                                                                     {"title", "Waltz"},
                                                                     {"createdAt", qint64(5)}}}}}}});
    const QList<QPair<QByteArray, QByteArray>> ann{{"X-Dev-User-Id", "ann"}};
    EXPECT_EQ(status(sendHttp("PATCH", QStringLiteral("/api/tracks/t1"), R"({"title":"Slow Waltz"})", ann)),
              200);
    EXPECT_EQ(status(sendHttp("POST", QStringLiteral("/api/playlists"), R"({"name":"Mix"})", ann)), 201);
    EXPECT_EQ(rest.library(QStringLiteral("ann"))
                  .value(QStringLiteral("tracks"))
                  .toArray()
                  .at(0)
                  .toMap()
                  .value(QStringLiteral("title"))
                  .toString(),
              QStringLiteral("Slow Waltz"));

    auto a = connectPeer();
    a->helloDev(QStringLiteral("ann"), QStringLiteral("Ann"));
    const QJsonObject library = a->next(QStringLiteral("library_state"))["library"].toObject();
    EXPECT_EQ(library["tracks"][0]["title"].toString(), QStringLiteral("Slow Waltz"));
    EXPECT_TRUE(a->lastRaw().contains(QStringLiteral(R"("sortOrder":1.0)")));
    EXPECT_EQ(a->next(QStringLiteral("playlists_state"))["playlists"][0]["name"].toString(),
              QStringLiteral("Mix"));

    a->send(QStringLiteral("create_room"), QStringLiteral(R"(,"name":"Practice")"));
    a->next(QStringLiteral("room_state"));
    a->send(QStringLiteral("queue_add"), QStringLiteral(R"(,"trackId":"t1")"));
    const QJsonArray queue = a->next(QStringLiteral("room_state"))["room"].toObject()["queue"].toArray();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0]["track"]["title"].toString(), QStringLiteral("Slow Waltz"));
}

}  // namespace
}  // namespace korvanta::testing
