#include "chaos_venue.h"

#include "state/room_notifier.h"
#include "ws/room_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

// How the master role leaves the laptop for the phone.
enum class HandOver {
    // The device that steers promotes the phone.
    promote,
    // The laptop's socket drops and the server gives the role to the next
    // device in the room (it does not wait for the laptop to return).
    masterDrops,
};

// What the laptop is doing when the role leaves it.
enum class When {
    midTrack,
    // The track ends just after the role moved.
    nearTrackEnd,
    // A gap with a count-in is under way.
    duringGap,
    // The laptop is still opening the next track.
    duringLoad,
};

struct Case {
    HandOver how;
    When when;
};

std::string caseName(const Case& c) {
    std::string name = c.how == HandOver::promote ? "promote" : "master drops";
    switch (c.when) {
        case When::midTrack:
            return name + " mid-track";
        case When::nearTrackEnd:
            return name + " near a track's end";
        case When::duringGap:
            return name + " during a gap";
        case When::duringLoad:
            return name + " during a load";
    }
    return name;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << caseName(c);
}

// The track ends this long after the role moved.
constexpr std::int64_t kEndAfterHandOverMs = 500;

// A gap of 6 s with four beeps, one every 800 ms, the last 800 ms before its
// end. The role moves 3.2 s in: the last track's fade-out is over, and it is
// between the first beep and the second and well clear of both, as the
// phone takes the gap over from where it mirrored it, which trails the
// laptop by up to a mirror tick and a countdown tick.
constexpr std::int64_t kGapMs = 6'000;
constexpr int kGapBeeps = 4;
const std::vector<std::int64_t> kBeepsAtMs{2'800, 3'600, 4'400, 5'200};
constexpr std::int64_t kHandOverIntoGapMs = 3'200;
// One mirror tick (250 ms) and one countdown tick (100 ms).
constexpr std::int64_t kTakeOverSlackMs = 350;

const protocol::QueueItem* spacerIn(const protocol::Room& room) {
    for (const auto& item : room.queue) {
        if (item.kind == protocol::QueueItemKind::spacer) return &item;
    }
    return nullptr;
}

class HandOverAtMoment : public ::testing::TestWithParam<Case> {};

// Some device sounds all through a change of master, the old one falls
// silent once it hears it is no longer master, and the room goes on where
// it was: the gap's beeps sound once each, and an end still moves it on.
TEST_P(HandOverAtMoment, OneDeviceSoundsThroughout) {
    const Case c = GetParam();
    SCOPED_TRACE(caseName(c));
    ChaosVenue venue;
    if (c.how == HandOver::masterDrops) venue.server.world().masterWaitsForReturn = false;
    // Three tracks, so a second advance would show as a skip.
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    TestClient& from = *venue.master;
    TestClient& to = *venue.mirror;
    std::optional<std::int64_t> gapStartMs;

    switch (c.when) {
        case When::midTrack:
            break;
        case When::nearTrackEnd:
            from.app->player().seek(ChaosVenue::kTrackMs - kEndAfterHandOverMs - 200);
            // The phone hears the jump before the role moves.
            venue.run(200);
            break;
        case When::duringGap: {
            venue.device->roomCommands().addSpacerToQueue(kGapMs, protocol::SpacerMode::silent);
            ASSERT_EQ(venue.settle(), std::nullopt);
            const std::string spacerId = spacerIn(*venue.device->app->room().value())->id;
            protocol::SetQueueItemSpacerFields beeps;
            beeps.itemId = spacerId;
            beeps.countInBeeps = kGapBeeps;
            venue.device->roomCommands().setQueueItemSpacer(beeps);
            ASSERT_EQ(venue.settle(), std::nullopt);
            venue.device->roomCommands().selectQueueItem(spacerId);
            ASSERT_TRUE(waitUntil([&] {
                venue.run(100);
                return from.app->player().state().itemId() == spacerId;
            }));
            // The countdown ticks from the gap's start, so what it shows
            // gone tells when that was.
            gapStartMs = venue.nowMs() - from.app->player().state().positionMs;
            venue.run(kHandOverIntoGapMs);
            break;
        }
        case When::duringLoad: {
            venue.holdOpens(from);
            // A copy: the select replaces the room it came from.
            const std::string last = venue.device->app->room().value()->queue.back().id;
            venue.device->roomCommands().selectQueueItem(last);
            ASSERT_TRUE(waitUntil([&] {
                venue.run(100);
                return venue.openPending(from);
            }));
            break;
        }
    }

    const std::size_t itemsBefore = venue.activeItems().size();
    const int beepsBefore = static_cast<int>(venue.beeps().size());
    if (c.how == HandOver::promote) {
        venue.device->roomCommands().promoteMaster(venue.deviceIdOf(to).toStdString());
    } else {
        const int connection = venue.server.openConnections().value(0, -1);
        venue.chaos->inject({FaultKind::dropAbort, connection, 0});
    }
    venue.run(300);
    // The laptop's open completes only now, when it is master no more.
    if (c.when == When::duringLoad) venue.releaseOpens(from);

    ASSERT_EQ(venue.settle(), std::nullopt);
    EXPECT_EQ(venue.soundFault(), std::nullopt);
    EXPECT_EQ(venue.holder(), &to) << venue.describeDevices();
    EXPECT_FALSE(venue.sound(from).sounding()) << "the old master still sounds\n" << venue.describeDevices();
    EXPECT_TRUE(venue.sound(to).sounding()) << "the new master is silent\n" << venue.describeDevices();

    // The room moved on at most once (the end, or the gap's end), and only
    // to the next item.
    const auto& seen = venue.activeItems();
    std::ostringstream history;
    for (std::size_t i = itemsBefore - 1; i < seen.size(); ++i) history << seen[i].substr(0, 6) << ' ';
    const std::size_t expected = c.when == When::nearTrackEnd || c.when == When::duringGap ? 1 : 0;
    EXPECT_EQ(seen.size() - itemsBefore, expected) << "active items since the hand-over: " << history.str();
    std::vector<std::string> queue;
    for (const auto& item : to.app->room().value()->queue) queue.push_back(item.id);
    for (std::size_t i = itemsBefore; i < seen.size(); ++i) {
        const auto at = std::find(queue.begin(), queue.end(), seen[i - 1]);
        ASSERT_NE(at, queue.end());
        EXPECT_EQ(seen[i], std::next(at) == queue.end() ? queue.front() : *std::next(at))
            << "the room skipped: " << history.str();
    }

    if (gapStartMs) {
        // The laptop sounded the first beep; the phone sounds the rest, once
        // each, from where it took the gap over. The laptop beeps no more
        // once the role has left it, except while it cannot hear the
        // server: a dropped master plays its gap on until it is back.
        std::vector<std::int64_t> fromAt;
        std::vector<std::int64_t> toAt;
        std::ostringstream heard;
        for (const HeardBeep& beep : venue.beeps()) {
            const std::int64_t at = beep.atMs - *gapStartMs;
            heard << beep.device << '@' << at << (beep.inReach ? " " : "(away) ");
            if (beep.device == venue.nameOf(to)) {
                toAt.push_back(at);
            } else if (at < kHandOverIntoGapMs || beep.inReach) {
                ASSERT_EQ(beep.device, venue.nameOf(from)) << heard.str();
                fromAt.push_back(at);
            }
        }
        SCOPED_TRACE("beeps: " + heard.str());
        ASSERT_EQ(fromAt.size(), 1u);
        EXPECT_NEAR(fromAt[0], kBeepsAtMs[0], 100);
        ASSERT_EQ(toAt.size(), kBeepsAtMs.size() - 1);
        for (std::size_t i = 0; i < toAt.size(); ++i)
            EXPECT_NEAR(toAt[i], kBeepsAtMs[i + 1], kTakeOverSlackMs + 100);
        EXPECT_EQ(beepsBefore, 1);
    }
}

std::vector<Case> handOverTable() {
    std::vector<Case> cases;
    for (HandOver how : {HandOver::promote, HandOver::masterDrops}) {
        for (When when : {When::midTrack, When::nearTrackEnd, When::duringGap, When::duringLoad})
            cases.push_back({how, when});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(HandOvers, HandOverAtMoment, ::testing::ValuesIn(handOverTable()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testNameOf(caseName(info.param));
                         });

}  // namespace
}  // namespace korvanta::testing
