#pragma once

#include "test_client.h"
#include "test_server.h"
#include "ui/snack_bar_controller.h"

#include <QString>

#include <memory>
#include <string>

namespace korvanta::testing {

// A developer signed in to the test server, in a room of their own, with one
// screen area's wiring and the snack bar it reports to; let go of in the
// order they depend on each other.
template <typename Wiring>
class WiredRoomClient {
public:
    ~WiredRoomClient() {
        wiring.reset();
        snacks.reset();
        client.reset();
    }

    // False when the sign-in or the room did not come.
    bool open(TestServer& server, const QString& name, const std::string& room) {
        client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        if (!client->waitForStatus(ConnectionState::Status::ready)) return false;
        client->roomCommands().createRoom(room);
        if (!client->waitForRoom()) return false;
        snacks = std::make_unique<SnackBarController>(*client->clock);
        wiring = std::make_unique<Wiring>(*client->app, snacks.get());
        return true;
    }

    std::unique_ptr<TestClient> client;
    std::unique_ptr<SnackBarController> snacks;
    std::unique_ptr<Wiring> wiring;
};

}  // namespace korvanta::testing
