#include "chaos_venue.h"

#include "audio/fade_math.h"
#include "audio/transition_fader.h"

#include "protocol/server_messages.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "test_server_json.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QHash>
#include <QTest>

#include <sstream>

namespace korvanta::testing {

namespace {

using Status = ConnectionState::Status;

const QStringList kUsers{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cid")};

QCborMap uploadTrack(const QString& id, const QString& userId, const QString& sha, int order) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), userId},
                    {QStringLiteral("sortOrder"), double(order)},
                    {QStringLiteral("blobSha"), sha},
                    {QStringLiteral("title"), QStringLiteral("Track %1").arg(id)},
                    {QStringLiteral("createdAt"), 1}};
}

// The server's own JSON, read back through the protocol's decoder: what a
// client should hold, field by field, without the client's encoder.
template <class T>
std::optional<T> decoded(const QCborMap& message) {
    try {
        const auto m = protocol::ServerToClientMessage::fromJson(json::write(message).toStdString());
        if (const T* value = m.template as<T>()) return *value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::string describe(const protocol::Room& room) {
    std::ostringstream out;
    out << "active=" << room.activeItemId.value_or("-") << " playing=" << room.playing
        << " mode=" << int(room.playbackMode) << " master=" << room.masterConnId
        << " members=" << room.members.size() << " queue=[";
    for (const auto& item : room.queue) out << item.id.substr(0, 6) << ' ';
    out << ']';
    return out.str();
}

}  // namespace

ChaosVenue::ChaosVenue() : server(&venueClock) {
    // A dropped master gets its role back when it returns.
    server.world().masterWaitsForReturn = true;
    // The driver stands in front of every route, the blob store's included.
    chaos = std::make_unique<ChaosDriver>(server, venueClock);
    blobs = std::make_unique<TestServerBlobs>(server);
    rest = std::make_unique<TestServerRest>(server);
    const QString sha = blobs->addBlob(makeWavTone(200));
    for (const QString& user : kUsers) {
        QCborArray tracks;
        for (int i = 1; i <= 4; ++i)
            tracks.append(uploadTrack(user + QStringLiteral("-t%1").arg(i), user, sha, i));
        server.setUserStatePush(
            user, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                           {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), user},
                                                                {QStringLiteral("folders"), QCborArray{}},
                                                                {QStringLiteral("tracks"), tracks}}}});
    }
    (void)server.start();
}

ChaosVenue::~ChaosVenue() {
    device.reset();
    mirror.reset();
    master.reset();
}

QStringList ChaosVenue::trackIds(const QString& user) const {
    QStringList ids;
    for (int i = 1; i <= 4; ++i) ids << user + QStringLiteral("-t%1").arg(i);
    return ids;
}

std::unique_ptr<TestClient> ChaosVenue::client() {
    return std::make_unique<TestClient>(server.wsUrl());
}

void ChaosVenue::run(std::int64_t ms) {
    for (std::int64_t done = 0; done < ms; done += 100) {
        const std::int64_t step = std::min<std::int64_t>(100, ms - done);
        venueClock.advance(step);
        for (TestClient* c : {master.get(), mirror.get(), device.get()}) {
            if (c) c->clock->advance(step);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
}

std::optional<std::string> ChaosVenue::openRoom() {
    master = client();
    master->connectAs(QStringLiteral("ann"));
    if (!waitUntil([&] {
            run(0);
            return master->status() == Status::ready;
        }))
        return "master never ready";
    master->connection().createRoom("Venue");
    if (!master->waitForRoom()) return "no room";
    roomId = QString::fromStdString(master->app->room().value()->id);
    master->connection().setPlaybackMode(protocol::PlaybackMode::repeatAll);
    master->connection().addToQueue("ann-t1");
    master->connection().addToQueue("ann-t2");
    if (!waitUntil([&] {
            run(0);
            return master->app->player().state().item && !master->app->player().state().loading;
        }))
        return "master never loaded the first track";
    master->app->player().togglePlayPause();
    if (!waitUntil([&] {
            run(0);
            return masterDeckPlaying();
        }))
        return "master never played";
    mirror = client();
    device = client();
    mirror->connectAs(QStringLiteral("bob"));
    device->connectAs(QStringLiteral("cid"));
    if (!waitUntil([&] {
            run(0);
            return mirror->status() == Status::ready && device->status() == Status::ready;
        }))
        return "mirror or device never ready";
    mirror->connection().joinRoom(roomId.toStdString());
    device->connection().joinRoom(roomId.toStdString());
    return settle();
}

std::optional<std::string> ChaosVenue::mismatch() const {
    if (chaos->active()) return "a fault still runs";
    const auto room =
        decoded<protocol::RoomState>(QCborMap{{QStringLiteral("type"), QStringLiteral("room_state")},
                                              {QStringLiteral("room"), server.roomJson(roomId)}});
    if (!room) return "the server has no such room";
    const std::pair<const char*, TestClient*> clients[] = {
        {"master", master.get()}, {"mirror", mirror.get()}, {"device", device.get()}};
    for (const auto& [name, c] : clients) {
        if (!c) continue;
        if (c->status() != Status::ready) return std::string(name) + " is not ready";
        const auto& held = c->app->room().value();
        if (!held) return std::string(name) + " holds no room";
        if (!(*held == room->room))
            return std::string(name) + " room differs: client " + describe(*held) + " / server " +
                   describe(room->room);
        const QString user = c->state().user ? QString::fromStdString(c->state().user->id) : QString();
        const auto library =
            decoded<protocol::LibraryState>(server.userStatePush(user, QStringLiteral("library_state")));
        const auto& own = c->app->library().value();
        if (!library || !own || !(*own == library->library)) return std::string(name) + " library differs";
    }
    return std::nullopt;
}

std::optional<std::string> ChaosVenue::settle(std::int64_t maxMs) {
    std::optional<std::string> last;
    // Expected values hold for 1.5 s: agreement counts once they are past.
    for (std::int64_t spent = 0; spent <= maxMs; spent += 500) {
        run(500);
        last = mismatch();
        if (!last) {
            run(1'600);
            last = mismatch();
            if (last) continue;
            // An item change hands the outgoing deck to a fade that stops it
            // a few seconds later. That stop belongs to the step that changed
            // the item; the first agreement may even predate the change (a
            // skip still on its way to the master), so the fade is waited
            // out from the last agreement, not from the first.
            run(audio::kFadeOutMs + TransitionFader::kStepMs);
            last = mismatch();
            if (!last) return std::nullopt;
        }
    }
    return last;
}

int ChaosVenue::masterStops() const {
    // Counted by the factory: a deck the player let go keeps its stops.
    return master->decks.stops();
}

bool ChaosVenue::masterDeckPlaying() const {
    // Music is playing when any of the master's decks plays (the player's
    // own, or one fading out its last item).
    for (std::size_t i = 0; i < master->decks.count(); ++i) {
        const FakeAudioDeck* deck = master->decks.at(i);
        if (deck && deck->isPlaying()) return true;
    }
    return false;
}

std::optional<std::string> ChaosVenue::serverActiveItem() const {
    const QCborMap room = server.roomJson(roomId);
    const QString id = room.value(QStringLiteral("activeItemId")).toString();
    if (id.isEmpty()) return std::nullopt;
    return id.toStdString();
}

bool ChaosVenue::serverPlaying() const {
    return server.roomJson(roomId).value(QStringLiteral("playing")).toBool();
}

std::optional<std::string> ChaosVenue::deviceIdChanges() const {
    QHash<QString, QString> first;
    for (const auto& frame : server.receivedFrames()) {
        if (frame.type != u"hello") continue;
        const QString user = frame.object.value(QStringLiteral("devAuth"))
                                 .toObject()
                                 .value(QStringLiteral("fakeUserId"))
                                 .toString();
        const QString device =
            frame.object.value(QStringLiteral("device")).toObject().value(QStringLiteral("id")).toString();
        if (!first.contains(user)) first.insert(user, device);
        if (first.value(user) != device)
            return (user + QStringLiteral(" sent device id ") + device).toStdString();
    }
    return std::nullopt;
}

}  // namespace korvanta::testing
