#include "audio/mpv_audio_deck.h"
#include "audio/audio_cache.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "platform/clock.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wait_until.h"
#include "wav_tone.h"

#include <mpv/client.h>

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace korvanta {
namespace {

using testing::waitUntil;

using testing::makeWavTone;

// Opens on the real engine and waits on the event loop (libmpv decodes on
// its own thread; only the loop brings its events in).
struct OpenResult {
    bool done = false;
    std::optional<std::int64_t> duration;
    QString error;
};

QCoro::Task<> runOpen(AudioDeck* deck, QString source, std::int64_t startAtMs, OpenResult* out) {
    try {
        auto open = deck->open(std::move(source), startAtMs);
        out->duration = co_await open;
    } catch (const AudioDeckError& e) {
        out->error = QString::fromStdString(e.what());
    }
    out->done = true;
}

OpenResult openAndWait(AudioDeck& deck, const QString& source, std::int64_t startAtMs = 0) {
    OpenResult result;
    runOpen(&deck, source, startAtMs, &result);
    (void)waitUntil([&] { return result.done; }, 10000);
    return result;
}

class MpvAudioDeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("tone.wav"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(makeWavTone(1500));
        longTone = dir.filePath(QStringLiteral("long.wav"));
        QFile longFile(longTone);
        ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
        longFile.write(makeWavTone(20'000));
    }

    QTemporaryDir dir;
    QString path;
    // Long enough to open well inside it and play on from there.
    QString longTone;
    QtClock clock;
};

TEST_F(MpvAudioDeckTest, OpensPausedWithItsDurationThenPlaysToOneCompletion) {
    MpvAudioDeck deck(clock);
    QSignalSpy positions(&deck, &AudioDeck::positionChanged);
    QSignalSpy completions(&deck, &AudioDeck::completed);

    const OpenResult opened = openAndWait(deck, path);
    ASSERT_TRUE(opened.done);
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    ASSERT_TRUE(opened.duration.has_value());
    EXPECT_NEAR(static_cast<double>(*opened.duration), 1500.0, 50.0);
    EXPECT_FALSE(deck.isPlaying());

    deck.play();
    EXPECT_TRUE(deck.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return completions.count() > 0; }, 10000));
    // The position moved forward while it played.
    ASSERT_GE(positions.count(), 2);
    EXPECT_GT(positions.last().at(0).toLongLong(), positions.first().at(0).toLongLong());
    EXPECT_FALSE(deck.isPlaying());
    EXPECT_TRUE(deck.hasCompleted());
    // Nothing more arrives for the same file: the engine's events come in
    // order, and a later open has all of them in.
    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    EXPECT_EQ(completions.count(), 1);
}

// libmpv says where it is only a few times a second. Between its reports
// the deck's position is where the sound is by the deck's clock: the last
// report moved on by the time since, at the deck's speed, while it plays;
// not further than half a second past an engine that stopped reporting; and
// standing once paused. The clock here is virtual and the event loop does
// not run, so no report comes in between the reads.
TEST_F(MpvAudioDeckTest, ThePositionMovesOnBetweenTheEnginesReportsByTheDecksClock) {
    testing::FakeClock virtualClock;
    MpvAudioDeck deck(virtualClock);
    ASSERT_TRUE(openAndWait(deck, longTone).error.isEmpty());
    deck.play();
    ASSERT_TRUE(waitUntil([&] { return deck.positionMs() > 0; }, 10000));

    const std::int64_t reported = deck.positionMs();
    virtualClock.advance(120);
    EXPECT_EQ(deck.positionMs(), reported + 120);

    deck.setSpeed(2.0);
    virtualClock.advance(100);
    EXPECT_EQ(deck.positionMs(), reported + 120 + 200);
    virtualClock.advance(2'000);
    EXPECT_EQ(deck.positionMs(), reported + 120 + 2 * (ReportedPosition::kMaxLeadMs - 120))
        << "an engine that stopped reporting is not run far ahead of";

    deck.pause();
    const std::int64_t paused = deck.positionMs();
    virtualClock.advance(1'000);
    EXPECT_EQ(deck.positionMs(), paused);
}

// A file opened at a place is read from there: once the open is done the
// engine stands there, its reports after play go on from there (none from
// the file's start), and the next file opened starts at its own start.
TEST_F(MpvAudioDeckTest, AFileOpenedAtAPlaceStandsThereAndPlaysOnFromThere) {
    MpvAudioDeck deck(clock);
    QSignalSpy positions(&deck, &AudioDeck::positionChanged);
    const OpenResult opened = openAndWait(deck, longTone, 12'000);
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    EXPECT_EQ(deck.positionMs(), 12'000);
    const auto engineAt = [&] { return deck.engineProperty("time-pos").value_or(-1); };
    EXPECT_TRUE(waitUntil([&] { return std::abs(engineAt() - 12.0) < 0.05; }, 5000)) << engineAt();

    deck.play();
    ASSERT_TRUE(waitUntil([&] { return positions.count() >= 3; }, 10000));
    for (const QList<QVariant>& position : positions) {
        EXPECT_GE(position.at(0).toLongLong(), 12'000);
        EXPECT_LT(position.at(0).toLongLong(), 15'000);
    }

    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    EXPECT_EQ(deck.positionMs(), 0);
    EXPECT_LT(engineAt(), 0.05);
}

// The engine's own reports of a stream come only about every 250 ms, and
// until one says the sound has moved on, its start is not known: the deck's
// position stands in the master's reports. From play until the sound is
// heard moving, the deck asks the engine itself, at each step of its clock.
// Here the engine's own reports are turned off and the clock is virtual, so
// only the deck's asking can bring the news.
TEST_F(MpvAudioDeckTest, FromPlayUntilTheSoundMovesTheDeckAsksTheEngineWhereItIs) {
    testing::FakeClock virtualClock;
    MpvAudioDeck deck(virtualClock);
    ASSERT_TRUE(openAndWait(deck, longTone, 5'000).error.isEmpty());
    ASSERT_TRUE(deck.engineReady());
    mpv_unobserve_property(deck.engineHandle(), 0);
    deck.play();
    ASSERT_TRUE(waitUntil([&] { return deck.engineProperty("time-pos").value_or(0) > 5.05; }, 10000));
    EXPECT_EQ(deck.positionMs(), 5'000) << "not asked yet";

    virtualClock.advance(20);
    EXPECT_TRUE(waitUntil([&] { return deck.positionMs() > 5'000; }, 5000));
}

// Told to play while its file opens, the deck sounds as soon as the engine
// has the file, from where it opened.
TEST_F(MpvAudioDeckTest, APlayToldWhileTheFileOpensStartsItOnceOpen) {
    MpvAudioDeck deck(clock);
    OpenResult opened;
    runOpen(&deck, longTone, 3'000, &opened);
    ASSERT_FALSE(opened.done);
    deck.play();
    EXPECT_TRUE(deck.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return opened.done; }, 10000));
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    EXPECT_TRUE(waitUntil([&] { return deck.positionMs() > 3'100; }, 10000)) << deck.positionMs();
    EXPECT_TRUE(deck.isPlaying());
}

TEST_F(MpvAudioDeckTest, AReplacedOrStoppedFileNeverCompletes) {
    MpvAudioDeck deck(clock);
    QSignalSpy completions(&deck, &AudioDeck::completed);
    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    deck.play();
    // Replacing the playing file ends it, but not as a completion.
    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    deck.stop();
    // The engine's events come in order: a later open has all of the stopped
    // file's in.
    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    EXPECT_EQ(completions.count(), 0);
}

TEST_F(MpvAudioDeckTest, AnUnreadableSourceFailsTheOpenInTheAppsWords) {
    MpvAudioDeck deck(clock);
    const OpenResult opened = openAndWait(deck, dir.filePath(QStringLiteral("missing.wav")));
    ASSERT_TRUE(opened.done);
    EXPECT_EQ(opened.error,
              QStringLiteral("the file could not be read (it is missing, damaged or out of reach)."));
}

TEST_F(MpvAudioDeckTest, VolumeReachesTheEngineOnItsCubicCurveAndSpeedAsIs) {
    MpvAudioDeck deck(clock);
    ASSERT_TRUE(openAndWait(deck, path).error.isEmpty());
    struct Case {
        double linear;
        double engine;
    };
    // The deck sends without waiting; the engine takes it a moment later.
    const auto reaches = [&](const char* name, double value, double tolerance) {
        return waitUntil(
            [&] { return std::abs(deck.engineProperty(name).value_or(-1) - value) <= tolerance; }, 5000);
    };
    for (const Case c :
         {Case{1.0, 100.0}, Case{0.125, 50.0}, Case{0.0, 0.0}, Case{0.4, 100.0 * std::cbrt(0.4)}}) {
        deck.setVolume(c.linear);
        EXPECT_TRUE(reaches("volume", c.engine, 0.01)) << c.linear;
    }
    deck.setSpeed(1.25);
    EXPECT_TRUE(reaches("speed", 1.25, 1e-6));
}

// At a change of track the player stops the deck whose file just ended and
// starts the next one after it. libmpv reports the end while the output
// still holds the file's last moments; the next deck must stay silent until
// the ended one has let go, and nobody waits for that on the UI thread.
TEST_F(MpvAudioDeckTest, TheNextDeckSoundsOnlyOnceTheEndedOneHasGoneQuiet) {
    MpvAudioDeck first(clock);
    MpvAudioDeck next(clock);
    ASSERT_TRUE(openAndWait(first, path).error.isEmpty());
    ASSERT_TRUE(openAndWait(next, path).error.isEmpty());
    QSignalSpy completions(&first, &AudioDeck::completed);
    first.play();
    ASSERT_TRUE(waitUntil([&] { return completions.count() > 0; }, 10000));

    first.stop();
    EXPECT_TRUE(first.stopping());
    next.startAfter(first);
    next.play();
    EXPECT_TRUE(next.isPlaying());
    bool movedEarly = false;
    QObject::connect(&next, &AudioDeck::positionChanged, &next,
                     [&](qint64 position) { movedEarly = movedEarly || (first.stopping() && position > 0); });
    std::optional<double> nextWhenQuiet;
    QObject::connect(&first, &AudioDeck::quiet, &first,
                     [&] { nextWhenQuiet = next.engineProperty("time-pos"); });
    ASSERT_TRUE(waitUntil([&] { return nextWhenQuiet.has_value(); }, 10000));
    EXPECT_FALSE(first.stopping());
    EXPECT_FALSE(movedEarly);
    EXPECT_LT(*nextWhenQuiet, 0.1) << "the next deck sounded over the end of the first";
    // And then it plays.
    EXPECT_TRUE(waitUntil([&] { return next.positionMs() > 300; }, 10000));
}

// A deck that never goes quiet (an engine that hangs in its stop) holds the
// next one back only so long: the music must not stay off.
TEST_F(MpvAudioDeckTest, ADeckThatNeverGoesQuietHoldsTheNextOneOnlySoLong) {
    testing::FakeClock fakeClock;
    MpvAudioDeck next(fakeClock);
    ASSERT_TRUE(openAndWait(next, path).error.isEmpty());
    testing::FakeAudioDeck stuck;
    stuck.holdStops = true;
    stuck.stop();
    next.startAfter(stuck);
    next.play();
    const auto paused = [&] {
        int flag = -1;
        mpv_get_property(next.engineHandle(), "pause", MPV_FORMAT_FLAG, &flag);
        return flag;
    };
    fakeClock.advance(MpvAudioDeck::quietWaitMs - 1);
    // Still paused: nothing was sent to start it.
    EXPECT_EQ(paused(), 1);
    EXPECT_TRUE(next.isPlaying());
    fakeClock.advance(1);
    EXPECT_TRUE(waitUntil([&] { return paused() == 0; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return next.engineProperty("time-pos").value_or(0) > 0.2; }, 10000));
}

// A file never leads the engine to another: a list of files (or a media
// file's reference to another) fails to open instead of being followed.
TEST_F(MpvAudioDeckTest, AFileThatNamesAnotherIsNotFollowed) {
    const QString list = dir.filePath(QStringLiteral("list.m3u"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(path.toUtf8() + "\n");
    file.close();

    MpvAudioDeck deck(clock);
    ASSERT_TRUE(waitUntil([&] { return deck.engineReady(); }, 10000));
    mpv_handle* watcher = mpv_create_client(deck.engineHandle(), "watcher");
    ASSERT_NE(watcher, nullptr);
    mpv_observe_property(watcher, 1, "idle-active", MPV_FORMAT_FLAG);

    const OpenResult opened = openAndWait(deck, list);
    ASSERT_TRUE(opened.done);
    EXPECT_FALSE(opened.error.isEmpty());
    // After the list started, the engine either loads the file it names or
    // goes idle.
    bool started = false;
    bool loadedAFile = false;
    bool idle = false;
    const bool settled = waitUntil(
        [&] {
            for (;;) {
                const mpv_event* event = mpv_wait_event(watcher, 0);
                if (event->event_id == MPV_EVENT_NONE) break;
                if (event->event_id == MPV_EVENT_START_FILE) started = true;
                if (event->event_id == MPV_EVENT_FILE_LOADED) loadedAFile = true;
                if (event->event_id == MPV_EVENT_PROPERTY_CHANGE && started) {
                    const auto* property = static_cast<const mpv_event_property*>(event->data);
                    if (property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data))
                        idle = true;
                }
            }
            return loadedAFile || idle;
        },
        10000);
    mpv_destroy(watcher);
    ASSERT_TRUE(settled);
    EXPECT_FALSE(loadedAFile) << "the engine followed the list to the file it names";
}

// A machine without a sound card: libmpv only logs that it has no sound and
// ends the file (or plays on in silence), so the deck has to say it.
TEST_F(MpvAudioDeckTest, AnAudioOutputThatWillNotOpenStopsTheDeckAndSaysSo) {
    MpvAudioDeck deck(clock, QByteArrayLiteral("korvanta-no-such-output"));
    QSignalSpy failures(&deck, &AudioDeck::failed);
    QSignalSpy playing(&deck, &AudioDeck::playingChanged);

    const OpenResult opened = openAndWait(deck, path);
    ASSERT_TRUE(opened.done);
    // libmpv tries the output while the file opens or only once it plays,
    // as its threads fall: either way the failure is said once, in the same
    // words, by the open or by the deck.
    QString message = opened.error;
    if (message.isEmpty()) {
        deck.play();
        ASSERT_TRUE(waitUntil([&] { return failures.count() > 0; }, 10000));
        EXPECT_EQ(failures.count(), 1);
        message = failures.first().at(0).toString();
    } else {
        EXPECT_EQ(failures.count(), 0) << "said twice";
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("The audio output could not be opened: ")))
        << message.toStdString();
    EXPECT_FALSE(deck.isPlaying());
    if (!playing.isEmpty()) {
        EXPECT_FALSE(playing.last().at(0).toBool());
    }
    EXPECT_FALSE(deck.hasCompleted());

    // It does not claim to play what it cannot sound.
    deck.play();
    EXPECT_FALSE(deck.isPlaying());
}

// libmpv's shutdown waits for every client of the engine; a second client
// that holds on stands for an engine slow to stop (an audio driver
// draining, a stalled stream). The deck's owner must not wait for it.
TEST(MpvAudioDeckTeardown, TheOwnerNeverWaitsForTheEngineToShutDown) {
    QtClock clock;
    auto deck = std::make_unique<MpvAudioDeck>(clock);
    ASSERT_TRUE(waitUntil([&] { return deck->engineReady(); }, 10000));
    mpv_handle* watcher = mpv_create_client(deck->engineHandle(), "watcher");
    ASSERT_NE(watcher, nullptr);

    std::mutex mutex;
    std::condition_variable released;
    bool ownerDone = false;
    bool ownerDoneWhileEngineWaited = false;
    std::thread watch([&] {
        for (;;) {
            const mpv_event* event = mpv_wait_event(watcher, 30.0);
            if (event->event_id == MPV_EVENT_SHUTDOWN || event->event_id == MPV_EVENT_NONE) break;
        }
        std::unique_lock lock(mutex);
        // Letting go of the engine only after the owner is through would
        // block forever if the owner waited for the engine: a bound ends it.
        ownerDoneWhileEngineWaited =
            released.wait_for(lock, std::chrono::seconds(10), [&] { return ownerDone; });
        lock.unlock();
        mpv_destroy(watcher);
    });

    deck.reset();
    {
        const std::lock_guard lock(mutex);
        ownerDone = true;
    }
    released.notify_all();
    watch.join();
    EXPECT_TRUE(ownerDoneWhileEngineWaited);
}

TEST(MpvAudioDeckStream, ASeekPastWhatArrivedAsksTheServerForARange) {
    testing::TestServer server;
    ASSERT_TRUE(server.start());
    testing::TestServerBlobs blobs(server);
    // Two minutes of tone from a slow server: a seek near the end must not
    // wait for everything before it.
    const QString sha = blobs.addBlob(makeWavTone(120'000));
    blobs.setTrickle(16 * 1024, 100);
    QString base = server.httpUrl().toString();
    if (base.endsWith(u'/')) base.chop(1);

    QtClock clock;
    MpvAudioDeck deck(clock);
    const OpenResult opened = openAndWait(deck, AudioCache::blobUrl(base, sha).toString());
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    deck.seek(100'000);
    deck.play();
    const bool ranged = waitUntil(
        [&] {
            for (const QByteArray& range : blobs.ranges()) {
                if (!range.isEmpty() && !range.startsWith("bytes=0-")) return true;
            }
            return false;
        },
        10000);
    EXPECT_TRUE(ranged) << QString::fromLatin1(blobs.ranges().join(',')).toStdString();
}

}  // namespace
}  // namespace korvanta
