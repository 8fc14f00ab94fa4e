#include "library_fixture.h"
#include "rest/artwork_routes.h"
#include "test_client.h"
#include "test_server.h"
#include "wait_until.h"

#include <QCborMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace korvanta::testing {
namespace {

// A developer who signs in with a library of their own gets the big folder
// after their folders, read whole by the app, and a long lobby; signing in
// again adds nothing.
TEST(LibraryFixtureTest, SigningInAddsTheBigFolderOnceBesideTheLibraryAndTheLobbyIsLong) {
    TestServer server;
    TestServerArtwork artwork{server};
    ASSERT_TRUE(server.start());
    UserLibrary own;
    own.folders.append(QCborMap{{QStringLiteral("id"), QStringLiteral("waltz")},
                                {QStringLiteral("userId"), QStringLiteral("ann")},
                                {QStringLiteral("name"), QStringLiteral("Waltz")},
                                {QStringLiteral("parentId"), QCborValue(nullptr)},
                                {QStringLiteral("sortOrder"), 4.0},
                                {QStringLiteral("createdAt"), 1}});
    server.world().libraries.insert(QStringLiteral("ann"), own);
    LargeLibraryFixture fixture(server, artwork);

    for (int signIn = 0; signIn < 2; ++signIn) {
        TestClient client(server.wsUrl());
        client.connectAs(QStringLiteral("ann"));
        ASSERT_TRUE(client.waitForStatus(ConnectionState::Status::ready));
        ASSERT_TRUE(waitUntil([&] { return client.app->library().value() != nullptr; }));
        const auto& library = *client.app->library().value();
        ASSERT_EQ(library.folders.size(), 2u);
        const auto& big = library.folders[1];
        EXPECT_EQ(big.id, largeFolderId(QStringLiteral("ann")).toStdString());
        EXPECT_EQ(big.name, "Practice archive");
        EXPECT_GT(big.sortOrder, 4.0);
        EXPECT_EQ(big.previewCovers().size(), 4u);
        EXPECT_EQ(library.tracks.size(), 3000u);
        std::set<std::string> ids, covers;
        for (const auto& track : library.tracks) {
            EXPECT_EQ(track.common().folderId, big.id);
            ids.insert(track.common().id);
            if (track.common().coverUrl) covers.insert(*track.common().coverUrl);
        }
        EXPECT_EQ(ids.size(), 3000u);
        EXPECT_GT(covers.size(), 500u);
        ASSERT_TRUE(waitUntil([&] { return client.app->roomList().value().size() == 120; }));
        EXPECT_EQ(client.app->roomList().value().front().name, "Practice hall 1");
        client.connection().stop();
    }
}

}  // namespace
}  // namespace korvanta::testing
