#include "library_demo.h"

#include "bot_member.h"
#include "rest/artwork_routes.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonObject>

#include <cmath>
#include <memory>

namespace korvanta::testing {

namespace {

struct Dance {
    const char* name;
    double bpm;  // a typical tempo; tracks spread around it
};

const Dance kDances[] = {{"Salsa", 180},          {"Bachata", 128}, {"Cha cha", 120},   {"Rumba", 100},
                         {"Samba", 100},          {"Jive", 172},    {"Waltz", 87},      {"Tango", 128},
                         {"Viennese waltz", 180}, {"Foxtrot", 116}, {"Quickstep", 200}, {"Kizomba", 90}};
const char* const kArtists[] = {
    "Celia Cruz", "Romeo Santos",  "Buena Vista",      "Ella Fitzgerald", "Michael Bublé",
    "Shakira",    "Frank Sinatra", "Juan Luis Guerra", "Adele",           ""};
const char* const kWords[] = {"Noche", "Corazón", "Moonlight", "Ritmo",  "Golden", "Fuego",
                              "River", "Luna",    "Dancing",   "Velvet", "Sol",    "Paloma"};

QCborMap folderJson(const QString& owner, const QString& id, const QString& name, const QString& parent,
                    double sortOrder) {
    QCborMap f{{QStringLiteral("id"), id},
               {QStringLiteral("userId"), owner},
               {QStringLiteral("name"), name},
               {QStringLiteral("sortOrder"), sortOrder},
               {QStringLiteral("createdAt"), 1}};
    f.insert(QStringLiteral("parentId"), parent.isEmpty() ? QCborValue(nullptr) : QCborValue(parent));
    return f;
}

QString slug(QString name) {
    return name.toLower().replace(u' ', u'-');
}

}  // namespace

void seedDanceLibrary(TestServer& server, const QString& owner, TestServerArtwork* artwork) {
    World& world = server.world();
    UserLibrary library;
    QList<QCborMap> allTracks;
    int n = 0;
    double folderOrder = 1;
    const auto addTrack = [&](const QString& folderId, const Dance& dance, int index) {
        const QString id = owner + QStringLiteral("-track-") + QString::number(++n);
        QCborMap t;
        // The four sources in turn, uploads twice as often.
        static const char* const kSources[] = {"upload", "spotify", "upload", "youtube", "appleMusic"};
        const QString source = QString::fromLatin1(kSources[n % 5]);
        t.insert(QStringLiteral("source"), source);
        t.insert(QStringLiteral("id"), id);
        t.insert(QStringLiteral("userId"), owner);
        t.insert(QStringLiteral("folderId"), folderId.isEmpty() ? QCborValue(nullptr) : QCborValue(folderId));
        t.insert(QStringLiteral("sortOrder"), double(index + 1));
        if (source == u"upload") t.insert(QStringLiteral("blobSha"), QStringLiteral("demo-sha-") + id);
        if (source == u"spotify")
            t.insert(QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:") + id);
        if (source == u"youtube") t.insert(QStringLiteral("youtubeVideoId"), QStringLiteral("yt-") + id);
        if (source == u"appleMusic") {
            t.insert(QStringLiteral("appleMusicSongId"), QString::number(1000 + n));
            t.insert(QStringLiteral("storefront"), QStringLiteral("us"));
        }
        t.insert(QStringLiteral("title"),
                 QStringLiteral("%1 %2 %3")
                     .arg(QString::fromUtf8(kWords[n % 12]), QString::fromUtf8(kWords[(n * 7 + 3) % 12]),
                          QString::number(n)));
        if (const char* artist = kArtists[n % 10]; *artist)
            t.insert(QStringLiteral("artist"), QString::fromUtf8(artist));
        t.insert(QStringLiteral("durationMs"), 150'000 + (n * 7919) % 120'000);
        // Most have a detected tempo near the dance's; a few none yet, a few
        // corrected (half-time detections), a few with a target.
        if (n % 9 != 0)
            t.insert(QStringLiteral("detectedBpm"), dance.bpm + ((n * 13) % 11) - 5 + 0.5 * (n % 2));
        if (n % 11 == 0) t.insert(QStringLiteral("manualBpm"), dance.bpm);
        if (n % 13 == 0) t.insert(QStringLiteral("targetBpm"), dance.bpm - 4);
        if (artwork && n % 3 != 0) {
            const QString sha = QStringLiteral("demo-cover-") + QString::number(n % 24);
            artwork->addCover(sha, n % 2 ? CoverStyle::photo : CoverStyle::blocks, 320);
            t.insert(QStringLiteral("coverUrl"), QStringLiteral("/api/blobs/%1/cover").arg(sha));
        }
        t.insert(QStringLiteral("createdAt"), 1);
        library.tracks.append(t);
        allTracks.append(t);
    };
    for (const Dance& dance : kDances) {
        const QString folderId = owner + u'-' + slug(QString::fromUtf8(dance.name));
        QCborMap folder = folderJson(owner, folderId, QString::fromUtf8(dance.name), {}, folderOrder++);
        if (QLatin1String(dance.name) == QLatin1String("Waltz"))
            folder.insert(QStringLiteral("targetBpm"), 86.0);
        library.folders.append(folder);
        const int count = 12 + static_cast<int>(dance.bpm) % 7;
        for (int i = 0; i < count; ++i) addTrack(folderId, dance, i);
    }
    // A level deeper, and songs at the root.
    const QString cuban = owner + QStringLiteral("-salsa-cuban");
    library.folders.append(
        folderJson(owner, cuban, QStringLiteral("Cuban"), owner + QStringLiteral("-salsa"), 1));
    for (int i = 0; i < 8; ++i) addTrack(cuban, kDances[0], i);
    for (int i = 0; i < 4; ++i) addTrack({}, kDances[2], i);
    // A folder that mirrors a Spotify playlist.
    const QString synced = owner + QStringLiteral("-latin-hits");
    QCborMap mirror = folderJson(owner, synced, QStringLiteral("Latin hits"), {}, folderOrder++);
    mirror.insert(QStringLiteral("lockedSource"), QStringLiteral("spotify"));
    mirror.insert(QStringLiteral("lockedPlaylistId"), QStringLiteral("demo-latin-hits"));
    mirror.insert(QStringLiteral("syncedAt"), world.epochMs());
    mirror.insert(QStringLiteral("syncState"), QStringLiteral("ok"));
    library.folders.append(mirror);
    for (int i = 0; i < 10; ++i) addTrack(synced, kDances[1], i);
    // Spotify is set up and linked, so the mirror syncs and a playlist link
    // (https://open.spotify.com/playlist/demo-social-mix) imports.
    QStringList mirrored;
    for (const auto& track : library.tracks) {
        if (track.value(QStringLiteral("folderId")).toString() == synced)
            mirrored << track.value(QStringLiteral("title")).toString();
    }
    world.imports.configuredPlatforms.insert(QStringLiteral("spotify"));
    world.imports.linkedAccounts.insert(owner + QStringLiteral(" spotify"));
    world.imports.spotifyPlaylists.insert(QStringLiteral("demo-latin-hits"),
                                          {QStringLiteral("Latin hits"), mirrored});
    world.imports.spotifyPlaylists.insert(QStringLiteral("demo-social-mix"),
                                          {QStringLiteral("Social mix"), mirrored.mid(0, 4)});
    // As the server does: each folder shows the first four covers of its songs.
    for (QCborMap& folder : library.folders) {
        const QString id = folder.value(QStringLiteral("id")).toString();
        QCborArray covers;
        for (const auto& track : library.tracks) {
            const QString cover = track.value(QStringLiteral("coverUrl")).toString();
            if (track.value(QStringLiteral("folderId")).toString() == id && !cover.isEmpty())
                covers.append(cover);
            if (covers.size() == 4) break;
        }
        folder.insert(QStringLiteral("previewCoverUrls"), covers);
    }
    world.libraries.insert(owner, library);

    // Two playlists of what is there.
    const auto playlist = [&](const QString& name, int from, int step, double sortOrder) {
        const QString id = owner + QStringLiteral("-playlist-") + slug(name);
        QCborArray items;
        double position = 1;
        for (int i = from; i < allTracks.size() && items.size() < 12; i += step) {
            items.append(
                QCborMap{{QStringLiteral("id"), id + QStringLiteral("-item-") + QString::number(position)},
                         {QStringLiteral("playlistId"), id},
                         {QStringLiteral("position"), position},
                         {QStringLiteral("track"), allTracks[i]},
                         {QStringLiteral("createdAt"), 1}});
            position += 1;
        }
        return QCborMap{{QStringLiteral("id"), id},       {QStringLiteral("userId"), owner},
                        {QStringLiteral("name"), name},   {QStringLiteral("sortOrder"), sortOrder},
                        {QStringLiteral("items"), items}, {QStringLiteral("createdAt"), 1},
                        {QStringLiteral("updatedAt"), 1}};
    };
    world.playlists.insert(owner, {playlist(QStringLiteral("Warm-up"), 0, 17, 1),
                                   playlist(QStringLiteral("Competition round"), 5, 13, 2)});
}

void serveLibraryAudio(TestServer& server, TestServerBlobs& blobs) {
    // A player reads one file in several ranges; the last few made are kept
    // rather than made again for each.
    struct Made {
        QString sha;
        QByteArray bytes;
    };
    auto recent = std::make_shared<QList<Made>>();
    blobs.addSource(
        [&server, recent](const QString& sha) -> std::optional<QByteArray> {
            for (const Made& made : *recent) {
                if (made.sha == sha) return made.bytes;
            }
            for (const UserLibrary& library : server.world().libraries) {
                for (const QCborMap& track : library.tracks) {
                    if (track.value(QStringLiteral("blobSha")).toString() != sha) continue;
                    const auto durationMs =
                        static_cast<int>(track.value(QStringLiteral("durationMs")).toInteger());
                    if (durationMs <= 0) return std::nullopt;
                    // A note of its own for each track, so two in a row sound apart.
                    const double frequency =
                        220.0 * std::pow(2.0, static_cast<double>(qHash(sha) % 12) / 12.0);
                    recent->prepend({sha, makeWavTone(durationMs, frequency, 8000)});
                    if (recent->size() > 4) recent->removeLast();
                    return recent->first().bytes;
                }
            }
            return std::nullopt;
        },
        TestServerBlobs::Naming::standIn);
}

void onDevSignIn(TestServer& server, QObject* context, std::function<void(const QString& user)> signedIn) {
    QObject::connect(
        &server, &ServerCore::frameReceived, context,
        [signedIn = std::move(signedIn)](int, const QString& type, const QJsonObject& hello) {
            if (type != u"hello") return;
            const QString user = hello.value(QStringLiteral("devAuth"))
                                     .toObject()
                                     .value(QStringLiteral("fakeUserId"))
                                     .toString();
            if (!user.isEmpty()) signedIn(user);
        },
        Qt::DirectConnection);
}

LibraryDemo::LibraryDemo(TestServer& server, TestServerArtwork& artwork, QObject* parent)
    : QObject(parent), server_(server), artwork_(artwork) {
    // Before the welcome is built from the library: a developer signing in
    // with an empty library gets the dance library.
    onDevSignIn(server_, this, [this](const QString& user) {
        const auto& library = server_.world().libraries;
        if (library.contains(user) && !library.value(user).tracks.isEmpty()) return;
        seedDanceLibrary(server_, user, &artwork_);
    });
    seedDanceLibrary(server_, QStringLiteral("bot-anna"), &artwork_);
    seedDanceLibrary(server_, QStringLiteral("bot-ben"), &artwork_);
    anna_ = std::make_unique<BotMember>(server_, BotProfile{QStringLiteral("bot-anna"),
                                                            QStringLiteral("Anna"),
                                                            {},
                                                            QStringLiteral("write"),
                                                            QStringLiteral("desktop"),
                                                            true});
    ben_ = std::make_unique<BotMember>(server_, BotProfile{QStringLiteral("bot-ben"),
                                                           QStringLiteral("Ben"),
                                                           {},
                                                           QStringLiteral("read"),
                                                           QStringLiteral("phone"),
                                                           true});
    connect(anna_.get(), &BotMember::roomChanged, this, &LibraryDemo::roomReady);
    anna_->createRoom(roomName());
}

LibraryDemo::~LibraryDemo() = default;

void LibraryDemo::roomReady() {
    const QString roomId = anna_->roomId();
    if (shared_ || roomId.isEmpty()) return;
    shared_ = true;
    World& world = server_.world();
    world.sharing.shares.insert(QStringLiteral("bot-anna"), {roomId, true});
    world.sharing.shares.insert(QStringLiteral("bot-ben"), {roomId, false});
    ben_->joinRoom(roomId);
    world.pushRoomsOf(QStringLiteral("bot-anna"));
}

}  // namespace korvanta::testing
