#include "queue_fixture.h"
#include "recording_queue_commands.h"
#include "screens/queue/queue_commands.h"
#include "screens/queue/queue_panel_controller.h"
#include "services/library/queue_upload_run.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::waitUntil;

// Two devices in one room, each with its own queue panel.
class QueueEndToEndTest : public ::testing::Test {
protected:
    struct Device {
        std::unique_ptr<TestClient> client;
        std::unique_ptr<ConnectionQueueCommands> commands;
        std::unique_ptr<QueuePanelController> panel;

        std::vector<std::string> queueIds() const {
            std::vector<std::string> ids;
            if (const auto& room = client->app->room().value())
                for (const auto& item : room->queue) ids.push_back(item.id);
            return ids;
        }
    };

    void SetUp() override { ASSERT_TRUE(server.start()); }

    Device join(const QString& name) {
        Device d;
        d.client = std::make_unique<TestClient>(server.wsUrl());
        d.client->connectAs(name);
        EXPECT_TRUE(d.client->waitForStatus(ConnectionState::Status::ready));
        return d;
    }
    void openPanel(Device& d) {
        auto& app = *d.client->app;
        d.commands = std::make_unique<ConnectionQueueCommands>(app.connection(), app.room());
        d.panel = std::make_unique<QueuePanelController>(
            QueuePanelController::Services{app.room(), *d.commands, app.clock(), app.lastFadeMemory(),
                                           nullptr, nullptr},
            false);
    }

    TestServer server;
};

TEST_F(QueueEndToEndTest, AReorderOnOneDeviceShowsOnTheOtherAndAnIgnoredRemovalComesBack) {
    auto ann = join("ann");
    ann.client->connection().createRoom("Practice");
    ASSERT_TRUE(ann.client->waitForRoom());
    for (int i = 1; i <= 4; ++i) ann.client->connection().addSpacerToQueue(i * 1000);
    ASSERT_TRUE(waitUntil([&] { return ann.queueIds().size() == 4; }));
    const auto roomId = ann.client->app->room().value()->id;

    auto ben = join("ben");
    ben.client->connection().joinRoom(roomId);
    ASSERT_TRUE(waitUntil([&] { return ben.queueIds().size() == 4; }));
    openPanel(ann);
    openPanel(ben);
    const auto before = ann.queueIds();

    // b dropped between c and d on ann's panel.
    ann.panel->moveItem(1, 2);
    const std::vector<std::string> moved{before[0], before[2], before[1], before[3]};
    EXPECT_EQ(ann.queueIds(), moved) << "shown at once on the device that moved it";
    ASSERT_TRUE(waitUntil([&] { return ben.queueIds() == moved; }));

    // A removal the server drops: the row leaves, then comes back.
    testing::ignoreRequests(server, QStringLiteral("queue_remove"));
    const auto victim = QString::fromStdString(moved[3]);
    ann.panel->removeItem(victim);
    ann.client->clock->advance(QueuePanelController::kExitMs);
    ASSERT_TRUE(server.waitForFrame(QStringLiteral("queue_remove")));
    EXPECT_TRUE(ann.panel->tracker().exiting().count(victim.toStdString()));
    ann.client->clock->advance(QueuePanelController::kReturnMs);
    EXPECT_FALSE(ann.panel->tracker().exiting().count(victim.toStdString()));
    EXPECT_EQ(ann.queueIds().size(), 4u);
    EXPECT_EQ(ben.queueIds().size(), 4u);
}

}  // namespace
}  // namespace korvanta::queue
