#include "screens/nowplaying/now_playing_view_model.h"
#include "now_playing_fixtures.h"
#include "screens/nowplaying/bar_layout.h"

#include "core/completion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::trackItem;
using testing::uploadTrack;

class FakePlayer final : public PlayerPort {
public:
    const PlayerState& state() const override { return state_; }
    Notifier& notifier() override { return notifier_; }
    void set(PlayerState next) {
        state_ = std::move(next);
        Q_EMIT notifier_.changed();
    }
    void togglePlayPause() override { calls.push_back("toggle"); }
    void next() override { calls.push_back("next"); }
    void prev() override { calls.push_back("prev"); }
    void seek(std::int64_t ms) override { calls.push_back("seek " + std::to_string(ms)); }
    // Done at once unless the test holds it; a held set finishes on release.
    QCoro::Task<> setSpeed(double s) override {
        calls.push_back("setSpeed " + QString::number(s).toStdString());
        if (!holdSpeed) co_return;
        auto done = Completion<bool>::create();
        heldSpeed = done;
        co_await *done;
        calls.push_back("speed set");
    }
    void commitSpeed(double s) override {
        calls.push_back("commitSpeed " + QString::number(s).toStdString());
    }
    void resetSpeed() override { calls.push_back("resetSpeed"); }
    void toggleSpacerHold() override { calls.push_back("hold"); }
    void clearError() override { calls.push_back("clearError"); }
    std::vector<std::string> calls;
    bool holdSpeed = false;
    std::shared_ptr<Completion<bool>> heldSpeed;

private:
    PlayerState state_;
    Notifier notifier_;
};

// Each fetch waits until the test answers it.
class FakePeaks final : public PeaksSource {
public:
    bool cached(const QString& url) const override { return cache.count(url) > 0; }
    std::optional<std::vector<double>> cachedPeaks(const QString& url) const override {
        return cache.at(url);
    }
    QCoro::Task<std::optional<std::vector<double>>> fetch(QString url) override {
        requested.push_back(url);
        auto answer = Completion<std::optional<std::vector<double>>>::create();
        pending[url] = answer;
        co_return co_await *answer;
    }
    void answer(const QString& url, std::optional<std::vector<double>> peaks) {
        pending.at(url)->complete(peaks);
    }
    std::map<QString, std::optional<std::vector<double>>> cache;
    std::map<QString, std::shared_ptr<Completion<std::optional<std::vector<double>>>>> pending;
    std::vector<QString> requested;
};

class NowPlayingViewModelTest : public ::testing::Test {
protected:
    NowPlayingViewModel::Dependencies deps() {
        NowPlayingViewModel::Dependencies d{player};
        d.httpBase = [] { return QStringLiteral("http://srv"); };
        d.peaks = &peaks;
        return d;
    }
    PlayerState upload(std::string item, std::string track, std::int64_t durationMs = 100'000) {
        return playing(
            trackItem(std::move(item), uploadTrack(std::move(track), "Song", "Ana", 120.0, durationMs)));
    }
    FakePlayer player;
    FakePeaks peaks;
};

TEST_F(NowPlayingViewModelTest, PositionTicksDoNotRebuildTheLayout) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    QSignalSpy stage(&vm, &NowPlayingViewModel::stageChanged);
    QSignalSpy position(&vm, &NowPlayingViewModel::positionChanged);
    QSignalSpy speed(&vm, &NowPlayingViewModel::speedChanged);

    auto next = player.state();
    next.positionMs = 1'000;
    player.set(next);
    EXPECT_EQ(stage.count(), 0);
    EXPECT_EQ(speed.count(), 0);
    EXPECT_EQ(position.count(), 1);
    EXPECT_EQ(vm.elapsedText(), "0:01");

    next.speed = 0.95;
    player.set(next);
    EXPECT_EQ(stage.count(), 0);
    EXPECT_EQ(speed.count(), 1);
    EXPECT_EQ(vm.bpm(), 114);

    player.set(upload("q2", "t1"));
    EXPECT_EQ(stage.count(), 1);
}

TEST_F(NowPlayingViewModelTest, UnsupportedItemDisablesPlayAndSpeedButNotTransport) {
    auto state = upload("q1", "t1");
    state.support = PlaybackSupport::unsupported;
    state.positionMs = 33'000;
    player.set(state);
    NowPlayingViewModel vm(deps());
    EXPECT_EQ(vm.scrubValue(), 0.0) << "the track agrees with the time";
    EXPECT_EQ(vm.elapsedText(), "0:00");
    EXPECT_FALSE(vm.playing());
    EXPECT_FALSE(vm.canControl());
    EXPECT_FALSE(vm.speedEnabled());
    EXPECT_FALSE(vm.scrubInteractive());
    vm.togglePlayPause();
    vm.stepSpeed(+1);
    vm.skip(15);
    vm.prev();
    vm.next();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"prev", "next"}));
}

TEST_F(NowPlayingViewModelTest, SpeedStepSetsThenCommitsAndStaysInRange) {
    auto state = upload("q1", "t1");
    state.speed = 1.30;
    player.set(state);
    NowPlayingViewModel vm(deps());
    vm.stepSpeed(+1);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"setSpeed 1.3", "commitSpeed 1.3"}));
    player.calls.clear();
    vm.dragSpeed(1.07);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"setSpeed 1.07"}));
}

TEST_F(NowPlayingViewModelTest, SpeedStepCommitsOnlyOnceTheSpeedIsSet) {
    player.set(upload("q1", "t1"));
    player.holdSpeed = true;
    auto vm = std::make_unique<NowPlayingViewModel>(deps());
    vm->stepSpeed(+1);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"setSpeed 1.01"}));
    player.heldSpeed->complete(true);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"setSpeed 1.01", "speed set", "commitSpeed 1.01"}));

    // The bar gone before the player answers: nothing is committed for it.
    player.calls.clear();
    vm->stepSpeed(-1);
    vm.reset();
    player.heldSpeed->complete(true);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"setSpeed 0.99", "speed set"}));
}

TEST_F(NowPlayingViewModelTest, DragSurvivesARebuildButNotANewItem) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    vm.scrubTo(0.5);
    EXPECT_EQ(vm.elapsedText(), "0:50");

    auto same = player.state();
    same.positionMs = 3'000;
    player.set(same);
    EXPECT_EQ(vm.scrub().dragValue(), 0.5);

    player.set(upload("q2", "t1"));
    EXPECT_FALSE(vm.scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, DragClearedWhenTheRowTurnsInert) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    vm.scrubTo(0.3);
    auto inert = player.state();
    inert.support = PlaybackSupport::unsupported;
    player.set(inert);
    EXPECT_FALSE(vm.scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, ReleaseSeeksToTheDraggedTime) {
    player.set(upload("q1", "t1", 90'000));
    NowPlayingViewModel vm(deps());
    vm.scrubTo(1.0 / 3.0);
    vm.scrubRelease();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"seek 30000"}));
    EXPECT_FALSE(vm.scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, PeaksArrivingMidDragClearTheDrag) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    ASSERT_EQ(peaks.requested.size(), 1u);
    vm.scrubTo(0.4);
    peaks.answer(peaks.requested[0], std::vector<double>{0.1, 0.9});
    EXPECT_TRUE(vm.scrub().peaks());
    EXPECT_FALSE(vm.scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, LatePeaksOfThePreviousUploadAreDropped) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    player.set(upload("q2", "t2"));
    ASSERT_EQ(peaks.requested.size(), 2u);
    peaks.answer(QStringLiteral("http://srv/api/blobs/sha-t1/peaks"), std::vector<double>{0.5});
    EXPECT_FALSE(vm.scrub().peaks());
    peaks.answer(QStringLiteral("http://srv/api/blobs/sha-t2/peaks"), std::vector<double>{0.7});
    ASSERT_TRUE(vm.scrub().peaks());
    EXPECT_EQ(vm.scrub().peaks()->front(), 0.7);
}

TEST_F(NowPlayingViewModelTest, PeaksAskedForUploadsOnlyAndCachedOnesReused) {
    player.set(playing(trackItem("q1", testing::youtubeTrack("y", "Video")), PlaybackSupport::youtubeRemote));
    NowPlayingViewModel vm(deps());
    EXPECT_TRUE(peaks.requested.empty());
    peaks.cache[QStringLiteral("http://srv/api/blobs/sha-t9/peaks")] = std::nullopt;  // a remembered failure
    player.set(upload("q2", "t9"));
    EXPECT_TRUE(peaks.requested.empty());
    EXPECT_FALSE(vm.scrub().peaks());
}

TEST_F(NowPlayingViewModelTest, SameUploadOnANewItemKeepsItsPeaks) {
    player.set(upload("q1", "t1"));
    NowPlayingViewModel vm(deps());
    peaks.answer(peaks.requested[0], std::vector<double>{0.2});
    player.set(upload("q2", "t1"));
    EXPECT_EQ(peaks.requested.size(), 1u);
    EXPECT_TRUE(vm.scrub().peaks());
}

TEST_F(NowPlayingViewModelTest, HintDismissalHidesTheEmptyBar) {
    ValueNotifier<bool> dismissed(false);
    int dismissCalls = 0;
    auto d = deps();
    d.hintDismissed = &dismissed;
    d.dismissHint = [&] {
        ++dismissCalls;
        dismissed.set(true);
    };
    NowPlayingViewModel vm(d);
    EXPECT_EQ(vm.content({true, false, 1200}, 900), BarContent::emptyHint);
    vm.dismissHint();
    EXPECT_EQ(dismissCalls, 1);
    EXPECT_EQ(vm.content({true, false, 1200}, 900), BarContent::nothing);
    EXPECT_EQ(vm.content({false, false, 500}, 476), BarContent::nothing);
}

// A bar's layout is set up once by its view and must then follow the
// player and the hint on its own: a song starting, a break, a dismissal.
TEST_F(NowPlayingViewModelTest, ABarLayoutFollowsTheStageAndItsPlace) {
    ValueNotifier<bool> dismissed(false);
    auto d = deps();
    d.hintDismissed = &dismissed;
    NowPlayingViewModel vm(d);
    BarLayout layout;
    layout.setPlayer(&vm);
    layout.setEmbedded(true);
    layout.setWindowWidth(1200);
    layout.setWidth(700);
    QSignalSpy switched(&layout, &BarLayout::contentChanged);
    EXPECT_EQ(layout.content(), static_cast<int>(BarContent::emptyHint));

    const auto shows = [&](BarContent content) { return layout.content() == static_cast<int>(content); };
    player.set(upload("q1", "t1"));
    EXPECT_TRUE(shows(BarContent::regular)) << "the hint goes when a song starts";
    player.set(playing(testing::spacerItem("g", 30'000), PlaybackSupport::spacer));
    EXPECT_TRUE(shows(BarContent::spacer));
    layout.setWidth(1000);
    EXPECT_TRUE(shows(BarContent::spacer)) << "a break keeps its layout at any width";
    player.set(upload("q2", "t2"));
    EXPECT_TRUE(shows(BarContent::hero)) << "wide enough for the large layout";
    EXPECT_EQ(switched.count(), 3);

    // Out of the console on a phone: the phone row, with the tight insets.
    layout.setEmbedded(false);
    layout.setWindowWidth(390);
    layout.setWidth(366);
    EXPECT_TRUE(shows(BarContent::phoneMini));
    EXPECT_EQ(layout.horizontalInset(), 12);
    EXPECT_EQ(layout.verticalInset(), 10);

    player.set(PlayerState{});
    EXPECT_TRUE(shows(BarContent::emptyHint));
    dismissed.set(true);
    EXPECT_TRUE(shows(BarContent::nothing)) << "a dismissal elsewhere hides this bar too";
}

TEST_F(NowPlayingViewModelTest, ErrorFootnoteAndDismiss) {
    auto state = upload("q1", "t1");
    state.error = "Could not play this track.";
    player.set(state);
    NowPlayingViewModel vm(deps());
    EXPECT_EQ(vm.footnoteKind(), static_cast<int>(FootnoteKind::error));
    EXPECT_EQ(vm.footnoteText(), "Could not play this track.");
    vm.clearError();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"clearError"}));
}

}  // namespace
}  // namespace korvanta::nowplaying

#include "screens/nowplaying/expanded_sheet_route.h"
#include "ui/route_stack.h"

namespace korvanta::nowplaying {
namespace {

TEST(ExpandedSheetRouteTest, ClosesWhenTheItemGoesOnlyWhileOnTop) {
    FakePlayer player;
    player.set(playing(trackItem("q1", uploadTrack("t1", "Song"))));
    NowPlayingViewModel vm({player});
    RouteStack routes;
    ExpandedSheetRoute sheet(vm, routes);
    QSignalSpy closed(&sheet, &ExpandedSheetRoute::closeRequested);

    sheet.show();
    const int dialog = routes.push(QStringLiteral("dialog"));
    player.set(PlayerState{});
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(sheet.isOpen());

    routes.remove(dialog);
    player.set(playing(trackItem("q2", uploadTrack("t2", "Next"))));
    player.set(PlayerState{});
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(routes.depth(), 0);
}

}  // namespace
}  // namespace korvanta::nowplaying
