// The player's parts on their own, each with a host that records what it
// was asked to do: the gap runner, the item fade and the mirror.

#include "audio/fade_controller.h"
#include "audio/mirror_sync.h"
#include "audio/spacer_runner.h"
#include "fake_audio_deck.h"
#include "fake_clock.h"
#include "player_harness.h"

#include <gtest/gtest.h>

namespace korvanta::testing {
namespace {

// One host for all three parts: a state, a room and counters.
class RecordingHost final : public SpacerRunner::Host, public FadeController::Host, public MirrorSync::Host {
public:
    const PlayerState& shownState() const override { return state; }
    void changeState(const std::function<void(PlayerState&)>& change) override { change(state); }
    void showState(PlayerState next) override { state = std::move(next); }
    bool playsHere() const override { return master; }
    void reportState() override { ++reports; }
    void advanceQueue() override { ++advances; }
    std::optional<protocol::QueueItem> upcomingGap() const override { return std::nullopt; }
    std::shared_ptr<const protocol::Room> fadeRoom() const override { return room; }
    void driveLeadIn(std::int64_t, double level) override { leadInLevels.push_back(level); }
    bool resolvePlaying(bool reported) override { return reported; }
    std::int64_t resolvePosition(std::int64_t reported) override { return reported; }
    std::shared_ptr<const RoomPlaybackSnapshot> lastReport() const override { return report; }

    PlayerState state;
    bool master = true;
    int reports = 0;
    int advances = 0;
    std::vector<double> leadInLevels;
    std::shared_ptr<const protocol::Room> room;
    std::shared_ptr<const RoomPlaybackSnapshot> report;
};

// --- gaps ---------------------------------------------------------------------------------------

struct GapFixture : ::testing::Test {
    FakeClock clock;
    RecordingHost host;
    std::shared_ptr<FakeBeeps> beeps = std::make_shared<FakeBeeps>(clock);
    SpacerRunner runner{clock, host, SpacerRunner::Dependencies{nullptr, nullptr, beeps}};

    void showGap(const protocol::QueueItem& item, bool playing = true) {
        host.state.item = item;
        host.state.support = PlaybackSupport::spacer;
        host.state.playing = playing;
        host.state.durationMs = item.spacer->durationMs;
    }
};

TEST_F(GapFixture, ACountdownBeepsItsCountInAndEndsOnce) {
    const auto gap = spacerItem("g", 10'000, protocol::SpacerMode::silent, 3);
    showGap(gap);
    runner.begin(gap, 0, false);
    clock.advance(9'999);
    EXPECT_EQ(host.advances, 0);
    EXPECT_EQ(beeps->at, (std::vector<std::int64_t>{7'600, 8'400, 9'200}));
    clock.advance(200);
    EXPECT_EQ(host.advances, 1);
    EXPECT_EQ(host.state.positionMs, 10'000);
    clock.advance(5'000);
    EXPECT_EQ(host.advances, 1);
}

TEST_F(GapFixture, APausedGapMovedOnResumesFromThereAndSkipsTheBeepsItPassed) {
    const auto gap = spacerItem("g", 10'000, protocol::SpacerMode::silent, 3);
    showGap(gap);
    runner.begin(gap, 0, false);
    clock.advance(8'000);  // one beep so far
    runner.pause();
    host.state.playing = false;
    runner.moveTo(8'500);
    clock.advance(20'000);
    EXPECT_EQ(host.advances, 0) << "a paused gap never ends";
    host.state.playing = true;
    host.state.positionMs = 8'500;
    runner.resume();
    clock.advance(1'600);
    // 7.6 s sounded before the pause; 8.4 s lies behind the new position.
    EXPECT_EQ(beeps->at, (std::vector<std::int64_t>{7'600, 28'000 + 700}));
    EXPECT_EQ(host.advances, 1);
}

TEST_F(GapFixture, AGapTakenOverPartWayEndsWhatIsLeft) {
    const auto gap = spacerItem("g", 10'000);
    showGap(gap);
    runner.begin(gap, 6'000, false);
    EXPECT_EQ(runner.remainingMs(), 4'000);
    clock.advance(4'100);
    EXPECT_EQ(host.advances, 1);
}

// However many beeps a gap asks for, it sounds a count-in's worth and ends on
// time, with a timer or two at a time.
TEST(GapCountIn, AHugeCountInPlaysAtMostItsBoundAndEndsOnTime) {
    struct Case {
        const char* name;
        std::optional<protocol::SpacerMode> mode;
        std::int64_t beeps;
        std::size_t expectBeeps;
    };
    const Case cases[] = {
        {"timed, eight", protocol::SpacerMode::silent, 8, 8},
        {"timed, nine", protocol::SpacerMode::silent, 9, 8},
        {"timed, two million", protocol::SpacerMode::silent, 2'000'000, 8},
        {"timed, ten trillion", protocol::SpacerMode::silent, 10'000'000'000'000, 8},
        {"clap, nine", protocol::SpacerMode::clap, 9, 8},
        {"clap, two million", protocol::SpacerMode::clap, 2'000'000, 8},
        {"clap, ten trillion", protocol::SpacerMode::clap, 10'000'000'000'000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        RecordingHost host;
        auto beeps = std::make_shared<FakeBeeps>(clock);
        SpacerRunner runner{clock, host, SpacerRunner::Dependencies{nullptr, nullptr, beeps}};
        // A clap break that hears no clap ends its 1 s wait with the count-in.
        const auto gap =
            spacerItem("g", c.mode == protocol::SpacerMode::clap ? 1'000 : 10'000, c.mode, c.beeps);
        host.state.item = gap;
        host.state.support = PlaybackSupport::spacer;
        host.state.playing = true;
        host.state.durationMs = gap.spacer->durationMs;
        runner.begin(gap, 0, false);
        EXPECT_LE(clock.pendingTimers(), 3u);
        clock.advance(1'000);
        EXPECT_LE(clock.pendingTimers(), 3u);
        clock.advance(9'000);
        EXPECT_EQ(beeps->at.size(), c.expectBeeps);
        EXPECT_EQ(host.advances, 1);
    }
}

// --- the item fade --------------------------------------------------------------------------------

TEST(ItemFade, AnUploadFadesDownAndAdvancesOnceAtTheEnd) {
    RecordingHost host;
    auto item = uploadItem("a");
    item.fadeStartAtMs = 10'000;
    item.fadeDurationMs = 10'000;
    host.room = std::make_shared<protocol::Room>(PlayerHarness::makeRoom({item}, "a"));
    host.state.durationMs = 60'000;
    FadeController fade(host);
    FakeAudioDeck deck;
    const std::pair<std::int64_t, double> steps[] = {{5'000, 1.0},  {12'000, 0.8}, {15'000, 0.5},
                                                     {19'000, 0.1}, {20'000, 0.0}, {21'000, 0.0}};
    for (const auto& [position, volume] : steps) {
        fade.onUploadPosition(position, deck);
        EXPECT_NEAR(deck.volume(), volume, 0.011) << position;
    }
    EXPECT_EQ(host.advances, 1);
    EXPECT_TRUE(fade.advanced());
    fade.resetForItem();
    EXPECT_FALSE(fade.advanced());
    EXPECT_DOUBLE_EQ(fade.volume(), 1.0);
}

TEST(ItemFade, ABrowserPlayerAdvancesInItsLastHalfSecondOnceEvenWithoutAFade) {
    RecordingHost host;
    host.room = std::make_shared<protocol::Room>(PlayerHarness::makeRoom({videoItem("v", "vid")}, "v"));
    host.state.durationMs = 200'000;
    FadeController fade(host);
    FakeRemoteDriver driver;
    fade.onRemoteReport(true, 199'400, driver, true);
    EXPECT_EQ(host.advances, 0);
    fade.onRemoteReport(true, 199'600, driver, true);
    fade.onRemoteReport(false, 200'000, driver, true);
    EXPECT_EQ(host.advances, 1);
    EXPECT_TRUE(driver.volumes.empty()) << "no fade, no volume requests";
}

TEST(ItemFade, WithoutARoomNothingFades) {
    RecordingHost host;
    host.state.durationMs = 60'000;
    FadeController fade(host);
    FakeAudioDeck deck;
    fade.onUploadPosition(59'000, deck);
    EXPECT_DOUBLE_EQ(deck.volume(), 1.0);
    EXPECT_EQ(host.advances, 0);
}

// --- the mirror -----------------------------------------------------------------------------------

TEST(Mirror, TheTickerMovesThePositionBetweenReportsOnlyWhileAnotherDevicePlays) {
    FakeClock clock;
    RecordingHost host;
    host.master = false;
    MirrorSync mirror(clock, host);
    auto report = std::make_shared<RoomPlaybackSnapshot>();
    report->playing = true;
    report->positionMs = 30'000;
    mirror.show(uploadItem("a", "", 120'000), report);
    EXPECT_EQ(host.state.positionMs, 30'000);
    EXPECT_EQ(host.state.durationMs, 120'000);
    clock.advance(750);
    EXPECT_EQ(host.state.positionMs, 30'875);  // the last tick shows half a tick on

    RoomPlaybackSnapshot paused = *report;
    paused.playing = false;
    paused.positionMs = 31'000;
    mirror.onReport(report, paused);
    clock.advance(2'000);
    EXPECT_EQ(host.state.positionMs, 31'000);
    EXPECT_FALSE(host.state.playing);

    // This device took the role over: its own engine speaks from now on.
    mirror.onReport(report, *report);
    host.master = true;
    const auto before = host.state.positionMs;
    clock.advance(2'000);
    EXPECT_EQ(host.state.positionMs, before);
}

}  // namespace
}  // namespace korvanta::testing
