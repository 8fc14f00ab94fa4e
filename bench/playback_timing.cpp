// How closely playback keeps time, on the real engine (libmpv, null audio
// output) and the real clock:
//  - MirrorPositionError: a second device's shown position against the
//    master's, sampled every 50 ms while a long upload plays (test server,
//    two whole app containers).
//  - DueTimes: when a fade's end, a break's end and its count-in beeps
//    happen against when they were due, and the gap between two cached
//    uploads played one after the other (one player, local files).
// Figures and the command are in bench/README.md.

#include "audio/audio_cache.h"
#include "audio/beep_player.h"
#include "audio/count_in.h"
#include "audio/player_controller.h"
#include "audio/player_wiring.h"
#include "composition/app_container.h"
#include "platform/memory_key_value_store.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <vector>

using namespace korvanta;

namespace {

// Runs the loop until `done` or `timeoutMs`; true when done.
bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > timeoutMs) loop.quit();
    });
    poll.start(5);
    if (!done()) loop.exec();
    return done();
}

void spinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[index];
}

int benchSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("KORVANTA_BENCH_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

std::unique_ptr<AppContainer> makeClient(const QUrl& server, const QString& cacheDir) {
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = cacheDir;
    auto app = std::make_unique<AppContainer>(std::move(dependencies));
    app->serverUrl().update(server.toString());
    return app;
}

void MirrorPositionError(benchmark::State& state) {
    const int seconds = benchSeconds();
    for (auto _ : state) {
        testing::TestServer server;
        server.start();
        testing::TestServerBlobs blobs(server);
        const QString sha = blobs.addBlob(testing::makeWavTone((seconds + 15) * 1000));
        QCborArray tracks{QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                                   {QStringLiteral("id"), QStringLiteral("long")},
                                   {QStringLiteral("userId"), QStringLiteral("ann")},
                                   {QStringLiteral("sortOrder"), 1.0},
                                   {QStringLiteral("blobSha"), sha},
                                   {QStringLiteral("title"), QStringLiteral("Long tone")},
                                   {QStringLiteral("createdAt"), 1}}};
        server.setUserStatePush(
            QStringLiteral("ann"),
            QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                     {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                                                          {QStringLiteral("folders"), QCborArray{}},
                                                          {QStringLiteral("tracks"), tracks}}}});
        QTemporaryDir masterCache;
        QTemporaryDir mirrorCache;
        auto master = makeClient(server.wsUrl(), masterCache.path());
        auto mirror = makeClient(server.wsUrl(), mirrorCache.path());
        const auto ready = [](AppContainer& app) {
            return app.connection().state().status == ConnectionState::Status::ready;
        };
        master->connection().start(Session::dev(QStringLiteral("ann")));
        mirror->connection().start(Session::dev(QStringLiteral("bob")));
        if (!spinUntil([&] { return ready(*master) && ready(*mirror); }, 10'000)) {
            state.SkipWithError("no session");
            return;
        }
        master->connection().createRoom("Bench");
        spinUntil([&] { return master->room().value() != nullptr; }, 5'000);
        mirror->connection().joinRoom(master->room().value()->id);
        master->connection().addToQueue("long");
        if (!spinUntil(
                [&] {
                    return mirror->room().value() && master->player().state().item &&
                           !master->player().state().loading && mirror->player().state().item;
                },
                10'000)) {
            state.SkipWithError("no item");
            return;
        }
        master->player().togglePlayPause();
        spinUntil([&] { return mirror->player().state().playing; }, 5'000);
        spinFor(1'500);

        std::vector<double> errors;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < seconds * 1000) {
            spinFor(50);
            errors.push_back(std::fabs(static_cast<double>(mirror->player().state().positionMs -
                                                           master->player().state().positionMs)));
        }
        state.counters["median_ms"] = percentile(errors, 0.5);
        state.counters["p95_ms"] = percentile(errors, 0.95);
        state.counters["max_ms"] = percentile(errors, 1.0);
        state.counters["samples"] = static_cast<double>(errors.size());
    }
}

// --- one player on local files -------------------------------------------------------

class LocalFiles final : public BlobCache {
public:
    std::optional<QString> cachedPath(const QString& sha) override {
        const auto it = files.find(sha);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    void ensureCached(const QStringList&, const QString&) override {}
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
    InstantCommands(RoomNotifier& room, QElapsedTimer& wall) : room_(room), wall_(wall) {}
    void play() override {}
    void pause() override {}
    void seek(std::int64_t) override {}
    void next() override {}
    void setPlaying(bool) override {}
    void selectQueueItem(const std::string& itemId) override {
        selectedAt[itemId] = static_cast<double>(wall_.nsecsElapsed()) / 1e6;
        protocol::Room next = *room_.value();
        next.activeItemId = itemId;
        QTimer::singleShot(0, [this, next]() mutable { room_.apply(std::move(next)); });
    }
    void rerollRandomItem(const std::string&) override {}
    void setQueueItemSpeed(const std::string&, double) override {}
    void pushState(const PlaybackPush&) override {}
    std::map<std::string, double> selectedAt;

private:
    RoomNotifier& room_;
    QElapsedTimer& wall_;
};

class RecordedBeeps final : public BeepPlayer {
public:
    explicit RecordedBeeps(QElapsedTimer& wall) : BeepPlayer(nullptr), wall_(wall) {}
    void beep() override { at.push_back(static_cast<double>(wall_.nsecsElapsed()) / 1e6); }
    void dispose() override {}
    std::vector<double> at;

private:
    QElapsedTimer& wall_;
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
        QElapsedTimer wall;
        wall.start();
        RoomNotifier room(clock);
        RoomPlaybackNotifier roomPlayback;
        PlaybackCommandNotifier commandEvents;
        InstantCommands commands(room, wall);
        OfflineRemoteDriver video("video");
        OfflineRemoteDriver appleMusic("Apple Music");
        NoResolver resolver;
        auto beeps = std::make_shared<RecordedBeeps>(wall);

        // Every deck reports when it starts playing and when a file ends.
        std::vector<std::pair<double, bool>> deckEvents;  // (ms, started) / (ms, completed)
        AudioDeckFactory engine = mpvDeckFactory(clock);
        AudioDeckFactory decks = [&]() -> std::unique_ptr<AudioDeck> {
            auto deck = engine();
            if (!deck) return deck;
            QObject::connect(deck.get(), &AudioDeck::playingChanged, [&](bool playing) {
                if (playing) deckEvents.emplace_back(static_cast<double>(wall.nsecsElapsed()) / 1e6, true);
            });
            QObject::connect(deck.get(), &AudioDeck::completed, [&] {
                deckEvents.emplace_back(static_cast<double>(wall.nsecsElapsed()) / 1e6, false);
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
                spacerStartedAt = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        });
        room.apply(r);
        spinUntil([&] { return player.state().item && !player.state().loading; }, 5'000);
        player.play();
        if (!spinUntil([&] { return player.atEndOfQueue(); }, 30'000)) {
            state.SkipWithError("the queue did not finish");
            return;
        }
        if (deckEvents.size() < 4) {
            state.SkipWithError("missing deck events");
            return;
        }
        // deckEvents: faded starts, first starts, first completes, second starts, second completes.
        const double fadedStart = deckEvents[0].first;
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
        double firstEnd = 0;
        double secondStart = 0;
        for (std::size_t i = 1; i < deckEvents.size(); ++i) {
            if (!deckEvents[i].second && firstEnd == 0) firstEnd = deckEvents[i].first;
            if (firstEnd > 0 && deckEvents[i].second && deckEvents[i].first > firstEnd) {
                secondStart = deckEvents[i].first;
                break;
            }
        }
        if (qEnvironmentVariableIsSet("KORVANTA_BENCH_TRACE")) {
            for (double at : beeps->at) qInfo("beep at +%.1f ms", at - gapStart);
            for (const auto& [at, started] : deckEvents)
                qInfo("deck %s at %.1f ms", started ? "starts" : "ends", at);
            for (const auto& [id, at] : commands.selectedAt) qInfo("select %s at %.1f ms", id.c_str(), at);
            qInfo("gap started at %.1f ms", gapStart);
        }
        state.counters["fade_end_late_ms"] = fadeError;
        state.counters["gap_end_late_ms"] = gapEndError;
        state.counters["beeps"] = static_cast<double>(beeps->at.size());
        state.counters["beep_worst_ms"] = worstBeep;
        state.counters["upload_gap_ms"] = secondStart > 0 ? secondStart - firstEnd : -1;
    }
}

}  // namespace

BENCHMARK(MirrorPositionError)->Iterations(1)->Unit(benchmark::kMillisecond);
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
