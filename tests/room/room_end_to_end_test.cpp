// The room view model as the factory builds it on a real container, with a
// second member against the test server.

#include "composition/view_model_factory.h"

#include "composition/app_container.h"
#include "run_task.h"
#include "services/api/sharing_api.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <QObject>

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

class RoomEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::unique_ptr<TestClient> signedIn(const QString& name) {
        auto client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(Status::ready));
        return client;
    }

    TestServer server;
    TestServerRest rest{server};
};

TEST_F(RoomEndToEnd, AMemberWhoSharesWithTheRoomAppearsOnTheRailAndLeavesIt) {
    auto anna = signedIn(QStringLiteral("Anna"));
    anna->roomCommands().createRoom("Tango");
    ASSERT_TRUE(anna->waitForRoom());
    const std::string roomId = anna->app->room().value()->id;
    ViewModelFactory factory(*anna->app);
    QObject roomOwner;
    RoomViewModel* annaRoom = factory.room(&roomOwner);

    auto ben = signedIn(QStringLiteral("Ben"));
    ben->roomCommands().joinRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return anna->app->room().value()->members.size() == 2; }));
    EXPECT_EQ(annaRoom->rail()->rowCount(), 0) << "nobody shares yet: no rail, not even You";
    EXPECT_FALSE(annaRoom->railShown());

    ASSERT_TRUE(waitUntil([&] { return ben->app->apis().sharing.value().has_value(); }));
    const SharingApi benSharing = *ben->app->apis().sharing.value();
    const QString room = QString::fromStdString(roomId);
    ASSERT_TRUE(finish(benSharing.setRoomOverride(room, ShareOverride{ShareMode::all, false}))->value);
    ASSERT_TRUE(waitUntil([&] { return annaRoom->rail()->rowCount() == 2; })) << "the change is pushed";
    annaRoom->selectLibrary(QString::fromStdString(ben->state().user->id));
    EXPECT_EQ(annaRoom->railSelectedSlot(), 1);

    ASSERT_TRUE(finish(benSharing.setRoomOverride(room, ShareOverride{ShareMode::none, false}))->value);
    ASSERT_TRUE(waitUntil([&] { return annaRoom->rail()->rowCount() == 0; }));
    EXPECT_EQ(annaRoom->railSelectedSlot(), 0);
}

}  // namespace
}  // namespace korvanta::testing
