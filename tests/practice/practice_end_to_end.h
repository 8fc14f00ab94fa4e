#pragma once

// The practice area as start-up makes it, on a whole app container against
// the in-process server: one dancer, "ann", with the competition material,
// signed in and in a room of her own.

#include "competition_fixture.h"
#include "composition/practice_wiring.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_rest.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "wired_room_client.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::practice {

class PracticeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        korvanta::testing::seedCompetitionFixture(server, "ann");
        ASSERT_TRUE(ann.open(server, "Ann", "Practice night"));
    }

    // The room's queue as Ann's app has it.
    const auto& roomQueue() const { return client->app->room().value()->queue; }
    // Plays what the editor holds: its snack starts so, and the server fills
    // the queue.
    template <typename Editor>
    void playIntoQueue(Editor& editor, const QString& snackStart) {
        ASSERT_TRUE(editor.canPlay());
        editor.play();
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return snacks->message().startsWith(snackStart); }));
        ASSERT_TRUE(korvanta::testing::waitUntil([&] { return !roomQueue().empty(); }));
    }

    korvanta::testing::TestServer server;
    korvanta::testing::TestServerRest rest{server};
    korvanta::testing::WiredRoomClient<PracticeWiring> ann;
    std::unique_ptr<korvanta::testing::TestClient>& client = ann.client;
    std::unique_ptr<SnackBarController>& snacks = ann.snacks;
    std::unique_ptr<PracticeWiring>& wiring = ann.wiring;
};

}  // namespace korvanta::practice
