#pragma once

#include "audio/player_controller.h"
#include "chaos_driver.h"
#include "fake_clock.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_rest.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <random>
#include <string>

namespace korvanta::testing {

// A room as a real event uses it: a laptop master ("ann"), a phone that
// mirrors it ("bob") and a device that queues and steers ("cid"), each a
// whole app on its own fake clock and fake decks, against the test server
// with the chaos driver in front of it. Virtual time runs for all at once.
class ChaosVenue {
public:
    ChaosVenue();
    ~ChaosVenue();

    TestServer server;
    FakeClock venueClock;  // the server's and the driver's
    std::unique_ptr<TestServerBlobs> blobs;
    std::unique_ptr<TestServerRest> rest;  // the library's routes, uploads among them
    std::unique_ptr<ChaosDriver> chaos;
    std::unique_ptr<TestClient> master;
    std::unique_ptr<TestClient> mirror;
    std::unique_ptr<TestClient> device;
    QString roomId;

    // Master signs in, makes the room, queues two tracks and plays; the
    // others join. False (with a reason) when the room never got there.
    std::optional<std::string> openRoom();
    // Advances every clock by `ms` in steps of 100 and lets sockets talk.
    void run(std::int64_t ms);
    // Runs until every client agrees with the server and the master's
    // outgoing fade, if any, has ended; at most `maxMs` of virtual time. The
    // last disagreement when it never did.
    std::optional<std::string> settle(std::int64_t maxMs = 90'000);
    // What still differs between the clients and the server, if anything.
    std::optional<std::string> mismatch() const;

    // Pause and stop calls on every deck the master made so far.
    int masterStops() const;
    bool masterDeckPlaying() const;
    std::optional<std::string> serverActiveItem() const;
    bool serverPlaying() const;
    // Hellos each user sent with a device id other than its first one.
    std::optional<std::string> deviceIdChanges() const;
    QStringList trackIds(const QString& user) const;

private:
    std::unique_ptr<TestClient> client();
};

}  // namespace korvanta::testing
