#include "composition/queue_wiring.h"
#include "screens/queue/queue_dialog_models.h"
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

// Two devices in one room: what one saves in a dialog reaches the other
// through the server.
TEST(QueueDialogsEndToEnd, ASavedDialogChangesTheRoomOnAnotherDevice) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestClient ann(server.wsUrl());
    ann.connectAs("ann");
    ASSERT_TRUE(ann.waitForStatus(ConnectionState::Status::ready));
    ann.roomCommands().createRoom("Practice");
    ASSERT_TRUE(ann.waitForRoom());
    ann.roomCommands().addSpacerToQueue(20000, protocol::SpacerMode::silent);
    ASSERT_TRUE(waitUntil([&] { return ann.app->room().value()->queue.size() == 1; }));

    TestClient ben(server.wsUrl());
    ben.connectAs("ben");
    ASSERT_TRUE(ben.waitForStatus(ConnectionState::Status::ready));
    ben.roomCommands().joinRoom(ann.app->room().value()->id);
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = ben.app->room().value();
        return room && room->queue.size() == 1;
    }));

    auto& app = *ann.app;
    // As start-up makes them.
    QueueWiring queue(app, nullptr, nullptr);
    QueueDialogsFactory& dialogs = *queue.dialogs();

    // The break: a clap break with a 10 s cap and three beeps.
    const auto breakId = QString::fromStdString(app.room().value()->queue[0].id);
    std::unique_ptr<BreakSettingsModel> breakDialog(dialogs.breakSettings(breakId, nullptr));
    ASSERT_TRUE(breakDialog);
    breakDialog->setParent(nullptr);
    breakDialog->setMode(static_cast<int>(protocol::SpacerMode::clap));
    breakDialog->setLength(10);
    for (int i = 0; i < 3; ++i) breakDialog->more();
    breakDialog->save();

    // The queue's fade: from 1:00, 2.5 s long.
    std::unique_ptr<FadeDialogModel> fadeDialog(dialogs.fadeDialog(nullptr));
    ASSERT_TRUE(fadeDialog);
    fadeDialog->setParent(nullptr);
    fadeDialog->setStart(60);
    fadeDialog->setDuration(2.5);
    fadeDialog->save();

    ASSERT_TRUE(waitUntil([&] {
        const auto& room = ben.app->room().value();
        if (!room || room->queue.size() != 1 || !room->queue[0].spacer) return false;
        const auto& spacer = *room->queue[0].spacer;
        return spacer.mode == protocol::SpacerMode::clap && spacer.durationMs == 10000 &&
               spacer.countInBeeps == 3 && room->queueDefaults.fadeStartAtMs == 60000 &&
               room->queueDefaults.fadeDurationMs == 2500;
    })) << "ben sees both changes";
}

}  // namespace
}  // namespace korvanta::queue
