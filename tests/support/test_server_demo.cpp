#include "test_server_demo.h"

#include "bot_member.h"
#include "rest/artwork_routes.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>

#include <cmath>
#include <numbers>

namespace korvanta::testing {

namespace {

// A waveform that swells and fades the way the tone's loudness would look
// with a beat on top, so the scrub bar has a shape to draw.
QList<int> demoPeaks(int count, double beatsPerMinute, int durationMs) {
    QList<int> peaks;
    const double beats = beatsPerMinute * durationMs / 60'000.0;
    for (int i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) / count;
        const double envelope = std::sin(at * std::numbers::pi);
        const double beat = 0.5 + 0.5 * std::cos(at * beats * 2.0 * std::numbers::pi);
        peaks.append(static_cast<int>(std::lround(15.0 + 80.0 * envelope * (0.6 + 0.4 * beat))));
    }
    return peaks;
}

}  // namespace

void seedDemoLibrary(TestServer& server, TestServerBlobs& blobs, TestServerArtwork* artwork) {
    struct Tone {
        const char* id;
        const char* title;
        int durationMs;
        double frequencyHz;
        double bpm;
        CoverStyle cover;
    };
    const Tone tones[] = {{"demo-a", "Tone A (440 Hz)", 6'000, 440.0, 120.0, CoverStyle::blocks},
                          {"demo-c", "Tone C (523 Hz)", 6'000, 523.25, 96.0, CoverStyle::photo},
                          {"demo-e", "Tone E (659 Hz)", 6'000, 659.25, 128.0, CoverStyle::grey}};
    const QString user = QString::fromLatin1(kDemoUserId);
    server.addUser(user, QStringLiteral("Demo"));
    QCborArray tracks;
    double sortOrder = 1.0;
    for (const Tone& tone : tones) {
        const QString sha = blobs.addBlob(makeWavTone(tone.durationMs, tone.frequencyHz, 22050));
        QCborMap track{{QStringLiteral("source"), QStringLiteral("upload")},
                       {QStringLiteral("id"), QString::fromLatin1(tone.id)},
                       {QStringLiteral("userId"), user},
                       {QStringLiteral("sortOrder"), sortOrder},
                       {QStringLiteral("blobSha"), sha},
                       {QStringLiteral("title"), QString::fromLatin1(tone.title)},
                       {QStringLiteral("durationMs"), tone.durationMs}};
        if (artwork) {
            artwork->addCover(sha, tone.cover);
            artwork->addPeaks(sha, demoPeaks(200, tone.bpm, tone.durationMs));
            track.insert(QStringLiteral("detectedBpm"), tone.bpm);
            track.insert(QStringLiteral("coverUrl"), QStringLiteral("/api/blobs/%1/cover").arg(sha));
        }
        track.insert(QStringLiteral("createdAt"), 1);
        tracks.append(track);
        sortOrder += 1.0;
    }
    // A video-site track, played by the server's virtual player page.
    tracks.append(QCborMap{{QStringLiteral("source"), QStringLiteral("youtube")},
                           {QStringLiteral("id"), QStringLiteral("demo-video")},
                           {QStringLiteral("userId"), user},
                           {QStringLiteral("sortOrder"), sortOrder},
                           {QStringLiteral("youtubeVideoId"), QStringLiteral("demo-video-1")},
                           {QStringLiteral("title"), QStringLiteral("Video (virtual page)")},
                           {QStringLiteral("durationMs"), 180'000},
                           {QStringLiteral("createdAt"), 1}});
    server.setUserStatePush(
        user, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                       {QStringLiteral("library"), QCborMap{{QStringLiteral("userId"), user},
                                                            {QStringLiteral("folders"), QCborArray{}},
                                                            {QStringLiteral("tracks"), tracks}}}});
}

const QStringList& DemoRooms::lobbyRoomNames() {
    static const QStringList names{QStringLiteral("Friday Practice"), QStringLiteral("Competition Floor")};
    return names;
}

QString DemoRooms::sharerName() {
    return QStringLiteral("Sofia");
}

DemoRooms::DemoRooms(TestServer& server, TestServerArtwork& artwork, QObject* parent)
    : QObject(parent), server_(server) {
    // Pictures the server itself serves, so the rail shows faces without
    // the internet.
    const auto picture = [&](const QString& name, CoverStyle style) {
        const QString sha = QStringLiteral("picture-") + name;
        artwork.addCover(sha, style, 128);
        return server_.httpUrl().toString() + QStringLiteral("/api/blobs/%1/cover").arg(sha);
    };
    // Nobody's music plays on the demo's members: a room they are in gets a
    // master that plays when a user's device comes in.
    const QList<BotProfile> hosts{{QStringLiteral("bot-mira"), QStringLiteral("Mira"),
                                   picture(QStringLiteral("mira"), CoverStyle::blocks),
                                   QStringLiteral("none"), QStringLiteral("phone"), true},
                                  {QStringLiteral("bot-leo"),
                                   QStringLiteral("Leo"),
                                   {},
                                   QStringLiteral("read"),
                                   QStringLiteral("tablet"),
                                   true}};
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        auto bot = std::make_unique<BotMember>(server_, hosts[i]);
        bot->createRoom(lobbyRoomNames()[i]);
        lobbyBots_.push_back(std::move(bot));
    }
    sharer_ =
        std::make_unique<BotMember>(server_, BotProfile{QStringLiteral("bot-sofia"), sharerName(),
                                                        picture(QStringLiteral("sofia"), CoverStyle::photo),
                                                        QStringLiteral("write"), QStringLiteral("desktop"),
                                                        true});
    // Runs once the server has made the room and answered its creator.
    connect(
        &server_, &ServerCore::frameReceived, this,
        [this](int, const QString& type) {
            if (type == u"create_room") seedNewRooms();
        },
        Qt::QueuedConnection);
}

DemoRooms::~DemoRooms() = default;

void DemoRooms::seedNewRooms() {
    World& world = server_.world();
    QStringList fresh;
    for (const auto& room : world.rooms) {
        if (seen_.contains(room->id)) continue;
        seen_.insert(room->id);
        if (!room->hostUserId.startsWith(u"bot-")) fresh.append(room->id);
    }
    const QList<QCborMap> tracks = world.libraries.value(QString::fromLatin1(kDemoUserId)).tracks;
    for (const QString& roomId : fresh) {
        const Room* room = world.findRoom(roomId);
        QList<QCborMap> items;
        for (const QCborMap& track : tracks) {
            if (track.value(QStringLiteral("source")).toString() != u"upload") continue;
            QCborMap item = world.newQueueItem(room->hostUserId, "track", world.newUuid());
            item.insert(QStringLiteral("track"), track);
            items.append(item);
        }
        // A break between the second and the third upload.
        QCborMap spacer = world.newQueueItem(room->hostUserId, "spacer", world.newUuid());
        spacer.insert(QStringLiteral("spacer"),
                      QCborMap{{QStringLiteral("durationMs"),
                                room->queueDefaults.value(QStringLiteral("defaultSpacerMs"))}});
        items.insert(std::min<qsizetype>(2, items.size()), spacer);
        world.insertQueueItems(roomId, -1, items);
        // Her row says she shares to write: the library's routes let the
        // room read and change it, as they do Anna's in the library demo.
        world.sharing.shares.insert(QStringLiteral("bot-sofia"), {roomId, true});
        sharer_->joinRoom(roomId);
    }
}

}  // namespace korvanta::testing
