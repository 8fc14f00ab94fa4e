#include "composition/queue_wiring.h"
#include "fake_clock.h"
#include "qstring_print.h"
#include "screens/queue/queue_dialog_models.h"
#include "state/room_notifier.h"
#include "test_client.h"
#include "test_server.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvanta::queue {
namespace {

using testing::TestClient;
using testing::TestServer;
using testing::waitUntil;

// Ann's room with one break in its queue, and Ben's device in it as well.
void roomWithABreak(TestClient& ann, TestClient& ben) {
    ann.connectAs("ann");
    ASSERT_TRUE(ann.waitForStatus(ConnectionState::Status::ready));
    ann.roomCommands().createRoom("Practice");
    ASSERT_TRUE(ann.waitForRoom());
    ann.roomCommands().addSpacerToQueue(20000, protocol::SpacerMode::silent);
    ASSERT_TRUE(waitUntil([&] { return ann.app->room().value()->queue.size() == 1; }));
    ben.connectAs("ben");
    ASSERT_TRUE(ben.waitForStatus(ConnectionState::Status::ready));
    ben.roomCommands().joinRoom(ann.app->room().value()->id);
    ASSERT_TRUE(waitUntil([&] {
        const auto& room = ben.app->room().value();
        return room && room->queue.size() == 1;
    }));
}

// Two devices in one room: what one saves in a dialog reaches the other
// through the server.
TEST(QueueDialogsEndToEnd, ASavedDialogChangesTheRoomOnAnotherDevice) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestClient ann(server.wsUrl());
    TestClient ben(server.wsUrl());
    ASSERT_NO_FATAL_FAILURE(roomWithABreak(ann, ben));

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

// Another device takes the break out of the queue while this one has its
// settings open: the dialog closes and says why, over the room.
TEST(QueueDialogsEndToEnd, ABreakRemovedOnAnotherDeviceClosesItsDialogWithAWord) {
    TestServer server;
    ASSERT_TRUE(server.start());
    TestClient ann(server.wsUrl());
    TestClient ben(server.wsUrl());
    ASSERT_NO_FATAL_FAILURE(roomWithABreak(ann, ben));

    testing::FakeClock clock;
    SnackBarController snacks(clock);
    QueueWiring queue(*ann.app, nullptr, &snacks);
    const auto breakId = ann.app->room().value()->queue[0].id;
    std::unique_ptr<BreakSettingsModel> dialog(
        queue.dialogs()->breakSettings(QString::fromStdString(breakId), nullptr));
    ASSERT_TRUE(dialog);
    dialog->setParent(nullptr);
    dialog->opened();
    bool closed = false;
    QObject::connect(dialog.get(), &QueueDialogRoute::closeRequested, [&] { closed = true; });

    ben.roomCommands().removeFromQueue(breakId);
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(snacks.shown());
    EXPECT_EQ(snacks.message(), QStringLiteral("The break was removed from the queue on another device."));
}

}  // namespace
}  // namespace korvanta::queue
