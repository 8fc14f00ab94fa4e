// How closely playback keeps time, on the real engine (libmpv, null audio
// output) and the real clock:
//  - MirrorPositionError: a second device's shown position against the
//    master's, sampled every 50 ms while a long upload plays (test server,
//    two whole app containers), and what the master's reports carry.
//  - UploadGap: the silence between uploads played one after the other, from
//    the moment one file's position reaches its length to the next one's
//    first moving position (test server, one whole app container), with the
//    next file opened ahead (play all) and without (random order, where
//    nothing is opened ahead).
//  - LoopStall: the longest time the event loop stood still around each
//    change of upload (a 1 ms heartbeat), uploads played through or skipped.
//  - StopAfterEnd: how long stopping a deck that has just reported its end
//    holds the calling thread.
//  - DeckChurn: what making, playing and letting go of a libmpv deck per
//    file leaves in the process's memory.
//  - BeepLatency: the real count-in beep player on libmpv decks, from the
//    beep() call to the tone's first moving position.
//  - DueTimes: when a fade's end, a break's end and its count-in beeps
//    happen against when they were due, and the gap between two cached
//    uploads (one player, local files, a server that confirms at once).
// Figures and the command are in bench/README.md.

#include "audio/audio_cache.h"
#include "audio/beep_player.h"
#include "audio/count_in.h"
#include "audio/mpv_audio_deck.h"
#include "audio/player_controller.h"
#include "audio/player_wiring.h"
#include "composition/app_container.h"
#include "deck_timeline.h"
#include "platform/memory_key_value_store.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <vector>

using namespace korvanta;
using bench::percentile;

namespace {

using korvanta::bench::statusKiB;

// The calling thread's processor time, and the time it stood ready to run
// while no core was free for it: a late beat spent waiting for a core is the
// machine's load, not the loop's work.
struct ThreadTimes {
    double cpuMs = 0;
    double queuedMs = 0;
};

ThreadTimes threadTimes() {
    ThreadTimes times;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    times.cpuMs = static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
    // Linux: run time, run-queue wait time (ns), time slices.
    QFile sched(QStringLiteral("/proc/thread-self/schedstat"));
    if (sched.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = sched.readAll().simplified().split(' ');
        if (fields.size() >= 2) times.queuedMs = fields[1].toDouble() / 1e6;
    }
    return times;
}

bool tracing() {
    return qEnvironmentVariableIsSet("KORVANTA_BENCH_TRACE");
}

// Runs the loop until `done` or `timeoutMs`; true when done.
bool spinUntil(Clock& clock, const std::function<bool()>& done, std::int64_t timeoutMs) {
    if (done()) return true;
    const std::int64_t start = clock.nowMs();
    QEventLoop loop;
    const TimerHandle poll = clock.periodic(5, [&] {
        if (done() || clock.nowMs() - start > timeoutMs) loop.quit();
    });
    loop.exec();
    return done();
}

void spinFor(Clock& clock, std::int64_t ms) {
    QEventLoop loop;
    const TimerHandle stop = clock.singleShot(ms, [&] { loop.quit(); });
    loop.exec();
}

int benchSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KORVANTA_BENCH_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

std::unique_ptr<AppContainer> makeClient(const QUrl& server, const QString& cacheDir,
                                         AudioDeckFactory decks = {}) {
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = cacheDir;
    dependencies.deckFactory = std::move(decks);
    auto app = std::make_unique<AppContainer>(std::move(dependencies));
    app->serverUrl().update(server.toString());
    return app;
}

bool ready(AppContainer& app) {
    return app.connection().state().status == ConnectionState::Status::ready;
}

QCborMap uploadTrack(const QString& id, const QString& sha, double sortOrder) {
    return QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("userId"), QStringLiteral("ann")},
                    {QStringLiteral("sortOrder"), sortOrder},
                    {QStringLiteral("blobSha"), sha},
                    {QStringLiteral("title"), id},
                    {QStringLiteral("createdAt"), 1}};
}

void setLibrary(testing::TestServer& server, const QCborArray& tracks) {
    server.setUserStatePush(
        QStringLiteral("ann"),
        QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                 {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                                                      {QStringLiteral("folders"), QCborArray{}},
                                                      {QStringLiteral("tracks"), tracks}}}});
}

// Ann's library of `items` short tones of `itemMs` each, a pitch apart, on
// the server's blob store.
void setToneLibrary(testing::TestServer& server, testing::TestServerBlobs& blobs, int items, int itemMs,
                    const QString& idPrefix) {
    QCborArray tracks;
    for (int i = 0; i < items; ++i) {
        const QString sha = blobs.addBlob(testing::makeWavTone(itemMs, 330.0 + 20.0 * i, 22050));
        tracks.append(uploadTrack(idPrefix + QString::number(i), sha, i + 1.0));
    }
    setLibrary(server, tracks);
}

double engineMs(const MpvAudioDeck& deck) {
    const auto seconds = deck.engineProperty("time-pos");
    return seconds ? *seconds * 1000.0 : -1;
}

// For the change-of-file timeline: every deck here is a libmpv one.
double engineMsOf(AudioDeck& deck) {
    const auto* engine = dynamic_cast<MpvAudioDeck*>(&deck);
    return engine ? engineMs(*engine) : -1;
}

void MirrorPositionError(benchmark::State& state) {
    const int seconds = benchSeconds();
    for (auto _ : state) {
        QtClock clock;
        bench::DeckTimeline masterDecks(clock);
        testing::TestServer server;
        server.start();
        testing::TestServerBlobs blobs(server);
        // At 44.1 kHz, as most music is: the null output moves the engine's
        // position in steps of about 50 ms at that rate (100 ms at 22.05 kHz,
        // 150 ms at 8 kHz).
        const QString sha = blobs.addBlob(testing::makeWavTone((seconds + 15) * 1000, 440.0, 44100));
        setLibrary(server, QCborArray{uploadTrack(QStringLiteral("long"), sha, 1.0)});
        QTemporaryDir masterCache;
        QTemporaryDir mirrorCache;
        auto master = makeClient(server.wsUrl(), masterCache.path(), masterDecks.wrap(mpvDeckFactory(clock)));
        auto mirror = makeClient(server.wsUrl(), mirrorCache.path());
        master->connection().start(Session::dev(QStringLiteral("ann")));
        mirror->connection().start(Session::dev(QStringLiteral("bob")));
        if (!spinUntil(
                clock, [&] { return ready(*master) && ready(*mirror); }, 10'000)) {
            state.SkipWithError("no session");
            return;
        }
        master->roomCommands().createRoom("Bench");
        spinUntil(
            clock, [&] { return master->room().value() != nullptr; }, 5'000);
        mirror->roomCommands().joinRoom(master->room().value()->id);
        master->roomCommands().addToQueue("long");
        if (!spinUntil(
                clock,
                [&] {
                    return mirror->room().value() && master->player().state().item &&
                           !master->player().state().loading && mirror->player().state().item;
                },
                10'000)) {
            state.SkipWithError("no item");
            return;
        }
        master->player().togglePlayPause();
        spinUntil(
            clock, [&] { return mirror->player().state().playing; }, 5'000);
        spinFor(clock, 1'500);

        const auto masterEngine = [&]() -> MpvAudioDeck* {
            return dynamic_cast<MpvAudioDeck*>(masterDecks.playingDeck());
        };
        // The engine is read before the clock, so a read never looks newer
        // than it is.
        struct Read {
            double engineMs = -1;
            double at = 0;
        };
        const auto readMaster = [&] {
            Read r;
            if (MpvAudioDeck* deck = masterEngine()) r.engineMs = engineMs(*deck);
            r.at = static_cast<double>(clock.nowMs());
            return r;
        };
        // Each report as the server takes it, the engine read then, and
        // whether it is the deck's last position report.
        struct Push {
            double positionMs;
            Read engine;
        };
        std::vector<Push> pushes;
        int pushesOfLastReport = 0;
        QObject::connect(&server, &testing::ServerCore::frameReceived,
                         [&](int, const QString& type, const QJsonObject& frame) {
                             if (type != u"playback_state_push") return;
                             const Read engine = readMaster();
                             if (engine.engineMs < 0) return;
                             const double pushed = frame.value(QStringLiteral("positionMs")).toDouble();
                             pushes.push_back({pushed, engine});
                             const auto last = masterDecks.lastReport(masterEngine());
                             if (last && static_cast<double>(last->second) == pushed) ++pushesOfLastReport;
                         });
        // The mirror's last report and when it landed: what a mirror that
        // moved its position continuously would show.
        double reportMs = -1;
        double reportAt = 0;
        QObject::connect(&mirror->roomPlayback(), &Notifier::changed, [&] {
            if (const auto& report = mirror->roomPlayback().value()) {
                reportMs = static_cast<double>(report->positionMs);
                reportAt = static_cast<double>(clock.nowMs());
            }
        });

        struct Sample {
            Read engine;
            double mirrorShown;
            // What the mirror's bar draws at this moment.
            double mirrorDrawn;
            double masterShown;
            double continuous;
        };
        std::vector<Sample> samples;
        {
            QEventLoop loop;
            const std::int64_t start = clock.nowMs();
            const TimerHandle sampler = clock.periodic(50, [&] {
                Sample s;
                s.engine = readMaster();
                s.mirrorShown = static_cast<double>(mirror->player().state().positionMs);
                s.mirrorDrawn = static_cast<double>(
                    mirror->player().mirroredPositionNowMs().value_or(mirror->player().state().positionMs));
                s.masterShown = static_cast<double>(master->player().state().positionMs);
                s.continuous = reportMs < 0 ? -1 : reportMs + s.engine.at - reportAt;
                samples.push_back(s);
                if (clock.nowMs() - start >= seconds * 1000) loop.quit();
            });
            loop.exec();
        }
        // The master's engine as a line: its reads lag the sound by up to a
        // step, so the reads that lag least (the 1st percentile of
        // clock - position) place the line; speed is 1.
        std::vector<double> offsets;
        for (const Sample& s : samples) {
            if (s.engine.engineMs >= 0) offsets.push_back(s.engine.at - s.engine.engineMs);
        }
        for (const Push& p : pushes) offsets.push_back(p.engine.at - p.engine.engineMs);
        const double startedAt = percentile(offsets, 0.01);
        const auto sounding = [&](double at) { return at - startedAt; };

        std::vector<double> shownErrors;
        std::vector<double> againstSound;
        std::vector<double> continuousAgainstSound;
        std::vector<double> drawnAgainstSound;
        std::vector<double> drawnSigned;
        for (const Sample& s : samples) {
            drawnAgainstSound.push_back(std::fabs(s.mirrorDrawn - sounding(s.engine.at)));
            drawnSigned.push_back(s.mirrorDrawn - sounding(s.engine.at));
            shownErrors.push_back(std::fabs(s.mirrorShown - s.masterShown));
            againstSound.push_back(std::fabs(s.mirrorShown - sounding(s.engine.at)));
            if (s.continuous >= 0)
                continuousAgainstSound.push_back(std::fabs(s.continuous - sounding(s.engine.at)));
        }
        std::vector<double> pushBehindEngine;
        std::vector<double> pushBehindSound;
        for (const Push& p : pushes) {
            pushBehindEngine.push_back(p.engine.engineMs - p.positionMs);
            pushBehindSound.push_back(sounding(p.engine.at) - p.positionMs);
        }
        // What the goal reads: the two devices' shown positions.
        state.counters["median_ms"] = percentile(shownErrors, 0.5);
        state.counters["p95_ms"] = percentile(shownErrors, 0.95);
        state.counters["max_ms"] = percentile(shownErrors, 1.0);
        state.counters["samples"] = static_cast<double>(shownErrors.size());
        // The mirror's shown position against the master's engine as a line.
        state.counters["vs_master_sound_median_ms"] = percentile(againstSound, 0.5);
        state.counters["vs_master_sound_p95_ms"] = percentile(againstSound, 0.95);
        // What the mirror's bar draws (the position moved on to the moment it
        // is drawn) against the master's sound; signed: ahead is positive.
        state.counters["drawn_vs_master_sound_median_ms"] = percentile(drawnAgainstSound, 0.5);
        state.counters["drawn_vs_master_sound_p95_ms"] = percentile(drawnAgainstSound, 0.95);
        state.counters["drawn_signed_median_ms"] = percentile(drawnSigned, 0.5);
        // A mirror that moved on every frame from its last report.
        state.counters["continuous_median_ms"] = percentile(continuousAgainstSound, 0.5);
        state.counters["continuous_p95_ms"] = percentile(continuousAgainstSound, 0.95);
        state.counters["pushes"] = static_cast<double>(pushes.size());
        state.counters["pushes_of_last_report"] = pushesOfLastReport;
        // How far each report's position is behind the engine read as it
        // arrives, and behind the engine's line: the age of the position the
        // master reports, at the moment it reaches the server.
        state.counters["push_behind_engine_median_ms"] = percentile(pushBehindEngine, 0.5);
        state.counters["push_behind_engine_p95_ms"] = percentile(pushBehindEngine, 0.95);
        state.counters["push_behind_sound_median_ms"] = percentile(pushBehindSound, 0.5);
        state.counters["push_behind_sound_p95_ms"] = percentile(pushBehindSound, 0.95);
    }
}

// --- uploads one after the other ------------------------------------------------------

void UploadGap(benchmark::State& state, protocol::PlaybackMode mode) {
    constexpr int kItems = 22;
    constexpr int kItemMs = 2'000;
    constexpr double kBeatMs = 5;
    for (auto _ : state) {
        QtClock clock;
        bench::DeckTimeline decks(clock, engineMsOf);
        testing::TestServer server;
        server.start();
        testing::TestServerBlobs blobs(server);
        setToneLibrary(server, blobs, kItems, kItemMs, QStringLiteral("gap-"));
        QTemporaryDir cache;
        auto app = makeClient(server.wsUrl(), cache.path(), decks.wrap(mpvDeckFactory(clock)));
        app->connection().start(Session::dev(QStringLiteral("ann")));
        if (!spinUntil(
                clock, [&] { return ready(*app); }, 10'000)) {
            state.SkipWithError("no session");
            return;
        }
        app->roomCommands().createRoom("Bench");
        spinUntil(
            clock, [&] { return app->room().value() != nullptr; }, 5'000);
        app->roomCommands().setPlaybackMode(mode);
        for (int i = 0; i < kItems; ++i)
            app->roomCommands().addToQueue(QStringLiteral("gap-%1").arg(i).toStdString());
        if (!spinUntil(
                clock,
                [&] {
                    const auto& room = app->room().value();
                    return room && room->queue.size() == std::size_t{kItems} && room->playbackMode == mode &&
                           app->player().state().item && !app->player().state().loading;
                },
                10'000)) {
            state.SkipWithError("no queue");
            return;
        }
        // The cache fetches every upload meanwhile, so both orders play local files.
        spinFor(clock, 2'000);
        std::vector<double> selectsAt;
        QObject::connect(&server, &testing::ServerCore::frameReceived,
                         [&](int, const QString& type, const QJsonObject&) {
                             if (type == u"queue_select")
                                 selectsAt.push_back(static_cast<double>(clock.nowMs()));
                         });
        // The event loop's heartbeat: a beat that comes late is time the UI
        // thread stood still.
        std::vector<std::pair<double, double>> stalls;  // (when it ended, how long)
        double lastBeat = static_cast<double>(clock.nowMs());
        const TimerHandle heartbeat = clock.periodic(kBeatMs, [&] {
            const auto at = static_cast<double>(clock.nowMs());
            if (at - lastBeat > 2 * kBeatMs) stalls.emplace_back(at, at - lastBeat - kBeatMs);
            lastBeat = at;
        });
        app->player().play();
        if (!spinUntil(
                clock,
                [&] {
                    return decks.changes().size() >= std::size_t{kItems - 1} || app->player().atEndOfQueue();
                },
                kItems * (kItemMs + 2'000))) {
            state.SkipWithError("the queue did not finish");
            return;
        }
        std::vector<double> toReport;
        std::vector<double> toSound;
        std::vector<double> endReportLate;
        std::vector<double> completedToPlay;
        std::vector<double> completedToSelect;
        std::vector<double> playToReport;
        std::vector<double> changeStalls;
        int openedAhead = 0;
        for (const bench::DeckChange& c : decks.changes()) {
            double stall = 0;
            for (const auto& [endedAt, ms] : stalls) {
                if (endedAt >= c.completedAt && endedAt - ms <= c.firstMoveAt) stall = std::max(stall, ms);
            }
            changeStalls.push_back(stall);
            toReport.push_back(c.gapToReportMs());
            toSound.push_back(c.gapToSoundMs());
            endReportLate.push_back(c.completedAt - c.nominalEndAt);
            if (c.playAt >= 0) {
                completedToPlay.push_back(c.playAt - c.completedAt);
                playToReport.push_back(c.firstMoveAt - c.playAt);
            }
            const auto select = std::find_if(selectsAt.begin(), selectsAt.end(),
                                             [&](double at) { return at >= c.completedAt; });
            if (select != selectsAt.end()) completedToSelect.push_back(*select - c.completedAt);
            if (!c.sameDeck) ++openedAhead;
            if (tracing())
                qInfo(
                    "change: end reported %+.0f, play %+.0f, first report %+.0f at %.0f ms (sound %+.0f), "
                    "loop stood still %.0f ms%s",
                    c.completedAt - c.nominalEndAt, c.playAt - c.nominalEndAt, c.gapToReportMs(),
                    c.firstMovePositionMs, c.gapToSoundMs(), stall, c.sameDeck ? ", same deck" : "");
        }
        state.counters["changes"] = static_cast<double>(toReport.size());
        state.counters["opened_ahead"] = openedAhead;
        state.counters["gap_median_ms"] = percentile(toReport, 0.5);
        state.counters["gap_p95_ms"] = percentile(toReport, 0.95);
        state.counters["gap_max_ms"] = percentile(toReport, 1.0);
        state.counters["to_sound_median_ms"] = percentile(toSound, 0.5);
        state.counters["to_sound_p95_ms"] = percentile(toSound, 0.95);
        state.counters["end_reported_after_ms"] = percentile(endReportLate, 0.5);
        state.counters["end_report_to_select_ms"] = percentile(completedToSelect, 0.5);
        state.counters["end_report_to_play_ms"] = percentile(completedToPlay, 0.5);
        state.counters["play_to_report_ms"] = percentile(playToReport, 0.5);
        state.counters["loop_still_median_ms"] = percentile(changeStalls, 0.5);
        state.counters["loop_still_max_ms"] = percentile(changeStalls, 1.0);
    }
}

// The event loop at each change of upload, on the app's real path (libmpv on
// the null output, the whole app container on the test server) and with no
// engine read of the bench's own: a 1 ms heartbeat, and the longest time it
// came late around each change. `played_through` lets every upload play to
// its end (the next one waits open ahead); `skipped` moves on with next()
// a second into each upload (the faded deck is retired, a new one made).
void LoopStall(benchmark::State& state, bool skip) {
    constexpr int kItems = 12;
    constexpr int kItemMs = 2'000;
    constexpr std::int64_t kBeatMs = 1;
    for (auto _ : state) {
        QtClock clock;
        testing::TestServer server;
        server.start();
        testing::TestServerBlobs blobs(server);
        setToneLibrary(server, blobs, kItems, kItemMs, QStringLiteral("stall-"));
        QTemporaryDir cache;
        auto app = makeClient(server.wsUrl(), cache.path(), mpvDeckFactory(clock));
        app->connection().start(Session::dev(QStringLiteral("ann")));
        if (!spinUntil(
                clock, [&] { return ready(*app); }, 10'000)) {
            state.SkipWithError("no session");
            return;
        }
        app->roomCommands().createRoom("Bench");
        spinUntil(
            clock, [&] { return app->room().value() != nullptr; }, 5'000);
        app->roomCommands().clearQueue();
        app->roomCommands().setPlaybackMode(protocol::PlaybackMode::playAll);
        for (int i = 0; i < kItems; ++i)
            app->roomCommands().addToQueue(QStringLiteral("stall-%1").arg(i).toStdString());
        if (!spinUntil(
                clock,
                [&] {
                    const auto& room = app->room().value();
                    return room && room->queue.size() == std::size_t{kItems} &&
                           room->playbackMode == protocol::PlaybackMode::playAll &&
                           app->player().state().item && !app->player().state().loading;
                },
                10'000)) {
            state.SkipWithError("no queue");
            return;
        }
        // The cache fetches every upload meanwhile.
        spinFor(clock, 2'000);

        PlayerController& player = app->player();
        std::vector<std::int64_t> changesAt;
        std::string shownItem = player.state().itemId().value_or("");
        std::string skippedItem;
        QObject::connect(&player, &Notifier::changed, [&] {
            const PlayerState& s = player.state();
            const std::string item = s.itemId().value_or("");
            if (item != shownItem) {
                shownItem = item;
                changesAt.push_back(clock.nowMs());
            }
            if (skip && s.playing && !s.loading && s.positionMs >= 1'000 && skippedItem != item) {
                skippedItem = item;
                player.next();
            }
        });
        struct Stall {
            std::int64_t at = 0;  // when it ended
            std::int64_t ms = 0;  // how long
            double cpuMs = 0;     // what of it the loop's thread spent working
            double queuedMs = 0;  // what of it the thread waited, ready, for a core
        };
        std::vector<Stall> stalls;
        std::int64_t lastBeat = clock.nowMs();
        ThreadTimes lastTimes = threadTimes();
        const TimerHandle heartbeat = clock.periodic(kBeatMs, [&] {
            const std::int64_t at = clock.nowMs();
            const ThreadTimes times = threadTimes();
            if (at - lastBeat > kBeatMs)
                stalls.push_back({at, at - lastBeat - kBeatMs, times.cpuMs - lastTimes.cpuMs,
                                  times.queuedMs - lastTimes.queuedMs});
            lastBeat = at;
            lastTimes = times;
        });
        const std::int64_t startedAt = clock.nowMs();
        player.play();
        if (!spinUntil(
                clock, [&] { return changesAt.size() >= std::size_t{kItems - 1} || player.atEndOfQueue(); },
                kItems * (kItemMs + 3'000))) {
            state.SkipWithError("the queue did not finish");
            return;
        }
        spinFor(clock, 500);
        const std::int64_t endedAt = clock.nowMs();

        // Each stall goes to the change nearest to it (changes are a second
        // or more apart); the longest per change.
        // What the machine's load alone costs shows in the stalls far from
        // any change (more than 600 ms).
        if (tracing()) {
            for (const Stall& stall : stalls) {
                if (stall.ms < 5 || stall.at < startedAt || stall.at > endedAt) continue;
                qInfo("  stall at %lld ms: %lld ms, working %.1f, waiting for a core %.1f, otherwise %.1f",
                      static_cast<long long>(stall.at - startedAt), static_cast<long long>(stall.ms),
                      stall.cpuMs, stall.queuedMs,
                      static_cast<double>(stall.ms) - stall.cpuMs - stall.queuedMs);
            }
        }
        // Per change: the longest stall, and the longest part of a stall
        // with a core free for the loop (its own work, or a wait of its own:
        // what an idle machine would still show).
        std::vector<double> stillMs(changesAt.size(), 0.0);
        std::vector<double> ownMs(changesAt.size(), 0.0);
        std::vector<Stall> longestAt(changesAt.size());
        double longest = 0;
        double awayFromChanges = 0;
        for (const Stall& stall : stalls) {
            if (stall.at < startedAt || stall.at > endedAt) continue;
            longest = std::max(longest, static_cast<double>(stall.ms));
            if (changesAt.empty()) continue;
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < changesAt.size(); ++i) {
                if (std::abs(changesAt[i] - stall.at) < std::abs(changesAt[nearest] - stall.at)) nearest = i;
            }
            if (static_cast<double>(stall.ms) > stillMs[nearest]) {
                stillMs[nearest] = static_cast<double>(stall.ms);
                longestAt[nearest] = stall;
            }
            ownMs[nearest] =
                std::max(ownMs[nearest], std::max(0.0, static_cast<double>(stall.ms) - stall.queuedMs));
            if (std::abs(changesAt[nearest] - stall.at) > 600)
                awayFromChanges = std::max(awayFromChanges, static_cast<double>(stall.ms));
        }
        const auto countOver = [](const std::vector<double>& values) {
            return static_cast<double>(
                std::count_if(values.begin(), values.end(), [](double ms) { return ms > 16.0; }));
        };
        if (tracing()) {
            for (std::size_t i = 0; i < changesAt.size(); ++i)
                qInfo(
                    "change %zu at %lld ms: loop stood still %.0f ms (%+lld ms from the change: working %.1f "
                    "ms, "
                    "waiting for a core %.1f ms); with a core free at most %.1f ms",
                    i, static_cast<long long>(changesAt[i] - startedAt), stillMs[i],
                    static_cast<long long>(longestAt[i].at - changesAt[i]), longestAt[i].cpuMs,
                    longestAt[i].queuedMs, ownMs[i]);
        }
        state.counters["changes"] = static_cast<double>(changesAt.size());
        state.counters["still_per_change_median_ms"] = percentile(stillMs, 0.5);
        state.counters["still_per_change_max_ms"] = percentile(stillMs, 1.0);
        state.counters["changes_over_16ms"] = countOver(stillMs);
        state.counters["own_per_change_median_ms"] = percentile(ownMs, 0.5);
        state.counters["own_per_change_max_ms"] = percentile(ownMs, 1.0);
        state.counters["changes_own_over_16ms"] = countOver(ownMs);
        state.counters["still_longest_ms"] = longest;
        state.counters["still_away_from_changes_max_ms"] = awayFromChanges;
    }
}

// A deck that has just said its file ended is stopped, as the player does
// before the next file: how long the call holds the calling (UI) thread.
void StopAfterEnd(benchmark::State& state) {
    constexpr int kFiles = 5;
    for (auto _ : state) {
        QtClock clock;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(testing::makeWavTone(2'000, 440, 22050)) < 0) {
            state.SkipWithError("no file");
            return;
        }
        file.close();
        MpvAudioDeck deck(clock);
        std::vector<double> playedFor;
        std::vector<double> stopHeld;
        bool ended = false;
        std::int64_t playAt = 0;
        QObject::connect(&deck, &AudioDeck::completed, [&] {
            const std::int64_t at = clock.nowMs();
            playedFor.push_back(static_cast<double>(at - playAt));
            deck.stop();
            stopHeld.push_back(static_cast<double>(clock.nowMs() - at));
            ended = true;
        });
        for (int i = 0; i < kFiles; ++i) {
            ended = false;
            auto open = deck.open(path);
            if (!spinUntil(
                    clock, [&] { return open.isReady(); }, 5'000))
                break;
            playAt = clock.nowMs();
            deck.play();
            if (!spinUntil(
                    clock, [&] { return ended; }, 10'000))
                break;
        }
        // The file is 2,000 ms long: the end comes this much before it has played.
        state.counters["end_after_play_ms"] = percentile(playedFor, 0.5);
        state.counters["stop_held_median_ms"] = percentile(stopHeld, 0.5);
        state.counters["stop_held_max_ms"] = percentile(stopHeld, 1.0);
        state.counters["files"] = static_cast<double>(stopHeld.size());
    }
}

// A fresh libmpv deck per file, as the standby deck makes one for each next
// upload: what each deck made, played and let go leaves in the process.
// Resident memory and malloc's arenas, before and after.
void DeckChurn(benchmark::State& state) {
    constexpr int kDecks = 60;
    for (auto _ : state) {
        QtClock clock;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(testing::makeWavTone(2'000, 440, 44100)) < 0) {
            state.SkipWithError("no file");
            return;
        }
        file.close();
        const auto cycle = [&] {
            auto deck = std::make_unique<MpvAudioDeck>(clock);
            auto open = deck->open(path);
            if (!spinUntil(
                    clock, [&] { return open.isReady(); }, 5'000))
                return;
            deck->play();
            spinFor(clock, 300);
            deck->stop();
        };
        // The first few decks load libraries and warm the engine up.
        for (int i = 0; i < 5; ++i) cycle();
        spinFor(clock, 1'000);
        const long residentBefore = statusKiB("VmRSS");
        const auto heapBefore = mallinfo2();
        for (int i = 0; i < kDecks; ++i) cycle();
        // The engines shut down on threads of their own.
        spinFor(clock, 2'000);
        const long residentAfter = statusKiB("VmRSS");
        const auto heapAfter = mallinfo2();
        state.counters["decks"] = kDecks;
        state.counters["resident_before_kib"] = static_cast<double>(residentBefore);
        state.counters["resident_after_kib"] = static_cast<double>(residentAfter);
        state.counters["resident_per_deck_kib"] =
            static_cast<double>(residentAfter - residentBefore) / kDecks;
        state.counters["heap_in_use_before_kib"] =
            static_cast<double>(heapBefore.uordblks + heapBefore.hblkhd) / 1024;
        state.counters["heap_in_use_after_kib"] =
            static_cast<double>(heapAfter.uordblks + heapAfter.hblkhd) / 1024;
        state.counters["heap_held_before_kib"] =
            static_cast<double>(heapBefore.arena + heapBefore.hblkhd) / 1024;
        state.counters["heap_held_after_kib"] =
            static_cast<double>(heapAfter.arena + heapAfter.hblkhd) / 1024;
    }
}

// --- the count-in beep ----------------------------------------------------------------

void BeepLatency(benchmark::State& state) {
    constexpr int kBeeps = 21;
    constexpr int kIntervalMs = 800;
    constexpr double kToneMs = static_cast<double>(BeepPlayer::toneMs);
    struct Beep {
        double askedAt = -1;
        // The engine's position read every millisecond after the call: the
        // first read in the tone, and that position.
        double engineMovingAt = -1;
        double engineMovingMs = 0;
        double restMs = -1;
        // The deck's own first report in the tone.
        double reportAt = -1;
    };
    for (auto _ : state) {
        QtClock clock;
        std::vector<Beep> beeps(kBeeps);
        int current = -1;
        MpvAudioDeck* engine = nullptr;
        const auto now = [&] { return static_cast<double>(clock.nowMs()); };
        // A position in the tone, read after the beep's seek back to 0: the
        // paused deck before it stands past the tone's end.
        const auto inTone = [&](double ms) { return ms > 0 && ms < kToneMs; };
        AudioDeckFactory factory = [&]() -> std::unique_ptr<AudioDeck> {
            std::unique_ptr<MpvAudioDeck> deck;
            try {
                deck = std::make_unique<MpvAudioDeck>(clock);
            } catch (const AudioDeckError&) {
                return nullptr;
            }
            engine = deck.get();
            QObject::connect(deck.get(), &AudioDeck::positionChanged, [&, d = deck.get()](qint64 ms) {
                if (tracing() && current >= 0)
                    qInfo("  report %lld at +%.0f playing %d", static_cast<long long>(ms),
                          now() - beeps[current].askedAt, d->isPlaying());
                if (current < 0 || beeps[current].reportAt >= 0 || !d->isPlaying()) return;
                if (inTone(static_cast<double>(ms))) beeps[current].reportAt = now();
            });
            return deck;
        };
        auto player = std::make_unique<BeepPlayer>(factory);
        TimerHandle watch;
        const auto ask = [&] {
            ++current;
            Beep& beep = beeps[current];
            beep.askedAt = now();
            player->beep();
            watch = clock.periodic(1, [&beep, &watch, &engine, now] {
                if (engine && beep.engineMovingAt < 0) {
                    // A seek to 0 can land a fraction of a millisecond in:
                    // moving means rising clearly past the first read in
                    // the tone.
                    if (const double ms = engineMs(*engine); ms >= 0 && ms < kToneMs) {
                        if (beep.restMs < 0) {
                            beep.restMs = ms;
                        } else if (ms > beep.restMs + 1.0) {
                            beep.engineMovingAt = now();
                            beep.engineMovingMs = ms;
                        }
                    }
                }
                if ((beep.engineMovingAt >= 0 && beep.reportAt >= 0) || now() - beep.askedAt > 600)
                    watch.cancel();
            });
        };
        {
            QEventLoop loop;
            ask();
            const TimerHandle ticks = clock.periodic(kIntervalMs, [&] {
                if (current + 1 < kBeeps) {
                    ask();
                } else {
                    loop.quit();
                }
            });
            loop.exec();
        }
        watch.cancel();
        player.reset();
        std::vector<double> engineDelay;
        std::vector<double> soundDelay;
        std::vector<double> reportDelay;
        int missed = 0;
        for (int k = 1; k < kBeeps; ++k) {
            const Beep& b = beeps[k];
            if (b.engineMovingAt < 0 || b.reportAt < 0) {
                ++missed;
                continue;
            }
            engineDelay.push_back(b.engineMovingAt - b.askedAt);
            soundDelay.push_back(b.engineMovingAt - b.engineMovingMs - b.askedAt);
            reportDelay.push_back(b.reportAt - b.askedAt);
        }
        if (tracing()) {
            for (const Beep& b : beeps)
                qInfo("beep: engine moving +%.0f ms at %.1f ms, deck report +%.0f ms",
                      b.engineMovingAt - b.askedAt, b.engineMovingMs, b.reportAt - b.askedAt);
        }
        const Beep& first = beeps[0];
        state.counters["first_engine_ms"] = first.engineMovingAt - first.askedAt;
        state.counters["first_sound_ms"] = first.engineMovingAt - first.engineMovingMs - first.askedAt;
        state.counters["first_report_ms"] = first.reportAt - first.askedAt;
        state.counters["beeps"] = static_cast<double>(engineDelay.size());
        state.counters["missed"] = missed;
        state.counters["engine_median_ms"] = percentile(engineDelay, 0.5);
        state.counters["engine_p95_ms"] = percentile(engineDelay, 0.95);
        state.counters["sound_median_ms"] = percentile(soundDelay, 0.5);
        state.counters["sound_p95_ms"] = percentile(soundDelay, 0.95);
        state.counters["report_median_ms"] = percentile(reportDelay, 0.5);
        state.counters["report_p95_ms"] = percentile(reportDelay, 0.95);
    }
}

// --- one player on local files -------------------------------------------------------

class LocalFiles final : public BlobCache {
public:
    std::optional<QString> cachedPath(const QString& sha, const QString&) override {
        const auto it = files.find(sha);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    void ensureCached(const QStringList&, const QString&) override {}
    void discard(const QString&, const QString&) override {}
    std::map<QString, QString> files;
};

class NoResolver final : public VideoResolver {
public:
    QCoro::Task<std::optional<std::string>> spotify(protocol::SpotifyTrack) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<std::string>> appleMusic(protocol::AppleMusicTrack) override {
        co_return std::nullopt;
    }
};

// Selects at once, as a server that confirms instantly would.
class InstantCommands final : public PlaybackCommands {
public:
    InstantCommands(RoomNotifier& room, Clock& clock) : room_(room), clock_(clock) {}
    bool play() override { return true; }
    bool pause() override { return true; }
    bool seek(std::int64_t) override { return true; }
    bool next() override { return true; }
    bool setPlaying(bool) override { return true; }
    bool selectQueueItem(const std::string& itemId) override {
        selectedAt[itemId] = static_cast<double>(clock_.nowMs());
        protocol::Room next = *room_.value();
        next.activeItemId = itemId;
        confirms_.push_back(clock_.singleShot(0, [this, next]() mutable { room_.apply(std::move(next)); }));
        return true;
    }
    bool rerollRandomItem(const std::string&) override { return true; }
    bool setQueueItemSpeed(const std::string&, double) override { return true; }
    void pushState(const PlaybackPush&) override {}
    std::map<std::string, double> selectedAt;

private:
    RoomNotifier& room_;
    Clock& clock_;
    std::vector<TimerHandle> confirms_;
};

class RecordedBeeps final : public BeepPlayer {
public:
    explicit RecordedBeeps(Clock& clock) : BeepPlayer(nullptr), clock_(clock) {}
    void beep() override { at.push_back(static_cast<double>(clock_.nowMs())); }
    void dispose() override {}
    std::vector<double> at;

private:
    Clock& clock_;
};

protocol::QueueItem upload(const std::string& id, const std::string& sha) {
    protocol::UploadTrack track;
    track.id = "t-" + id;
    track.title = id;
    track.blobSha = sha;
    protocol::QueueItem item;
    item.id = id;
    item.track = protocol::Track(track);
    return item;
}

void DueTimes(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        LocalFiles files;
        const auto write = [&](const QString& sha, int ms, double hz) {
            const QString path = dir.filePath(sha);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(testing::makeWavTone(ms, hz, 22050));
            files.files[sha] = path;
        };
        write(QStringLiteral("fadedtone01"), 6'000, 440);
        write(QStringLiteral("firstcached1"), 2'000, 523);
        write(QStringLiteral("secondcached"), 2'000, 659);

        QtClock clock;
        const auto now = [&] { return static_cast<double>(clock.nowMs()); };
        RoomNotifier room(clock);
        RoomPlaybackNotifier roomPlayback;
        PlaybackCommandNotifier commandEvents;
        InstantCommands commands(room, clock);
        OfflineRemoteDriver video("video");
        OfflineRemoteDriver appleMusic("Apple Music");
        NoResolver resolver;
        auto beeps = std::make_shared<RecordedBeeps>(clock);
        bench::DeckTimeline timeline(clock, engineMsOf);

        // The first deck to play is the faded upload's.
        double fadedStart = -1;
        AudioDeckFactory engine = timeline.wrap(mpvDeckFactory(clock));
        AudioDeckFactory decks = [&]() -> std::unique_ptr<AudioDeck> {
            auto deck = engine();
            if (!deck) return deck;
            QObject::connect(deck.get(), &AudioDeck::playingChanged, [&](bool playing) {
                if (playing && fadedStart < 0) fadedStart = now();
            });
            return deck;
        };
        PlayerController player(
            PlayerController::Dependencies{clock,
                                           room,
                                           roomPlayback,
                                           commandEvents,
                                           commands,
                                           [] { return std::optional<std::string>("me"); },
                                           [] { return QStringLiteral("http://127.0.0.1:9"); },
                                           [] { return false; },
                                           decks,
                                           video,
                                           appleMusic,
                                           resolver,
                                           &files,
                                           {},
                                           {},
                                           beeps,
                                           [](std::size_t) { return std::size_t{0}; }});

        auto faded = upload("faded", "fadedtone01");
        faded.fadeStartAtMs = 2'000;
        faded.fadeDurationMs = 1'000;
        protocol::QueueItem gap;
        gap.id = "gap";
        gap.kind = protocol::QueueItemKind::spacer;
        gap.spacer = protocol::QueueItemSpacer{3'000, protocol::SpacerMode::silent, 3};
        protocol::Room r;
        r.id = "bench";
        r.masterConnId = "me";
        r.queue = {faded, gap, upload("first", "firstcached1"), upload("second", "secondcached")};
        r.activeItemId = "faded";
        r.playbackMode = protocol::PlaybackMode::playAll;
        r.playing = true;
        // The countdown starts when the gap is loaded playing.
        double spacerStartedAt = 0;
        QObject::connect(&player, &Notifier::changed, [&] {
            if (spacerStartedAt == 0 && player.state().support == PlaybackSupport::spacer &&
                player.state().playing)
                spacerStartedAt = now();
        });
        room.apply(r);
        spinUntil(
            clock, [&] { return player.state().item && !player.state().loading; }, 5'000);
        player.play();
        if (!spinUntil(
                clock, [&] { return player.atEndOfQueue(); }, 30'000)) {
            state.SkipWithError("the queue did not finish");
            return;
        }
        if (fadedStart < 0 || timeline.changes().empty()) {
            state.SkipWithError("missing deck events");
            return;
        }
        const double fadeError = commands.selectedAt["gap"] - (fadedStart + 3'000);
        const double gapStart = spacerStartedAt;
        const double gapEndError = commands.selectedAt["first"] - (gapStart + 3'000);
        double worstBeep = 0;
        // Three beeps do not fit a 3 s gap at 800 ms: they are squeezed to 750.
        const auto interval = static_cast<double>(audio::countInBeepIntervalMs(3, 3'000));
        for (std::size_t k = 0; k < beeps->at.size(); ++k) {
            const double due = gapStart + 3'000 - static_cast<double>(3 - k) * interval;
            worstBeep = std::max(worstBeep, std::fabs(beeps->at[k] - due));
        }
        // The last change is the first cached upload's into the second.
        const bench::DeckChange& change = timeline.changes().back();
        if (tracing()) {
            for (double at : beeps->at) qInfo("beep at +%.1f ms", at - gapStart);
            for (const auto& [id, at] : commands.selectedAt) qInfo("select %s at %.1f ms", id.c_str(), at);
            qInfo("gap started at %.1f ms", gapStart);
        }
        state.counters["fade_end_late_ms"] = fadeError;
        state.counters["gap_end_late_ms"] = gapEndError;
        state.counters["beeps"] = static_cast<double>(beeps->at.size());
        state.counters["beep_worst_ms"] = worstBeep;
        state.counters["upload_gap_ms"] = change.gapToReportMs();
        state.counters["upload_gap_to_sound_ms"] = change.gapToSoundMs();
    }
}

}  // namespace

BENCHMARK(MirrorPositionError)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UploadGap, opened_ahead, protocol::PlaybackMode::playAll)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UploadGap, opened_on_change, protocol::PlaybackMode::random)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoopStall, played_through, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoopStall, skipped, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StopAfterEnd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeckChurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BeepLatency)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DueTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("KORVANTA_AUDIO_OUTPUT")) qputenv("KORVANTA_AUDIO_OUTPUT", "null");
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
