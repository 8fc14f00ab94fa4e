#include "competition_fixture.h"

#include "test_server.h"
#include "test_server_blobs.h"
#include "wav_tone.h"

#include <QCborArray>
#include <QCborMap>

namespace korvanta::testing {

namespace {

constexpr qint64 kCreatedAt = 1'700'000'000'000;

struct Song {
    const char* title;
    const char* artist;
    double bpm;
    int durationMs;
};

struct Dance {
    const char* name;
    QList<Song> songs;
};

const QList<Dance>& danceSongs() {
    static const QList<Dance> dances = {
        {"Waltz",
         {{"Moon River Waltz", "Ballroom Strings", 86.0, 172'000},
          {"Fascination", "Cafe Trio", 84.0, 165'000}}},
        {"Tango",
         {{"La Cumparsita", "Orquesta Nueva", 128.0, 150'000},
          {"Por Una Cabeza", "Duo Sur", 124.0, 158'000}}},
        {"Cha Cha",
         {{"Sway Again", "Latin Brass", 120.0, 181'000}, {"Corazón Rojo", "Ana Duarte", 122.0, 176'000}}},
        {"Rumba", {{"Besame Despacio", "Los Lentos", 104.0, 190'000}}},
        {"Jive", {{"Rock Around Again", "The Swingsters", 172.0, 140'000}}},
    };
    return dances;
}

QString folderIdOf(const QString& dance) {
    QString id = dance.toLower();
    id.replace(u' ', u'-');
    return QStringLiteral("comp-") + id;
}

QCborMap folder(const QString& id, const QString& userId, const QString& parentId, const QString& name,
                double sortOrder, std::optional<double> targetBpm = std::nullopt) {
    QCborMap f{{QStringLiteral("id"), id}, {QStringLiteral("userId"), userId}};
    if (!parentId.isEmpty()) f.insert(QStringLiteral("parentId"), parentId);
    f.insert(QStringLiteral("name"), name);
    f.insert(QStringLiteral("sortOrder"), sortOrder);
    if (targetBpm) f.insert(QStringLiteral("targetBpm"), *targetBpm);
    f.insert(QStringLiteral("createdAt"), kCreatedAt);
    return f;
}

QCborMap slot(const QString& id, const QString& roundId, double position, const QString& label,
              const QCborMap& source, std::optional<double> targetBpm = std::nullopt) {
    QCborMap s{{QStringLiteral("id"), id},
               {QStringLiteral("templateId"), roundId},
               {QStringLiteral("position"), position},
               {QStringLiteral("label"), label},
               {QStringLiteral("breakAfterMs"), 0}};
    if (targetBpm) s.insert(QStringLiteral("targetBpm"), *targetBpm);
    s.insert(QStringLiteral("source"), source);
    s.insert(QStringLiteral("createdAt"), kCreatedAt);
    return s;
}

QCborMap folderSource(const QString& folderId) {
    return QCborMap{{QStringLiteral("kind"), QStringLiteral("folder")},
                    {QStringLiteral("folderId"), folderId}};
}

QCborArray listIn(const QCborMap& push, const char* key) {
    return push.value(QLatin1String(key)).toArray();
}

}  // namespace

QString CompetitionFixture::danceFolderId(const QString& dance) {
    return folderIdOf(dance);
}
QString CompetitionFixture::streamingFolderId() {
    return QStringLiteral("comp-streaming");
}
QString CompetitionFixture::emptyFolderId() {
    return QStringLiteral("comp-empty");
}
QString CompetitionFixture::roundId() {
    return QStringLiteral("comp-round-standard");
}
QString CompetitionFixture::heatId() {
    return QStringLiteral("comp-heat-final");
}
QString CompetitionFixture::socialId() {
    return QStringLiteral("comp-social-friday");
}
QStringList CompetitionFixture::dances() {
    QStringList out;
    for (const Dance& d : danceSongs()) out.append(QString::fromUtf8(d.name));
    return out;
}

void seedCompetitionFixture(TestServer& server, const QString& userId, TestServerBlobs* blobs) {
    QCborMap libraryPush = server.userStatePush(userId, QStringLiteral("library_state"));
    QCborMap library = libraryPush.value(QStringLiteral("library")).toMap();
    QCborArray folders = listIn(library, "folders");
    QCborArray tracks = listIn(library, "tracks");

    const QString top = QStringLiteral("comp-competition");
    folders.append(folder(top, userId, {}, QStringLiteral("Competition"), 10.0));
    double folderOrder = 1.0;
    double trackOrder = 1.0;
    int toneIndex = 0;
    QCborArray playlistItems;
    for (const Dance& dance : danceSongs()) {
        const QString name = QString::fromUtf8(dance.name);
        const QString folderId = folderIdOf(name);
        folders.append(folder(folderId, userId, top, name, folderOrder++, dance.songs.first().bpm));
        for (const Song& song : dance.songs) {
            const QString trackId = QStringLiteral("%1-%2").arg(folderId).arg(static_cast<int>(trackOrder));
            // A short tone stands in for the song; the claimed length stays.
            const QString sha = blobs ? blobs->addBlob(makeWavTone(4'000, 330.0 + 40.0 * toneIndex++, 22050))
                                      : QStringLiteral("sha-") + trackId;
            QCborMap track{{QStringLiteral("source"), QStringLiteral("upload")},
                           {QStringLiteral("id"), trackId},
                           {QStringLiteral("userId"), userId},
                           {QStringLiteral("folderId"), folderId},
                           {QStringLiteral("sortOrder"), trackOrder++},
                           {QStringLiteral("blobSha"), sha},
                           {QStringLiteral("title"), QString::fromUtf8(song.title)},
                           {QStringLiteral("artist"), QString::fromUtf8(song.artist)},
                           {QStringLiteral("durationMs"), song.durationMs},
                           {QStringLiteral("detectedBpm"), song.bpm},
                           {QStringLiteral("createdAt"), kCreatedAt}};
            tracks.append(track);
            if (playlistItems.size() < 3) {
                playlistItems.append(
                    QCborMap{{QStringLiteral("id"), QStringLiteral("comp-pl-item-") + trackId},
                             {QStringLiteral("playlistId"), QStringLiteral("comp-warmup")},
                             {QStringLiteral("position"), double(playlistItems.size() + 1)},
                             {QStringLiteral("track"), track},
                             {QStringLiteral("createdAt"), kCreatedAt}});
            }
        }
    }
    // Streaming tracks cannot be drawn by a round: this folder is never
    // playable.
    folders.append(folder(CompetitionFixture::streamingFolderId(), userId, top,
                          QStringLiteral("Spotify picks"), folderOrder++));
    tracks.append(QCborMap{{QStringLiteral("source"), QStringLiteral("spotify")},
                           {QStringLiteral("id"), QStringLiteral("comp-spotify-1")},
                           {QStringLiteral("userId"), userId},
                           {QStringLiteral("folderId"), CompetitionFixture::streamingFolderId()},
                           {QStringLiteral("sortOrder"), trackOrder++},
                           {QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:comp1")},
                           {QStringLiteral("title"), QStringLiteral("Samba de Janeiro")},
                           {QStringLiteral("artist"), QStringLiteral("Bellini")},
                           {QStringLiteral("durationMs"), 210'000},
                           {QStringLiteral("createdAt"), kCreatedAt}});
    folders.append(folder(CompetitionFixture::emptyFolderId(), userId, top, QStringLiteral("Samba (empty)"),
                          folderOrder++));
    library.insert(QStringLiteral("userId"), userId);
    library.insert(QStringLiteral("folders"), folders);
    library.insert(QStringLiteral("tracks"), tracks);
    server.setUserStatePush(userId, QCborMap{{QStringLiteral("type"), QStringLiteral("library_state")},
                                             {QStringLiteral("library"), library}});

    QCborArray playlists =
        listIn(server.userStatePush(userId, QStringLiteral("playlists_state")), "playlists");
    playlists.append(QCborMap{{QStringLiteral("id"), QStringLiteral("comp-warmup")},
                              {QStringLiteral("userId"), userId},
                              {QStringLiteral("name"), QStringLiteral("Warm-up")},
                              {QStringLiteral("sortOrder"), 1.0},
                              {QStringLiteral("items"), playlistItems},
                              {QStringLiteral("createdAt"), kCreatedAt},
                              {QStringLiteral("updatedAt"), kCreatedAt}});
    server.setUserStatePush(userId, QCborMap{{QStringLiteral("type"), QStringLiteral("playlists_state")},
                                             {QStringLiteral("playlists"), playlists}});

    const QString roundId = CompetitionFixture::roundId();
    QCborArray slots{
        slot(QStringLiteral("comp-slot-waltz"), roundId, 1.0, QStringLiteral("Waltz"),
             folderSource(folderIdOf(QStringLiteral("Waltz"))), 84.0),
        slot(QStringLiteral("comp-slot-tango"), roundId, 2.0, QStringLiteral("Tango"),
             folderSource(folderIdOf(QStringLiteral("Tango"))), 128.0),
        slot(QStringLiteral("comp-slot-samba"), roundId, 3.0, QStringLiteral("Samba"),
             folderSource(CompetitionFixture::emptyFolderId())),
    };
    QCborArray rounds = listIn(server.userStatePush(userId, QStringLiteral("rounds_state")), "rounds");
    rounds.append(QCborMap{{QStringLiteral("id"), roundId},
                           {QStringLiteral("userId"), userId},
                           {QStringLiteral("name"), QStringLiteral("Saturday Final")},
                           {QStringLiteral("sortOrder"), 1.0},
                           {QStringLiteral("defaultBreakMs"), 20'000},
                           {QStringLiteral("defaultBreakMode"), QStringLiteral("silent")},
                           {QStringLiteral("slots"), slots},
                           {QStringLiteral("createdAt"), kCreatedAt},
                           {QStringLiteral("updatedAt"), kCreatedAt}});
    server.setUserStatePush(userId, QCborMap{{QStringLiteral("type"), QStringLiteral("rounds_state")},
                                             {QStringLiteral("rounds"), rounds}});

    QCborArray heats = listIn(server.userStatePush(userId, QStringLiteral("heats_state")), "heats");
    heats.append(
        QCborMap{{QStringLiteral("id"), CompetitionFixture::heatId()},
                 {QStringLiteral("userId"), userId},
                 {QStringLiteral("name"), QStringLiteral("Final heat")},
                 {QStringLiteral("sortOrder"), 1.0},
                 // The round with a fade of its own, a round deleted since,
                 // and the round again with clap breaks.
                 {QStringLiteral("rounds"),
                  QCborArray{QCborMap{{QStringLiteral("id"), QStringLiteral("comp-ref-1")},
                                      {QStringLiteral("heatId"), CompetitionFixture::heatId()},
                                      {QStringLiteral("position"), 1.0},
                                      {QStringLiteral("roundTemplateId"), roundId},
                                      {QStringLiteral("fadeDurationMs"), 2'500}},
                             QCborMap{{QStringLiteral("id"), QStringLiteral("comp-ref-2")},
                                      {QStringLiteral("heatId"), CompetitionFixture::heatId()},
                                      {QStringLiteral("position"), 2.0},
                                      {QStringLiteral("roundTemplateId"), QStringLiteral("comp-round-gone")}},
                             QCborMap{{QStringLiteral("id"), QStringLiteral("comp-ref-3")},
                                      {QStringLiteral("heatId"), CompetitionFixture::heatId()},
                                      {QStringLiteral("position"), 3.0},
                                      {QStringLiteral("roundTemplateId"), roundId},
                                      {QStringLiteral("defaultBreakMs"), 45'000},
                                      {QStringLiteral("defaultBreakMode"), QStringLiteral("clap")},
                                      {QStringLiteral("defaultBreakBeeps"), 2}}}},
                 {QStringLiteral("createdAt"), kCreatedAt},
                 {QStringLiteral("updatedAt"), kCreatedAt}});
    server.setUserStatePush(userId, QCborMap{{QStringLiteral("type"), QStringLiteral("heats_state")},
                                             {QStringLiteral("heats"), heats}});

    QCborArray socials = listIn(server.userStatePush(userId, QStringLiteral("socials_state")), "socials");
    QCborArray socialSlots;
    double position = 1.0;
    for (const char* dance : {"Cha Cha", "Rumba", "Jive"}) {
        const QString name = QString::fromUtf8(dance);
        QCborMap slot{{QStringLiteral("id"), QStringLiteral("comp-social-") + folderIdOf(name)},
                      {QStringLiteral("templateId"), CompetitionFixture::socialId()},
                      {QStringLiteral("position"), position++},
                      {QStringLiteral("label"), name},
                      {QStringLiteral("source"), folderSource(folderIdOf(name))},
                      {QStringLiteral("createdAt"), kCreatedAt}};
        // Rumba comes twice a rotation at a set tempo; Jive plays full songs.
        if (name == QLatin1String("Rumba")) {
            slot.insert(QStringLiteral("weight"), 2);
            slot.insert(QStringLiteral("targetBpm"), 100.0);
        } else if (name == QLatin1String("Jive")) {
            slot.insert(QStringLiteral("fadeDurationMs"), 0);
        }
        socialSlots.append(slot);
    }
    socials.append(QCborMap{{QStringLiteral("id"), CompetitionFixture::socialId()},
                            {QStringLiteral("userId"), userId},
                            {QStringLiteral("name"), QStringLiteral("Friday Social")},
                            {QStringLiteral("sortOrder"), 1.0},
                            {QStringLiteral("defaultDurationMs"), 150'000},
                            {QStringLiteral("slots"), socialSlots},
                            {QStringLiteral("createdAt"), kCreatedAt},
                            {QStringLiteral("updatedAt"), kCreatedAt}});
    server.setUserStatePush(userId, QCborMap{{QStringLiteral("type"), QStringLiteral("socials_state")},
                                             {QStringLiteral("socials"), socials}});
}

}  // namespace korvanta::testing
