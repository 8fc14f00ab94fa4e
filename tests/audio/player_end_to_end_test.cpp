#include "audio/mpv_audio_deck.h"
#include "audio/player_controller.h"
#include "composition/app_container.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

QCborMap uploadTrack(const QString& id, const QString& userId, const QString& sha, const QString& title) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), userId},
                    {QStringLiteral("sortOrder"), 1.0},
                    {QStringLiteral("blobSha"), sha},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("createdAt"), 1}};
}

void giveLibrary(TestServer& server, const QString& userId, const QList<QCborMap>& tracks) {
    QCborArray list;
    for (const auto& track : tracks) list.append(track);
    server.setUserStatePush(
        userId, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                         {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), userId},
                                                              {QStringLiteral("folders"), QCborArray{}},
                                                              {QStringLiteral("tracks"), list}}}});
}

FakeAudioDeck* deckOf(const TestClient& client) {
    // The player's deck is the newest deck the client made.
    return client.decks.last();
}

class PlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<TestClient> readyClient(const QString& name) {
        auto client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(Status::ready));
        return client;
    }

    // Ann's room with one tone queued, her device the master.
    std::unique_ptr<TestClient> masterWithATone() {
        const QString sha = blobs.addBlob(makeWavTone(300));
        giveLibrary(server, QStringLiteral("ann"), {uploadTrack("t1", "ann", sha, "Tone")});
        auto master = readyClient(QStringLiteral("ann"));
        master->roomCommands().createRoom("Practice");
        if (!master->waitForRoom()) return nullptr;
        master->roomCommands().addToQueue("t1");
        if (!waitUntil([&] { return master->app->player().state().item.has_value(); })) return nullptr;
        return master;
    }

    // The server's stamps run on virtual time with the clients' clocks.
    FakeClock serverClock;
    TestServer server{&serverClock};
    TestServerBlobs blobs{server};
};

TEST_F(PlayerEndToEnd, AMirrorsPauseReachesTheMasterAndComesBackAsItsReport) {
    auto master = masterWithATone();
    ASSERT_TRUE(master);
    ASSERT_TRUE(master->app->player().isMaster());

    auto mirror = readyClient(QStringLiteral("bob"));
    mirror->roomCommands().joinRoom(master->app->room().value()->id);
    ASSERT_TRUE(mirror->waitForRoom());
    master->clock->advance(0);
    mirror->clock->advance(0);

    PlayerController& lead = master->app->player();
    PlayerController& follower = mirror->app->player();
    lead.togglePlayPause();
    FakeAudioDeck* deck = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        deck = deckOf(*master);
        return deck && deck->isPlaying();
    }));
    ASSERT_TRUE(waitUntil([&] { return follower.state().playing && follower.state().item; }));

    // The master's last report as the mirror has it.
    const auto mirrorHasTheLastReport = [&] {
        std::optional<std::int64_t> reported;
        for (const auto& frame : server.receivedFrames()) {
            if (frame.type == u"playback_state_push")
                reported = frame.object.value(QStringLiteral("positionMs")).toInteger();
        }
        const auto& heard = mirror->app->roomPlayback().value();
        return reported && heard && heard->positionMs == *reported;
    };

    // Playing: the mirror keeps near the master as both clocks run, read
    // every 50 ms, between its ticks as well as at them.
    std::vector<std::int64_t> apart;
    for (int step = 1; step <= 200; ++step) {
        master->clock->advance(50);
        mirror->clock->advance(50);
        serverClock.advance(50);
        deck->reportPosition(step * 50);
        if (step % 20 == 0) {
            const auto pushes = server.receivedFrames().size();
            ASSERT_TRUE(waitUntil([&] { return server.receivedFrames().size() > pushes; }));
            ASSERT_TRUE(waitUntil(mirrorHasTheLastReport));
        }
        apart.push_back(std::llabs(follower.state().positionMs - lead.state().positionMs));
    }
    std::sort(apart.begin(), apart.end());
    const std::int64_t median = apart[apart.size() / 2];
    const std::int64_t p95 = apart[apart.size() * 95 / 100];
    std::cout << "[drift] |mirror - master| over " << apart.size() << " samples: median " << median << " ms, p95 "
              << p95 << " ms, max " << apart.back() << " ms\n";
    // Pushes come once a second; only the mirror's own ticker keeps it this
    // close between them.
    EXPECT_LE(p95, 250);
    EXPECT_LE(apart.back(), 300);

    follower.pause();
    EXPECT_FALSE(follower.state().playing);  // shown at once
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("playback_pause")));
    ASSERT_TRUE(waitUntil([&] { return !deck->isPlaying(); }));
    ASSERT_TRUE(waitUntil([&] {
        const auto& report = mirror->app->roomPlayback().value();
        return report && !report->playing;
    }));
    mirror->clock->advance(2'000);  // past the expectation's hold: the report alone decides
    EXPECT_FALSE(follower.state().playing);
}

// The room's flag is off, yet the master plays: a mirror's play command
// started it (a pick of a video or a break in a paused room does the same).
// The mirror's pause reaches the master; setting a flag that is already off
// would not. A song and a silent break alike.
TEST_F(PlayerEndToEnd, AMirrorsPauseStopsTheMasterThatPlaysWhileTheRoomsFlagIsOff) {
    for (const bool aBreak : {false, true}) {
        SCOPED_TRACE(aBreak ? "a break" : "a song");
        std::unique_ptr<TestClient> master;
        if (aBreak) {
            master = readyClient(QStringLiteral("cat"));
            master->roomCommands().createRoom("Break");
            ASSERT_TRUE(master->waitForRoom());
            master->roomCommands().addSpacerToQueue(60'000, protocol::SpacerMode::silent);
            ASSERT_TRUE(waitUntil([&] { return master->app->player().state().item.has_value(); }));
        } else {
            master = masterWithATone();
        }
        ASSERT_TRUE(master);
        auto mirror = readyClient(aBreak ? QStringLiteral("dan") : QStringLiteral("bob"));
        mirror->roomCommands().joinRoom(master->app->room().value()->id);
        ASSERT_TRUE(mirror->waitForRoom());
        PlayerController& lead = master->app->player();
        PlayerController& follower = mirror->app->player();
        const auto tick = [&](std::int64_t ms) {
            master->clock->advance(ms);
            mirror->clock->advance(ms);
            serverClock.advance(ms);
        };
        const auto pauses = [&] {
            int n = 0;
            for (const auto& frame : server.receivedFrames()) n += frame.type == u"playback_pause" ? 1 : 0;
            return n;
        };

        follower.play();
        ASSERT_TRUE(waitUntil([&] {
            tick(0);
            return lead.state().playing;
        }));
        ASSERT_FALSE(master->app->room().value()->playing);
        // The master's report reaches the mirror, past its own press.
        tick(2'000);
        ASSERT_TRUE(waitUntil([&] {
            tick(0);
            return follower.state().playing && follower.state().support == lead.state().support;
        }));

        const int before = pauses();
        follower.togglePlayPause();
        ASSERT_TRUE(waitUntil([&] {
            tick(0);
            return !lead.state().playing;
        }));
        EXPECT_EQ(pauses(), before + 1);
        if (!aBreak) {
            EXPECT_FALSE(deckOf(*master)->isPlaying());
        }
    }
}

// The master plays for real: libmpv decks, the server's blobs and real time.
TEST_F(PlayerEndToEnd, AMasterOnTheEnginePlaysTwoUploadsAndItsFadeSelectsTheNextOnce) {
    const QString first = blobs.addBlob(makeWavTone(3'000, 440));
    const QString second = blobs.addBlob(makeWavTone(3'000, 660));
    giveLibrary(server, QStringLiteral("ann"),
                {uploadTrack("t1", "ann", first, "First"), uploadTrack("t2", "ann", second, "Second")});

    QTemporaryDir cacheDir;
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = cacheDir.path();
    AppContainer app(std::move(dependencies));
    app.serverUrl().update(server.wsUrl().toString());
    app.connection().start(Session::dev(QStringLiteral("ann")));
    ASSERT_TRUE(waitUntil([&] { return app.connection().state().status == Status::ready; }));
    app.roomCommands().createRoom("Practice");
    ASSERT_TRUE(waitUntil([&] { return app.room().value() != nullptr; }));
    app.roomCommands().setPlaybackMode(protocol::PlaybackMode::playAll);
    QueueDefaultsChange fade;
    fade.fadeStartAtMs = 800;
    fade.fadeDurationMs = 700;
    app.roomCommands().setQueueDefaults(fade);
    app.roomCommands().addToQueue("t1");
    app.roomCommands().addToQueue("t2");
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = app.room().value();
        return room && room->queue.size() == 2 && room->queueDefaults.fadeDurationMs == 700 &&
               app.player().state().item && !app.player().state().loading;
    }));

    app.player().togglePlayPause();
    ASSERT_TRUE(
        waitUntil([&] { return app.player().state().itemId() == app.room().value()->queue[1].id; }, 10'000));
    // The second fades out too and, at the end of the queue, stays: it stops,
    // and its report of that reaches the server after anything it sent before.
    const qsizetype fromSecond = server.receivedFrames().size();
    ASSERT_TRUE(waitUntil([&] { return !app.player().state().playing; }, 10'000));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto frames = server.receivedFrames();
            for (qsizetype i = fromSecond; i < frames.size(); ++i) {
                if (frames[i].type == u"playback_state_push" &&
                    !frames[i].object.value(QStringLiteral("playing")).toBool())
                    return true;
            }
            return false;
        },
        10'000));
    int selects = 0;
    for (const auto& frame : server.receivedFrames()) selects += frame.type == u"queue_select" ? 1 : 0;
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(app.player().state().itemId(), app.room().value()->queue[1].id);
    EXPECT_FALSE(app.player().state().error) << *app.player().state().error;
}

// A master whose audio output will not open, on the engine: the song after
// the first is opened ahead and loses its output while it waits. It is not
// started silent while shown playing: the failure is said.
TEST_F(PlayerEndToEnd, AMasterWhoseOutputWillNotOpenSaysSoForTheSongOpenedAhead) {
    const QString first = blobs.addBlob(makeWavTone(3'000, 440));
    const QString second = blobs.addBlob(makeWavTone(3'000, 660));
    giveLibrary(server, QStringLiteral("ann"),
                {uploadTrack("t1", "ann", first, "First"), uploadTrack("t2", "ann", second, "Second")});

    QtClock deckClock;
    QTemporaryDir cacheDir;
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = cacheDir.path();
    dependencies.deckFactory = [&deckClock]() -> std::unique_ptr<AudioDeck> {
        return std::make_unique<MpvAudioDeck>(deckClock, QByteArrayLiteral("korvanta-no-such-output"));
    };
    AppContainer app(std::move(dependencies));
    app.serverUrl().update(server.wsUrl().toString());
    app.connection().start(Session::dev(QStringLiteral("ann")));
    ASSERT_TRUE(waitUntil([&] { return app.connection().state().status == Status::ready; }));
    app.roomCommands().createRoom("Practice");
    ASSERT_TRUE(waitUntil([&] { return app.room().value() != nullptr; }));
    app.roomCommands().addToQueue("t1");
    app.roomCommands().addToQueue("t2");
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = app.room().value();
        return room && room->queue.size() == 2 && app.player().state().item && !app.player().state().loading;
    }));
    // The first song's output fails as its file opens; the second's, opened
    // ahead at the same time, fails with it.
    ASSERT_TRUE(waitUntil([&] { return app.player().state().error.has_value(); }, 10'000));
    app.player().clearError();

    app.player().next();
    ASSERT_TRUE(
        waitUntil([&] { return app.player().state().itemId() == app.room().value()->queue[1].id; }, 10'000));
    app.player().play();
    ASSERT_TRUE(waitUntil([&] { return app.player().state().error.has_value(); }, 10'000))
        << "shown " << (app.player().state().playing ? "playing" : "paused") << " without a word";
    EXPECT_NE(app.player().state().error->find("The audio output could not be opened"), std::string::npos)
        << *app.player().state().error;
    EXPECT_FALSE(app.player().state().playing);
}

}  // namespace
}  // namespace korvanta::testing
