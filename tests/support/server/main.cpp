// korvanta-test-server: the tests' in-process server as a program, so the
// app can be run against it by hand.

#include "competition_fixture.h"
#include "library_demo.h"
#include "library_fixture.h"
#include "playlist_demo.h"
#include "queue_fixture.h"
#include "rest/artwork_routes.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_demo.h"
#include "test_server_rest.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanta-test-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local lumora server for trying Korvanta by hand."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 18080)."),
                                        QStringLiteral("N"), QStringLiteral("18080"));
    const QCommandLineOption versionOption(
        QStringLiteral("protocol-version"),
        QStringLiteral("Protocol version announced in the welcome (default 3; 0 leaves it out)."),
        QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption devAuthOption(QStringLiteral("dev-auth"),
                                           QStringLiteral("Allow developer sign-in (the default)."));
    const QCommandLineOption noDevAuthOption(QStringLiteral("no-dev-auth"),
                                             QStringLiteral("Refuse developer sign-in."));
    const QCommandLineOption userOption(
        QStringLiteral("user"), QStringLiteral("Add a user signing in with a session token (repeatable)."),
        QStringLiteral("id:displayName:token"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral(
            "Seed the developer user \"demo\" with three tone uploads (covers, peaks, tempo), "
            "dance folders and practice templates, lobby rooms with members, a sharing member who joins "
            "each new room, a dance library for every other developer who signs in, and the room "
            "\"Thursday practice\" where Anna shares her library to write and Ben his to read."));
    const QCommandLineOption fixtureOption(
        QStringLiteral("fixture"),
        QStringLiteral(
            "Start every new room with this queue: \"evening\" (groups, random picks, breaks, "
            "a live social, all track sources with covers), \"queue1000\" (1,000 grouped items) or "
            "\"queue100000\" (100,000); "
            "or \"library3000\": every developer who signs in (and the demo's Anna and Sofia) gets a folder "
            "of 3,000 tracks beside their library, and the lobby 120 more rooms."),
        QStringLiteral("name"));
    parser.addOptions(
        {portOption, versionOption, devAuthOption, noDevAuthOption, userOption, demoOption, fixtureOption});
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "--port needs a number from 0 to 65535\n";
        return 2;
    }
    const int version = parser.value(versionOption).toInt(&ok);
    if (!ok || version < 0) {
        err << "--protocol-version needs a whole number, 0 or more\n";
        return 2;
    }

    std::optional<korvanta::testing::QueueFixture> fixture;
    const bool largeLibrary =
        parser.isSet(fixtureOption) && korvanta::testing::isLibraryFixture(parser.value(fixtureOption));
    if (parser.isSet(fixtureOption) && !largeLibrary) {
        fixture = korvanta::testing::queueFixtureNamed(parser.value(fixtureOption));
        if (!fixture) {
            err << "--fixture needs one of: "
                << (korvanta::testing::queueFixtureNames() + korvanta::testing::libraryFixtureNames())
                       .join(QStringLiteral(", "))
                << "\n";
            return 2;
        }
    }

    korvanta::testing::TestServer server;
    korvanta::testing::TestServerRest rest(server);
    // Files uploaded by hand play back like the seeded ones.
    korvanta::testing::TestServerBlobs blobs(server,
                                             [&rest] { return korvanta::testing::uploadedBytes(rest); });
    korvanta::testing::TestServerArtwork artwork(server);
    korvanta::testing::serveLibraryAudio(server, blobs);
    if (parser.isSet(demoOption)) {
        korvanta::testing::seedDemoLibrary(server, blobs, &artwork);
        korvanta::testing::seedCompetitionFixture(server, QString::fromLatin1(korvanta::testing::kDemoUserId),
                                                  &blobs);
        korvanta::testing::seedAppleMusicDemo(server.world(),
                                              QString::fromLatin1(korvanta::testing::kDemoUserId));
        // Dropped devices stay listed offline, as on a real server.
        server.world().keepDroppedMembers = true;
    }
    server.setProtocolVersion(version > 0 ? std::optional<int>(version) : std::nullopt);
    server.setDevAuthAllowed(!parser.isSet(noDevAuthOption));
    for (const QString& entry : parser.values(userOption)) {
        const QStringList parts = entry.split(u':');
        if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty()) {
            err << "--user needs id:displayName:token\n";
            return 2;
        }
        server.addUser(parts[0], parts[1], parts[2]);
    }
    if (!server.start(static_cast<quint16>(port))) {
        err << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // The demo's members connect to the listening server.
    std::unique_ptr<korvanta::testing::DemoRooms> demoRooms;
    if (parser.isSet(demoOption)) demoRooms = std::make_unique<korvanta::testing::DemoRooms>(server, artwork);
    std::unique_ptr<korvanta::testing::LibraryDemo> libraryDemo;
    if (parser.isSet(demoOption))
        libraryDemo = std::make_unique<korvanta::testing::LibraryDemo>(server, artwork);
    // After the demo's library, which fills only an empty one.
    std::unique_ptr<korvanta::testing::LargeLibraryFixture> largeLibraryFixture;
    if (largeLibrary)
        largeLibraryFixture = std::make_unique<korvanta::testing::LargeLibraryFixture>(server, artwork);
    // Made after the demo's rooms, so a new room's fixture replaces the
    // demo's queue rather than being appended to.
    std::unique_ptr<korvanta::testing::QueueFixtureRooms> fixtureRooms;
    if (fixture) {
        korvanta::testing::addQueueFixtureCovers(artwork, *fixture);
        korvanta::testing::addQueueFixtureAudio(blobs, *fixture);
        fixtureRooms = std::make_unique<korvanta::testing::QueueFixtureRooms>(server, *fixture);
    }
    QTextStream(stdout) << "[test-server] listening on " << server.wsUrl().toString() << " (REST at "
                        << server.httpUrl().toString() << ")" << Qt::endl;
    return app.exec();
}
