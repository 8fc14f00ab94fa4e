#include "chaos_venue.h"

#include "state/room_notifier.h"
#include "ws/room_commands.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// The seeds CI runs; KORVANTA_CHAOS_SEED=<n> runs that one seed instead, so a
// failure's seed replays it.
std::vector<std::uint64_t> seeds() {
    if (const char* one = std::getenv("KORVANTA_CHAOS_SEED")) return {std::strtoull(one, nullptr, 10)};
    return {11, 23, 47, 101, 977, 4242, 31337, 65521};
}

constexpr int kSteps = 60;

class SeededScript : public ::testing::TestWithParam<std::uint64_t> {
protected:
    // One user action of the script: what the room's people do at an event.
    // Returns a description for the failure report.
    std::string act(ChaosVenue& venue, std::mt19937_64& random) {
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const auto room = venue.device->app->room().value();
        if (!room) return "nothing (no room)";
        RoomCommands& steer = venue.device->roomCommands();
        switch (pick(9)) {
            case 0: {
                if (room->queue.size() >= 8) return "nothing (queue full)";
                const QString id = venue.trackIds(QStringLiteral("cid")).value(pick(4));
                steer.addToQueue(id.toStdString());
                return "device adds " + id.toStdString();
            }
            case 1: {
                if (room->queue.size() < 2) return "nothing (too short to reorder)";
                const auto& item = room->queue[std::size_t(pick(int(room->queue.size())))];
                const int to = pick(int(room->queue.size()));
                steer.reorderQueue(item.id, to);
                return "device moves " + item.id + " to " + std::to_string(to);
            }
            case 2:
                venue.device->app->player().next();
                return "device skips";
            case 3:
                if (venue.device->app->player().state().playing) {
                    venue.device->app->player().pause();
                    return "device pauses";
                }
                venue.device->app->player().play();
                return "device plays";
            case 4: {
                const int to = pick(120) * 1'000;
                venue.device->app->player().seek(to);
                return "device seeks to " + std::to_string(to);
            }
            case 5: {
                static const protocol::PlaybackMode modes[] = {
                    protocol::PlaybackMode::playAll, protocol::PlaybackMode::repeatAll,
                    protocol::PlaybackMode::repeatOne, protocol::PlaybackMode::random};
                const auto mode = modes[pick(4)];
                venue.mirror->roomCommands().setPlaybackMode(mode);
                return "mirror sets mode " + std::to_string(int(mode));
            }
            case 6:
                if (room->queue.size() >= 8) return "nothing (queue full)";
                steer.addSpacerToQueue(2'000 + pick(4) * 1'000, protocol::SpacerMode::silent);
                return "device adds a spacer";
            case 7: {
                TestClient* to =
                    std::array{venue.master.get(), venue.mirror.get(), venue.device.get()}[pick(3)];
                steer.promoteMaster(venue.deviceIdOf(*to).toStdString());
                return "device hands the master role to " + venue.nameOf(*to);
            }
            default:
                venue.master->app->player().togglePlayPause();
                return "master toggles play";
        }
    }
};

TEST_P(SeededScript, FaultsBetweenUserActionsNeverDivergeOrStopTheMusic) {
    const std::uint64_t seed = GetParam();
    std::mt19937_64 random(seed);
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt) << "seed " << seed;
    int faults = 0;
    for (int step = 1; step <= kSteps; ++step) {
        std::ostringstream where;
        where << "seed " << seed << " step " << step << ": ";
        const bool fault = std::uniform_int_distribution<int>(0, 9)(random) < 6;
        const int interruptionsBefore = venue.interruptions();
        const int endsBefore = venue.trackEnds();
        const bool playingBefore = venue.deckPlaying();
        const auto activeBefore = venue.serverActiveItem();
        if (fault) {
            const Fault f = ChaosDriver::draw(random, venue.server.openConnections());
            where << faultName(f.kind) << " on "
                  << (f.connection < 0 ? std::string("every socket")
                                       : "connection " + std::to_string(f.connection));
            venue.chaos->inject(f);
            ++faults;
            // Queue edits go on while the network is down; none may show as
            // done unless the server took it.
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                venue.run(200);
                const auto room = venue.device->app->room().value();
                if (room && room->queue.size() < 8) {
                    venue.device->roomCommands().addToQueue("cid-t1");
                    where << " with an add during it";
                }
            }
        } else {
            where << act(venue, random);
        }
        const auto disagreement = venue.settle();
        ASSERT_EQ(disagreement, std::nullopt) << where.str();
        ASSERT_EQ(venue.soundFault(), std::nullopt) << where.str();
        // Only the script, a track's end or the end of the queue stops the
        // music; a fault on its own never does.
        if (fault) {
            ASSERT_EQ(venue.interruptions(), interruptionsBefore)
                << where.str()
                << ": the fault cut the music off: " << venue.interruptionsSince(interruptionsBefore);
            if (playingBefore && venue.trackEnds() == endsBefore &&
                venue.serverActiveItem() == activeBefore) {
                ASSERT_TRUE(venue.deckPlaying()) << where.str() << ": the music went silent\n"
                                                 << venue.describeDevices();
            }
        }
        ASSERT_EQ(venue.deviceIdChanges(), std::nullopt) << where.str();
    }
    EXPECT_GE(faults, kSteps / 3);

    // The laptop takes the role back before the device signs out: a master
    // that signs out stops the room's music, which is not what this part is
    // about.
    if (venue.holder() == venue.device.get()) {
        venue.device->roomCommands().promoteMaster(venue.deviceIdOf(*venue.master).toStdString());
        ASSERT_EQ(venue.settle(), std::nullopt) << "seed " << seed << " handing the role back";
    }

    // Signed out, the device stays away through a restart: nothing it sends
    // carries the credentials it gave up.
    venue.device->connection().stop();
    const auto framesAtSignOut = venue.server.receivedFrames().size();
    std::unique_ptr<TestClient> signedOut = std::move(venue.device);
    venue.chaos->inject({FaultKind::restartServer, -1, 1'500});
    ASSERT_EQ(venue.settle(), std::nullopt) << "seed " << seed << " after the sign-out";
    for (int i = 0; i < 60; ++i) {
        signedOut->clock->advance(1'000);
        venue.letSocketsTalk();
    }
    EXPECT_EQ(signedOut->status(), Status::idle);
    const auto frames = venue.server.receivedFrames();
    for (auto i = framesAtSignOut; i < frames.size(); ++i) {
        if (frames[i].type != u"hello") continue;
        EXPECT_NE(
            frames[i].object.value(QStringLiteral("devAuth")).toObject().value(QStringLiteral("fakeUserId")),
            QStringLiteral("cid"))
            << "seed " << seed << ": a hello with signed-out credentials";
    }
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SeededScript, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace korvanta::testing
