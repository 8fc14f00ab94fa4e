#pragma once

#include "composition/app_container.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "platform/memory_key_value_store.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "state/server_url_notifier.h"
#include "test_server.h"
#include "wait_until.h"
#include "ws/connection_controller.h"
#include "ws/room_commands.h"

#include <QCborMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace korvanta::testing {

// One client (a whole app container on a fake clock and a memory store).
struct TestClient {
    FakeClock* clock = nullptr;
    MemoryKeyValueStore* store = nullptr;  // null when the test passed its own store
    // The audio decks this client made, newest last.
    FakeAudioDeckFactory decks;
    // The audio cache of this client; gone with it.
    std::unique_ptr<QTemporaryDir> audioCacheDir = std::make_unique<QTemporaryDir>();
    std::unique_ptr<AppContainer> app;

    // Without a transport, REST calls go over real HTTP to the given server.
    explicit TestClient(const QUrl& serverUrl, std::unique_ptr<HttpTransport> transport = nullptr,
                        std::unique_ptr<KeyValueStore> keyValueStore = nullptr) {
        auto fakeClock = std::make_unique<FakeClock>();
        clock = fakeClock.get();
        AppContainer::Dependencies dependencies;
        dependencies.clock = std::move(fakeClock);
        if (keyValueStore) {
            dependencies.store = std::move(keyValueStore);
        } else {
            auto memory = std::make_unique<MemoryKeyValueStore>();
            store = memory.get();
            dependencies.store = std::move(memory);
        }
        dependencies.transport = std::move(transport);
        // Decks that open at once with a three-minute file and play it in
        // the client's virtual time, to its end.
        decks.autoOpenDurationMs = 180'000;
        decks.clock = clock;
        dependencies.deckFactory = decks.factory();
        dependencies.audioCacheDirectory = audioCacheDir->path();
        app = std::make_unique<AppContainer>(std::move(dependencies));
        app->serverUrl().update(serverUrl.toString());
    }

    ConnectionController& connection() const { return app->connection(); }
    RoomCommands& roomCommands() const { return app->roomCommands(); }
    const ConnectionState& state() const { return app->connection().state(); }
    ConnectionState::Status status() const { return state().status; }

    void connectAs(const QString& name) { connection().start(Session::dev(name)); }
    bool waitForStatus(ConnectionState::Status status, int timeoutMs = 5000) const {
        return waitUntil([&] { return this->status() == status; }, timeoutMs);
    }
    bool waitForRoom() const {
        return waitUntil([&] { return app->room().value() != nullptr; });
    }
};

}  // namespace korvanta::testing
