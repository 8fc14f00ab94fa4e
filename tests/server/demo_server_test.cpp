#include "bot_member.h"
#include "library_demo.h"
#include "rest/artwork_routes.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_demo.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <QCborArray>
#include <QCborMap>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::testing {
namespace {

struct Reply {
    int status = 0;
    QByteArray body;
};

Reply send(QNetworkAccessManager& network, const QUrl& url, const QByteArray& postBody = {}) {
    QNetworkRequest request(url);
    request.setRawHeader("X-Dev-User-Id", "demo");
    QNetworkReply* reply = nullptr;
    if (postBody.isNull()) {
        reply = network.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = network.post(request, postBody);
    }
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return out;
}

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    QList<QCborMap> demoTracks() { return server.world().libraries.value(QStringLiteral("demo")).tracks; }

    TestServer server;
    TestServerBlobs blobs{server};
    TestServerRest rest{server};
    TestServerArtwork artwork{server};
    QNetworkAccessManager network;
};

// Each upload gets a tempo and a cover and peaks the server really serves.
TEST_F(DemoServerTest, UploadsCarryCoverPeaksAndTempo) {
    seedDemoLibrary(server, blobs, &artwork);
    int uploads = 0;
    for (const QCborMap& track : demoTracks()) {
        if (track.value(QStringLiteral("source")).toString() != u"upload") continue;
        ++uploads;
        const QString sha = track.value(QStringLiteral("blobSha")).toString();
        SCOPED_TRACE(sha.toStdString());
        EXPECT_GT(track.value(QStringLiteral("detectedBpm")).toDouble(), 0.0);
        const QString coverUrl = track.value(QStringLiteral("coverUrl")).toString();
        EXPECT_EQ(coverUrl, QStringLiteral("/api/blobs/%1/cover").arg(sha));

        const Reply cover = send(network, server.httpUrl().resolved(QUrl(coverUrl)));
        EXPECT_EQ(cover.status, 200);
        EXPECT_FALSE(QImage::fromData(cover.body).isNull());

        const Reply peaks =
            send(network, server.httpUrl().resolved(QUrl(QStringLiteral("/api/blobs/%1/peaks").arg(sha))));
        ASSERT_EQ(peaks.status, 200);
        const QJsonArray values =
            QJsonDocument::fromJson(peaks.body).object().value(QStringLiteral("peaks")).toArray();
        ASSERT_FALSE(values.isEmpty());
        for (const auto& value : values) {
            EXPECT_GE(value.toInt(-1), 0);
            EXPECT_LE(value.toInt(101), 100);
        }
    }
    EXPECT_EQ(uploads, 3);
}

// Without the artwork routes the library is the plain one: no cover URL
// that would answer 404.
TEST_F(DemoServerTest, WithoutArtworkNoCoversAreAnnounced) {
    seedDemoLibrary(server, blobs);
    for (const QCborMap& track : demoTracks()) {
        EXPECT_FALSE(track.contains(QStringLiteral("coverUrl")));
        EXPECT_FALSE(track.contains(QStringLiteral("detectedBpm")));
    }
}

// A master plays the dance library's uploads: each one's file is a tone as
// long as the track claims, seekable by range; a name no library holds
// stays missing.
TEST_F(DemoServerTest, DanceLibraryUploadsHaveAudioOfTheirLength) {
    seedDanceLibrary(server, QStringLiteral("zoe"), nullptr);
    serveLibraryAudio(server, blobs);
    int checked = 0;
    for (const QCborMap& track : server.world().libraries.value(QStringLiteral("zoe")).tracks) {
        const QString sha = track.value(QStringLiteral("blobSha")).toString();
        if (sha.isEmpty() || ++checked > 3) continue;
        SCOPED_TRACE(sha.toStdString());
        const QUrl url = server.httpUrl().resolved(QUrl(QStringLiteral("/api/blobs/") + sha));
        const Reply whole = send(network, url);
        ASSERT_EQ(whole.status, 200);
        ASSERT_TRUE(whole.body.startsWith("RIFF"));
        // 16-bit mono: bytes per second are twice the rate in the header.
        const auto rate = qFromLittleEndian<quint32>(whole.body.constData() + 24);
        const double seconds = double(whole.body.size() - 44) / (2.0 * rate);
        EXPECT_NEAR(seconds * 1000, track.value(QStringLiteral("durationMs")).toDouble(), 1.0);

        QNetworkRequest ranged(url);
        ranged.setRawHeader("Range", "bytes=1000-");
        QNetworkReply* reply = network.get(ranged);
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        EXPECT_EQ(reply->readAll(), whole.body.mid(1000));
        reply->deleteLater();
    }
    EXPECT_GT(checked, 3);
    EXPECT_EQ(
        send(network, server.httpUrl().resolved(QUrl(QStringLiteral("/api/blobs/demo-sha-nobody-track-1"))))
            .status,
        404);
}

class DemoRoomsTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        seedDemoLibrary(server, blobs, &artwork);
        demo = std::make_unique<DemoRooms>(server, artwork);
        ASSERT_TRUE(waitUntil([&] { return server.roomIds().size() == DemoRooms::lobbyRoomNames().size(); }));
    }

    QStringList kinds(const QString& roomId) {
        QStringList out;
        for (const QCborValue& item : server.roomJson(roomId).value(QStringLiteral("queue")).toArray())
            out.append(item.toMap().value(QStringLiteral("kind")).toString());
        return out;
    }

    std::unique_ptr<DemoRooms> demo;
};

TEST_F(DemoRoomsTest, LobbyRoomsHaveAMemberEachAndNoSeededQueue) {
    QStringList names;
    for (const QCborValue& room : server.world().roomListMessage().value(QStringLiteral("rooms")).toArray()) {
        names.append(room.toMap().value(QStringLiteral("name")).toString());
        EXPECT_EQ(room.toMap().value(QStringLiteral("memberCount")).toInteger(), 1);
    }
    EXPECT_EQ(names, DemoRooms::lobbyRoomNames());
    for (const QString& id : server.roomIds()) EXPECT_TRUE(kinds(id).isEmpty());
}

// A user's new room starts with the three uploads and a break, and the
// sharing member follows the user in.
TEST_F(DemoRoomsTest, NewRoomGetsQueueAndSharingMember) {
    BotMember user(server, BotProfile{QStringLiteral("anna"), QStringLiteral("Anna")});
    user.createRoom(QStringLiteral("Tango"));
    ASSERT_TRUE(waitUntil([&] { return !user.roomId().isEmpty(); }));
    const QString room = user.roomId();
    ASSERT_TRUE(waitUntil([&] { return demo->sharer().roomId() == room; }));

    EXPECT_EQ(kinds(room), (QStringList{"track", "track", "spacer", "track"}));
    const QCborMap json = server.roomJson(room);
    const QCborArray queue = json.value(QStringLiteral("queue")).toArray();
    EXPECT_EQ(json.value(QStringLiteral("activeItemId")).toString(),
              queue.at(0).toMap().value(QStringLiteral("id")).toString());
    for (const QCborValue& item : queue)
        EXPECT_EQ(item.toMap().value(QStringLiteral("addedByUserId")).toString(), u"anna");
    EXPECT_GT(queue.at(2)
                  .toMap()
                  .value(QStringLiteral("spacer"))
                  .toMap()
                  .value(QStringLiteral("durationMs"))
                  .toInteger(),
              0);

    bool sharerFound = false;
    for (const QCborValue& member : json.value(QStringLiteral("members")).toArray()) {
        if (member.toMap().value(QStringLiteral("displayName")).toString() != DemoRooms::sharerName())
            continue;
        sharerFound = true;
        EXPECT_EQ(member.toMap().value(QStringLiteral("libraryShareLevel")).toString(), u"write");
        EXPECT_TRUE(member.toMap()
                        .value(QStringLiteral("pictureUrl"))
                        .toString()
                        .startsWith(server.httpUrl().toString()));
    }
    EXPECT_TRUE(sharerFound);

    // The library her row offers opens for the room.
    QNetworkRequest request(
        server.httpUrl().resolved(QUrl(QStringLiteral("/api/library/shared/bot-sofia?roomId=") + room)));
    request.setRawHeader("X-Dev-User-Id", "anna");
    QNetworkReply* reply = network.get(request);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
}

// The demo's members play nothing: a user's device that comes into a lobby
// room becomes the master that plays it, and when the user leaves a room of
// their own, the sharing member left in it is not made its master.
TEST_F(DemoRoomsTest, TheMasterIsAlwaysADeviceThatPlays) {
    const auto masterConnId = [&](const QString& room) {
        return server.roomJson(room).value(QStringLiteral("masterConnId")).toString();
    };
    const QString lobbyRoom = server.roomIds().first();
    EXPECT_EQ(masterConnId(lobbyRoom), QString()) << "its creator plays nothing";
    BotMember user(server, BotProfile{QStringLiteral("anna"), QStringLiteral("Anna")});
    user.joinRoom(lobbyRoom);
    ASSERT_TRUE(waitUntil([&] { return user.roomId() == lobbyRoom; }));
    EXPECT_EQ(masterConnId(lobbyRoom), user.connId());

    user.createRoom(QStringLiteral("Tango"));
    ASSERT_TRUE(waitUntil([&] { return !user.roomId().isEmpty() && user.roomId() != lobbyRoom; }));
    const QString room = user.roomId();
    ASSERT_TRUE(waitUntil([&] { return demo->sharer().roomId() == room; }));
    EXPECT_EQ(masterConnId(room), user.connId());
    user.leaveRoom();
    ASSERT_TRUE(waitUntil([&] { return user.roomId().isEmpty(); }));
    EXPECT_EQ(masterConnId(room), QString()) << "not the sharing member";
}

// The sharing member's picture is served by the server itself.
TEST_F(DemoRoomsTest, MemberPictureIsServed) {
    BotMember user(server, BotProfile{QStringLiteral("anna"), QStringLiteral("Anna")});
    user.createRoom(QStringLiteral("Tango"));
    ASSERT_TRUE(
        waitUntil([&] { return !user.roomId().isEmpty() && demo->sharer().roomId() == user.roomId(); }));
    QString picture;
    for (const QCborValue& member :
         server.roomJson(user.roomId()).value(QStringLiteral("members")).toArray()) {
        if (member.toMap().value(QStringLiteral("displayName")).toString() == DemoRooms::sharerName())
            picture = member.toMap().value(QStringLiteral("pictureUrl")).toString();
    }
    const Reply reply = send(network, QUrl(picture));
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(QImage::fromData(reply.body).isNull());
}

// A scripted interpretation comes back with the tool results and review
// request the test gave, and without a review request when none was.
TEST_F(DemoServerTest, VoiceInterpretCarriesScriptedToolResultsAndReview) {
    const QByteArray body =
        R"({"transcript":"pause","roomId":null,"currentScreen":"lobby","appStateSummary":{"inRoom":false}})";
    const QUrl url = server.httpUrl().resolved(QUrl(QStringLiteral("/api/voice/interpret")));
    server.world().voice.replies =
        qMakePair(QStringLiteral("pause"), QCborMap{{QStringLiteral("actionType"), QStringLiteral("pause")}});

    const Reply plain = send(network, url, body);
    ASSERT_EQ(plain.status, 200);
    QJsonObject reply = QJsonDocument::fromJson(plain.body).object();
    EXPECT_EQ(reply.value(QStringLiteral("toolResults")).toArray().size(), 0);
    EXPECT_FALSE(reply.contains(QStringLiteral("reviewRequest")));

    server.world().voice.toolResults = QCborArray{
        QCborMap{{QStringLiteral("toolName"), QStringLiteral("set_playing")}, {QStringLiteral("ok"), true}},
        QCborMap{{QStringLiteral("toolName"), QStringLiteral("queue_add")},
                 {QStringLiteral("ok"), false},
                 {QStringLiteral("error"), QStringLiteral("No such track.")}}};
    server.world().voice.reviewRequest = QCborMap{{QStringLiteral("status"), QStringLiteral("pending")}};
    const Reply scripted = send(network, url, body);
    ASSERT_EQ(scripted.status, 200);
    reply = QJsonDocument::fromJson(scripted.body).object();
    EXPECT_EQ(reply.value(QStringLiteral("plan")).toObject().value(QStringLiteral("actionType")).toString(),
              u"pause");
    const QJsonArray tools = reply.value(QStringLiteral("toolResults")).toArray();
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[1].toObject().value(QStringLiteral("error")).toString(), u"No such track.");
    EXPECT_EQ(
        reply.value(QStringLiteral("reviewRequest")).toObject().value(QStringLiteral("status")).toString(),
        u"pending");
}

}  // namespace
}  // namespace korvanta::testing
