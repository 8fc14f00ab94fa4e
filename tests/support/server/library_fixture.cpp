#include "library_fixture.h"

#include "library_demo.h"
#include "rest/artwork_routes.h"
#include "test_server.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace korvanta::testing {

namespace {

const QString kLibrary3000 = QStringLiteral("library3000");

const char* const kArtists[] = {"Orquesta Aragón", "Studio Band", "Ella Fitzgerald", "Romeo Santos",
                                "Carlos Gardel",   "Adele",       "Buena Vista",     ""};
const char* const kWords[] = {"Night", "Corazón", "Silver", "Ritmo", "Blue",  "Fuego",  "Harbour",
                              "Luna",  "Evening", "Velvet", "Sol",   "Amber", "Paloma", "Street"};
// Every third track has none, so n % 900 gives six hundred pictures.
constexpr int kDistinctCovers = 600;

}  // namespace

QStringList libraryFixtureNames() {
    return {kLibrary3000};
}

bool isLibraryFixture(const QString& name) {
    return libraryFixtureNames().contains(name);
}

QString largeFolderId(const QString& owner) {
    return owner + QStringLiteral("-practice-archive");
}

void addLargeFolder(TestServer& server, const QString& owner, TestServerArtwork* artwork, int tracks) {
    UserLibrary& library = server.world().libraries[owner];
    const QString folderId = largeFolderId(owner);
    if (std::any_of(library.folders.begin(), library.folders.end(),
                    [&](const QCborMap& f) { return f.value(QStringLiteral("id")).toString() == folderId; }))
        return;
    double folderOrder = 0;
    for (const QCborMap& f : library.folders) {
        if (f.value(QStringLiteral("parentId")).isNull())
            folderOrder = std::max(folderOrder, f.value(QStringLiteral("sortOrder")).toDouble());
    }
    QCborArray previews;
    for (int n = 1; n <= tracks; ++n) {
        static const char* const kSources[] = {"upload", "spotify", "upload", "youtube", "appleMusic"};
        const QString source = QString::fromLatin1(kSources[n % 5]);
        const QString id = folderId + QStringLiteral("-") + QString::number(n);
        QCborMap t{{QStringLiteral("source"), source},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("userId"), owner},
                   {QStringLiteral("folderId"), folderId},
                   {QStringLiteral("sortOrder"), double(n)}};
        if (source == u"upload") t.insert(QStringLiteral("blobSha"), QStringLiteral("archive-sha-") + id);
        if (source == u"spotify")
            t.insert(QStringLiteral("spotifyUri"), QStringLiteral("spotify:track:") + id);
        if (source == u"youtube") t.insert(QStringLiteral("youtubeVideoId"), QStringLiteral("yt-") + id);
        if (source == u"appleMusic") {
            t.insert(QStringLiteral("appleMusicSongId"), QString::number(500000 + n));
            t.insert(QStringLiteral("storefront"), QStringLiteral("us"));
        }
        t.insert(QStringLiteral("title"),
                 QStringLiteral("%1 %2 %3")
                     .arg(QString::fromUtf8(kWords[n % 14]), QString::fromUtf8(kWords[(n * 5 + 2) % 14]),
                          QString::number(n)));
        if (const char* artist = kArtists[n % 8]; *artist)
            t.insert(QStringLiteral("artist"), QString::fromUtf8(artist));
        t.insert(QStringLiteral("durationMs"), 120'000 + (n * 7919) % 150'000);
        if (n % 7 != 0) t.insert(QStringLiteral("detectedBpm"), 80.0 + (n * 37) % 120);
        if (artwork && n % 3 != 0) {
            const QString sha =
                QStringLiteral("archive-cover-") + QString::number(n % (kDistinctCovers * 3 / 2));
            artwork->addCover(sha, n % 2 ? CoverStyle::photo : CoverStyle::blocks, 320);
            const QString url = QStringLiteral("/api/blobs/%1/cover").arg(sha);
            t.insert(QStringLiteral("coverUrl"), url);
            if (previews.size() < 4) previews.append(url);
        }
        t.insert(QStringLiteral("createdAt"), 1);
        library.tracks.append(t);
    }
    library.folders.append(QCborMap{{QStringLiteral("id"), folderId},
                                    {QStringLiteral("userId"), owner},
                                    {QStringLiteral("name"), QStringLiteral("Practice archive")},
                                    {QStringLiteral("parentId"), QCborValue(nullptr)},
                                    {QStringLiteral("sortOrder"), folderOrder + 1},
                                    {QStringLiteral("createdAt"), 1},
                                    {QStringLiteral("previewCoverUrls"), previews}});
}

void addLobbyRooms(TestServer& server, int count) {
    World& world = server.world();
    for (int n = 1; n <= count; ++n) {
        auto room = std::make_unique<Room>();
        room->id = world.newUuid();
        room->name = QStringLiteral("Practice hall %1").arg(n);
        room->hostUserId = QStringLiteral("bot-hall");
        room->createdAt = world.epochMs() - n * 60'000;
        room->queueDefaults =
            QCborMap{{"fadeStartAtMs", 90000}, {"fadeDurationMs", 0}, {"defaultSpacerMs", 10000}};
        world.rooms.push_back(std::move(room));
    }
    world.pushRoomList();
}

LargeLibraryFixture::LargeLibraryFixture(TestServer& server, TestServerArtwork& artwork, QObject* parent)
    : QObject(parent), server_(server), artwork_(artwork) {
    onDevSignIn(server_, this, [this](const QString& user) { addLargeFolder(server_, user, &artwork_); });
    // The demo's members whose libraries a room opens from its rail: Anna in
    // "Thursday practice", Sofia in every room the user makes.
    if (server_.world().libraries.contains(QStringLiteral("bot-anna"))) {
        addLargeFolder(server_, QStringLiteral("bot-anna"), &artwork_);
        addLargeFolder(server_, QStringLiteral("bot-sofia"), &artwork_);
    }
    addLobbyRooms(server_, 120);
}

}  // namespace korvanta::testing
