#include "chaos_venue.h"

#include "audio/fade_math.h"
#include "audio/transition_fader.h"

#include "protocol/server_messages.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "test_server_json.h"
#include "wav_tone.h"
#include "ws/room_commands.h"

#include <QAbstractEventDispatcher>
#include <QCborArray>
#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <iomanip>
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

// The count-in's deck: the beep player opens its tone file on a deck of the
// same factory as the tracks'.
bool isBeepDeck(const FakeAudioDeck& deck) {
    return !deck.opened.isEmpty() && deck.opened.last().endsWith(QStringLiteral("beep.wav"));
}

std::string seconds(std::int64_t ms) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << double(ms) / 1000.0 << " s";
    return out.str();
}

}  // namespace

// Sits between the chaos driver and the world and keeps the playback report
// the world last relayed to the room: the master's own, as the room heard
// it. A report of a device that is not the master is not relayed, so it is
// not kept either.
class PlaybackReports final : public ConnectionListener {
public:
    explicit PlaybackReports(TestServer& server) : server_(server), world_(server.listener()) {
        server_.setListener(this);
    }
    ~PlaybackReports() override {
        if (server_.listener() == this) server_.setListener(world_);
    }

    std::optional<bool> playing() const { return playing_; }

    void connected(int connection) override {
        if (world_) world_->connected(connection);
    }
    void received(int connection, const QString& text) override {
        if (text.contains(QStringLiteral("\"type\":\"playback_state_push\""))) note(connection, text);
        if (world_) world_->received(connection, text);
    }
    void receivedBinary(int connection) override {
        if (world_) world_->receivedBinary(connection);
    }
    void closed(int connection) override {
        if (world_) world_->closed(connection);
    }

private:
    void note(int connection, const QString& text) {
        World& world = server_.world();
        const SocketSession* session = world.sessionAt(connection);
        const Room* room = session ? world.roomOf(*session) : nullptr;
        if (!room || room->masterConnId != session->connId) return;
        playing_ = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("playing")).toBool();
    }

    TestServer& server_;
    ConnectionListener* world_;
    std::optional<bool> playing_;
};

ChaosVenue::ChaosVenue() : server(&venueClock) {
    // A dropped master gets its role back when it returns.
    server.world().masterWaitsForReturn = true;
    reports_ = std::make_unique<PlaybackReports>(server);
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
    closing_ = true;
    device.reset();
    mirror.reset();
    master.reset();
    // Each listener hands the server back to the one it stood in front of.
    chaos.reset();
    reports_.reset();
}

QStringList ChaosVenue::trackIds(const QString& user) const {
    QStringList ids;
    for (int i = 1; i <= 4; ++i) ids << user + QStringLiteral("-t%1").arg(i);
    return ids;
}

std::unique_ptr<TestClient> ChaosVenue::client() {
    auto c = std::make_unique<TestClient>(server.wsUrl());
    c->decks.autoOpenDurationMs = kTrackMs;
    for (std::size_t i = 0; i < c->decks.count(); ++i) c->decks.at(i)->autoOpenDurationMs = kTrackMs;
    return c;
}

std::vector<TestClient*> ChaosVenue::clients() const {
    std::vector<TestClient*> all;
    for (TestClient* c : {master.get(), mirror.get(), device.get()}) {
        if (c) all.push_back(c);
    }
    return all;
}

void ChaosVenue::run(std::int64_t ms) {
    for (std::int64_t done = 0; done < ms; done += 100) {
        const std::int64_t step = std::min<std::int64_t>(100, ms - done);
        venueClock.advance(step);
        for (TestClient* c : clients()) {
            Watch& watch = watches_[c];
            // What the timers do in this step, the device does with what it
            // heard by the last one: sockets only talk after the clocks.
            watch.reachedBeforeStep = inReach(*c);
            // A running countdown is seen by what is left of it: it shrinks
            // while the clock moves.
            const std::int64_t before = c->app->player().spacerRemainingMs();
            c->clock->advance(step);
            watch.gapRan = c->app->player().spacerRemainingMs() < before;
        }
        letSocketsTalk();
        observe();
    }
}

void ChaosVenue::letSocketsTalk() {
    // Each look is a pass of the loop; one that delivers nothing ends it.
    (void)waitUntil(
        [] { return !QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents); });
}

void ChaosVenue::observe() {
    for (TestClient* c : clients()) {
        Watch& watch = watches_[c];
        if (watch.name.empty()) watch.name = nameOf(*c);
        for (; watch.decksSeen < c->decks.count(); ++watch.decksSeen) {
            FakeAudioDeck* deck = c->decks.at(watch.decksSeen);
            if (!deck) continue;
            // A deck falls silent at its track's end just before it says it
            // completed, and a player may let go of it on hearing that; so
            // the end is counted here. The venue's own teardown is no event
            // of the room.
            const std::string where = watch.name + "'s deck " + std::to_string(watch.decksSeen);
            QObject::connect(deck, &AudioDeck::playingChanged, deck, [this, deck, where](bool playing) {
                if (closing_ || playing || isBeepDeck(*deck)) return;
                if (deck->durationMs() && deck->positionMs() >= *deck->durationMs()) {
                    ++trackEnds_;
                } else if (deck->volume() > 0) {
                    interruptions_.push_back(where + " at " + seconds(nowMs()) + " after " +
                                             deck->calls.mid(std::max<qsizetype>(0, deck->calls.size() - 4))
                                                 .join(u' ')
                                                 .toStdString());
                }
            });
        }
        watch.beepPlaysSeen.resize(c->decks.count(), 0);
        for (std::size_t i = 0; i < c->decks.count(); ++i) {
            const FakeAudioDeck* deck = c->decks.at(i);
            if (!deck || !isBeepDeck(*deck)) continue;
            const int plays = static_cast<int>(deck->calls.count(QStringLiteral("play")));
            for (; watch.beepPlaysSeen[i] < plays; ++watch.beepPlaysSeen[i])
                beeps_.push_back({nowMs(), watch.name, watch.reachedBeforeStep});
        }
    }
    const auto active = serverActiveItem();
    if (active && (activeItems_.empty() || activeItems_.back() != *active)) activeItems_.push_back(*active);
    if (checkSound_) checkRule();
}

std::string ChaosVenue::interruptionsSince(int count) const {
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(std::max(0, count)); i < interruptions_.size(); ++i)
        out += (out.empty() ? "" : "; ") + interruptions_[i];
    return out;
}

void ChaosVenue::checkRule() {
    breachedNow_.clear();
    checkRuleNow();
    for (Breach& breach : breaches_) {
        if (!breach.untilMs &&
            std::find(breachedNow_.begin(), breachedNow_.end(), breach.what) == breachedNow_.end())
            breach.untilMs = nowMs();
    }
}

void ChaosVenue::checkRuleNow() {
    const QCborMap room = server.roomJson(roomId);
    bool roomPlays = !room.isEmpty() && room.value(QStringLiteral("playing")).toBool();
    if (roomPlays) {
        const QString active = room.value(QStringLiteral("activeItemId")).toString();
        const QCborArray queue = room.value(QStringLiteral("queue")).toArray();
        roomPlays = std::any_of(queue.begin(), queue.end(), [&](const QCborValue& item) {
            return !active.isEmpty() && item.toMap().value(QStringLiteral("id")).toString() == active;
        });
    }
    std::string meantToSound;
    std::string soundingNow;
    int soundingCount = 0;
    bool soundingAway = false;
    bool anySounds = false;
    for (TestClient* c : clients()) {
        const PlayerController& player = c->app->player();
        Watch& watch = watches_[c];
        const bool sounds = sound(*c).sounding();
        const bool reached = inReach(*c);
        // A device is master by what it knows: its room says so, or, while
        // it cannot hear the server, its player still plays for the room.
        const bool master = reached ? believesMaster(*c) : player.isMaster();
        // It is meant to sound while the room plays its item, unless its
        // own user paused it or its queue ran out (what it knows); a device
        // out of reach goes by what the room last heard from its master.
        const bool meant = master && roomPlays && !player.atEndOfQueue() &&
                           (reached ? player.state().playing : reports_->playing().value_or(false));
        if (meant)
            meantToSound +=
                (meantToSound.empty() ? "" : ", ") + nameOf(*c) + (reached ? "" : " (out of reach)");
        anySounds = anySounds || sounds;
        // Reach does not matter to the ear: a dropped master that plays on
        // while the server has given the role away is heard as well.
        if (sounds) {
            ++soundingCount;
            soundingAway = soundingAway || !reached;
            soundingNow +=
                (soundingNow.empty() ? "" : ", ") + nameOf(*c) + (reached ? "" : " (out of reach)");
        }
        // The master that hears the server sounds, whoever else does.
        watch.silentWhileMaster = reached && meant && !sounds ? watch.silentWhileMaster + 1 : 0;
        if (watch.silentWhileMaster > kSilentStepsAllowed)
            fail(nameOf(*c) + " hears that it is the master and the room plays, but it is silent");
        const bool toldNotMaster = reached && !believesMaster(*c);
        watch.soundingWhileNotMaster = sounds && toldNotMaster ? watch.soundingWhileNotMaster + 1 : 0;
        if (watch.soundingWhileNotMaster > kSilentStepsAllowed)
            fail(nameOf(*c) + " still sounds (" + whatSounds(*c) +
                 "), although it hears the server and the room names another master");
    }
    // And the room hears music: a master out of reach keeps it going while
    // nobody else can.
    // A dropped master learns that the role moved on once it is back, which
    // takes the session's first reconnect delay: that time is the network's.
    // Once every sounding device hears the server, each has the steps any
    // hand-over gets.
    const bool two = soundingCount > 1;
    twoSoundAwaySteps_ = two && soundingAway ? twoSoundAwaySteps_ + 1 : 0;
    twoSoundSteps_ = two && !soundingAway ? twoSoundSteps_ + 1 : 0;
    if (twoSoundAwaySteps_ > kAwaySteps + kSilentStepsAllowed || twoSoundSteps_ > kSilentStepsAllowed)
        fail("two devices sound: " + soundingNow);
    silentSteps_ = !meantToSound.empty() && !anySounds ? silentSteps_ + 1 : 0;
    if (silentSteps_ > kSilentStepsAllowed)
        fail("the room plays and nothing sounds; master by what it knows: " + meantToSound);
}

void ChaosVenue::fail(const std::string& what) {
    breachedNow_.push_back(what);
    // Each breach once, when it began, and when it ended.
    const bool known = std::any_of(breaches_.begin(), breaches_.end(),
                                   [&](const Breach& breach) { return breach.what == what; });
    if (!known) breaches_.push_back({what, nowMs(), std::nullopt, describeDevices()});
}

std::optional<std::string> ChaosVenue::soundFault() const {
    if (breaches_.empty()) return std::nullopt;
    std::string all;
    for (const Breach& breach : breaches_) {
        all += (all.empty() ? "" : "\n") + std::string("at ") + seconds(breach.fromMs) +
               (breach.untilMs ? " until " + seconds(*breach.untilMs) : std::string(" and on")) + ": " +
               breach.what + "\n" + breach.devices;
    }
    return all;
}

bool ChaosVenue::inReach(const TestClient& c) const {
    if (c.status() != Status::ready || !c.app->room().value() || !c.state().connId) return false;
    for (int connection : server.openConnections()) {
        if (server.connectionId(connection) == *c.state().connId) return !chaos->holdsBack(connection);
    }
    return false;
}

bool ChaosVenue::believesMaster(const TestClient& c) const {
    const auto& room = c.app->room().value();
    return room && c.state().connId && room->isMaster(c.state().connId->toStdString());
}

DeviceSound ChaosVenue::sound(const TestClient& c) const {
    DeviceSound heard;
    for (std::size_t i = 0; i < c.decks.count(); ++i) {
        const FakeAudioDeck* deck = c.decks.at(i);
        if (deck && !isBeepDeck(*deck) && deck->isPlaying() && deck->volume() > 0) heard.deck = true;
    }
    const auto watch = watches_.find(&c);
    heard.gap = watch != watches_.end() && watch->second.gapRan;
    return heard;
}

bool ChaosVenue::deckPlaying() const {
    const auto all = clients();
    return std::any_of(all.begin(), all.end(), [&](const TestClient* c) { return sound(*c).deck; });
}

std::string ChaosVenue::whatSounds(const TestClient& c) const {
    std::string what;
    for (std::size_t i = 0; i < c.decks.count(); ++i) {
        const FakeAudioDeck* deck = c.decks.at(i);
        if (!deck || isBeepDeck(*deck) || !deck->isPlaying() || deck->volume() <= 0) continue;
        what += (what.empty() ? "" : ", ") + std::string("deck ") + std::to_string(i);
    }
    if (sound(c).gap) what += std::string(what.empty() ? "" : ", ") + "its gap's countdown";
    return what;
}

TestClient* ChaosVenue::holder() const {
    const QString connId = server.roomJson(roomId).value(QStringLiteral("masterConnId")).toString();
    for (TestClient* c : clients()) {
        if (!connId.isEmpty() && c->state().connId == connId) return c;
    }
    return nullptr;
}

QString ChaosVenue::deviceIdOf(const TestClient& c) const {
    return c.state().deviceId.value_or(QString());
}

std::string ChaosVenue::nameOf(const TestClient& c) const {
    // Each role of the venue signs in as its own user.
    if (&c == master.get()) return kUsers[0].toStdString();
    if (&c == mirror.get()) return kUsers[1].toStdString();
    if (&c == device.get()) return kUsers[2].toStdString();
    return "?";
}

void ChaosVenue::holdOpens(TestClient& c) {
    c.decks.autoOpenDurationMs.reset();
    for (std::size_t i = 0; i < c.decks.count(); ++i) {
        if (FakeAudioDeck* deck = c.decks.at(i)) deck->autoOpenDurationMs.reset();
    }
}

void ChaosVenue::releaseOpens(TestClient& c) {
    c.decks.autoOpenDurationMs = kTrackMs;
    for (std::size_t i = 0; i < c.decks.count(); ++i) {
        FakeAudioDeck* deck = c.decks.at(i);
        if (!deck) continue;
        deck->autoOpenDurationMs = kTrackMs;
        if (deck->openPending()) deck->finishOpen(kTrackMs);
    }
}

bool ChaosVenue::openPending(const TestClient& c) const {
    for (std::size_t i = 0; i < c.decks.count(); ++i) {
        if (const FakeAudioDeck* deck = c.decks.at(i); deck && deck->openPending()) return true;
    }
    return false;
}

std::string ChaosVenue::describeDevices() const {
    std::ostringstream out;
    const QCborMap room = server.roomJson(roomId);
    out << "  server: active=" << room.value(QStringLiteral("activeItemId")).toString().left(6).toStdString()
        << " playing=" << room.value(QStringLiteral("playing")).toBool()
        << " master=" << room.value(QStringLiteral("masterConnId")).toString().left(8).toStdString()
        << " last report playing=" << (reports_->playing() ? (*reports_->playing() ? "yes" : "no") : "none");
    for (TestClient* c : clients()) {
        const PlayerState& state = c->app->player().state();
        const auto& held = c->app->room().value();
        out << "\n  " << nameOf(*c) << " ("
            << c->state().connId.value_or(QStringLiteral("-")).left(8).toStdString()
            << "): " << (c->status() == Status::ready ? "ready" : "not ready")
            << (inReach(*c) ? "" : ", out of reach") << ", room "
            << (held ? (believesMaster(*c) ? "names it master" : "names " + held->masterConnId.substr(0, 8))
                     : "none")
            << "; player master=" << c->app->player().isMaster()
            << " item=" << state.itemId().value_or("-").substr(0, 6) << " playing=" << state.playing
            << " loading=" << state.loading << " at " << seconds(state.positionMs)
            << (sound(*c).gap ? "; gap counting down" : "");
        for (std::size_t i = 0; i < c->decks.count(); ++i) {
            const FakeAudioDeck* deck = c->decks.at(i);
            if (!deck || isBeepDeck(*deck) || deck->opened.isEmpty()) continue;
            out << "; deck " << i << (deck->isPlaying() ? " plays" : " silent") << " at "
                << seconds(deck->positionMs()) << " vol " << deck->volume()
                << (deck->openPending() ? " opening" : "");
        }
    }
    return out.str();
}

std::optional<std::string> ChaosVenue::openRoom(int tracks) {
    master = client();
    master->connectAs(QStringLiteral("ann"));
    if (!waitUntil([&] {
            run(0);
            return master->status() == Status::ready;
        }))
        return "master never ready";
    master->roomCommands().createRoom("Venue");
    if (!master->waitForRoom()) return "no room";
    roomId = QString::fromStdString(master->app->room().value()->id);
    master->roomCommands().setPlaybackMode(protocol::PlaybackMode::repeatAll);
    for (int i = 1; i <= tracks; ++i)
        master->roomCommands().addToQueue(QStringLiteral("ann-t%1").arg(i).toStdString());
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
    checkSound_ = true;
    mirror = client();
    device = client();
    mirror->connectAs(QStringLiteral("bob"));
    device->connectAs(QStringLiteral("cid"));
    if (!waitUntil([&] {
            run(0);
            return mirror->status() == Status::ready && device->status() == Status::ready;
        }))
        return "mirror or device never ready";
    mirror->roomCommands().joinRoom(roomId.toStdString());
    device->roomCommands().joinRoom(roomId.toStdString());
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
    // Music is playing when any of the master's decks plays a track (the
    // player's own, or one fading out its last item).
    return sound(*master).deck;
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
