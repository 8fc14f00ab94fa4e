// korvanta-player-demo: plays a short practice session against a local test
// server ("korvanta-test-server --demo"): three tones and a break with a
// count-in, faded, in queue order. Prints one line per playback report and
// exits 0 once the queue has played to its end. With --remote a gap with
// filler music and the demo's video-site track follow, the video on the
// server's virtual player page.

#include "audio/player_controller.h"
#include "audio/youtube_driver.h"
#include "composition/app_container.h"
#include "platform/memory_key_value_store.h"
#include "services/http/rest_conventions.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "state/session_notifiers.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

using namespace korvanta;

namespace {

const char* supportName(PlaybackSupport support) {
    switch (support) {
        case PlaybackSupport::uploaded:
            return "uploaded";
        case PlaybackSupport::youtubeRemote:
            return "youtubeRemote";
        case PlaybackSupport::appleMusicRemote:
            return "appleMusicRemote";
        case PlaybackSupport::spacer:
            return "spacer";
        case PlaybackSupport::unsupported:
            return "unsupported";
    }
    return "?";
}

QString itemName(const PlayerState& state) {
    if (!state.item) return QStringLiteral("-");
    if (state.item->track) return QString::fromStdString((*state.item->track)->title);
    return QStringLiteral("break");
}

// Runs `step` each time `condition` may have changed (any of the sources
// announced a change), until it holds.
void when(QObject* context, std::initializer_list<Notifier*> sources, std::function<bool()> condition,
          std::function<void()> step) {
    auto fired = std::make_shared<bool>(false);
    auto check = [fired, condition, step] {
        if (*fired || !condition()) return;
        *fired = true;
        step();
    };
    for (Notifier* source : sources) QObject::connect(source, &Notifier::changed, context, check);
    QTimer::singleShot(0, context, check);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanta-player-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the \"demo\" user's tones from korvanta-test-server --demo (KORVANTA_SERVER_URL)."));
    parser.addHelpOption();
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Play to no sound card."));
    parser.addOption(silentOption);
    const QCommandLineOption remoteOption(
        QStringLiteral("remote"),
        QStringLiteral(
            "Also play a video-site track on the server's virtual player page, then a filler gap."));
    parser.addOption(remoteOption);
    parser.process(app);
    const bool remote = parser.isSet(remoteOption);
    const int queueSize = remote ? 6 : 4;
    if (parser.isSet(silentOption)) qputenv("KORVANTA_AUDIO_OUTPUT", "null");
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString serverUrl = qEnvironmentVariable("KORVANTA_SERVER_URL");
    if (serverUrl.isEmpty()) serverUrl = QStringLiteral("ws://127.0.0.1:18080/ws");

    QTemporaryDir cacheDir;
    AppContainer::Dependencies dependencies;
    dependencies.store = std::make_unique<MemoryKeyValueStore>();
    dependencies.audioCacheDirectory = cacheDir.path();
    AppContainer container(std::move(dependencies));
    container.serverUrl().update(serverUrl);
    ConnectionController& connection = container.connection();
    RoomCommands& commands = container.roomCommands();
    PlayerController& player = container.player();

    QTimer::singleShot(120'000, &app, [&] {
        err << "[player-demo] gave up after two minutes" << Qt::endl;
        app.exit(1);
    });
    QObject::connect(&connection, &Notifier::changed, &app, [&] {
        const auto& state = connection.state();
        if (state.status == ConnectionState::Status::disconnected) {
            err << "[player-demo] " << state.lastError.value_or(QStringLiteral("disconnected")) << Qt::endl;
            app.exit(1);
        }
    });

    // 1. Sign in and make a room.
    connection.start(Session::dev(QStringLiteral("demo")));
    when(
        &app, {&connection}, [&] { return connection.state().status == ConnectionState::Status::ready; },
        [&] {
            out << "[player-demo] signed in; making a room" << Qt::endl;
            commands.createRoom("Player demo");
        });
    // 2. Queue the tones around a break with a count-in, faded, in order.
    when(
        &app, {&container.room()}, [&] { return container.room().value() != nullptr; },
        [&] {
            commands.setPlaybackMode(protocol::PlaybackMode::playAll);
            QueueDefaultsChange fade;
            fade.fadeStartAtMs = 4'000;
            fade.fadeDurationMs = 1'500;
            commands.setQueueDefaults(fade);
            commands.addToQueue("demo-a");
            commands.addSpacerToQueue(4'000, protocol::SpacerMode::silent);
            commands.addToQueue("demo-c");
            commands.addToQueue("demo-e");
            if (!remote) return;
            // No web view here: the demo opens the virtual player page itself.
            auto* network = new QNetworkAccessManager(&app);
            QUrl online(wsUrlToHttpBase(serverUrl) + QStringLiteral("/test/youtube/page-online"));
            online.setQuery(QStringLiteral("userId=demo"));
            QNetworkRequest request(online);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            network->post(request, QByteArrayLiteral("{}"));
            commands.addSpacerToQueue(6'000, protocol::SpacerMode::filler);
            commands.addToQueue("demo-video");
        });
    // A demo server starts every new room with a queue of its own, put in
    // before the server reads anything the demo sends: once the demo's own
    // items stand behind it, it goes (the active item last, so the room
    // moves on to the demo's first).
    const char* lastTrack = remote ? "demo-video" : "demo-e";
    when(
        &app, {&container.room()},
        [&] {
            const auto& room = container.room().value();
            if (!room || static_cast<int>(room->queue.size()) < queueSize) return false;
            const auto& first = room->queue[room->queue.size() - static_cast<std::size_t>(queueSize)];
            const auto& last = room->queue.back();
            return first.track && (*first.track)->id == "demo-a" && last.track &&
                   (*last.track)->id == lastTrack;
        },
        [&] {
            const auto& room = container.room().value();
            const std::size_t foreign = room->queue.size() - static_cast<std::size_t>(queueSize);
            std::optional<std::string> active;
            for (std::size_t i = foreign; i-- > 0;) {
                const std::string& id = room->queue[i].id;
                if (room->activeItemId == id) {
                    active = id;
                } else {
                    commands.removeFromQueue(id);
                }
            }
            if (active) commands.removeFromQueue(*active);
        });
    when(
        &app, {&container.room()},
        [&] {
            const auto& room = container.room().value();
            return room && static_cast<int>(room->queue.size()) == queueSize && room->queue.front().track &&
                   (*room->queue.front().track)->id == "demo-a";
        },
        [&] {
            protocol::SetQueueItemSpacerFields beeps;
            beeps.itemId = container.room().value()->queue[1].id;
            beeps.countInBeeps = 3;
            commands.setQueueItemSpacer(beeps);
            if (!remote) return;
            // The gap plays one of the tones under it.
            for (const auto& item : container.room().value()->queue) {
                if (!item.spacer || item.spacer->mode != protocol::SpacerMode::filler) continue;
                protocol::SetQueueItemSpacerFields filler;
                filler.itemId = item.id;
                filler.filler = protocol::FillerChoice::track("demo-a");
                commands.setQueueItemSpacer(filler);
            }
        });
    // 3. Play once everything is in place and the first item has loaded.
    when(
        &app, {&container.room(), &player},
        [&] {
            const auto& room = container.room().value();
            return room && static_cast<int>(room->queue.size()) == queueSize && room->queue[1].spacer &&
                   room->queue[1].spacer->countInBeeps == 3 && room->queueDefaults.fadeDurationMs > 0 &&
                   player.state().item && !player.state().loading;
        },
        [&] {
            out << "[player-demo] playing " << container.room().value()->queue.size() << " items" << Qt::endl;
            player.togglePlayPause();
        });
    // With --remote: the video driver's states and the filler starting and stopping.
    if (remote) {
        YouTubeDriver& video = container.youtubeDriver();
        QObject::connect(&video, &Notifier::changed, &app, [&out, &video] {
            const YouTubeDriverState& s = video.driverState();
            out << QStringLiteral("[youtube] %1 | %2 | %3 ms | %4%5")
                       .arg(s.availability == YouTubeAvailability::ready ? QStringLiteral("ready")
                                                                         : QStringLiteral("bridgeOffline"))
                       .arg(s.playing ? QStringLiteral("playing") : QStringLiteral("paused"))
                       .arg(s.positionMs)
                       .arg(QString::fromStdString(s.activeVideoId.value_or("-")))
                       .arg(s.errorMessage ? QStringLiteral(" | ") + QString::fromStdString(*s.errorMessage)
                                           : QString())
                << Qt::endl;
        });
        auto fillerWasActive = std::make_shared<bool>(false);
        QObject::connect(&player, &Notifier::changed, &app, [&out, &player, fillerWasActive] {
            const bool active = player.state().fillerActive;
            if (active == *fillerWasActive) return;
            *fillerWasActive = active;
            out << "[filler] " << (active ? "music under the gap" : "stopped") << " | "
                << itemName(player.state()) << Qt::endl;
        });
    }
    // 4. One line per report the room receives; done at the end of the queue.
    bool played = false;
    QObject::connect(&container.roomPlayback(), &Notifier::changed, &app, [&] {
        const PlayerState& s = player.state();
        played = played || s.playing;
        out << QStringLiteral("%1 | %2 | %3/%4 ms | volume %5%6")
                   .arg(itemName(s), -16)
                   .arg(QString::fromLatin1(supportName(s.support)), -8)
                   .arg(s.positionMs)
                   .arg(s.durationMs ? QString::number(*s.durationMs) : QStringLiteral("-"))
                   .arg(player.fadeVolume(), 0, 'f', 2)
                   .arg(s.error ? QStringLiteral(" | ") + QString::fromStdString(*s.error) : QString())
            << Qt::endl;
        if (played && player.atEndOfQueue() && !s.playing) {
            out << "[player-demo] end of the queue" << Qt::endl;
            app.exit(s.error ? 1 : 0);
        }
    });
    return app.exec();
}
