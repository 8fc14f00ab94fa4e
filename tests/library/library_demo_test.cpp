#include "library_demo.h"
#include "rest/artwork_routes.h"
#include "screens/library/folder_view.h"
#include "screens/library/library_tabs.h"
#include "services/library/viewed_library.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <set>

namespace korvanta::library {
namespace {

using korvanta::testing::TestClient;
using korvanta::testing::waitUntil;

TEST(LibraryDemo, ADeveloperGetsADanceLibraryAndFindsThursdayPractice) {
    korvanta::testing::TestServer server;
    korvanta::testing::TestServerRest rest(server);
    korvanta::testing::TestServerArtwork artwork(server);
    ASSERT_TRUE(server.start());
    korvanta::testing::LibraryDemo demo(server, artwork);

    TestClient zoe(server.wsUrl());
    zoe.connectAs("zoe");
    ASSERT_TRUE(zoe.waitForStatus(ConnectionState::Status::ready));
    ASSERT_TRUE(waitUntil([&] { return zoe.app->library().value() != nullptr; }));
    const auto library = zoe.app->library().value();
    EXPECT_GE(library->tracks.size(), 180u);
    std::set<std::string_view> sources;
    for (const auto& t : library->tracks) sources.insert(t.source());
    EXPECT_EQ(sources.size(), 4u);
    EXPECT_TRUE(std::any_of(library->folders.begin(), library->folders.end(),
                            [](const auto& f) { return f.lockedSource.has_value(); }));
    EXPECT_GE(quickPick(*library).size(), 10u);
    ASSERT_TRUE(waitUntil([&] { return zoe.app->playlists().value().size() == 2; }));

    // The room, with Anna sharing to write and Ben to read.
    ASSERT_TRUE(waitUntil([&] {
        const auto& rooms = zoe.app->roomList().value();
        return std::any_of(rooms.begin(), rooms.end(),
                           [](const auto& r) { return r.name == "Thursday practice"; });
    }));
    std::string roomId;
    for (const auto& r : zoe.app->roomList().value()) {
        if (r.name == "Thursday practice") roomId = r.id;
    }
    zoe.roomCommands().joinRoom(roomId);
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = zoe.app->room().value();
        return room && railEntries(*room, "zoe", true, "zoe").size() == 3;
    }));
    const auto rail = railEntries(*zoe.app->room().value(), "zoe", true, "zoe");
    EXPECT_EQ(rail[1].displayName, QStringLiteral("Anna"));
    EXPECT_EQ(rail[1].shareLevel, protocol::MemberLibraryShareLevel::write);
    EXPECT_EQ(rail[2].displayName, QStringLiteral("Ben"));
    EXPECT_EQ(rail[2].shareLevel, protocol::MemberLibraryShareLevel::read);

    zoe.app->viewedLibraryOwner().set(QStringLiteral("bot-ben"));
    ASSERT_TRUE(waitUntil([&] {
        const auto& state = zoe.app->viewedLibrary().state();
        return state.failed() || (state.finished() && state.value && *state.value);
    }));
    ASSERT_FALSE(zoe.app->viewedLibrary().state().failed())
        << viewedLibraryErrorMessage(zoe.app->viewedLibrary().state().error).toStdString();
    const auto& ben = **zoe.app->viewedLibrary().state().value;
    EXPECT_FALSE(ben.canWrite);
    EXPECT_GE(ben.library->tracks.size(), 180u);
}

}  // namespace
}  // namespace korvanta::library
