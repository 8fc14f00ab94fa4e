#include "queue_fixture.h"

#include "bot_member.h"
#include "cbor_fields.h"
#include "rest/artwork_routes.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace korvanta::testing {

void ignoreRequests(TestServer& server, const QString& type) {
    // The core records every frame before it reaches a route, so a route
    // that does nothing leaves the request in the record only.
    server.router().frame(type, [](int, const QCborMap&) {});
}

namespace {

using cbor::get;
using cbor::has;
using cbor::put;
using cbor::text;

const QString kCoverPrefix = QStringLiteral("/api/blobs/");

QString coverPath(const QString& key) {
    return kCoverPrefix + key + QStringLiteral("/cover");
}

// One cover the fixture refers to: its key and whether it is served.
struct Cover {
    QString key;
    CoverStyle style;
    bool served;
};

// The people of the evening besides the host.
const QString kInes = QStringLiteral("bot-ines");
const QString kTomas = QStringLiteral("bot-tomas");

// A track as the library and the queue carry it, keys in wire order
// (upload: the blob; the others: their own reference first).
struct TrackEntry {
    const char* source;
    const char* id;
    const char* title;
    const char* artist;  // null: none
    qint64 durationMs;
    const char* cover;  // cover key; null: none
    const char* folderId = nullptr;
};

// The blob an upload of the fixtures names: the SHA-256 of its audio, as
// the server names what it stores.
QString uploadBlobSha(const QString& trackId);

QCborMap trackJson(const TrackEntry& entry, const QString& owner, double sortOrder, qint64 now) {
    const QString id = QString::fromLatin1(entry.id);
    QCborMap track{{"source", QString::fromLatin1(entry.source)}, {"id", id}, {"userId", owner}};
    if (entry.folderId) put(track, "folderId", QString::fromLatin1(entry.folderId));
    put(track, "sortOrder", sortOrder);
    const QString source = QString::fromLatin1(entry.source);
    if (source == u"upload") {
        put(track, "blobSha", uploadBlobSha(id));
    } else if (source == u"spotify") {
        put(track, "spotifyUri", QStringLiteral("spotify:track:") + id);
    } else if (source == u"youtube") {
        put(track, "youtubeVideoId", QStringLiteral("yt-") + id);
    } else {
        put(track, "appleMusicSongId", QStringLiteral("am-") + id);
        put(track, "storefront", QStringLiteral("us"));
    }
    put(track, "title", QString::fromUtf8(entry.title));
    if (entry.artist) put(track, "artist", QString::fromUtf8(entry.artist));
    put(track, "durationMs", entry.durationMs);
    if (entry.cover) put(track, "coverUrl", coverPath(QString::fromLatin1(entry.cover)));
    put(track, "createdAt", now);
    return track;
}

// --- the evening -------------------------------------------------------------------

const QList<Cover>& eveningCovers() {
    static const QList<Cover> covers{
        {QStringLiteral("evening-warmup"), CoverStyle::photo, true},
        {QStringLiteral("evening-moon-river"), CoverStyle::blocks, true},
        {QStringLiteral("evening-cumparsita"), CoverStyle::grey, false},
        {QStringLiteral("evening-fly-me"), CoverStyle::photo, true},
        {QStringLiteral("evening-last-waltz"), CoverStyle::blocks, true},
        {QStringLiteral("evening-cabeza"), CoverStyle::grey, false},
        {QStringLiteral("evening-cheek"), CoverStyle::photo, true},
        {QStringLiteral("evening-chacha"), CoverStyle::blocks, true},
        {QStringLiteral("evening-besame"), CoverStyle::photo, true},
        {QStringLiteral("evening-quizas"), CoverStyle::grey, false},
        {QStringLiteral("evening-jive"), CoverStyle::blocks, true},
        {QStringLiteral("evening-swing"), CoverStyle::photo, true},
        {QStringLiteral("evening-social"), CoverStyle::blocks, true},
        {QStringLiteral("evening-pool"), CoverStyle::photo, true},
        {QStringLiteral("evening-last-dance"), CoverStyle::grey, false},
    };
    return covers;
}

// The host's library: the uploads the queue plays, a folder of Latin
// numbers the random round draws from, and the break music.
const QList<TrackEntry>& eveningLibrary() {
    static const QList<TrackEntry> tracks{
        {"upload", "evening-warmup", "Warm-up Waltz", "Studio Band", 150000, "evening-warmup"},
        {"upload", "evening-last-waltz", "Last Waltz", "Engelbert", 180000, "evening-last-waltz"},
        {"upload", "evening-cabeza", "Por una Cabeza", "Carlos Gardel", 130000, "evening-cabeza"},
        {"upload", "evening-swing", "Swing Train", nullptr, 145000, "evening-swing"},
        {"upload", "evening-social-samba", "Social Samba", "Studio Band", 160000, "evening-social"},
        {"upload", "evening-chacha-1", "Cha-cha Uno", "Orquesta", 150000, "evening-chacha",
         "evening-folder-latin"},
        {"upload", "evening-chacha-2", "Cha-cha Dos", "Orquesta", 155000, "evening-chacha",
         "evening-folder-latin"},
        {"upload", "evening-chacha-3", "Cha-cha Tres", "Orquesta", 148000, nullptr, "evening-folder-latin"},
        {"upload", "evening-break-groove", "Break Groove", nullptr, 240000, nullptr, "evening-folder-breaks"},
        {"upload", "evening-break-lounge", "Break Lounge", nullptr, 300000, nullptr, "evening-folder-breaks"},
    };
    return tracks;
}

// An evening upload's audio: as long as the queue says it is, so its fades
// (the room's start at 1:30) and the length shown agree with what plays, on a
// note of its own, so two in a row sound apart.
QByteArray eveningAudio(int index) {
    const TrackEntry& entry = eveningLibrary().at(index);
    const double frequency = 220.0 * std::pow(2.0, static_cast<double>((index + 1) % 12) / 12.0);
    return makeWavTone(static_cast<int>(entry.durationMs), frequency, 8000);
}

QString contentSha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Each evening upload's blob name by its track id, made once: it takes the
// audio to know it.
const QHash<QString, QString>& eveningBlobShas() {
    static const QHash<QString, QString> shas = [] {
        QHash<QString, QString> made;
        for (int i = 0; i < eveningLibrary().size(); ++i)
            made.insert(QString::fromLatin1(eveningLibrary().at(i).id), contentSha(eveningAudio(i)));
        return made;
    }();
    return shas;
}

// One short tone for every upload of the 1000-item queue: one blob.
const QByteArray& queue1000Tone() {
    static const QByteArray tone = makeWavTone(4000, 440.0, 22050);
    return tone;
}

QString uploadBlobSha(const QString& trackId) {
    const auto evening = eveningBlobShas().constFind(trackId);
    if (evening != eveningBlobShas().constEnd()) return *evening;
    static const QString shared = contentSha(queue1000Tone());
    return shared;
}

// Streaming tracks of the queue; they live in nobody's library.
const QList<TrackEntry>& eveningStreams() {
    static const QList<TrackEntry> tracks{
        {"spotify", "evening-moon-river", "Moon River Waltz", "Andy Williams", 120000, "evening-moon-river"},
        {"youtube", "evening-cumparsita", "La Cumparsita", "Orquesta Típica", 110000, "evening-cumparsita"},
        {"appleMusic", "evening-fly-me", "Fly Me to the Moon", "Frank Sinatra", 125000, "evening-fly-me"},
        {"spotify", "evening-cheek", "Cheek to Cheek", "Ella & Louis", 140000, "evening-cheek"},
        {"youtube", "evening-besame", "Bésame Mucho", "Trio Los Panchos", 200000, "evening-besame"},
        {"appleMusic", "evening-quizas", "Quizás, Quizás, Quizás", "Nat King Cole", 170000, "evening-quizas"},
        {"spotify", "evening-jive", "Jump Jive an' Wail", "Louis Prima", 150000, "evening-jive"},
        {"spotify", "evening-social-swing", "Social Swing", nullptr, 170000, "evening-social"},
        {"youtube", "evening-social-salsa", "Social Salsa", nullptr, 180000, nullptr},
        {"appleMusic", "evening-last-dance", "Save the Last Dance", "The Drifters", 200000,
         "evening-last-dance"},
    };
    return tracks;
}

QList<QCborMap> eveningFolders(const QString& owner, qint64 now) {
    return {QCborMap{{"id", "evening-folder-latin"},
                     {"userId", owner},
                     {"name", "Latin"},
                     {"sortOrder", 10.0},
                     {"targetBpm", 120.0},
                     {"createdAt", now}},
            QCborMap{{"id", "evening-folder-breaks"},
                     {"userId", owner},
                     {"name", "Break music"},
                     {"sortOrder", 11.0},
                     {"createdAt", now}}};
}

QCborMap playlistJson(const QString& id, const QString& owner, const QString& name, double sortOrder,
                      const QList<QCborMap>& tracks, qint64 now) {
    QCborArray items;
    double position = 1.0;
    for (const QCborMap& track : tracks) {
        items.append(QCborMap{{"id", id + QStringLiteral("-item-") + QString::number(position)},
                              {"playlistId", id},
                              {"position", position},
                              {"track", track},
                              {"createdAt", now}});
        position += 1.0;
    }
    return QCborMap{{"id", id},       {"userId", owner},  {"name", name},    {"sortOrder", sortOrder},
                    {"items", items}, {"createdAt", now}, {"updatedAt", now}};
}

// Merges records into a stored list by id: the fixture's win, the rest stay.
void upsert(QList<QCborMap>& stored, const QList<QCborMap>& records) {
    for (const QCborMap& record : records) {
        const QString id = text(record, "id");
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&](const QCborMap& kept) { return text(kept, "id") == id; });
        if (it != stored.end())
            *it = record;
        else
            stored.append(record);
    }
}

struct Built {
    QList<QCborMap> queue;
    QString activeItemId;
    QCborMap defaults;
    QCborMap activeSocial;
};

Built buildEvening(World& world, const QString& host) {
    const qint64 now = world.epochMs();
    QHash<QString, QCborMap> tracks;
    double sortOrder = 1.0;
    for (const TrackEntry& entry : eveningLibrary()) {
        tracks.insert(QString::fromLatin1(entry.id), trackJson(entry, host, sortOrder, now));
        sortOrder += 1.0;
    }
    for (const TrackEntry& entry : eveningStreams())
        tracks.insert(QString::fromLatin1(entry.id), trackJson(entry, host, sortOrder, now));

    // The library and playlists the random round and the fillers name.
    UserLibrary& library = world.libraries[host];
    const QList<QCborMap> folders = eveningFolders(host, now);
    QList<QCborMap> libraryTracks;
    for (const TrackEntry& entry : eveningLibrary())
        libraryTracks.append(tracks.value(QString::fromLatin1(entry.id)));
    upsert(library.folders, folders);
    upsert(library.tracks, libraryTracks);
    upsert(world.playlists[host], {playlistJson(QStringLiteral("evening-playlist-practice"), host,
                                                QStringLiteral("Practice picks"), 10.0,
                                                {tracks.value(QStringLiteral("evening-chacha-2")),
                                                 tracks.value(QStringLiteral("evening-cheek"))},
                                                now),
                                   playlistJson(QStringLiteral("evening-playlist-breaks"), host,
                                                QStringLiteral("Between rounds"), 11.0,
                                                {tracks.value(QStringLiteral("evening-break-groove")),
                                                 tracks.value(QStringLiteral("evening-break-lounge"))},
                                                now)});
    world.publishLibrary(host, folders, libraryTracks, {}, {});
    world.pushList(host, QStringLiteral("playlists"));

    Built built;
    const auto item = [&](const QString& by, const char* trackId) {
        QCborMap entry = world.newQueueItem(by, "track", world.newUuid());
        put(entry, "track", tracks.value(QString::fromLatin1(trackId)));
        return entry;
    };
    const auto pause = [&](const QString& by, qint64 durationMs, const char* mode,
                           std::optional<int> beeps = {}) {
        QCborMap entry = world.newQueueItem(by, "spacer", world.newUuid());
        QCborMap spacer{{"durationMs", durationMs}};
        if (mode) put(spacer, "mode", QString::fromLatin1(mode));
        if (beeps) put(spacer, "countInBeeps", *beeps);
        put(entry, "spacer", spacer);
        return entry;
    };
    const auto inRound = [](QCborMap entry, const char* id, const char* name) {
        put(entry, "roundInstanceId", QString::fromLatin1(id));
        put(entry, "roundName", QString::fromUtf8(name));
        return entry;
    };
    const auto inHeat = [](QCborMap entry, const char* id, const char* name) {
        put(entry, "heatInstanceId", QString::fromLatin1(id));
        put(entry, "heatName", QString::fromUtf8(name));
        return entry;
    };
    const auto heat1 = [&](QCborMap entry, const char* round, const char* name) {
        return inHeat(inRound(std::move(entry), round, name), "evening-heat-1", "Heat 1 · Standard");
    };
    const auto heat2 = [&](QCborMap entry, const char* round, const char* name) {
        return inHeat(inRound(std::move(entry), round, name), "evening-heat-2", "Heat 2 · Latin");
    };
    const auto drawn = [&](QCborMap entry, QCborMap source) {
        put(source, "ownerId", host);
        put(entry, "randomSource", source);
        return entry;
    };
    const auto social = [](QCborMap entry, const char* slot) {
        put(entry, "roundInstanceId", QStringLiteral("evening-social-round"));
        put(entry, "roundName", QStringLiteral("Social round"));
        put(entry, "socialInstanceId", QStringLiteral("evening-social"));
        put(entry, "socialName", QStringLiteral("Friday Social"));
        put(entry, "socialLabel", QStringLiteral("Mixer"));
        put(entry, "socialSlotId", QString::fromLatin1(slot));
        return entry;
    };

    QList<QCborMap>& q = built.queue;
    q.append(item(host, "evening-warmup"));
    q.append(pause(host, 15000, "silent"));
    // Heat 1, slot by slot: each round's dances are split into runs.
    q.append(heat1(item(kInes, "evening-moon-river"), "evening-r1", "Waltz"));
    q.append(heat1(item(kInes, "evening-cumparsita"), "evening-r2", "Tango"));
    q.append(heat1(item(kTomas, "evening-fly-me"), "evening-r3", "Foxtrot"));
    {
        QCborMap last = item(host, "evening-last-waltz");
        put(last, "speedMultiplier", 1.05);
        put(last, "fadeStartAtMs", 90000);
        put(last, "fadeDurationMs", 5000);
        q.append(heat1(last, "evening-r1", "Waltz"));
    }
    {
        QCborMap tango = item(host, "evening-cabeza");
        put(tango, "fadeInMs", 2000);
        q.append(heat1(tango, "evening-r2", "Tango"));
    }
    q.append(heat1(item(kTomas, "evening-cheek"), "evening-r3", "Foxtrot"));
    // Between the heats: a break without a mode plays the room's filler.
    q.append(pause(host, 20000, nullptr));
    // Heat 2, round after round; the first draws its songs at random.
    {
        QCborMap first = drawn(item(host, "evening-chacha-1"), QCborMap{{"kind", "folder"},
                                                                        {"folderId", "evening-folder-latin"},
                                                                        {"ownerId", QString()},
                                                                        {"label", "Latin"},
                                                                        {"targetBpm", 120.0}});
        built.activeItemId = text(first, "id");
        q.append(heat2(first, "evening-r4", "Cha-cha"));
    }
    q.append(heat2(pause(host, 60000, "clap"), "evening-r4", "Cha-cha"));
    q.append(heat2(drawn(item(host, "evening-chacha-2"), QCborMap{{"kind", "playlist"},
                                                                  {"playlistId", "evening-playlist-practice"},
                                                                  {"ownerId", QString()},
                                                                  {"label", "Practice picks"}}),
                   "evening-r4", "Cha-cha"));
    q.append(heat2(pause(host, 10000, "silent", 4), "evening-r4", "Cha-cha"));
    {
        const QCborArray pool{QCborMap{{"source", "spotify"},
                                       {"ref", "spotify:track:evening-pool-1"},
                                       {"title", "Pool Cha-cha"},
                                       {"artist", "Request Band"},
                                       {"durationMs", 140000},
                                       {"coverUrl", coverPath(QStringLiteral("evening-pool"))}},
                              QCborMap{{"source", "youtube"},
                                       {"ref", "evening-pool-2"},
                                       {"title", "Pool Mambo"},
                                       {"durationMs", 150000}},
                              QCborMap{{"source", "appleMusic"},
                                       {"ref", "us:evening-pool-3"},
                                       {"title", "Pool Bolero"},
                                       {"durationMs", 160000}}};
        QCborMap pick = world.newQueueItem(kInes, "track", world.newUuid());
        QCborMap first = pool.at(0).toMap();
        put(pick, "track",
            QCborMap{{"source", "spotify"},
                     {"id", QStringLiteral("pool:") + text(first, "ref")},
                     {"userId", host},
                     {"sortOrder", 0.0},
                     {"spotifyUri", text(first, "ref")},
                     {"title", text(first, "title")},
                     {"artist", text(first, "artist")},
                     {"durationMs", get(first, "durationMs")},
                     {"coverUrl", text(first, "coverUrl")},
                     {"createdAt", now}});
        q.append(heat2(drawn(pick, QCborMap{{"kind", "trackPool"}, {"pool", pool}, {"label", "Requests"}}),
                       "evening-r4", "Cha-cha"));
    }
    q.append(heat2(pause(host, 20000, "filler"), "evening-r4", "Cha-cha"));
    {
        QCborMap besame = item(kInes, "evening-besame");
        put(besame, "fadeStartAtMs", 60000);
        put(besame, "fadeDurationMs", 3000);
        q.append(heat2(besame, "evening-r5", "Rumba"));
    }
    {
        // A break with its own filler, quieter than the room's.
        QCborMap own = pause(host, 15000, "filler");
        put(own, "fillerTrackId", QStringLiteral("evening-break-groove"));
        put(own, "fillerSameSong", true);
        put(own, "fillerVolumePercent", 40);
        q.append(heat2(own, "evening-r5", "Rumba"));
    }
    q.append(heat2(item(kTomas, "evening-quizas"), "evening-r5", "Rumba"));
    q.append(heat2(item(kTomas, "evening-jive"), "evening-r6", "Jive"));
    q.append(heat2(item(host, "evening-swing"), "evening-r6", "Jive"));
    // The running social keeps adding songs.
    q.append(social(item(host, "evening-social-samba"), "slot-1"));
    q.append(social(item(kInes, "evening-social-swing"), "slot-2"));
    q.append(social(item(kTomas, "evening-social-salsa"), "slot-3"));
    q.append(item(kInes, "evening-last-dance"));
    q.append(pause(host, 30000, "silent"));

    built.defaults = QCborMap{{"fadeStartAtMs", 90000},
                              {"fadeDurationMs", 5000},
                              {"fadeInMs", 1000},
                              {"defaultSpacerMs", 20000},
                              {"fillerPlaylistId", "evening-playlist-breaks"},
                              {"fillerSameSong", false},
                              {"fillerVolumePercent", 70}};
    built.activeSocial = QCborMap{{"instanceId", "evening-social"},
                                  {"templateId", "evening-social-template"},
                                  {"name", "Friday Social"},
                                  {"startedByUserId", host},
                                  {"startedAt", now}};
    return built;
}

// --- a thousand items, or a hundred thousand ----------------------------------------------

constexpr int kQueue1000Covers = 8;

QString queue1000CoverKey(int i) {
    return QStringLiteral("queue1000-cover-%1").arg(i % kQueue1000Covers);
}

// A song a member adds again and again to fill a room: a track of her
// library as the server copies it into the queue, its required keys and its
// length (no artist, no cover), or a break now and then.
QCborMap memberFill(World& world, const QString& member, int i, qint64 now) {
    static const char* const sources[] = {"spotify", "youtube", "appleMusic", "upload"};
    if (i % 4 == 3) {
        QCborMap gap = world.newQueueItem(member, "spacer", world.newUuid());
        put(gap, "spacer", QCborMap{{"durationMs", 20000}});
        return gap;
    }
    QCborMap entry = world.newQueueItem(member, "track", world.newUuid());
    const int song = i % 8;
    const QByteArray id = "fill-" + QByteArray::number(song);
    const QByteArray title = "Filler " + QByteArray::number(song + 1);
    const TrackEntry track{sources[song % 4], id.constData(),       title.constData(),
                           nullptr,           150000 + song * 1000, nullptr};
    put(entry, "track", trackJson(track, member, song + 1, now));
    return entry;
}

// Heats of ten rounds of ten, the last hundred of each thousand a social.
// Past the first thousand, the rest is what a member adds to fill the room:
// a room of that length is one message, under the app's limit on one.
Built buildLongQueue(World& world, const QString& host, int count) {
    const qint64 now = world.epochMs();
    static const char* const sources[] = {"upload", "spotify", "youtube", "appleMusic"};
    Built built;
    for (int i = 0; i < count; ++i) {
        if (i >= 1000) {
            built.queue.append(memberFill(world, host, i, now));
            continue;
        }
        const bool isBreak = i % 10 == 9;
        QCborMap entry = world.newQueueItem(host, isBreak ? "spacer" : "track", world.newUuid());
        if (isBreak) {
            put(entry, "spacer", QCborMap{{"durationMs", 20000}});
        } else {
            const QByteArray id = "q1000-" + QByteArray::number(i);
            const QByteArray title = "Dance " + QByteArray::number(i + 1);
            const QByteArray cover = queue1000CoverKey(i).toLatin1();
            const TrackEntry song{
                sources[i % 4],   id.constData(), title.constData(), "Band", 90000 + (i * 7919 % 90) * 1000,
                cover.constData()};
            put(entry, "track", trackJson(song, host, i, now));
        }
        put(entry, "roundInstanceId", QStringLiteral("q1000-round-%1").arg(i / 10));
        put(entry, "roundName", QStringLiteral("Round %1").arg(i / 10 + 1));
        if (i % 1000 < 900) {
            put(entry, "heatInstanceId", QStringLiteral("q1000-heat-%1").arg(i / 100));
            put(entry, "heatName", QStringLiteral("Heat %1").arg(i / 100 + 1));
        } else {
            const int social = i / 1000;
            put(entry, "socialInstanceId",
                social == 0 ? QStringLiteral("q1000-social") : QStringLiteral("q1000-social-%1").arg(social));
            put(entry, "socialName", QStringLiteral("Late social"));
        }
        built.queue.append(entry);
    }
    built.activeItemId = text(built.queue.first(), "id");
    built.defaults = QCborMap{{"fadeStartAtMs", 90000}, {"fadeDurationMs", 0}, {"defaultSpacerMs", 20000}};
    return built;
}

}  // namespace

std::optional<QueueFixture> queueFixtureNamed(const QString& name) {
    if (name == u"evening") return QueueFixture::evening;
    if (name == u"queue1000") return QueueFixture::queue1000;
    if (name == u"queue100000") return QueueFixture::queue100000;
    return std::nullopt;
}

QStringList queueFixtureNames() {
    return {QStringLiteral("evening"), QStringLiteral("queue1000"), QStringLiteral("queue100000")};
}

QList<QPair<QString, QString>> queueFixtureMembers(QueueFixture fixture) {
    if (fixture != QueueFixture::evening) return {};
    return {{kInes, QStringLiteral("Ines")}, {kTomas, QStringLiteral("Tomás")}};
}

bool installQueueFixture(TestServer& server, const QString& roomId, QueueFixture fixture) {
    World& world = server.world();
    Room* room = world.findRoom(roomId);
    if (!room) return false;
    for (const auto& [id, name] : queueFixtureMembers(fixture)) {
        if (!world.users.contains(id)) world.addUser(TestUser{id, name, {}, false, std::nullopt});
    }
    const Built built = fixture == QueueFixture::evening ? buildEvening(world, room->hostUserId)
                        : fixture == QueueFixture::queue1000
                            ? buildLongQueue(world, room->hostUserId, 1000)
                            : buildLongQueue(world, room->hostUserId, 100000);
    room->queue = built.queue;
    room->activeItemId = built.activeItemId;
    room->queueDefaults = built.defaults;
    room->activeSocial = built.activeSocial;
    room->playbackMode = QStringLiteral("play_all");
    room->playing = false;
    world.pushRoomState(*room);
    return true;
}

QStringList queueFixtureCoverPaths(QueueFixture fixture) {
    QStringList paths;
    if (fixture == QueueFixture::evening) {
        for (const Cover& cover : eveningCovers()) paths.append(coverPath(cover.key));
    } else {
        for (int i = 0; i < kQueue1000Covers; ++i) paths.append(coverPath(queue1000CoverKey(i)));
    }
    return paths;
}

QStringList queueFixtureMissingCoverPaths(QueueFixture fixture) {
    QStringList paths;
    if (fixture == QueueFixture::evening) {
        for (const Cover& cover : eveningCovers())
            if (!cover.served) paths.append(coverPath(cover.key));
    } else {
        paths.append(coverPath(queue1000CoverKey(kQueue1000Covers - 1)));
    }
    return paths;
}

void addQueueFixtureCovers(TestServerArtwork& artwork, QueueFixture fixture) {
    // Small: a queue row draws its cover at 40 px or so.
    constexpr int kEdge = 96;
    if (fixture == QueueFixture::evening) {
        for (const Cover& cover : eveningCovers())
            if (cover.served) artwork.addCover(cover.key, cover.style, kEdge);
        return;
    }
    const CoverStyle styles[] = {CoverStyle::blocks, CoverStyle::photo, CoverStyle::grey};
    for (int i = 0; i < kQueue1000Covers - 1; ++i)
        artwork.addCover(queue1000CoverKey(i), styles[i % 3], kEdge);
}

QList<QCborMap> eveningUploadTracks(const QString& owner) {
    QList<QCborMap> tracks;
    double sortOrder = 1.0;
    for (const TrackEntry& entry : eveningLibrary()) tracks.append(trackJson(entry, owner, sortOrder++, 0));
    return tracks;
}

void addQueueFixtureAudio(TestServerBlobs& blobs, QueueFixture fixture) {
    if (fixture == QueueFixture::evening) {
        // A player reads one file in several ranges: the last few made are
        // kept rather than made again for each.
        struct Made {
            QString sha;
            QByteArray bytes;
        };
        auto recent = std::make_shared<QList<Made>>();
        blobs.addSource([recent](const QString& sha) -> std::optional<QByteArray> {
            for (const Made& made : *recent) {
                if (made.sha == sha) return made.bytes;
            }
            for (int index = 0; index < eveningLibrary().size(); ++index) {
                if (sha != eveningBlobShas().value(QString::fromLatin1(eveningLibrary().at(index).id)))
                    continue;
                recent->prepend({sha, eveningAudio(index)});
                if (recent->size() > 4) recent->removeLast();
                return recent->first().bytes;
            }
            return std::nullopt;
        });
        return;
    }
    blobs.addBlob(queue1000Tone());
}

QueueFixtureRooms::QueueFixtureRooms(TestServer& server, QueueFixture fixture, QObject* parent)
    : QObject(parent), server_(server), fixture_(fixture) {
    for (const auto& [id, name] : queueFixtureMembers(fixture)) {
        BotProfile profile{id, name};
        profile.silent = true;
        members_.push_back(std::make_unique<BotMember>(server_, profile));
    }
    // Runs once the server has made the room and answered its creator.
    connect(
        &server_, &ServerCore::frameReceived, this,
        [this](int, const QString& type) {
            if (type == u"create_room") seedNewRooms();
        },
        Qt::QueuedConnection);
}

QueueFixtureRooms::~QueueFixtureRooms() = default;

void QueueFixtureRooms::seedNewRooms() {
    QStringList fresh;
    for (const auto& room : server_.world().rooms) {
        if (seen_.contains(room->id)) continue;
        seen_.insert(room->id);
        if (!room->hostUserId.startsWith(u"bot-")) fresh.append(room->id);
    }
    for (const QString& roomId : fresh) {
        installQueueFixture(server_, roomId, fixture_);
        for (const auto& member : members_) member->joinRoom(roomId);
        Q_EMIT installed(roomId);
    }
}

}  // namespace korvanta::testing
