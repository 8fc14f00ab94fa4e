#include "queue_fixture.h"
#include "library_demo.h"
#include "rest/artwork_routes.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_json.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include "protocol/server_messages.h"

#include <QCborArray>
#include <QCryptographicHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace korvanta::testing {
namespace {

// A room made by a person on a server whose new rooms start with the
// fixture, seen through the app's own decoding.
class QueueFixtureTest : public ::testing::TestWithParam<QueueFixture> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        addQueueFixtureCovers(artwork, GetParam());
        // The test server serves a stand-in tone for every library track
        // before a fixture adds its own audio.
        serveLibraryAudio(server, blobs);
        addQueueFixtureAudio(blobs, GetParam());
        rooms = std::make_unique<QueueFixtureRooms>(server, GetParam());
        client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(QStringLiteral("host"));
        ASSERT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        client->roomCommands().createRoom("Evening");
        ASSERT_TRUE(client->waitForRoom());
        roomId = QString::fromStdString(client->app->room().value()->id);
        // Every item the server holds reached the app: a key the app cannot
        // read would have left the room as it was before.
        const auto serverCount = [&] {
            return server.roomJson(roomId).value(QStringLiteral("queue")).toArray().size();
        };
        ASSERT_TRUE(waitUntil([&] {
            const auto& room = client->app->room().value();
            return serverCount() > 0 && room && static_cast<qsizetype>(room->queue.size()) == serverCount();
        }));
        // The fixture's people have joined.
        ASSERT_TRUE(waitUntil([&] {
            return static_cast<qsizetype>(client->app->room().value()->members.size()) ==
                   1 + queueFixtureMembers(GetParam()).size();
        }));
    }

    const protocol::Room& room() const { return *client->app->room().value(); }

    int status(const QString& path) {
        QNetworkReply* reply = network.get(QNetworkRequest(server.httpUrl().resolved(QUrl(path))));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code == 200) {
            EXPECT_FALSE(QImage::fromData(reply->readAll()).isNull()) << path.toStdString();
        }
        reply->deleteLater();
        return code;
    }

    TestServer server;
    TestServerRest rest{server};
    TestServerArtwork artwork{server};
    TestServerBlobs blobs{server};
    std::unique_ptr<QueueFixtureRooms> rooms;
    std::unique_ptr<TestClient> client;
    QString roomId;
    QNetworkAccessManager network;
};

// Every group kind and every track source of the fixture reaches the app,
// and groups hold together: a heat's items all carry a round, a social's
// items carry their round too, and the running social is one of the queue's.
TEST_P(QueueFixtureTest, AppSeesEveryGroupAndSource) {
    std::set<std::string> sources, heats, rounds, socials;
    std::map<std::string, std::set<std::string>> roundsOfHeat;
    int socialItemsWithRound = 0, socialItems = 0;
    for (const auto& item : room().queue) {
        if (item.track) sources.insert(std::string(item.track->source()));
        if (item.roundInstanceId) rounds.insert(*item.roundInstanceId);
        if (item.heatInstanceId) {
            heats.insert(*item.heatInstanceId);
            ASSERT_TRUE(item.roundInstanceId.has_value()) << item.id;
            roundsOfHeat[*item.heatInstanceId].insert(*item.roundInstanceId);
        }
        if (item.socialInstanceId) {
            socials.insert(*item.socialInstanceId);
            ++socialItems;
            if (item.roundInstanceId) ++socialItemsWithRound;
        }
    }
    EXPECT_EQ(sources, (std::set<std::string>{"upload", "spotify", "youtube", "appleMusic"}));
    EXPECT_EQ(socials.size(), 1u);
    EXPECT_EQ(socialItemsWithRound, socialItems);
    for (const auto& [heat, itsRounds] : roundsOfHeat) EXPECT_GE(itsRounds.size(), 3u) << heat;
    ASSERT_TRUE(room().activeItemId.has_value());

    if (GetParam() == QueueFixture::queue1000) {
        EXPECT_EQ(room().queue.size(), 1000u);
        EXPECT_TRUE(std::all_of(room().queue.begin(), room().queue.end(),
                                [](const auto& item) { return item.roundInstanceId.has_value(); }));
        return;
    }
    EXPECT_EQ(heats.size(), 2u);
    ASSERT_TRUE(room().activeSocial.has_value());
    EXPECT_EQ(room().activeSocial->instanceId, *socials.begin());
}

// Covers: the served ones are PNGs, the chosen ones stay missing, and the
// queue's items point at them.
TEST_P(QueueFixtureTest, CoversAreServedExceptTheMissingOnes) {
    const QStringList missing = queueFixtureMissingCoverPaths(GetParam());
    ASSERT_FALSE(missing.isEmpty());
    std::set<QString> used;
    for (const auto& item : room().queue) {
        if (item.track && item.track->common().coverUrl)
            used.insert(QString::fromStdString(*item.track->common().coverUrl));
    }
    for (const QString& path : queueFixtureCoverPaths(GetParam())) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(used.count(path));
        EXPECT_EQ(status(path), missing.contains(path) ? 404 : 200);
    }
}

// The uploads the room starts with can be played: their blobs answer, under
// the SHA-256 of what they hold. The
// evening's play as long as the queue says, so its fades and the lengths
// shown agree with what plays.
TEST_P(QueueFixtureTest, UploadsHaveAudio) {
    std::map<std::string, std::optional<std::int64_t>> shas;
    for (const auto& item : room().queue) {
        if (const auto* upload = item.track ? item.track->as<protocol::UploadTrack>() : nullptr)
            shas[upload->blobSha] = upload->durationMs;
    }
    ASSERT_FALSE(shas.empty());
    int checked = 0;
    for (const auto& [sha, listedMs] : shas) {
        if (++checked > 12) break;  // the same tone behind every one; a dozen show the wiring
        SCOPED_TRACE(sha);
        QNetworkReply* reply = network.get(QNetworkRequest(
            server.httpUrl().resolved(QUrl(QStringLiteral("/api/blobs/") + QString::fromStdString(sha)))));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QByteArray body = reply->readAll();
        EXPECT_TRUE(body.startsWith("RIFF"));
        // Named as the server names what it stores, so the player's cache
        // keeps it.
        EXPECT_EQ(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().toStdString(), sha);
        if (GetParam() == QueueFixture::evening && listedMs && body.size() > 44) {
            // 16-bit mono: bytes per second are twice the rate in the header.
            const auto rate = qFromLittleEndian<quint32>(body.constData() + 24);
            const double seconds = double(body.size() - 44) / (2.0 * rate);
            EXPECT_NEAR(seconds * 1000, static_cast<double>(*listedMs), 1.0);
        }
        reply->deleteLater();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QueueFixtureTest,
                         ::testing::Values(QueueFixture::evening, QueueFixture::queue1000),
                         [](const auto& info) {
                             return info.param == QueueFixture::evening ? "evening" : "queue1000";
                         });

using EveningTest = QueueFixtureTest;

// What the evening's rows name resolves on the app's side: who added them,
// the library folder and playlists of the random picks, the fillers of the
// room and of one break.
TEST_P(EveningTest, NamesResolveInTheAppsLibraryAndMembers) {
    const auto& queue = room().queue;
    std::map<std::string, std::string> names;
    for (const auto& member : room().members) names[member.userId] = member.displayName;
    for (const auto& item : queue) EXPECT_TRUE(names.count(item.addedByUserId)) << item.addedByUserId;

    ASSERT_TRUE(waitUntil([&] {
        const auto now = client->app->library().value();
        return now && std::any_of(now->folders.begin(), now->folders.end(),
                                  [](const auto& f) { return f.id == "evening-folder-latin"; });
    }));
    const auto& lib = *client->app->library().value();
    const auto hasTrack = [&](const std::string& id) {
        return std::any_of(lib.tracks.begin(), lib.tracks.end(),
                           [&](const auto& t) { return t.common().id == id; });
    };
    ASSERT_TRUE(waitUntil([&] { return client->app->playlists().value().size() >= 2; }));
    const auto hasPlaylist = [&](const std::string& id) {
        const auto& lists = client->app->playlists().value();
        return std::any_of(lists.begin(), lists.end(), [&](const auto& p) { return p.id == id; });
    };

    std::set<protocol::QueueRandomSourceKind> drawnFrom;
    std::set<protocol::SpacerMode> breakModes;
    bool beeps = false, inheritedFiller = false, ownFiller = false, speed = false, fade = false,
         fadeIn = false;
    for (const auto& item : queue) {
        if (const auto& source = item.randomSource) {
            drawnFrom.insert(source->kind);
            if (source->folderId) {
                EXPECT_TRUE(std::any_of(lib.folders.begin(), lib.folders.end(),
                                        [&](const auto& f) { return f.id == *source->folderId; }));
            }
            if (source->playlistId) {
                EXPECT_TRUE(hasPlaylist(*source->playlistId));
            }
            if (source->pool) {
                EXPECT_FALSE(source->pool->empty());
            }
        }
        if (item.spacer) {
            breakModes.insert(item.spacer->effectiveMode());
            beeps = beeps || item.spacer->effectiveCountInBeeps() > 0;
            if (item.spacer->effectiveMode() == protocol::SpacerMode::filler) {
                if (item.hasOwnFiller()) {
                    ownFiller = true;
                    ASSERT_TRUE(item.fillerTrackId.has_value());
                    EXPECT_TRUE(hasTrack(*item.fillerTrackId));
                } else {
                    inheritedFiller = true;
                }
            }
        }
        speed = speed || item.speedMultiplier.has_value();
        fade = fade || (item.fadeStartAtMs && item.fadeDurationMs);
        fadeIn = fadeIn || item.fadeInMs.has_value();
    }
    EXPECT_EQ(drawnFrom.size(), 3u) << "folder, playlist and pool picks";
    EXPECT_EQ(breakModes.size(), 3u) << "silent, filler and clap breaks";
    EXPECT_TRUE(beeps);
    EXPECT_TRUE(inheritedFiller);
    EXPECT_TRUE(ownFiller);
    EXPECT_TRUE(speed && fade && fadeIn) << "per-item overrides";

    const auto& defaults = room().queueDefaults;
    ASSERT_TRUE(defaults.fillerPlaylistId.has_value());
    EXPECT_TRUE(hasPlaylist(*defaults.fillerPlaylistId));

    // The random round holds breaks of its own, so it is one round of the
    // second heat with picks and breaks between them.
    std::set<std::string> randomRounds;
    for (const auto& item : queue)
        if (item.randomSource && item.roundInstanceId) randomRounds.insert(*item.roundInstanceId);
    ASSERT_EQ(randomRounds.size(), 1u);
    const auto breaksInRandomRound = std::count_if(queue.begin(), queue.end(), [&](const auto& item) {
        return item.spacer && item.roundInstanceId == *randomRounds.begin();
    });
    EXPECT_GE(breaksInRandomRound, 3);
}

// The fixture's people show a library share on their rows; opening their
// library from the room answers as the row says (it answered "not shared").
TEST_P(EveningTest, AMembersLibraryOpensAsHerRowSays) {
    for (const auto& member : room().members) {
        if (member.userId == room().hostUserId) continue;
        SCOPED_TRACE(member.userId);
        QNetworkRequest request(
            server.httpUrl().resolved(QUrl(QStringLiteral("/api/library/shared/%1?roomId=%2")
                                               .arg(QString::fromStdString(member.userId), roomId))));
        request.setRawHeader("X-Dev-User-Id", QByteArray::fromStdString(room().hostUserId));
        QNetworkReply* reply = network.get(request);
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveningTest, ::testing::Values(QueueFixture::evening),
                         [](const auto&) { return "evening"; });

// The fixture goes into a room that already exists, and a second install
// keeps the host's own library and playlists beside the fixture's.
TEST(QueueFixtureInstall, KeepsTheHostsOwnLibraryAndOnlyNamedRoomsChange) {
    TestServer server;
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(installQueueFixture(server, QStringLiteral("no-such-room"), QueueFixture::evening));

    TestClient client(server.wsUrl());
    client.connectAs(QStringLiteral("host"));
    ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
    client.roomCommands().createRoom("Mine");
    ASSERT_TRUE(client.waitForRoom());
    const QString roomId = QString::fromStdString(client.app->room().value()->id);
    World& world = server.world();
    world.libraries[QStringLiteral("host")].tracks.append(
        QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                 {QStringLiteral("id"), QStringLiteral("own-track")},
                 {QStringLiteral("userId"), QStringLiteral("host")},
                 {QStringLiteral("sortOrder"), 1.0},
                 {QStringLiteral("blobSha"), QStringLiteral("own")},
                 {QStringLiteral("title"), QStringLiteral("Mine")},
                 {QStringLiteral("createdAt"), 1}});
    world.playlists[QStringLiteral("host")].append(
        QCborMap{{QStringLiteral("id"), QStringLiteral("own-list")},
                 {QStringLiteral("userId"), QStringLiteral("host")},
                 {QStringLiteral("name"), QStringLiteral("Mine")},
                 {QStringLiteral("sortOrder"), 1.0},
                 {QStringLiteral("items"), QCborArray{}},
                 {QStringLiteral("createdAt"), 1},
                 {QStringLiteral("updatedAt"), 1}});

    ASSERT_TRUE(installQueueFixture(server, roomId, QueueFixture::evening));
    const auto once = server.roomJson(roomId).value(QStringLiteral("queue")).toArray().size();
    const auto tracksOnce = world.libraries.value(QStringLiteral("host")).tracks.size();
    ASSERT_TRUE(installQueueFixture(server, roomId, QueueFixture::evening));

    EXPECT_EQ(server.roomJson(roomId).value(QStringLiteral("queue")).toArray().size(), once)
        << "replaced, not appended";
    EXPECT_EQ(world.libraries.value(QStringLiteral("host")).tracks.size(), tracksOnce) << "merged by id";
    const auto ids = [](const QList<QCborMap>& records) {
        QStringList out;
        for (const auto& r : records) out.append(r.value(QStringLiteral("id")).toString());
        return out;
    };
    EXPECT_TRUE(ids(world.libraries.value(QStringLiteral("host")).tracks).contains(u"own-track"));
    EXPECT_TRUE(ids(world.playlists.value(QStringLiteral("host"))).contains(u"own-list"));
    ASSERT_TRUE(
        waitUntil([&] { return client.app->room().value()->queue.size() == static_cast<size_t>(once); }));
}

// The room a member can fill to a hundred thousand items reaches the app as
// one room state under its limit on one server message, as a real server's
// room of that length does: a fixture over it only shows the app refusing it.
TEST(QueueFixtureInstall, AHundredThousandItemRoomIsOneMessageTheAppTakes) {
    TestServer server;
    ASSERT_TRUE(server.start());
    World& world = server.world();
    auto made = std::make_unique<Room>();
    made->id = QStringLiteral("long");
    made->hostUserId = QStringLiteral("host");
    world.rooms.push_back(std::move(made));
    ASSERT_TRUE(installQueueFixture(server, QStringLiteral("long"), QueueFixture::queue100000));
    const Room& room = *world.findRoom(QStringLiteral("long"));
    ASSERT_EQ(room.queue.size(), 100000);
    const auto bytes = static_cast<std::size_t>(
        json::write(QCborMap{{"type", "room_state"}, {"room", world.roomToJson(room)}}).toUtf8().size());
    EXPECT_LT(bytes, protocol::kMaxServerMessageBytes * 7 / 8) << bytes << " bytes";
}

}  // namespace
}  // namespace korvanta::testing
