#pragma once

// Ada opens a room and Bea joins it; Bea's view models are made as the app
// makes them, and what her snack bar says is kept: failures apart from the
// rest. The end-to-end tests of work that outlives its room start here.

#include "composition/app_container.h"
#include "composition/view_model_factory.h"
#include "screens/library/library_screen_controller.h"
#include "services/library/viewed_library.h"
#include "state/room_notifier.h"
#include "state/session_notifiers.h"
#include "test_client.h"
#include "test_server.h"
#include "ui/snack_bar_controller.h"
#include "wait_until.h"
#include "ws/connection_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvanta::testing {

struct BeaInAdasRoom {
    // The server must have started; what it is seeded with comes before.
    void enterRoom() {
        ada = signIn(QStringLiteral("Ada"));
        bea = signIn(QStringLiteral("Bea"));
        ada->roomCommands().createRoom("Evening");
        ASSERT_TRUE(ada->waitForRoom());
        roomId = ada->app->room().value()->id;
        bea->roomCommands().joinRoom(roomId);
        ASSERT_TRUE(bea->waitForRoom());
        snacks = std::make_unique<SnackBarController>(*bea->clock);
        QObject::connect(snacks.get(), &SnackBarController::changed, snacks.get(), [this] {
            if (!snacks->shown() || snacks->serial() == lastSerial) return;
            lastSerial = snacks->serial();
            (snacks->tone() == AppToast::error ? failures : notes) << snacks->message();
        });
        ViewModelFactory::Deps deps;
        deps.snackBars = snacks.get();
        factory = std::make_unique<ViewModelFactory>(*bea->app, deps);
        ASSERT_TRUE(waitUntil([&] { return factory->roomScope() != nullptr; }));
        ASSERT_TRUE(waitUntil([&] {
            return bea->app->viewedLibrary().state().finished() &&
                   factory->roomScope()->library()->shownLibrary();
        })) << "Bea's own library shows";
    }
    // Before the clients: the view models hold on to Bea's app.
    void leaveViews() {
        factory.reset();
        snacks.reset();
    }
    std::unique_ptr<TestClient> signIn(const QString& name) {
        auto client = std::make_unique<TestClient>(server.wsUrl());
        client->connectAs(name);
        EXPECT_TRUE(client->waitForStatus(ConnectionState::Status::ready));
        return client;
    }

    TestServer server;
    std::unique_ptr<TestClient> ada;
    std::unique_ptr<TestClient> bea;
    std::string roomId;
    std::unique_ptr<SnackBarController> snacks;
    std::unique_ptr<ViewModelFactory> factory;
    QStringList failures;
    QStringList notes;
    int lastSerial = -1;
};

}  // namespace korvanta::testing
