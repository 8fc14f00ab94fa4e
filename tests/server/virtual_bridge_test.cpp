#include "fake_clock.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "virtual_bridges.h"
#include "wait_until.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// Relays, the player pages and the bridge pushes, seen as a signed-in
// device and a browser would see them.
class VirtualBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.value(QStringLiteral("type")).toString().endsWith(QStringLiteral("bridge_state")))
                pushes.append(o);
            if (o.value(QStringLiteral("type")) == QStringLiteral("welcome")) welcomed = true;
        });
        socket.open(server.wsUrl());
        ASSERT_TRUE(waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.sendTextMessage(QStringLiteral(
            R"({"type":"hello","id":"0b6f7c1e-3d2a-4c5b-9e8f-1a2b3c4d5e6f","device":{"id":"dev-1","kind":"desktop","os":"windows-10","appVersion":"0.1.0"},"devAuth":{"fakeUserId":"ann","displayName":"Ann"}})"));
        ASSERT_TRUE(waitUntil([this] { return welcomed; }));
    }

    int post(const QString& path, const QByteArray& body, bool signedIn = true,
             QByteArray* replyBody = nullptr) {
        QNetworkRequest request(server.httpUrl().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (signedIn) request.setRawHeader("X-Dev-User-Id", "ann");
        QNetworkReply* reply = network.post(request, body);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        if (replyBody) *replyBody = reply->readAll();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    QByteArray get(const QString& path) {
        QNetworkReply* reply = network.get(QNetworkRequest(server.httpUrl().resolved(QUrl(path))));
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return reply->readAll();
    }
    // The last bridge push of this type, once `count` of all kinds arrived.
    QJsonObject lastPush(qsizetype count) {
        EXPECT_TRUE(waitUntil([&] { return pushes.size() >= count; })) << pushes.size();
        return pushes.isEmpty() ? QJsonObject() : pushes.last();
    }

    FakeClock clock{1'700'000'000'000};
    TestServer server{&clock};
    TestServerRest rest{server};
    VirtualBridges& bridges = *server.world().bridges;
    QNetworkAccessManager network;
    QWebSocket socket;
    bool welcomed = false;
    QList<QJsonObject> pushes;
};

struct RelayCase {
    const char* name;
    const char* player;
    bool signedIn;
    bool online;
    const char* command;
    QByteArray body;
    int status;
    const char* code;  // of a refusal body, when it has one
};

class RelayAnswerTest : public VirtualBridgeTest, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(RelayAnswerTest, AnswersByAuthBodyAndPage) {
    const RelayCase& c = GetParam();
    if (c.online) bridges.setOnline(QString::fromLatin1(c.player), QStringLiteral("ann"), true);
    QByteArray body;
    EXPECT_EQ(post(QStringLiteral("/api/%1/playback/%2").arg(c.player, c.command), c.body, c.signedIn, &body),
              c.status);
    if (c.code[0] != '\0') {
        EXPECT_EQ(QJsonDocument::fromJson(body).object().value(QStringLiteral("code")).toString(),
                  QString::fromLatin1(c.code));
    }
    const VirtualBridge& b = QString::fromLatin1(c.player) == u"apple"
                                 ? bridges.apple(QStringLiteral("ann"))
                                 : bridges.youtube(QStringLiteral("ann"));
    EXPECT_EQ(b.relays.size(), c.status == 204 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayAnswerTest,
    ::testing::Values(
        RelayCase{"NotSignedIn", "youtube", false, true, "pause", "{}", 401, ""},
        RelayCase{"NotJson", "youtube", true, true, "play", "videoId=a", 400, ""},
        RelayCase{"NoVideo", "youtube", true, true, "play", R"({"positionMs":0})", 400, ""},
        RelayCase{"FractionalPosition", "youtube", true, true, "seek", R"({"positionMs":1.5})", 400, ""},
        RelayCase{"UnknownKey", "youtube", true, true, "pause", R"({"x":1})", 400, ""},
        RelayCase{"UnknownCommand", "youtube", true, true, "eject", "{}", 400, ""},
        RelayCase{"VideoOffline", "youtube", true, false, "play", R"({"videoId":"v1","positionMs":0})", 409,
                  "bridge_offline"},
        RelayCase{"VideoOnline", "youtube", true, true, "play", R"({"videoId":"v1","positionMs":0})", 204,
                  ""},
        RelayCase{"VolumeAsReal", "youtube", true, true, "volume", R"({"volume":1.0})", 204, ""},
        RelayCase{"AppleNotSignedIn", "apple", false, true, "resume", "{}", 401, ""},
        RelayCase{"AppleNoSong", "apple", true, true, "play", R"({"videoId":"v1"})", 400, ""},
        RelayCase{"AppleOffline", "apple", true, false, "play", R"({"songId":"s1","positionMs":0})", 409, ""},
        RelayCase{"AppleOnline", "apple", true, true, "rate", R"({"rate":1.25})", 204, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The page's life on the server's clock: a delayed start reported as
// buffering, reports every 500 ms while playing, a frozen position, and a
// player error instead of a start.
TEST_F(VirtualBridgeTest, PageReportsItsStartPositionAndErrorsOnTheServersClock) {
    // The player page brings the bridge online for the user in its address.
    EXPECT_TRUE(get(QStringLiteral("/youtube-player.html?userId=ann&embedded=1")).contains("page-online"));
    ASSERT_EQ(bridges.playerPageQueries.size(), 1);
    EXPECT_EQ(bridges.playerPageQueries[0].queryItemValue(QStringLiteral("embedded")), QStringLiteral("1"));
    EXPECT_EQ(post(QStringLiteral("/test/youtube/page-online?userId=ann"), {}, false), 204);
    QJsonObject push = lastPush(1);
    EXPECT_EQ(push.value(QStringLiteral("type")).toString(), QStringLiteral("youtube_bridge_state"));
    EXPECT_TRUE(push.value(QStringLiteral("online")).toBool());

    VirtualBridge& b = bridges.youtube(QStringLiteral("ann"));
    b.startDelayMs = 1000;
    b.buffersOnStart = true;
    EXPECT_EQ(post(QStringLiteral("/api/youtube/playback/play"), R"({"videoId":"v1","positionMs":4000})"),
              204);
    push = lastPush(2);
    EXPECT_FALSE(push.value(QStringLiteral("playing")).toBool());
    EXPECT_TRUE(push.value(QStringLiteral("buffering")).toBool());
    EXPECT_EQ(push.value(QStringLiteral("videoId")).toString(), QStringLiteral("v1"));

    clock.advance(1000);
    push = lastPush(3);
    EXPECT_TRUE(push.value(QStringLiteral("playing")).toBool());
    EXPECT_EQ(push.value(QStringLiteral("positionMs")).toInteger(), 4000);
    clock.advance(1000);
    push = lastPush(5);
    EXPECT_EQ(push.value(QStringLiteral("positionMs")).toInteger(), 5000);
    EXPECT_EQ(push.value(QStringLiteral("updatedAt")).toInteger(), clock.epochMs());

    bridges.setFrozen(QStringLiteral("youtube"), QStringLiteral("ann"), true);
    clock.advance(1000);
    EXPECT_EQ(lastPush(7).value(QStringLiteral("positionMs")).toInteger(), 5000);
    EXPECT_TRUE(pushes.last().value(QStringLiteral("playing")).toBool());

    bridges.setFrozen(QStringLiteral("youtube"), QStringLiteral("ann"), false);
    b.startDelayMs = 0;
    b.errorOnPlay = 150;
    EXPECT_EQ(post(QStringLiteral("/api/youtube/playback/play"), R"({"videoId":"v2","positionMs":0})"), 204);
    push = lastPush(8);
    EXPECT_EQ(push.value(QStringLiteral("errorCode")).toInteger(), 150);
    EXPECT_FALSE(push.value(QStringLiteral("playing")).toBool());
    const qsizetype settled = pushes.size();
    clock.advance(2000);
    // Going offline is pushed on the same socket after anything the advance
    // pushed: it is the next push.
    bridges.setOnline(QStringLiteral("youtube"), QStringLiteral("ann"), false);
    ASSERT_TRUE(waitUntil(
        [&] { return pushes.size() > settled && !pushes.last().value(QStringLiteral("online")).toBool(); }));
    EXPECT_EQ(pushes.size(), settled + 1) << "a page that did not start reports nothing more";
}

TEST_F(VirtualBridgeTest, ApplePageReportsAuthorisationAndTheVolumeSurvivesAPlayUnlessReset) {
    VirtualBridge& b = bridges.apple(QStringLiteral("ann"));
    b.subscribed = false;
    bridges.setOnline(QStringLiteral("apple"), QStringLiteral("ann"), true);
    QJsonObject push = lastPush(1);
    EXPECT_EQ(push.value(QStringLiteral("type")).toString(), QStringLiteral("apple_music_bridge_state"));
    EXPECT_TRUE(push.value(QStringLiteral("authorized")).toBool());
    EXPECT_FALSE(push.value(QStringLiteral("subscribed")).toBool());

    EXPECT_EQ(post(QStringLiteral("/api/apple/playback/volume"), R"({"volume":0.0})"), 204);
    EXPECT_EQ(post(QStringLiteral("/api/apple/playback/play"), R"({"songId":"s1","positionMs":0})"), 204);
    EXPECT_EQ(b.volume, 0.0);
    b.resetsVolumeOnPlay = true;
    EXPECT_EQ(post(QStringLiteral("/api/apple/playback/play"), R"({"songId":"s2","positionMs":0})"), 204);
    EXPECT_EQ(b.volume, 1.0);
    EXPECT_EQ(lastPush(3).value(QStringLiteral("songId")).toString(), QStringLiteral("s2"));
}

TEST_F(VirtualBridgeTest, AppleConfigFollowsThePlatformSwitchAndPagesAreServed) {
    QNetworkRequest request(server.httpUrl().resolved(QUrl(QStringLiteral("/api/apple/config"))));
    request.setRawHeader("X-Dev-User-Id", "ann");
    const auto configured = [&] {
        QNetworkReply* reply = network.get(request);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll())
            .object()
            .value(QStringLiteral("configured"))
            .toBool();
    };
    EXPECT_FALSE(configured());
    rest.setPlatformConfigured(QStringLiteral("appleMusic"), true);
    EXPECT_TRUE(configured());

    bridges.watchVideoDelayMs = 750;
    const QByteArray watch = get(QStringLiteral("/watch?v=%3Cb%3E"));
    EXPECT_TRUE(watch.contains("750")) << watch.constData();
    EXPECT_TRUE(watch.contains("&lt;b&gt;")) << "the id is shown escaped";
    EXPECT_TRUE(get(QStringLiteral("/account")).contains("Sign in"));
    EXPECT_TRUE(get(QStringLiteral("/test/silence.wav")).startsWith("RIFF"));
    EXPECT_TRUE(
        get(QStringLiteral("/apple-music-player.html?userId=ann")).contains("/test/apple/page-online"));
}

}  // namespace
}  // namespace korvanta::testing
