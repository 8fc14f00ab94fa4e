#pragma once

// Queue scenarios for the test server.

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace korvanta::testing {

class BotMember;
class TestServer;
class TestServerArtwork;
class TestServerBlobs;

// Requests of this type are still recorded but neither applied nor
// answered, as a server that drops them would.
void ignoreRequests(TestServer& server, const QString& type);

// A queue a room can start with.
//  - evening: a practice evening of about thirty items: a warm-up, two
//    heats of three rounds (the first interleaved slot by slot, so its
//    rounds split into runs; the second with a round of random picks and
//    breaks: clap, count-in beeps, inherited and own filler), a live social
//    whose items also carry a round id, tracks of all four sources with
//    covers (some of which answer 404), per-item overrides (speed, fade,
//    filler), rows added by three people, filler defaults, and the library
//    folders, tracks and playlists those name.
//  - queue1000: 1,000 items in ten heats of ten rounds, the last hundred a
//    social, for measuring the panel.
//  - queue100000: those 1,000 items, then 99,000 a member added to fill the
//    room (a few songs of her library again and again, a break every fourth
//    item): a room_state of about 25 MB, under the app's 32 MB limit on one
//    server message, for measuring what a room a member can fill costs.
enum class QueueFixture { evening, queue1000, queue100000 };

std::optional<QueueFixture> queueFixtureNamed(const QString& name);
QStringList queueFixtureNames();

// The fixture's people besides the room's host, as (user id, display name).
QList<QPair<QString, QString>> queueFixtureMembers(QueueFixture fixture);

// Replaces the room's queue, defaults and running social with the fixture
// and pushes the room. The host's library and playlists gain the folders,
// tracks and playlists the fixture names (pushed to the host when
// connected); the other people become users of the server. False without
// such a room.
bool installQueueFixture(TestServer& server, const QString& roomId, QueueFixture fixture);

// Every cover path ("/api/blobs/<key>/cover") the fixture's items carry,
// and the ones among them that stay missing (answered 404 on purpose).
QStringList queueFixtureCoverPaths(QueueFixture fixture);
QStringList queueFixtureMissingCoverPaths(QueueFixture fixture);
// Serves the fixture's covers, small generated PNGs; the missing ones stay 404.
void addQueueFixtureCovers(TestServerArtwork& artwork, QueueFixture fixture);

// Serves a short tone as the audio of every upload the fixture names, so a
// room that starts with it can play (a few seconds each, whatever length
// the track claims).
void addQueueFixtureAudio(TestServerBlobs& blobs, QueueFixture fixture);

// The uploads of the evening's library, as the server lists them to their
// owner: for a test that plays them without making a room.
QList<QCborMap> eveningUploadTracks(const QString& owner);

// Gives every new room the fixture, as `--fixture` does: once the server
// has made a room that a person (not a bot) created, the fixture is
// installed and, for the evening, its people join as members. The server
// must be listening.
class QueueFixtureRooms : public QObject {
    Q_OBJECT

public:
    QueueFixtureRooms(TestServer& server, QueueFixture fixture, QObject* parent = nullptr);
    ~QueueFixtureRooms() override;

    QueueFixture fixture() const { return fixture_; }

Q_SIGNALS:
    void installed(const QString& roomId);

private:
    void seedNewRooms();

    TestServer& server_;
    QueueFixture fixture_;
    std::vector<std::unique_ptr<BotMember>> members_;
    QSet<QString> seen_;
};

}  // namespace korvanta::testing
