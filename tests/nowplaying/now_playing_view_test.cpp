#include "fake_clock.h"
#include "now_playing_fixtures.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "standalone_view.h"
#include "state/room_notifier.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::spacerItem;
using testing::trackItem;
using testing::uploadTrack;

class StillPlayer final : public PlayerPort {
public:
    explicit StillPlayer(PlayerState s) : state_(std::move(s)) {}
    const PlayerState& state() const override { return state_; }
    Notifier& notifier() override { return notifier_; }
    void togglePlayPause() override {}
    void next() override { ++nexts; }
    void prev() override {}
    void seek(std::int64_t) override {}
    QCoro::Task<> setSpeed(double) override { co_return; }
    void commitSpeed(double) override {}
    void resetSpeed() override {}
    void toggleSpacerHold() override {}
    void clearError() override {}
    int nexts = 0;

private:
    PlayerState state_;
    Notifier notifier_;
};

PlayerState songState() {
    auto item = trackItem("q1", uploadTrack("t1", "Quizás, Quizás, Quizás", "Ana Ferreira", 104.0, 201'000));
    item.roundInstanceId = "r";
    item.roundName = "Final";
    item.roundLabel = "Rumba";
    auto state = playing(item);
    state.positionMs = 63'400;
    state.speed = 1.05;
    return state;
}

struct ViewCase {
    const char* shot;
    PlayerState state;
    bool embedded;
    bool compact;
    int width;
    int height;
    BarContent content;
};

PlayerState withSupport(PlayerState s, PlaybackSupport support, std::optional<std::string> error = {}) {
    s.support = support;
    s.error = std::move(error);
    if (support == PlaybackSupport::unsupported) s.playing = false;
    return s;
}

PlayerState gap(bool clap, bool filler, bool held) {
    auto state = playing(clap ? spacerItem("g", 0, protocol::SpacerMode::clap, 4) : spacerItem("g", 30'000),
                         PlaybackSupport::spacer);
    state.positionMs = 12'300;
    state.fillerActive = filler;
    state.spacerHeld = held;
    return state;
}

class NowPlayingViewTable : public ::testing::TestWithParam<ViewCase> {};

TEST_P(NowPlayingViewTable, ShowsItsLayout) {
    const auto& c = GetParam();
    StillPlayer player(c.state);
    NowPlayingViewModel::Dependencies deps{player};
    NowPlayingViewModel vm(deps);
    test::ScreenHarness harness(c.width, c.height);
    QObject* bar = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24 }
    )"),
                                {{"vm", QVariant::fromValue<QObject*>(&vm)},
                                 {"embedded", c.embedded},
                                 {"compact", c.compact},
                                 {"windowWidth", c.width}});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("content").toInt(), static_cast<int>(c.content));
    harness.screenshot(c.shot);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NowPlayingViewTable,
    ::testing::Values(
        ViewCase{"nowplaying-default", songState(), false, false, 700, 330, BarContent::regular},
        ViewCase{"nowplaying-hero", songState(), true, false, 1000, 400, BarContent::hero},
        ViewCase{"nowplaying-phone", songState(), false, false, 390, 120, BarContent::phoneMini},
        ViewCase{"nowplaying-search-compact", songState(), false, true, 500, 90, BarContent::searchCompact},
        ViewCase{"nowplaying-gap", gap(false, true, false), true, false, 700, 300, BarContent::spacer},
        ViewCase{"nowplaying-clap-held", gap(true, false, false), true, false, 700, 300, BarContent::spacer},
        ViewCase{
            "nowplaying-unsupported-error",
            withSupport(songState(), PlaybackSupport::unsupported, "This track cannot play on this device."),
            false, false, 700, 330, BarContent::regular}),
    [](const auto& info) {
        std::string name = info.param.shot;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ExpandedPlayerViewTest, ShowsArtTextsAndUpNext) {
    StillPlayer player(songState());
    testing::FakeClock clock;
    RoomNotifier rooms(clock);
    protocol::Room room;
    room.id = "r";
    room.queue = {*songState().item, trackItem("q2", uploadTrack("t2", "Bésame mucho"))};
    room.activeItemId = "q1";
    rooms.apply(room);
    NowPlayingViewModel::Dependencies deps{player};
    deps.room = &rooms;
    NowPlayingViewModel vm(deps);
    test::ScreenHarness harness(360, 640);
    QObject* sheet = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        ExpandedPlayerSheet { y: parent.height * 0.08; width: parent.width; height: parent.height * 0.92 }
    )"),
                                  {{"vm", QVariant::fromValue<QObject*>(&vm)}});
    ASSERT_NE(sheet, nullptr);
    auto* upNext = sheet->findChild<QObject*>(QStringLiteral("upNext"));
    ASSERT_NE(upNext, nullptr);
    EXPECT_EQ(upNext->property("text").toString(), QStringLiteral("Up next · Bésame mucho"));
    EXPECT_NEAR(sheet->property("art").toDouble(), 0.42 * (640 * 0.92 - 12), 1.0);
    harness.screenshot("nowplaying-expanded");
}

// A phone window too low for the whole column: it scrolls, and everything
// down to the footnote stays inside the scrolled content and the width.
TEST(ExpandedPlayerViewTest, ANarrowWindowScrollsToTheFootnote) {
    struct Case {
        const char* shot;
        PlayerState state;
    };
    auto failed = songState();
    failed.error = "This track cannot play on this device.";
    for (const Case& c : {Case{"nowplaying-expanded-narrow", failed},
                          Case{"nowplaying-expanded-narrow-gap", [] {
                                   auto s = playing(spacerItem("g", 30'000), PlaybackSupport::spacer);
                                   s.positionMs = 12'300;
                                   s.fillerActive = true;
                                   return s;
                               }()}}) {
        SCOPED_TRACE(c.shot);
        StillPlayer player(c.state);
        NowPlayingViewModel::Dependencies deps{player};
        NowPlayingViewModel vm(deps);
        test::ScreenHarness harness(360, 640);
        QQuickItem* sheet = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.NowPlaying
            ExpandedPlayerSheet { y: parent.height * 0.08; width: parent.width; height: parent.height * 0.92 }
        )"),
                                         {{"vm", QVariant::fromValue<QObject*>(&vm)}});
        ASSERT_NE(sheet, nullptr);
        auto* scroll = sheet->findChild<QQuickItem*>(QStringLiteral("sheetScroll"));
        ASSERT_NE(scroll, nullptr);
        auto* footnote = sheet->findChild<QQuickItem*>(QStringLiteral("footnote"));
        ASSERT_NE(footnote, nullptr);
        // A grab lays the scene out (polish) before it draws.
        (void)harness.window().grabWindow();
        const double contentHeight = scroll->property("contentHeight").toDouble();
        scroll->setProperty("contentY", std::max(0.0, contentHeight - scroll->height()));
        (void)harness.window().grabWindow();
        // Every child of the column lies within the content and the sheet's width.
        auto* column = sheet->findChild<QQuickItem*>(QStringLiteral("sheetColumn"));
        ASSERT_NE(column, nullptr);
        double bottom = 0;
        for (QQuickItem* child : column->childItems()) {
            if (!child->isVisible()) continue;
            const QRectF box = child->mapRectToItem(column, child->boundingRect());
            bottom = std::max(bottom, box.bottom());
            EXPECT_GE(box.left(), -0.5) << child->metaObject()->className();
            EXPECT_LE(box.right(), column->width() + 0.5) << child->metaObject()->className();
        }
        EXPECT_LE(bottom, contentHeight + 0.5);
        // Nothing overlaps: each visible child starts below the one before.
        double lastBottom = 0;
        for (QQuickItem* child : column->childItems()) {
            if (!child->isVisible() || child->height() <= 0) continue;
            const QRectF box = child->mapRectToItem(column, child->boundingRect());
            EXPECT_GE(box.top() + 0.5, lastBottom) << child->metaObject()->className();
            lastBottom = box.bottom();
        }
        harness.screenshot(c.shot);
    }
}

}  // namespace
}  // namespace korvanta::nowplaying
