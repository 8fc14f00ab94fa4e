// The now-playing view model as the factory builds it on a real container,
// on a device that is not the room's master, against the in-process server.

#include "composition/view_model_factory.h"

#include "bot_member.h"
#include "composition/app_container.h"
#include "composition/artwork_adapters.h"
#include "qstring_print.h"
#include "rest/artwork_routes.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_demo.h"
#include "test_server_rest.h"
#include "ui/artwork_services.h"
#include "wait_until.h"
#include "ws/connection_controller.h"
#include "ws/is_master_notifier.h"

#include <QCborMap>
#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// A bot hosts the room and holds the master role; the app joins it, so its
// controls ask the master instead of playing.
class NowPlayingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        seedDemoLibrary(server, blobs, &artwork);
        host = std::make_unique<BotMember>(server,
                                           BotProfile{QStringLiteral("bot-host"), QStringLiteral("Host")});
        host->createRoom(QStringLiteral("Practice"));
        ASSERT_TRUE(waitUntil([&] { return !host->roomId().isEmpty(); }));
        // Two uploads around a video-site track.
        QList<QCborMap> items;
        for (const char* id : {"demo-a", "demo-video", "demo-c"}) {
            const auto track = server.world().findTrack(QString::fromLatin1(id));
            ASSERT_TRUE(track) << id;
            QCborMap item = server.world().newQueueItem(QStringLiteral("bot-host"), "track",
                                                        QStringLiteral("item-") + QString::fromLatin1(id));
            item.insert(QStringLiteral("track"), *track);
            items.append(item);
        }
        server.insertQueueItems(host->roomId(), -1, items);

        client = std::make_unique<TestClient>(server.wsUrl());
        artworkServices = std::make_unique<ArtworkServices>(client->app->transport(), client->app->clock());
        peaksSource = std::make_unique<ServicePeaksSource>(artworkServices->peaks());
        ViewModelFactory::Deps deps;
        deps.peaks = peaksSource.get();
        factory = std::make_unique<ViewModelFactory>(*client->app, std::move(deps));
        client->connectAs(QStringLiteral("Anna"));
        ASSERT_TRUE(client->waitForStatus(Status::ready));
        client->roomCommands().joinRoom(host->roomId().toStdString());
        ASSERT_TRUE(client->waitForRoom());
        player = factory->nowPlaying(&owner);
        ASSERT_TRUE(waitUntil([&] { return player->itemId() == QStringLiteral("item-demo-a"); }));
    }

    // Makes another item the room's active one, as the master would.
    void activate(const QString& itemId) {
        Room* room = server.world().findRoom(host->roomId());
        room->activeItemId = itemId;
        server.world().pushRoomState(*room);
    }
    QStringList peaksAsked() const { return artwork.requests().filter(QStringLiteral("/peaks")); }
    QString peaksPath(const char* trackId) {
        const auto track = server.world().findTrack(QString::fromLatin1(trackId));
        return QStringLiteral("/api/blobs/%1/peaks").arg(track->value(QStringLiteral("blobSha")).toString());
    }

    TestServer server;
    TestServerBlobs blobs{server};
    TestServerRest rest{server};
    TestServerArtwork artwork{server};
    std::unique_ptr<BotMember> host;
    std::unique_ptr<TestClient> client;
    std::unique_ptr<ViewModelFactory> factory;
    std::unique_ptr<ArtworkServices> artworkServices;
    std::unique_ptr<ServicePeaksSource> peaksSource;
    QObject owner;
    nowplaying::NowPlayingViewModel* player = nullptr;
};

TEST_F(NowPlayingEndToEnd, ANonMastersTransportAsksTheRoom) {
    ASSERT_FALSE(client->app->isMaster().value());
    ASSERT_TRUE(player->canControl());
    ASSERT_TRUE(waitUntil([&] { return player->scrubInteractive(); }));
    server.clearRecords();

    // Play/pause flips the room's flag, which the master follows.
    player->togglePlayPause();
    const auto play = server.waitForFrame(QStringLiteral("set_playing"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->object.value(QStringLiteral("playing")), QJsonValue(true));
    player->togglePlayPause();
    const auto pause = server.waitForFrame(QStringLiteral("set_playing"));
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->object.value(QStringLiteral("playing")), QJsonValue(false));
    player->scrubTo(0.5);
    player->scrubRelease();
    const auto seek = server.waitForFrame(QStringLiteral("playback_seek"));
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->object.value(QStringLiteral("positionMs")).toInteger(), 3'000)
        << "half of the six seconds";
    player->next();
    EXPECT_TRUE(server.waitForFrame(QStringLiteral("playback_next")));

    // Nothing played here, and the flag alone carried play/pause: the
    // master follows it, so a play or pause command would act twice.
    for (const ReceivedFrame& frame : server.receivedFrames()) {
        EXPECT_FALSE(
            QStringList({"playback_play", "playback_pause", "playback_state_push"}).contains(frame.type))
            << frame.text.toStdString();
    }
}

// A second device of the room, with its own bar.
struct OtherDevice {
    OtherDevice(TestServer& server, const QString& name, const QString& roomId)
        : client(server.wsUrl()), factory(*client.app) {
        client.connectAs(name);
        joined = client.waitForStatus(Status::ready);
        if (!joined) return;
        client.roomCommands().joinRoom(roomId.toStdString());
        joined = client.waitForRoom();
        bar = factory.nowPlaying(&owner);
    }
    TestClient client;
    ViewModelFactory factory;
    QObject owner;
    nowplaying::NowPlayingViewModel* bar = nullptr;
    bool joined = false;
};

// What the room's master reported, as the server hands it to every member.
void reportToRoom(TestServer& server, const QString& roomId, bool playing, qint64 positionMs) {
    World& world = server.world();
    Room* room = world.findRoom(roomId);
    const QCborMap state{{QStringLiteral("type"), QStringLiteral("room_playback_state")},
                         {QStringLiteral("roomId"), roomId},
                         {QStringLiteral("playing"), playing},
                         {QStringLiteral("positionMs"), positionMs},
                         {QStringLiteral("durationMs"), 6'000},
                         {QStringLiteral("updatedAt"), world.epochMs()}};
    for (int index : room->members) world.send(world.session(index), state);
}

// Two devices that mirror one master show the same: what the master last
// reported. A device's own press shows at once, but only for the hold of an
// expectation; a master that never answers (the host here only holds the
// role) leaves the press unconfirmed, and the bar returns to the report.
TEST_F(NowPlayingEndToEnd, MirrorsShowTheMastersReportNotTheirOwnPressOnceItIsNotConfirmed) {
    FakeClock& clock = *client->clock;
    player->togglePlayPause();
    EXPECT_TRUE(player->playing()) << "the press shows at once";
    ASSERT_TRUE(waitUntil([&] { return server.world().findRoom(host->roomId())->playing; }));

    OtherDevice ben(server, QStringLiteral("Ben"), host->roomId());
    ASSERT_TRUE(ben.joined);
    ASSERT_TRUE(waitUntil([&] { return ben.bar->itemId() == QStringLiteral("item-demo-a"); }));
    EXPECT_FALSE(ben.bar->playing()) << "the master has reported nothing";

    clock.advance(1'501);
    EXPECT_FALSE(player->playing()) << "nobody confirmed the play";
    EXPECT_EQ(player->playPauseGlyph(), ben.bar->playPauseGlyph());

    // The master reports: both show it. A press against it holds, then the
    // report stands again; so does a seek.
    reportToRoom(server, host->roomId(), true, 2'000);
    ASSERT_TRUE(waitUntil([&] { return player->playing() && ben.bar->playing(); }));
    player->togglePlayPause();
    EXPECT_FALSE(player->playing());
    clock.advance(1'501);
    EXPECT_TRUE(player->playing()) << "the master still plays";

    reportToRoom(server, host->roomId(), false, 2'000);
    ASSERT_TRUE(waitUntil([&] { return !player->playing() && !ben.bar->playing(); }));
    player->scrubTo(0.75);
    player->scrubRelease();
    EXPECT_EQ(player->elapsedText(), QStringLiteral("0:04"));
    clock.advance(1'501);
    EXPECT_EQ(player->elapsedText(), QStringLiteral("0:02")) << "the master did not move";
    EXPECT_EQ(player->elapsedText(), ben.bar->elapsedText());
}

// The speed an item plays at is the room's: a device that joins, and one
// that moves on to the next item, show the item's own speed.
TEST_F(NowPlayingEndToEnd, MirrorsShowTheSpeedOfTheItemTheRoomPlays) {
    Room* room = server.world().findRoom(host->roomId());
    room->queue[0].insert(QStringLiteral("speedMultiplier"), 1.1);
    server.world().pushRoomState(*room);
    ASSERT_TRUE(waitUntil([&] { return std::abs(player->speed() - 1.1) < 1e-9; }));

    OtherDevice ben(server, QStringLiteral("Ben"), host->roomId());
    ASSERT_TRUE(ben.joined);
    ASSERT_TRUE(waitUntil([&] { return ben.bar->itemId() == QStringLiteral("item-demo-a"); }));
    EXPECT_DOUBLE_EQ(ben.bar->speed(), 1.1);

    activate(QStringLiteral("item-demo-video"));
    ASSERT_TRUE(waitUntil([&] { return player->itemId() == QStringLiteral("item-demo-video"); }));
    EXPECT_DOUBLE_EQ(player->speed(), 1.0);
}

// A speed no player can play, sent by another member's client: this device
// plays and shows the item at normal speed, its mirror keeps moving, and
// the readout never formats the number it was sent.
TEST_F(NowPlayingEndToEnd, ASpeedOutOfRangeFromAnotherClientPlaysAtNormalSpeed) {
    OtherDevice ben(server, QStringLiteral("Ben"), host->roomId());
    ASSERT_TRUE(ben.joined);
    for (const double sent : {1e300, 1e9, 0.01, 1.2}) {
        SCOPED_TRACE(sent);
        ben.client.roomCommands().setQueueItemSpeed("item-demo-a", sent);
        ASSERT_TRUE(waitUntil([&] {
            const auto* item = server.world().findRoom(host->roomId())->queue.data();
            return item->value(QStringLiteral("speedMultiplier")).toDouble() == sent;
        }));
        const double shown = sent == 1.2 ? 1.2 : 1.0;
        ASSERT_TRUE(waitUntil([&] {
            const auto& room = client->app->room().value();
            return room && room->queue.front().speedMultiplier == shown && player->speed() == shown;
        }));
        EXPECT_EQ(player->speedReadout(), sent == 1.2 ? QStringLiteral("1.20×") : QStringLiteral("1.00×"));
    }
    reportToRoom(server, host->roomId(), true, 2'000);
    ASSERT_TRUE(waitUntil([&] { return player->playing(); }));
    ben.client.roomCommands().setQueueItemSpeed("item-demo-a", 1e300);
    ASSERT_TRUE(waitUntil([&] { return client->app->room().value()->queue.front().speedMultiplier == 1.0; }));
    client->clock->advance(1'000);
    EXPECT_EQ(player->elapsedText(), QStringLiteral("0:03")) << "the mirror moves on at normal speed";
}

TEST_F(NowPlayingEndToEnd, WaveformPeaksAreAskedForUploadsOnly) {
    ASSERT_TRUE(waitUntil([&] { return !player->peaks().isEmpty(); }));
    activate(QStringLiteral("item-demo-video"));
    ASSERT_TRUE(waitUntil([&] { return player->itemId() == QStringLiteral("item-demo-video"); }));
    EXPECT_TRUE(player->peaks().isEmpty()) << "a video draws the plain slider";
    activate(QStringLiteral("item-demo-c"));
    ASSERT_TRUE(waitUntil([&] { return player->itemId() == QStringLiteral("item-demo-c"); }));
    ASSERT_TRUE(waitUntil([&] { return !player->peaks().isEmpty(); }));

    EXPECT_EQ(peaksAsked(), (QStringList{peaksPath("demo-a"), peaksPath("demo-c")}));
}

}  // namespace
}  // namespace korvanta::testing
