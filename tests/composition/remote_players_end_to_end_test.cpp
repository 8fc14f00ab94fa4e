#include "audio/apple_music_driver.h"
#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "composition/app_container.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "services/api/server_facts.h"
#include "services/auth/session_controller.h"
#include "services/http/http_transport.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "virtual_bridges.h"
#include "wait_until.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// One clock for server and client: the app reads it through this.
class SharedClock final : public Clock {
public:
    explicit SharedClock(FakeClock& clock) : clock_(clock) {}
    std::int64_t nowMs() const override { return clock_.nowMs(); }
    std::int64_t epochMs() const override { return clock_.epochMs(); }
    TimerHandle singleShot(std::int64_t delayMs, std::function<void()> callback) override {
        return clock_.singleShot(delayMs, std::move(callback));
    }
    TimerHandle periodic(std::int64_t intervalMs, std::function<void()> callback) override {
        return clock_.periodic(intervalMs, std::move(callback));
    }

private:
    FakeClock& clock_;
};

// The app's HTTP layer, counting the requests still waiting for a reply.
class CountingTransport final : public HttpTransport {
public:
    explicit CountingTransport(std::shared_ptr<int> inFlight) : inFlight_(std::move(inFlight)) {}
    QCoro::Task<NetReply> send(NetRequest request) override {
        const std::shared_ptr<int> count = inFlight_;
        ++*count;
        // Also taken back when the caller drops the request unanswered.
        const auto done = std::shared_ptr<void>(nullptr, [count](void*) { --*count; });
        co_return co_await inner_.send(std::move(request));
    }

private:
    QtHttpTransport inner_;
    std::shared_ptr<int> inFlight_;
};

QCborMap appleTrack(const QString& id, const QString& songId) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("appleMusic")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("appleMusicSongId"), songId},
                    {QStringLiteral("storefront"), QStringLiteral("us")},
                    {QStringLiteral("title"), id},
                    {QStringLiteral("createdAt"), 1}};
}

QCborMap uploadTrack(const QString& id, const QString& sha) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), 2.0},
                    {QStringLiteral("blobSha"), sha},
                    {QStringLiteral("durationMs"), 120'000},
                    {QStringLiteral("title"), id},
                    {QStringLiteral("createdAt"), 1}};
}

QCborMap videoTrack(const QString& id, const QString& videoId) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("youtube")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("youtubeVideoId"), videoId},
                    {QStringLiteral("title"), id},
                    {QStringLiteral("createdAt"), 1}};
}

// A master whose queue holds video-site tracks, its page the server's
// virtual one; virtual time moves both.
class RemotePlayersEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {}

    // Two videos queued; `pageKnobs` sets the page up before the first plays.
    void bringUpTwoVideos(const std::function<void()>& pageKnobs = {}) {
        bringUp({videoTrack(QStringLiteral("t1"), QStringLiteral("vid1")),
                 videoTrack(QStringLiteral("t2"), QStringLiteral("vid2"))},
                {}, pageKnobs);
    }

    // Signs "ann" in as a room's master with these tracks in her library and
    // queue (a {"spacerMs"} entry queues a filler gap), her video-site page open; `beforeSignIn` sets server
    // knobs the sign-in reads, `beforeQueue` what the first item must find.
    void bringUp(const QList<QCborMap>& tracks, const std::function<void()>& beforeSignIn = {},
                 const std::function<void()>& beforeQueue = {}) {
        ASSERT_TRUE(server.start());
        server.setOutgoingFilter([this](int, const QString& text) {
            ++framesSent;
            if (text.contains(QLatin1String("_bridge_state\""))) ++bridgePushesSent;
            return false;
        });
        QCborArray library;
        for (const QCborMap& track : tracks + libraryOnly)
            if (!track.contains(QStringLiteral("spacerMs"))) library.append(track);
        server.setUserStatePush(
            QStringLiteral("ann"),
            QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                     {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                                                          {QStringLiteral("folders"), QCborArray{}},
                                                          {QStringLiteral("tracks"), library}}}});
        if (beforeSignIn) beforeSignIn();
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::make_unique<SharedClock>(clock);
        dependencies.store = std::make_unique<MemoryKeyValueStore>();
        dependencies.transport = std::make_unique<CountingTransport>(httpInFlight);
        dependencies.updateChecks = false;
        decks.autoOpenDurationMs = 180'000;
        dependencies.deckFactory = decks.factory();
        dependencies.audioCacheDirectory = cacheDir.path();
        app = std::make_unique<AppContainer>(std::move(dependencies));
        QObject::connect(&app->youtubeBridgeState(), &Notifier::changed, [this] { ++bridgePushesTaken; });
        QObject::connect(&app->appleMusicBridgeState(), &Notifier::changed, [this] { ++bridgePushesTaken; });
        app->serverUrl().update(server.wsUrl().toString());
        app->connection().start(Session::dev(QStringLiteral("ann")));
        // The socket exists once start returns; nothing can arrive before
        // the event loop turns.
        auto* socket = app->connection().findChild<QWebSocket*>();
        ASSERT_NE(socket, nullptr);
        QObject::connect(socket, &QWebSocket::textMessageReceived, [this] { ++framesArrived; });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, [this] { ++framesArrived; });
        ASSERT_TRUE(waitUntil([&] { return app->connection().state().status == Status::ready; }));
        app->roomCommands().createRoom("Practice");
        ASSERT_TRUE(waitUntil([&] { return app->room().value() != nullptr; }));
        // The player page is open.
        bridges().setOnline(QStringLiteral("youtube"), QStringLiteral("ann"), true);
        ASSERT_TRUE(
            waitUntil([&] { return driver().driverState().availability == YouTubeAvailability::ready; }));
        if (beforeQueue) beforeQueue();
        for (const QCborMap& track : tracks) {
            if (track.contains(QStringLiteral("spacerMs"))) {
                app->roomCommands().addSpacerToQueue(track.value(QStringLiteral("spacerMs")).toInteger(),
                                                     protocol::SpacerMode::filler);
            } else {
                app->roomCommands().addToQueue(track.value(QStringLiteral("id")).toString().toStdString());
            }
        }
        ASSERT_TRUE(waitUntil([&] { return std::ssize(app->room().value()->queue) == tracks.size(); }));
        settle();
    }

    VirtualBridges& bridges() { return *server.world().bridges; }
    VirtualBridge& page() { return bridges().youtube(QStringLiteral("ann")); }
    YouTubeDriver& driver() { return app->youtubeDriver(); }
    PlayerController& player() { return app->player(); }
    QString itemId(int index) { return QString::fromStdString(app->room().value()->queue[index].id); }
    QString activeItem() { return QString::fromStdString(player().state().itemId().value_or("")); }
    QStringList relays() {
        QStringList out;
        for (const auto& [command, body] : page().relays) out << command;
        return out;
    }

    // Virtual time in steps; after each, the loopback traffic it caused is
    // let through to the end, so each step starts from the same state
    // whatever the machine's load (a fixed wait let a push or a reply slip
    // past the next step now and then).
    void run(std::int64_t ms, const std::function<bool()>& until = {}) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock.advance(100);
            settle();
            if (until && until()) return;
        }
    }

    // Settled: no reply owed to the app, every frame the server sent arrived
    // and was decoded (bridge pushes reached their notifier), and nothing
    // new on either side for a few turns of the event loop.
    void settle() {
        auto snapshot = [&] {
            return std::tuple(server.receivedFrames().size(), server.receivedRequests().size(), framesSent,
                              page().relays.size(), bridges().apple(QStringLiteral("ann")).relays.size());
        };
        auto last = snapshot();
        int quietTurns = -1;  // the first look comes before the loop ran
        ASSERT_TRUE(waitUntil([&] {
            const auto now = snapshot();
            const bool idle = *httpInFlight == 0 && framesArrived == framesSent &&
                              bridgePushesTaken == bridgePushesSent &&
                              QThreadPool::globalInstance()->activeThreadCount() == 0;
            quietTurns = (idle && now == last) ? quietTurns + 1 : 0;
            last = now;
            return quietTurns >= 3;
        })) << "the traffic never settled";
    }

    // Tracks in the library that bringUp does not queue.
    QList<QCborMap> libraryOnly;
    std::shared_ptr<int> httpInFlight = std::make_shared<int>(0);
    qsizetype framesSent = 0;
    qsizetype framesArrived = 0;
    qsizetype bridgePushesSent = 0;
    qsizetype bridgePushesTaken = 0;
    FakeClock clock;
    TestServer server{&clock};
    TestServerRest rest{server};
    FakeAudioDeckFactory decks;
    QTemporaryDir cacheDir;
    std::unique_ptr<AppContainer> app;
};

TEST_F(RemotePlayersEndToEnd, AVideoStartsOnThePageWhichTakesFullVolume) {
    ASSERT_NO_FATAL_FAILURE(bringUpTwoVideos([&] { page().volume = 0.0; }));  // faded out by the last item
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(3'000, [&] { return driver().driverState().playing && driver().driverState().positionMs >= 1'000; });
    EXPECT_EQ(page().mediaId, QStringLiteral("vid1"));
    ASSERT_FALSE(relays().isEmpty());
    EXPECT_EQ(relays().first(), QStringLiteral("play"));
    EXPECT_TRUE(relays().contains(QStringLiteral("volume")));
    EXPECT_TRUE(waitUntil([&] { return page().volume == 1.0; })) << "the page kept the faded volume";
    EXPECT_TRUE(driver().driverState().playing);
    EXPECT_EQ(driver().driverState().activeVideoId, "vid1");
    EXPECT_EQ(activeItem(), itemId(0));
}

TEST_F(RemotePlayersEndToEnd, AVideoThatRefusesEmbeddingTurnsToWatchMode) {
    ASSERT_NO_FATAL_FAILURE(bringUpTwoVideos([&] { page().errorOnPlay = 101; }));
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(3'000, [&] { return driver().watchMode(); });
    EXPECT_TRUE(driver().watchMode());
    EXPECT_EQ(driver().driverState().availability, YouTubeAvailability::ready);
    EXPECT_FALSE(driver().driverState().errorCode) << "101 shows no error: the watch page takes over";
}

TEST_F(RemotePlayersEndToEnd, AFrozenPageIsRetriedAfterNineSecondsAndSkippedAfterEighteen) {
    ASSERT_NO_FATAL_FAILURE(bringUpTwoVideos());
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(5'000, [&] { return driver().driverState().playing && driver().driverState().positionMs >= 2'000; });
    ASSERT_TRUE(driver().driverState().playing);
    bridges().setFrozen(QStringLiteral("youtube"), QStringLiteral("ann"), true);
    const std::int64_t frozenAt = clock.nowMs();
    const qsizetype relaysBefore = relays().size();
    auto retried = [&] { return relays().mid(relaysBefore).contains(QStringLiteral("resume")); };

    run(12'000, retried);
    ASSERT_TRUE(retried()) << relays().join(u',').toStdString();
    // The page's last progress was at most one check before it froze.
    const std::int64_t retryAfter = clock.nowMs() - frozenAt;
    EXPECT_GE(retryAfter, 9'000);
    EXPECT_LE(retryAfter, 10'100);
    EXPECT_EQ(activeItem(), itemId(0)) << "a retry keeps the item";

    run(12'000, [&] { return activeItem() == itemId(1); });
    ASSERT_EQ(activeItem(), itemId(1)) << "the stuck item was never skipped";
    const std::int64_t skipAfter = clock.nowMs() - frozenAt;
    EXPECT_GE(skipAfter - retryAfter, 9'000);
    EXPECT_LE(skipAfter - retryAfter, 10'100);
    run(3'000, [&] { return page().mediaId == u"vid2"; });
    EXPECT_EQ(page().mediaId, QStringLiteral("vid2"));
}

// An Apple Music track plays on its own page when the server has Apple Music
// set up and the page is ready; otherwise through its video-site match.
struct AppleCase {
    const char* name;
    bool configured;
    bool pageOnline;
    bool throughApplePage;
};

class AppleMusicEndToEnd : public RemotePlayersEndToEnd, public ::testing::WithParamInterface<AppleCase> {
protected:
    void SetUp() override {
        bringUp(
            {appleTrack(QStringLiteral("a1"), QStringLiteral("song1"))},
            [&] {
                rest.setPlatformConfigured(QStringLiteral("appleMusic"), GetParam().configured);
                server.world().voice.videoMatches.insert(QStringLiteral("us:song1"), QStringLiteral("vidA"));
            },
            [&] {
                ASSERT_TRUE(waitUntil([&] { return app->appleMusicConfigured().state().finished(); }));
                if (!GetParam().pageOnline) return;
                bridges().setOnline(QStringLiteral("apple"), QStringLiteral("ann"), true);
                ASSERT_TRUE(waitUntil([&] {
                    return app->appleMusicDriver().driverState().availability ==
                           AppleMusicAvailability::ready;
                }));
            });
    }
    VirtualBridge& applePage() { return bridges().apple(QStringLiteral("ann")); }
};

TEST_P(AppleMusicEndToEnd, PlaysOnItsPageWhenReadyElseThroughTheVideoSite) {
    const AppleCase& c = GetParam();
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(4'000, [&] { return player().state().playing && !player().state().loading; });
    if (c.throughApplePage) {
        EXPECT_EQ(applePage().mediaId, QStringLiteral("song1"));
        EXPECT_TRUE(applePage().playing);
        EXPECT_TRUE(page().mediaId.isEmpty()) << "the video site played too";
        EXPECT_EQ(player().state().support, PlaybackSupport::appleMusicRemote);
    } else {
        EXPECT_EQ(page().mediaId, QStringLiteral("vidA"));
        EXPECT_TRUE(page().playing);
        EXPECT_TRUE(applePage().mediaId.isEmpty()) << "the Apple page played too";
        EXPECT_EQ(player().state().support, PlaybackSupport::youtubeRemote);
    }

    // Signing out pauses the page that plays while the session can still
    // reach it. (The socket closes with frames on their way: no settling.)
    VirtualBridge& playing = c.throughApplePage ? applePage() : page();
    const auto paused = [&] {
        return std::any_of(playing.relays.begin(), playing.relays.end(),
                           [](const auto& relay) { return relay.first == u"pause"; });
    };
    ASSERT_FALSE(paused());
    app->session().signOut();
    EXPECT_TRUE(waitUntil([&] {
        clock.advance(100);
        return paused();
    })) << "the page plays on in the browser";
}

INSTANTIATE_TEST_SUITE_P(ReadyOrFallback, AppleMusicEndToEnd,
                         ::testing::Values(AppleCase{"configuredAndOnline", true, true, true},
                                           AppleCase{"configuredPageClosed", true, false, false},
                                           AppleCase{"notConfiguredPageOnline", false, true, false}),
                         [](const ::testing::TestParamInfo<AppleCase>& info) {
                             return std::string(info.param.name);
                         });

// A filler gap right after a video that fades out: the gap counts down
// with the filler track under it, advances to the next video and the
// filler tails out under that one.
class FillerEndToEnd : public RemotePlayersEndToEnd {
protected:
    void SetUp() override {
        libraryOnly = {uploadTrack(QStringLiteral("u1"), QStringLiteral("fillersha0001"))};
        bringUp({videoTrack(QStringLiteral("t1"), QStringLiteral("vid1")),
                 QCborMap{{QStringLiteral("spacerMs"), 6'000}},
                 videoTrack(QStringLiteral("t2"), QStringLiteral("vid2"))},
                {}, [&] {
                    QueueDefaultsChange defaults;
                    defaults.fadeStartAtMs = 3'000;
                    defaults.fadeDurationMs = 1'000;
                    defaults.filler = protocol::FillerChoice::track("u1");
                    app->roomCommands().setQueueDefaults(defaults);
                    ASSERT_TRUE(waitUntil([&] {
                        return app->room().value()->queueDefaults.fadeDurationMs == 1'000 &&
                               app->room().value()->queueDefaults.fillerTrackId;
                    }));
                });
    }
    FakeAudioDeck* fillerDeck() {
        for (std::size_t i = 0; i < decks.count(); ++i) {
            if (decks.at(i) && decks.at(i)->opened.join(u' ').contains(QLatin1String("fillersha0001")))
                return decks.at(i);
        }
        return nullptr;
    }
};

TEST_F(FillerEndToEnd, AFillerGapPlaysTailsOutAndAdvances) {
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    run(6'000, [&] { return player().state().support == PlaybackSupport::spacer; });
    ASSERT_EQ(player().state().support, PlaybackSupport::spacer) << "the faded video never advanced";
    const std::int64_t gapAt = clock.nowMs();
    EXPECT_TRUE(player().state().playing) << "the gap after the faded video was loaded paused";
    run(3'000);
    EXPECT_GE(player().state().positionMs, 2'500) << "the gap's countdown stood still";
    EXPECT_TRUE(player().state().fillerActive);
    FakeAudioDeck* deck = fillerDeck();
    ASSERT_NE(deck, nullptr) << "the filler track was never opened";
    EXPECT_TRUE(deck->isPlaying());

    run(4'000, [&] { return activeItem() == itemId(2); });
    ASSERT_EQ(activeItem(), itemId(2));
    EXPECT_GE(clock.nowMs() - gapAt, 6'000);
    EXPECT_LE(clock.nowMs() - gapAt, 6'200);
    EXPECT_TRUE(deck->isPlaying()) << "the filler stopped dead instead of tailing out";
    run(3'500, [&] { return page().mediaId == u"vid2" && page().playing && !deck->isPlaying(); });
    EXPECT_EQ(page().mediaId, QStringLiteral("vid2"));
    EXPECT_FALSE(deck->isPlaying()) << "the tail-out never ended";
    ASSERT_GE(deck->volumes.size(), 3u);
    EXPECT_LT(deck->volumes.back(), deck->volumes.front()) << "no tail-out: the volume never fell";
}

// A filler gap that begins while the master's session is down and joins
// its room again: the music goes on by the room it last knew, filler too.
class FillerDuringRejoin : public FillerEndToEnd {
protected:
    void SetUp() override {
        libraryOnly = {uploadTrack(QStringLiteral("u1"), QStringLiteral("fillersha0001"))};
        bringUp(
            {uploadTrack(QStringLiteral("t1"), QStringLiteral("firstsha0001")),
             QCborMap{{QStringLiteral("spacerMs"), 20'000}},
             uploadTrack(QStringLiteral("t2"), QStringLiteral("secondsha001"))},
            [&] { server.world().masterWaitsForReturn = true; },
            [&] {
                QueueDefaultsChange defaults;
                defaults.filler = protocol::FillerChoice::track("u1");
                app->roomCommands().setQueueDefaults(defaults);
                ASSERT_TRUE(
                    waitUntil([&] { return app->room().value()->queueDefaults.fillerTrackId.has_value(); }));
            });
    }
};

TEST_F(FillerDuringRejoin, TheGapsFillerSounds) {
    ASSERT_TRUE(waitUntil([&] { return player().state().item.has_value(); }));
    player().play();
    run(1'000);
    ASSERT_TRUE(player().uploadDeck() && player().uploadDeck()->isPlaying());
    server.dropConnection(server.openConnections().value(0, -1));
    ASSERT_TRUE(waitUntil([&] { return app->room().value() == nullptr; }));
    static_cast<FakeAudioDeck*>(player().uploadDeck())->reportCompleted();
    ASSERT_EQ(player().state().support, PlaybackSupport::spacer);
    EXPECT_TRUE(player().state().fillerActive);
    FakeAudioDeck* deck = fillerDeck();
    ASSERT_NE(deck, nullptr) << "the filler track was never opened";
    EXPECT_TRUE(deck->isPlaying());
}

}  // namespace
}  // namespace korvanta::testing
