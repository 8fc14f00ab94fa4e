// The soak run: the real app objects (libmpv decks on the null output) in a
// room on the test server, with the chaos driver injecting a fault every 20
// to 60 seconds of real time. Not a test: it prints figures for a person to
// read (bench/README.md): the silence at every change of track, resident
// memory once a minute, reconnects, stops and room mismatches.

#include "audio/mpv_audio_deck.h"
#include "audio/player_controller.h"
#include "audio/player_wiring.h"
#include "chaos_driver.h"
#include "composition/app_container.h"
#include "deck_timeline.h"
#include "platform/clock.h"
#include "platform/memory_key_value_store.h"
#include "protocol/server_messages.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_json.h"
#include "wav_tone.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QCborArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <algorithm>
#include <clocale>
#include <memory>
#include <random>

using namespace korvanta;
using namespace korvanta::testing;

namespace {

using korvanta::bench::statusKiB;

using Status = ConnectionState::Status;

long residentKiB() {
    return statusKiB("VmRSS");
}

// Resident memory split: anonymous pages (heap, stacks, decoder buffers)
// against file pages (libraries' code as paths first run), and how much of
// the heap malloc holds is in use.
QString memoryLine() {
    const struct mallinfo2 heap = mallinfo2();
    return QStringLiteral("resident %1 KiB (anonymous %2, files %3), heap in use %4 KiB of %5 KiB")
        .arg(residentKiB())
        .arg(statusKiB("RssAnon"))
        .arg(statusKiB("RssFile"))
        .arg(qulonglong(heap.uordblks + heap.hblkhd) / 1024)
        .arg(qulonglong(heap.arena + heap.hblkhd) / 1024);
}

// Which of the room's fields differ, for a mismatch's line.
QString roomDifference(const protocol::Room& held, const protocol::Room& truth) {
    QStringList fields;
    const auto check = [&](bool same, const char* name) {
        if (!same) fields << QString::fromLatin1(name);
    };
    check(held.id == truth.id && held.name == truth.name && held.hostUserId == truth.hostUserId &&
              held.createdAt == truth.createdAt,
          "identity");
    check(held.masterDeviceId == truth.masterDeviceId && held.masterConnId == truth.masterConnId, "master");
    check(held.members == truth.members, "members");
    check(held.queue == truth.queue, "queue");
    check(held.activeItemId == truth.activeItemId, "active item");
    check(held.playbackMode == truth.playbackMode, "play mode");
    check(held.playing == truth.playing, "playing");
    check(held.queueDefaults == truth.queueDefaults, "queue defaults");
    check(held.activeSocial == truth.activeSocial, "social");
    return QStringLiteral("a room that differs in: ") + fields.join(QStringLiteral(", "));
}

struct Member {
    QTemporaryDir cache;
    std::unique_ptr<AppContainer> app;
    int welcomes = 0;
};

std::unique_ptr<Member> member(const QUrl& url, const QString& user, AudioDeckFactory decks = {}) {
    auto m = std::make_unique<Member>();
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = m->cache.path();
    dependencies.deckFactory = std::move(decks);
    m->app = std::make_unique<AppContainer>(std::move(dependencies));
    m->app->serverUrl().update(url.toString());
    Member* raw = m.get();
    QObject::connect(&m->app->connection(), &Notifier::changed, [raw, last = Status::idle]() mutable {
        const Status now = raw->app->connection().state().status;
        if (now == Status::ready && last != Status::ready) ++raw->welcomes;
        last = now;
    });
    m->app->connection().start(Session::dev(user));
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak run of a room under network faults."));
    parser.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("How long to run."),
                                           QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Fault seed."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    // Faults much closer together than a venue's tell apart growth per
    // fault (or per reconnect) from growth per minute of play.
    const QCommandLineOption faultGapOption(QStringLiteral("fault-gap"),
                                            QStringLiteral("Seconds between faults, as MIN-MAX."),
                                            QStringLiteral("MIN-MAX"), QStringLiteral("20-60"));
    // Short tracks give many changes of track in a run of a few minutes.
    const QCommandLineOption trackOption(QStringLiteral("track-seconds"),
                                         QStringLiteral("Length of each of the three tracks."),
                                         QStringLiteral("N"), QStringLiteral("90"));
    parser.addOption(minutesOption);
    parser.addOption(seedOption);
    parser.addOption(faultGapOption);
    parser.addOption(trackOption);
    parser.process(application);
    const double minutes = parser.value(minutesOption).toDouble();
    const int trackMs = int(parser.value(trackOption).toDouble() * 1000);
    if (trackMs < 2'000) {
        QTextStream(stderr) << "--track-seconds takes at least 2 seconds" << Qt::endl;
        return 2;
    }
    const QStringList gap = parser.value(faultGapOption).split(u'-');
    const int gapMinMs = int(gap.value(0).toDouble() * 1000);
    const int gapMaxMs = int(gap.value(1, gap.value(0)).toDouble() * 1000);
    if (gap.size() > 2 || gapMinMs <= 0 || gapMaxMs < gapMinMs) {
        QTextStream(stderr) << "--fault-gap takes MIN-MAX seconds, such as 20-60" << Qt::endl;
        return 2;
    }
    qputenv("KORVANTA_AUDIO_OUTPUT", "null");
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    QTextStream out(stdout);

    QtClock clock;
    TestServer server(&clock);
    // A dropped master gets its role back when it returns.
    server.world().masterWaitsForReturn = true;
    ChaosDriver chaos(server, clock);
    TestServerBlobs blobs(server);
    QCborArray tracks;
    for (int i = 0; i < 3; ++i) {
        // 44.1 kHz mono, as most music is sampled.
        const QString sha = blobs.addBlob(makeWavTone(trackMs, 330.0 + 110.0 * i, 44100));
        tracks.append(QCborMap{{QStringLiteral("source"), QStringLiteral("upload")},
                               {QStringLiteral("id"), QStringLiteral("soak-%1").arg(i)},
                               {QStringLiteral("userId"), QStringLiteral("ann")},
                               {QStringLiteral("sortOrder"), double(i + 1)},
                               {QStringLiteral("blobSha"), sha},
                               {QStringLiteral("title"), QStringLiteral("Tone %1").arg(i)},
                               {QStringLiteral("createdAt"), 1}});
    }
    server.setUserStatePush(
        QStringLiteral("ann"),
        QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                 {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), QStringLiteral("ann")},
                                                      {QStringLiteral("folders"), QCborArray{}},
                                                      {QStringLiteral("tracks"), tracks}}}});
    if (!server.start()) {
        out << "[soak] the test server could not listen" << Qt::endl;
        return 1;
    }

    // Every change of track on the master, timed on its decks.
    bench::DeckTimeline masterDecks(clock, [](AudioDeck& deck) {
        const auto* engine = dynamic_cast<MpvAudioDeck*>(&deck);
        const auto seconds = engine ? engine->engineProperty("time-pos") : std::nullopt;
        return seconds ? *seconds * 1000.0 : -1.0;
    });
    auto master = member(server.wsUrl(), QStringLiteral("ann"), masterDecks.wrap(mpvDeckFactory(clock)));
    std::unique_ptr<Member> mirror;
    QString roomId;
    std::mt19937_64 random(parser.value(seedOption).toULongLong());
    // Taken as the mirror is made (the room plays by then) and once more a
    // minute later: the mirror's first welcome, library, room and decks
    // land in that minute, and are warm-up, not growth.
    long rssStart = -1;
    long rssWarm = -1;
    int unexplainedStops = 0;
    int mismatches = 0;
    int checks = 0;
    // Checks that differed at first and were looked at again.
    int rechecked = 0;
    qint64 largestGapMs = 0;
    std::string lastItem;
    qint64 lastPosition = -1;
    qint64 lastProgressAt = clock.nowMs();
    bool wasPlaying = false;

    TimerHandle minutely;
    int minute = 0;
    std::vector<long> rssPerMinute;

    // Set-up: a room, three tones on repeat, playing; a mirror joins.
    TimerHandle setup;
    // The minute's line, started by the set-up once the mirror joins.
    std::function<void()> everyMinute;
    setup = clock.periodic(200, [&] {
        AppContainer& app = *master->app;
        if (app.connection().state().status != Status::ready) return;
        if (!app.room().value()) {
            if (roomId.isEmpty()) app.roomCommands().createRoom("Soak");
            return;
        }
        if (roomId.isEmpty()) {
            roomId = QString::fromStdString(app.room().value()->id);
            app.roomCommands().setPlaybackMode(protocol::PlaybackMode::repeatAll);
            for (int i = 0; i < 3; ++i)
                app.roomCommands().addToQueue(QStringLiteral("soak-%1").arg(i).toStdString());
            return;
        }
        if (app.player().state().item && !app.player().state().loading && !app.player().state().playing) {
            app.player().play();
            return;
        }
        if (!mirror) {
            mirror = member(server.wsUrl(), QStringLiteral("bob"));
            QObject::connect(&mirror->app->connection(), &Notifier::changed, [&] {
                if (mirror->app->connection().state().status == Status::ready &&
                    !mirror->app->room().value() && mirror->welcomes == 1)
                    mirror->app->roomCommands().joinRoom(roomId.toStdString());
            });
            setup.cancel();
            rssStart = residentKiB();
            out << "[soak] the mirror joins: " << memoryLine() << Qt::endl;
            minutely = clock.periodic(60'000, [&] { everyMinute(); });
        }
    });

    // The master's position, sampled: a stop nobody asked for, and the
    // longest time the same item made no progress.
    const TimerHandle sampler = clock.periodic(250, [&] {
        const PlayerState& s = master->app->player().state();
        const std::string item = s.item ? s.item->id : std::string();
        const qint64 now = clock.nowMs();
        if (!setup.active() && wasPlaying && !s.playing && !s.loading) {
            ++unexplainedStops;
            out << "[soak] the master stopped at " << s.positionMs << " ms of "
                << QString::fromStdString(item)
                << (s.error ? ": " + QString::fromStdString(*s.error) : QString())
                << (chaos.active() ? " (a fault is running)" : "") << Qt::endl;
        }
        if (item != lastItem || s.positionMs > lastPosition) {
            lastItem = item;
            lastProgressAt = now;
        } else if (s.playing || wasPlaying) {
            largestGapMs = std::max(largestGapMs, now - lastProgressAt);
        }
        lastPosition = s.positionMs;
        if (!setup.active()) wasPlaying = s.playing;
    });

    // Each change of track: the silence from the moment the ending track's
    // position reached its length to the next one's first moving position.
    // A change near a fault (one running, or injected in the 5 s before
    // the track ended) may wait for the session and is told apart.
    std::vector<double> faultAt;
    std::vector<double> gaps;
    std::vector<double> gapsClear;
    std::vector<double> toSound;
    masterDecks.onChange = [&](const bench::DeckChange& change) {
        const bool nearFault = chaos.active() || std::any_of(faultAt.begin(), faultAt.end(), [&](double at) {
                                   return at >= change.nominalEndAt - 5'000 && at <= change.firstMoveAt;
                               });
        gaps.push_back(change.gapToReportMs());
        toSound.push_back(change.gapToSoundMs());
        if (!nearFault) gapsClear.push_back(change.gapToReportMs());
        out << "[soak] change " << gaps.size() << ": " << qRound(change.gapToReportMs())
            << " ms to the first moving position (" << qRound(change.gapToSoundMs()) << " ms to sound), "
            << (change.sameDeck ? "opened at the change" : "opened ahead")
            << (nearFault ? ", near a fault" : "") << Qt::endl;
    };

    // One fault every 20 to 60 seconds; 10 s after it heals, every client
    // must hold the server's room.
    // The members whose room is not the server's, each told on a line.
    const auto membersDifferingFromServer = [&](int fault, bool again) {
        QCborMap message{{QStringLiteral("type"), QStringLiteral("room_state")},
                         {QStringLiteral("room"), server.roomJson(roomId)}};
        const auto decoded = protocol::ServerToClientMessage::fromJson(json::write(message).toStdString());
        const protocol::Room& truth = decoded.as<protocol::RoomState>()->room;
        QList<Member*> differing;
        for (Member* m : {master.get(), mirror.get()}) {
            const auto& held = m ? m->app->room().value() : nullptr;
            if (held && *held == truth) continue;
            differing << m;
            out << "[soak] " << (again ? "2 s later" : "10 s") << " after fault " << fault << ", "
                << (m == master.get() ? "the master" : "the mirror") << " holds "
                << (held ? roomDifference(*held, truth) : QStringLiteral("no room")) << Qt::endl;
        }
        return differing;
    };
    TimerHandle faults;
    std::vector<TimerHandle> resyncChecks;
    std::function<void()> injectFault;
    std::function<void()> next = [&] {
        faults = clock.singleShot(std::uniform_int_distribution<int>(gapMinMs, gapMaxMs)(random),
                                  [&] { injectFault(); });
    };
    injectFault = [&] {
        if (!setup.active()) {
            Fault fault = ChaosDriver::draw(random, server.openConnections());
            faultAt.push_back(double(clock.nowMs()));
            chaos.inject(fault);
            out << "[soak] fault " << chaos.injected() << ": " << faultName(fault.kind) << Qt::endl;
            // A later fault that came in the meantime may be mid-reconnect:
            // then this one is not checked (only at a venue's pace of faults
            // does every one get its check).
            const int injectedNow = chaos.injected();
            std::erase_if(resyncChecks, [](const TimerHandle& check) { return !check.active(); });
            resyncChecks.push_back(clock.singleShot(fault.durationMs + 10'000, [&, injectedNow] {
                if (chaos.active() || chaos.injected() != injectedNow) return;
                ++checks;
                const QList<Member*> differing = membersDifferingFromServer(injectedNow, false);
                if (differing.isEmpty()) return;
                // A change of track may be in flight (the master shows its
                // choice before the server has it): only a room that still
                // differs 2 s later is a mismatch.
                resyncChecks.push_back(clock.singleShot(2'000, [&, injectedNow] {
                    const QList<Member*> still = membersDifferingFromServer(injectedNow, true);
                    mismatches += int(still.size());
                    rechecked += 1;
                }));
            }));
        }
        next();
    };
    next();

    // Once a minute: memory, faults so far and what the server recorded in
    // that minute, so a reader can tell growth per fault from growth per
    // minute.
    everyMinute = [&] {
        rssPerMinute.push_back(residentKiB());
        out << "[soak] minute " << ++minute << ": " << memoryLine() << ", faults " << chaos.injected()
            << ", the server recorded " << server.receivedFrames().size() << " frames and "
            << server.receivedRequests().size() << " requests, sockets so far " << server.connectionCount()
            << Qt::endl;
        if (minute == 1) rssWarm = residentKiB();
        // The test server records every frame and request for tests to
        // read; nothing reads them here, and an hour of them would be the
        // server's growth counted as the app's.
        server.clearRecords();
    };

    const TimerHandle end = clock.singleShot(qint64(minutes * 60'000), [&] { application.quit(); });
    application.exec();
    chaos.healAll();

    const long rssEnd = residentKiB();
    out << "minutes:               " << minutes << Qt::endl;
    out << "faults:                " << chaos.injected() << " (server restarts " << chaos.restarts() << ")"
        << Qt::endl;
    out << "reconnects (master):   " << std::max(0, master->welcomes - 1) << Qt::endl;
    out << "reconnects (mirror):   " << (mirror ? std::max(0, mirror->welcomes - 1) : 0) << Qt::endl;
    out << "unexplained stops:     " << unexplainedStops << Qt::endl;
    out << "largest position gap:  " << largestGapMs << " ms" << Qt::endl;
    out << "mismatches after resync: " << mismatches << " of " << checks * 2 << " checks (" << rechecked
        << " differed at first and were checked again 2 s later)" << Qt::endl;
    out << "resident memory:       " << rssStart << " KiB as the mirror joins, " << rssWarm
        << " KiB a minute later, " << rssEnd << " KiB at end";
    if (rssWarm > 0)
        out << " (" << QString::number(100.0 * double(rssEnd - rssWarm) / double(rssWarm), 'f', 1)
            << " % over the minute-later figure)";
    out << Qt::endl;
    out << "resident per minute:   ";
    for (long kib : rssPerMinute) out << kib << " ";
    out << "KiB" << Qt::endl;
    const auto summary = [](const std::vector<double>& values) {
        return QStringLiteral("median %1 ms, 95th percentile %2 ms, max %3 ms")
            .arg(qRound(bench::percentile(values, 0.5)))
            .arg(qRound(bench::percentile(values, 0.95)))
            .arg(qRound(bench::percentile(values, 1.0)));
    };
    out << "changes of track:      " << gaps.size() << " (" << gapsClear.size() << " clear of faults)"
        << Qt::endl;
    out << "gap at a change:       " << summary(gaps) << Qt::endl;
    out << "  clear of faults:     " << summary(gapsClear) << Qt::endl;
    out << "  to sound:            " << summary(toSound) << Qt::endl;
    return 0;
}
