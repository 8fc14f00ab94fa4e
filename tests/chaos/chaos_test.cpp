#include "chaos_venue.h"

#include "audio/fade_math.h"
#include "protocol/room_ranges.h"

#include "services/library/upload_queue_controller.h"
#include "state/room_notifier.h"
#include "ws/room_commands.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

// Where in a room's life the fault lands.
enum class Moment {
    beforeWelcome,
    roomJoined,
    duringLoad,
    duringFade,
    nearTrackEnd,
    duringSpacer,
    duringUpload
};

// The track of the near-end moment ends this long after the fault: inside
// every fault's window (a dropped socket is back a second later at the
// earliest).
constexpr std::int64_t kEndAfterFaultMs = 700;

// The gap of the spacer moment: four count-in beeps share its 2 s, so one
// comes every 400 ms and the last 400 ms before the gap ends. The fault
// strikes halfway, between the second beep and the third, so two beeps and
// the gap's end fall inside it (a dropped socket's reconnect starts a second
// later).
constexpr std::int64_t kGapMs = 2'000;
constexpr int kGapBeeps = 4;
const std::vector<std::int64_t> kBeepsAtMs{400, 800, 1'200, 1'600};
constexpr std::int64_t kFaultIntoGapMs = 1'000;

const char* momentName(Moment moment) {
    switch (moment) {
        case Moment::beforeWelcome:
            return "before the first welcome";
        case Moment::roomJoined:
            return "while the room is joined";
        case Moment::duringLoad:
            return "during a load";
        case Moment::duringFade:
            return "during a fade";
        case Moment::nearTrackEnd:
            return "near a track's end";
        case Moment::duringSpacer:
            return "during a spacer count-in";
        case Moment::duringUpload:
            return "during an upload";
    }
    return "?";
}

struct Case {
    FaultKind kind;
    Moment moment;
    bool onMasterOnly;
};

std::string caseName(const Case& c) {
    std::ostringstream out;
    out << faultName(c.kind) << (c.onMasterOnly ? " on the master " : " on every socket ")
        << momentName(c.moment);
    return out.str();
}

FakeAudioDeck* playingDeck(const TestClient& client) {
    for (std::size_t i = client.decks.count(); i-- > 0;) {
        FakeAudioDeck* deck = client.decks.at(i);
        if (deck && deck->isPlaying()) return deck;
    }
    return nullptr;
}

const protocol::QueueItem* itemByKind(const protocol::Room& room, bool spacer) {
    for (const auto& item : room.queue) {
        if ((item.kind == protocol::QueueItemKind::spacer) == spacer) return &item;
    }
    return nullptr;
}

// The file's bytes are ready only after a short while, so the request goes
// out once the fault is in.
QCoro::Task<QByteArray> readLater(Clock& clock) {
    co_await clock.sleep(200);
    co_return QByteArrayLiteral("warm-up audio, uploaded at the venue");
}

const QString kUploadName = QStringLiteral("Warm-up.wav");

// Tracks of the user's library on the server that came from this upload.
int uploadedCopies(const ChaosVenue& venue, const QString& user) {
    int copies = 0;
    const QCborMap library = venue.rest->library(user);
    for (const QCborValue& track : library.value(QStringLiteral("tracks")).toArray())
        copies += track.toMap().value(QStringLiteral("title")).toString() == u"Warm-up" ? 1 : 0;
    return copies;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << caseName(c);
}

// The beeps heard, as times into the gap.
std::vector<std::int64_t> beepsIntoGap(const ChaosVenue& venue, std::int64_t gapStartMs) {
    std::vector<std::int64_t> at;
    for (const HeardBeep& beep : venue.beeps()) at.push_back(beep.atMs - gapStartMs);
    return at;
}

std::string listed(const std::vector<std::int64_t>& values) {
    std::ostringstream out;
    for (std::int64_t v : values) out << v << ' ';
    return out.str();
}

// Every change of the server's active item from `from` on goes to the next
// item in queue order (the venue plays in repeat-all), and there are
// `expected` of them: the room moves on at ends, never at a fault.
void expectAdvancesOnly(const ChaosVenue& venue, std::size_t from, std::size_t expected) {
    const auto& seen = venue.activeItems();
    ASSERT_GE(seen.size(), from) << "the history lost items";
    std::vector<std::string> queue;
    for (const QCborValue& item :
         venue.server.roomJson(venue.roomId).value(QStringLiteral("queue")).toArray())
        queue.push_back(item.toMap().value(QStringLiteral("id")).toString().toStdString());
    std::ostringstream history;
    for (std::size_t i = from == 0 ? 0 : from - 1; i < seen.size(); ++i)
        history << seen[i].substr(0, 6) << ' ';
    EXPECT_EQ(seen.size() - from, expected) << "active items since the fault: " << history.str();
    for (std::size_t i = std::max<std::size_t>(from, 1); i < seen.size(); ++i) {
        const auto at = std::find(queue.begin(), queue.end(), seen[i - 1]);
        if (at == queue.end()) continue;
        const auto next = std::next(at) == queue.end() ? queue.begin() : std::next(at);
        EXPECT_EQ(seen[i], *next) << "the room skipped from " << seen[i - 1] << "; " << history.str();
    }
}

class FaultAtMoment : public ::testing::TestWithParam<Case> {};

TEST_P(FaultAtMoment, EveryClientResyncsAndTheMasterPlaysOn) {
    const Case c = GetParam();
    SCOPED_TRACE(caseName(c));
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    const int masterConnection = venue.server.openConnections().value(0, -1);
    Fault fault{c.kind, c.onMasterOnly ? masterConnection : -1,
                c.kind == FaultKind::halfOpen ? 12'000 : 2'000};
    std::optional<std::int64_t> gapStartMs;

    switch (c.moment) {
        case Moment::beforeWelcome:
            // The mirror signs out and in again; the fault meets its handshake.
            venue.mirror->connection().stop();
            venue.run(200);
            venue.mirror->connectAs(QStringLiteral("bob"));
            fault.connection = -1;
            break;
        case Moment::roomJoined:
            break;
        case Moment::duringLoad: {
            // The next open waits, so the fault lands while the track loads.
            venue.holdOpens(*venue.master);
            const auto room = venue.master->app->room().value();
            venue.device->roomCommands().selectQueueItem(room->queue.back().id);
            ASSERT_TRUE(waitUntil([&] {
                venue.run(100);
                return venue.openPending(*venue.master);
            }));
            break;
        }
        case Moment::duringFade: {
            QueueDefaultsChange fade;
            fade.fadeStartAtMs = 1'000;
            // The longest ramp the room takes, so the fault meets it part-way.
            fade.fadeDurationMs = protocol::kMaxFadeDurationMs;
            venue.device->roomCommands().setQueueDefaults(fade);
            ASSERT_EQ(venue.settle(), std::nullopt);
            FakeAudioDeck* deck = playingDeck(*venue.master);
            ASSERT_NE(deck, nullptr);
            deck->reportPosition(5'000);
            venue.run(200);
            ASSERT_LT(venue.master->app->player().fadeVolume(), 1.0);
            break;
        }
        case Moment::nearTrackEnd:
            // The laptop's user jumps to the last moments of the track.
            venue.master->app->player().seek(ChaosVenue::kTrackMs - kEndAfterFaultMs);
            break;
        case Moment::duringSpacer: {
            venue.device->roomCommands().addSpacerToQueue(kGapMs, protocol::SpacerMode::silent);
            ASSERT_EQ(venue.settle(), std::nullopt);
            const auto* spacerItem = itemByKind(*venue.device->app->room().value(), true);
            ASSERT_NE(spacerItem, nullptr);
            const std::string spacerId = spacerItem->id;
            protocol::SetQueueItemSpacerFields beeps;
            beeps.itemId = spacerId;
            beeps.countInBeeps = kGapBeeps;
            venue.device->roomCommands().setQueueItemSpacer(beeps);
            ASSERT_EQ(venue.settle(), std::nullopt);
            ASSERT_EQ(itemByKind(*venue.master->app->room().value(), true)->spacer->countInBeeps, kGapBeeps);
            venue.device->roomCommands().selectQueueItem(spacerId);
            ASSERT_TRUE(waitUntil([&] {
                venue.run(100);
                return venue.master->app->player().state().itemId() == spacerId;
            }));
            // The countdown ticks from the gap's start, so what it shows
            // gone tells when that was.
            gapStartMs = venue.nowMs() - venue.master->app->player().state().positionMs;
            venue.run(kFaultIntoGapMs);
            break;
        }
        case Moment::duringUpload: {
            // The laptop adds a file to its library while it plays.
            UploadJob job;
            job.name = kUploadName;
            job.folderId = QString();
            Clock* clock = venue.master->clock;
            job.read = [clock] { return readLater(*clock); };
            venue.master->app->uploadQueue().enqueue({std::move(job)});
            ASSERT_TRUE(venue.master->app->uploadQueue().state().active);
            break;
        }
    }

    const int interruptionsBefore = venue.interruptions();
    const int endsBefore = venue.trackEnds();
    const std::size_t itemsBefore = venue.activeItems().size();
    const bool playingBefore = venue.serverPlaying();
    venue.chaos->inject(fault);
    venue.run(300);
    if (c.moment == Moment::duringLoad) venue.releaseOpens(*venue.master);
    if (c.moment == Moment::beforeWelcome) {
        ASSERT_TRUE(waitUntil(
            [&] {
                venue.run(200);
                return venue.mirror->status() == Status::ready && !venue.chaos->active();
            },
            30'000));
        venue.mirror->roomCommands().joinRoom(venue.roomId.toStdString());
    }

    const auto disagreement = venue.settle();
    ASSERT_EQ(disagreement, std::nullopt);
    if (c.moment == Moment::duringUpload) {
        UploadQueueController& uploads = venue.master->app->uploadQueue();
        const auto finished = [&] {
            return waitUntil(
                [&] {
                    venue.run(200);
                    return uploads.state().idle();
                },
                30'000);
        };
        ASSERT_TRUE(finished());
        if (uploads.state().completed == 1) {
            // Reported done: the server has it.
            EXPECT_EQ(uploadedCopies(venue, QStringLiteral("ann")), 1);
        } else {
            // Reported failed, in words; the retry lands it once, even
            // where the first try reached the server after all.
            ASSERT_EQ(uploads.state().failed, 1);
            EXPECT_TRUE(uploads.state().lastError);
            uploads.retryFailed();
            ASSERT_TRUE(finished());
            EXPECT_EQ(uploads.state().completed, 1) << uploads.state().lastError.value_or("").toStdString();
            EXPECT_EQ(uploadedCopies(venue, QStringLiteral("ann")), 1);
        }
        // The new track reaches the laptop's library, pushed or in a welcome.
        ASSERT_EQ(venue.settle(), std::nullopt);
    }
    EXPECT_EQ(venue.soundFault(), std::nullopt);
    // Tracks end on their own; the fault itself moves the room on nowhere
    // and cuts off no deck. The gap's end is one more advance.
    const int ends = venue.trackEnds() - endsBefore + (c.moment == Moment::duringSpacer ? 1 : 0);
    expectAdvancesOnly(venue, itemsBefore, static_cast<std::size_t>(ends));
    EXPECT_EQ(venue.interruptions(), interruptionsBefore)
        << "the fault cut the music off: " << venue.interruptionsSince(interruptionsBefore);
    if (c.moment == Moment::nearTrackEnd) {
        EXPECT_GE(ends, 1) << "the track never ended";
    }
    if (gapStartMs) {
        // Every count-in beep sounded once, on time, fault or not: the
        // master's countdown goes on through it. One step of the venue is
        // the resolution.
        const auto heard = beepsIntoGap(venue, *gapStartMs);
        ASSERT_EQ(heard.size(), kBeepsAtMs.size()) << "beeps at " << listed(heard);
        for (std::size_t i = 0; i < heard.size(); ++i)
            EXPECT_NEAR(heard[i], kBeepsAtMs[i], 100) << "beeps at " << listed(heard);
        for (const HeardBeep& beep : venue.beeps()) EXPECT_EQ(beep.device, "ann");
    }
    if (playingBefore) {
        EXPECT_TRUE(venue.serverPlaying());
        EXPECT_TRUE(venue.masterDeckPlaying()) << "the music stopped\n" << venue.describeDevices();
    }
    EXPECT_EQ(venue.deviceIdChanges(), std::nullopt);
}

// The master plays on through a drop only while its room can come back: a
// room that is gone when it returns stops the music instead of leaving it
// playing to nobody.
TEST(ChaosRejoin, AMasterWhoseRoomVanishedWhileAwayStops) {
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    const int masterConnection = venue.server.openConnections().value(0, -1);
    venue.chaos->inject({FaultKind::dropAbort, masterConnection, 0});
    venue.run(200);
    ASSERT_TRUE(venue.masterDeckPlaying()) << "a drop alone stopped the music";
    auto& rooms = venue.server.world().rooms;
    std::erase_if(rooms, [&](const auto& room) { return room->id == venue.roomId; });

    ASSERT_TRUE(waitUntil([&] {
        venue.run(500);
        return venue.master->status() == Status::ready && !venue.master->connection().rejoiningRoom();
    }));
    venue.run(500);
    EXPECT_EQ(venue.master->app->room().value(), nullptr);
    EXPECT_FALSE(venue.master->app->player().isMaster());
    EXPECT_FALSE(venue.masterDeckPlaying());
}

// A master cut off without knowing it (a half-open socket) moves on at its
// track's end on its own. The room it hears when the connection comes back
// was sent before its move reached the server (another device edited the
// queue meanwhile); the move stands, and the music is not cut off.
TEST(ChaosHalfOpen, AnAdvanceMadeWhileCutOffStandsWhenTheRoomSentMeanwhileArrives) {
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    TestClient& master = *venue.master;
    const std::string ending = *venue.serverActiveItem();
    std::vector<std::string> shown;
    QObject::connect(&master.app->player(), &Notifier::changed, [&] {
        const auto id = master.app->player().state().itemId();
        if (id && (shown.empty() || shown.back() != *id)) shown.push_back(*id);
    });
    const int endsBefore = venue.trackEnds();
    master.app->player().seek(ChaosVenue::kTrackMs - kEndAfterFaultMs);
    venue.chaos->inject({FaultKind::halfOpen, venue.server.openConnections().value(0, -1), 12'000});
    venue.run(2'000);
    ASSERT_EQ(venue.trackEnds(), endsBefore + 1);
    venue.device->roomCommands().addToQueue("cid-t1");

    ASSERT_EQ(venue.settle(), std::nullopt);
    EXPECT_EQ(venue.soundFault(), std::nullopt);
    EXPECT_EQ(venue.interruptions(), 0) << venue.interruptionsSince(0);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ending), 1)
        << "the master went back to the track that had ended";
    EXPECT_NE(venue.serverActiveItem(), ending);
}

// A skip fades the outgoing deck out over a few seconds and then stops it.
// That stop belongs to the skip: the settle after it lasts until the fade is
// over, so the next step (a fault above all) is not charged with it.
TEST(ChaosSettle, TheOutgoingFadeOfASkipEndsInsideItsSettle) {
    ChaosVenue venue;
    ASSERT_EQ(venue.openRoom(), std::nullopt);
    const auto activeBefore = venue.serverActiveItem();
    // The master's own skip starts the fade at once, and the rooms agree
    // well before it ends.
    venue.master->app->player().next();
    ASSERT_EQ(venue.settle(), std::nullopt);
    ASSERT_NE(venue.serverActiveItem(), activeBefore);
    const int stops = venue.masterStops();
    venue.run(audio::kFadeOutMs + 1'000);
    EXPECT_EQ(venue.masterStops(), stops) << "the skip's outgoing deck stopped after its settle";
    EXPECT_TRUE(venue.masterDeckPlaying());
}

std::vector<Case> faultTable() {
    const std::vector<FaultKind> socketKinds{
        FaultKind::restartServer, FaultKind::dropAbort,    FaultKind::dropClose,
        FaultKind::halfOpen,      FaultKind::delayPushes,  FaultKind::duplicatePushes,
        FaultKind::reorderPushes, FaultKind::garbageFrame, FaultKind::refuseHello};
    std::vector<Case> cases;
    for (Moment moment : {Moment::beforeWelcome, Moment::roomJoined, Moment::duringLoad, Moment::duringFade,
                          Moment::nearTrackEnd, Moment::duringSpacer, Moment::duringUpload}) {
        for (FaultKind kind : socketKinds) {
            cases.push_back({kind, moment, false});
            if (moment != Moment::beforeWelcome && kind != FaultKind::restartServer)
                cases.push_back({kind, moment, true});
        }
    }
    // The REST side answering badly: the blob store while the master loads
    // the next track, the library while a file goes up.
    for (Moment moment : {Moment::duringLoad, Moment::duringUpload}) {
        for (FaultKind kind : {FaultKind::restFail, FaultKind::restLate, FaultKind::restSilent})
            cases.push_back({kind, moment, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultAtMoment, ::testing::ValuesIn(faultTable()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testNameOf(caseName(info.param));
                         });

}  // namespace
}  // namespace korvanta::testing
