// The bar and the expanded player on their own, offscreen, on a player
// state the test replaces after the view has loaded: each layout, each
// text, and the sheet turning from a song into a gap.

#include "fake_clock.h"
#include "fake_http_transport.h"
#include "now_playing_fixtures.h"
#include "recording_player_commands.h"
#include "screen_harness.h"
#include "screens/nowplaying/now_playing_view_model.h"
#include "ui/artwork_services.h"
#include "ui/press_aim.h"
#include "ui/theme.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::spacerItem;
using testing::trackItem;
using testing::uploadTrack;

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

// Every visible text under the item.
void collectShownTexts(QQuickItem* item, QStringList& texts) {
    if (!item || !item->isVisible() || item->opacity() <= 0) return;
    if (item->inherits("QQuickText")) texts.append(item->property("text").toString());
    for (QQuickItem* child : item->childItems()) collectShownTexts(child, texts);
}

QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findVisible(child, name)) return found;
    return nullptr;
}

// The player the views read: a notifier the test replaces, and the
// commands they send, recorded.
struct Player {
    ValueNotifier<PlayerState> state;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    ValueNotifier<QString> httpBase{QStringLiteral("http://srv")};
    testing::RecordingPlayerCommands commands;
    NowPlayingViewModel vm{{.player = {&state, [this] { return state.value(); }},
                            .room = {&room, [this] { return room.value(); }},
                            .httpBase = {&httpBase, [this] { return httpBase.value(); }}},
                           commands};
};

struct ViewCase {
    const char* shot;
    PlayerState state;
    bool embedded;
    bool compact;
    int width;
    int height;
    BarContent content;
    QStringList texts;  // shown, among others
};

class NowPlayingViewTable : public ::testing::TestWithParam<ViewCase> {};

// The bar in the case's window, on the player's view model.
QQuickItem* loadBar(test::ScreenHarness& harness, Player& player, const ViewCase& c) {
    return harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24 }
    )"),
                        {{"vm", QVariant::fromValue<QObject*>(&player.vm)},
                         {"embedded", c.embedded},
                         {"compact", c.compact},
                         {"windowWidth", c.width}});
}

// The bar loads on an empty player (the hint) and then follows the state.
TEST_P(NowPlayingViewTable, ShowsItsLayout) {
    const auto& c = GetParam();
    Player player;
    test::ScreenHarness harness(c.width, c.height);
    QQuickItem* bar = loadBar(harness, player, c);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("content").toInt(), static_cast<int>(BarContent::emptyHint));

    player.state.set(c.state);
    EXPECT_EQ(bar->property("content").toInt(), static_cast<int>(c.content));
    QStringList shown;
    collectShownTexts(bar, shown);
    for (const QString& text : c.texts)
        EXPECT_TRUE(shown.contains(text))
            << text.toStdString() << " not among " << shown.join(QStringLiteral(" / ")).toStdString();
    harness.screenshot(c.shot);
}

// Where the keyboard is: the ring the kit draws, or the halo the style's
// slider draws round its handle.
bool showsFocus(QQuickItem* focused) {
    if (focused->inherits("QQuickSlider")) return true;
    std::function<bool(QQuickItem*)> ringUnder = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems())
            if ((child->isVisible() && child->property("controlRadius").isValid()) || ringUnder(child))
                return true;
        return false;
    };
    return ringUnder(focused);
}

// Tab from the window's start round the view's controls: each stop inside
// the view must show where the keyboard is. Gives the stops in order.
std::vector<QQuickItem*> walkTabStops(test::ScreenHarness& harness, QQuickItem* view) {
    (void)harness.window().grabWindow();
    harness.window().contentItem()->forceActiveFocus();
    std::vector<QQuickItem*> stops;
    for (int i = 0; i < 30; ++i) {
        harness.key(Qt::Key_Tab);
        QQuickItem* focused = harness.window().activeFocusItem();
        if (!focused || !view->isAncestorOf(focused)) continue;
        if (std::find(stops.begin(), stops.end(), focused) != stops.end()) break;
        stops.push_back(focused);
        EXPECT_TRUE(showsFocus(focused))
            << "no ring on stop " << stops.size() << " (" << focused->metaObject()->className() << " "
            << focused->objectName().toStdString() << ")";
    }
    return stops;
}

// Tab walks the bar's controls (every layout, a break too) and each stop
// shows where the keyboard is.
TEST_P(NowPlayingViewTable, EveryTabStopShowsItsRing) {
    const auto& c = GetParam();
    Player player;
    test::ScreenHarness harness(c.width, c.height);
    QQuickItem* bar = loadBar(harness, player, c);
    ASSERT_NE(bar, nullptr);
    player.state.set(c.state);
    EXPECT_FALSE(walkTabStops(harness, bar).empty()) << "Tab reaches the bar";
}

// On a phone-sized window the keyboard opens the full player as a tap does:
// the mini player is a stop of its own and Enter opens it.
TEST(NowPlayingViewTest, EnterOnThePhoneMiniPlayerOpensTheFullPlayer) {
    for (const PlayerState& state : {songState(), gap(false, true, false)}) {
        Player player;
        test::ScreenHarness harness(390, 120);
        QQuickItem* bar =
            harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.NowPlaying
            NowPlayingBar { x: 12; y: 12; width: parent.width - 24 }
        )"),
                         {{"vm", QVariant::fromValue<QObject*>(&player.vm)}, {"windowWidth", 390}});
        ASSERT_NE(bar, nullptr);
        player.state.set(state);
        QSignalSpy opened(bar, SIGNAL(openExpanded()));
        const auto stops = walkTabStops(harness, bar);
        const auto area = std::find_if(stops.begin(), stops.end(), [](QQuickItem* stop) {
            return stop->objectName() == QStringLiteral("openPlayerArea");
        });
        ASSERT_NE(area, stops.end()) << "Tab reaches the mini player";
        (*area)->forceActiveFocus();
        harness.key(Qt::Key_Return);
        EXPECT_EQ(opened.count(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NowPlayingViewTable,
    ::testing::Values(
        ViewCase{"nowplaying-default",
                 songState(),
                 false,
                 false,
                 700,
                 330,
                 BarContent::regular,
                 {"Quizás, Quizás, Quizás", "Ana Ferreira", "1:03", "3:21", "1.05×"}},
        ViewCase{"nowplaying-hero", songState(), true, false, 1000, 400, BarContent::hero, {"LIVE", "1.05"}},
        ViewCase{"nowplaying-phone",
                 songState(),
                 false,
                 false,
                 390,
                 120,
                 BarContent::phoneMini,
                 {"Rumba · Ana Ferreira · 109 BPM"}},
        ViewCase{"nowplaying-search-compact",
                 songState(),
                 false,
                 true,
                 500,
                 90,
                 BarContent::searchCompact,
                 {"Ana Ferreira"}},
        ViewCase{"nowplaying-gap",
                 gap(false, true, false),
                 true,
                 false,
                 700,
                 300,
                 BarContent::spacer,
                 {"GAP", "0:17", "Pause countdown"}},
        ViewCase{"nowplaying-gap-held",
                 gap(false, true, true),
                 true,
                 false,
                 700,
                 300,
                 BarContent::spacer,
                 {"Resume countdown", "Gap held — music keeps playing"}},
        ViewCase{"nowplaying-clap",
                 gap(true, false, false),
                 true,
                 false,
                 700,
                 300,
                 BarContent::spacer,
                 {"CLAP BREAK", "Waiting for a clap…", "4-beep count-in"}},
        ViewCase{
            "nowplaying-unsupported-error",
            withSupport(songState(), PlaybackSupport::unsupported, "This track cannot play on this device."),
            false,
            false,
            700,
            330,
            BarContent::regular,
            {"This track cannot play on this device."}}),
    [](const auto& info) {
        std::string name = info.param.shot;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The default layout places the speed slider by its row's width: beside the
// transport from 520 px, under it below; the window's resize moves it.
TEST(NowPlayingViewTest, TheSpeedSliderMovesUnderTheTransportInANarrowRow) {
    Player player;
    player.state.set(songState());
    test::ScreenHarness harness(700, 420);
    QQuickItem* bar = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24; windowWidth: 700 }
    )"),
                                   {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
    ASSERT_NE(bar, nullptr);
    const auto sliderBelowPlay = [&] {
        (void)harness.window().grabWindow();  // lays the rows out
        QQuickItem* play = findVisible(bar, QStringLiteral("playPauseButton"));
        QQuickItem* speed = findVisible(bar, QStringLiteral("speedControl"));
        EXPECT_TRUE(play && speed);
        if (!play || !speed) return false;
        return speed->mapToItem(bar, QPointF(0, 0)).y() >=
               play->mapToItem(bar, QPointF(0, play->height())).y();
    };
    // 676 px less 2 × 18 of inset: 640 px of row.
    EXPECT_FALSE(sliderBelowPlay());
    bar->setWidth(550);  // 514 px of row
    EXPECT_TRUE(sliderBelowPlay());
    harness.screenshot("nowplaying-default-narrow-row");
}

// A control sends its one command, whatever the bar shows around it.
TEST(NowPlayingViewTest, TheControlsSendTheirCommands) {
    Player player;
    test::ScreenHarness harness(700, 330);
    QQuickItem* bar = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24; windowWidth: 700 }
    )"),
                                   {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
    ASSERT_NE(bar, nullptr);
    player.state.set(withSupport(songState(), PlaybackSupport::uploaded, "Could not play this track."));
    for (const char* name : {"playPauseButton", "nextButton", "dismissErrorButton"}) {
        QQuickItem* button = findVisible(bar, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QMetaObject::invokeMethod(button, "clicked");
    }
    EXPECT_EQ(player.commands.calls, (std::vector<std::string>{"toggle", "next", "clearError"}));
    EXPECT_EQ(findVisible(bar, QStringLiteral("nextButton"))->property("tooltip").toString(),
              QStringLiteral("Next (Ctrl+→)"));
}

// The tooltips waiting on this button, whichever object shows them.
std::vector<QObject*> toolTipsOf(test::ScreenHarness& harness, QQuickItem* button) {
    std::vector<QObject*> tips;
    for (QObject* owner :
         {static_cast<QObject*>(&harness.engine()), static_cast<QObject*>(&harness.window())})
        for (QObject* tip : owner->findChildren<QObject*>())
            if (tip->inherits("QQuickToolTip") && tip->property("parent").value<QQuickItem*>() == button)
                tips.push_back(tip);
    return tips;
}

// A 700 px bar over a paused song, the pointer resting on its play button
// as a mouse on a desktop does (the offscreen platform has no hover).
struct PausedBarHovered {
    QQuickItem* bar = nullptr;
    QQuickItem* play = nullptr;
    QPoint centre;
};
PausedBarHovered hoverPlayOfAPausedBar(test::ScreenHarness& harness, Player& player) {
    auto paused = songState();
    paused.playing = false;
    player.state.set(paused);
    PausedBarHovered shown;
    shown.bar = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24; windowWidth: 700 }
    )"),
                             {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
    if (!shown.bar) return shown;
    (void)harness.window().grabWindow();
    shown.play = findVisible(shown.bar, QStringLiteral("playPauseButton"));
    if (!shown.play) return shown;
    shown.play->setProperty("hoverEnabled", true);
    shown.centre = shown.play->mapToScene(QPointF(shown.play->width() / 2, shown.play->height() / 2)).toPoint();
    QTest::mouseMove(&harness.window(), shown.centre - QPoint(1, 1));
    QTest::mouseMove(&harness.window(), shown.centre);
    return shown;
}

// A hover starts the tooltip's delay; a click before it runs out starts the
// song, and the tooltip that then appears names what the button does now.
TEST(NowPlayingViewTest, ThePlayTooltipFollowsAClickDuringItsDelay) {
    Player player;
    test::ScreenHarness harness(700, 330);
    const auto [bar, play, centre] = hoverPlayOfAPausedBar(harness, player);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->property("hovered").toBool());
    auto tips = toolTipsOf(harness, play);
    ASSERT_FALSE(tips.empty());
    for (QObject* tip : tips) EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Play (Space)"));

    player.state.set(songState());
    tips = toolTipsOf(harness, play);
    ASSERT_FALSE(tips.empty());
    for (QObject* tip : tips) EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Pause (Space)"));
}

// The play button's tooltip opens over the scrub bar. Moving from the
// button up to the bar closes it at once: a click there right away seeks,
// and is not swallowed by a tooltip still fading out over it.
TEST(NowPlayingViewTest, AClickOnTheScrubBarRightAfterLeavingPlaySeeks) {
    Player player;
    test::ScreenHarness harness(700, 330);
    const auto [bar, play, centre] = hoverPlayOfAPausedBar(harness, player);
    ASSERT_NE(play, nullptr);
    QQuickItem* scrub = findVisible(bar, QStringLiteral("scrubSlider"));
    ASSERT_NE(scrub, nullptr);
    const auto tips = toolTipsOf(harness, play);
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_TRUE(testing::waitUntil([&] { return tips.front()->property("opened").toBool(); }));
    harness.screenshot("nowplaying-play-tooltip-over-scrub");

    const QPoint onBar(centre.x(), scrub->mapToScene(QPointF(0, scrub->height() / 2)).toPoint().y());
    QTest::mouseMove(&harness.window(), onBar);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, onBar);
    EXPECT_TRUE(std::any_of(player.commands.calls.begin(), player.commands.calls.end(),
                            [](const std::string& call) { return call.starts_with("seek "); }))
        << ::testing::PrintToString(player.commands.calls);
}

QQuickItem* loadBar(test::ScreenHarness& harness, Player& player, bool embedded, int windowWidth) {
    return harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        NowPlayingBar { x: 12; y: 12; width: parent.width - 24 }
    )"),
                        {{"vm", QVariant::fromValue<QObject*>(&player.vm)},
                         {"embedded", embedded},
                         {"windowWidth", windowWidth}});
}

PlayerState songOf(std::string item, std::string track, std::string title) {
    auto state = songState();
    state.item =
        trackItem(std::move(item), uploadTrack(std::move(track), std::move(title), "Ana Ferreira", 104.0));
    return state;
}

// In the console (embedded, a pane of 460 px) the space under the speed
// slider's track is the footnote's reserved 44 px, the column's spacing and
// the bar's inset, with no empty touch band of the slider's on top.
TEST(NowPlayingViewTest, TheEmbeddedBarEndsAFootnoteUnderTheSpeedSlider) {
    Player player;
    test::ScreenHarness harness(460, 600);
    QQuickItem* bar = loadBar(harness, player, true, 1400);
    ASSERT_NE(bar, nullptr);
    player.state.set(songState());
    (void)harness.window().grabWindow();
    QQuickItem* slider = findVisible(bar, QStringLiteral("speedSlider"));
    ASSERT_NE(slider, nullptr);
    const double track = slider->mapToItem(bar, QPointF(0, slider->height() / 2)).y();
    const double footnote = player.vm.footnoteHeight();
    const double belowTrack = bar->height() - track;
    EXPECT_LE(belowTrack, footnote + 8 + 14 + 16) << "an empty band under the track";
}

// The speed slider's drag belongs to the song it began on: a drag released
// on the same song commits its speed; one held while the room moves on to the
// next song commits nothing to that song.
TEST(NowPlayingViewTest, ASpeedDragHeldAcrossASongChangeIsNotCommittedToTheNextSong) {
    for (const bool songChanges : {false, true}) {
        SCOPED_TRACE(songChanges ? "the song changes" : "the same song");
        Player player;
        test::ScreenHarness harness(460, 600);
        QQuickItem* bar = loadBar(harness, player, true, 1400);
        ASSERT_NE(bar, nullptr);
        player.state.set(songOf("q1", "t1", "Rumba"));
        (void)harness.window().grabWindow();
        QQuickItem* slider = findVisible(bar, QStringLiteral("speedSlider"));
        ASSERT_NE(slider, nullptr);
        const auto at = [&](double fraction) {
            return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
        };
        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, at(0.6));
        QTest::mouseMove(&harness.window(), at(0.7));
        if (songChanges) {
            player.state.set(songOf("q2", "t2", "Tango"));
            (void)harness.window().grabWindow();
        }
        QTest::mouseMove(&harness.window(), at(0.8));
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, at(0.8));
        const auto& calls = player.commands.calls;
        const bool committed = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.starts_with("commitSpeed");
        });
        EXPECT_EQ(committed, !songChanges);
    }
}

// The speed slider moved with the keyboard: each step is set and committed
// to the room (the key's press and release stand for the drag's), or the
// song's speed in the room would set it back at the next change of the room.
TEST(NowPlayingViewTest, TheKeyboardOnTheSpeedSliderCommitsEachStep) {
    Player player;
    test::ScreenHarness harness(460, 600);
    QQuickItem* bar = loadBar(harness, player, true, 1400);
    ASSERT_NE(bar, nullptr);
    player.state.set(songOf("q1", "t1", "Rumba"));
    (void)harness.window().grabWindow();
    QQuickItem* slider = findVisible(bar, QStringLiteral("speedSlider"));
    ASSERT_NE(slider, nullptr);
    slider->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasActiveFocus());
    QTest::keyClick(&harness.window(), Qt::Key_Right);
    EXPECT_EQ(player.commands.calls, (std::vector<std::string>{"setSpeed 1.06", "commitSpeed 1.06"}))
        << "one step up from the song's 1.05";
}

// A short title keeps the hero's rows where a two-line one puts them.
TEST(NowPlayingViewTest, TheHeroTitleIsAlwaysTwoLinesHigh) {
    Player player;
    test::ScreenHarness harness(1000, 420);
    QQuickItem* bar = loadBar(harness, player, true, 1000);
    ASSERT_NE(bar, nullptr);
    const auto measure = [&](PlayerState state) {
        player.state.set(std::move(state));
        (void)harness.window().grabWindow();
        QQuickItem* title = findVisible(bar, QStringLiteral("heroTitle"));
        QQuickItem* scrub = findVisible(bar, QStringLiteral("scrubSlider"));
        EXPECT_TRUE(title && scrub);
        if (!title || !scrub) return std::pair{0.0, 0.0};
        return std::pair{title->height(), scrub->mapToItem(bar, QPointF(0, 0)).y()};
    };
    const auto [longHeight, longScrubY] = measure(
        songOf("q1", "t1", "Quizás, Quizás, Quizás, and the long night that follows the last dance of all"));
    harness.screenshot("nowplaying-hero-two-lines");
    const auto [shortHeight, shortScrubY] = measure(songOf("q2", "t2", "Tango"));
    EXPECT_NEAR(shortHeight, 36 * 1.05 * 2, 0.5);
    EXPECT_NEAR(longHeight, shortHeight, 0.5);
    EXPECT_NEAR(shortScrubY, longScrubY, 0.5) << "the rows below stay put";
}

// In the console the bar is as high in a break and with an error line as
// with a song, at every width its layouts take, and a song's controls stay
// where they were when an error comes: a control aimed at under the bar or
// in it is still there when the pointer arrives.
TEST(NowPlayingViewTest, TheConsoleBarKeepsItsHeightAndItsControlsThroughABreakAndAnError) {
    auto plainSong = playing(trackItem("q2", uploadTrack("t2", "Tango")));
    plainSong.speed = 1.05;
    const std::vector<std::pair<const char*, PlayerState>> states{
        {"gap", gap(false, false, false)},
        {"gap-with-filler", gap(false, true, false)},
        {"gap-held", gap(false, true, true)},
        {"clap", gap(true, false, false)},
        {"error",
         withSupport(songState(), PlaybackSupport::unsupported,
                     "This track cannot play on this device. The player page did not answer in time, "
                     "so the room moved on without it.")},
        {"song-without-round-or-artist", plainSong},
    };
    for (const int width : {460, 640, 1000}) {
        SCOPED_TRACE(width);
        Player player;
        test::ScreenHarness harness(width, 720);
        QQuickItem* bar = loadBar(harness, player, true, 1400);
        ASSERT_NE(bar, nullptr);
        const auto place = [&](const char* name) {
            QQuickItem* item = findVisible(bar, QString::fromLatin1(name));
            return item ? item->mapToItem(bar, QPointF(0, 0)) : QPointF(-1, -1);
        };
        player.state.set(songState());
        (void)harness.window().grabWindow();
        const double songHeight = bar->height();
        const QPointF play = place("playPauseButton");
        const QPointF speed = place("speedSlider");
        ASSERT_GT(songHeight, 0);
        for (const auto& [name, state] : states) {
            SCOPED_TRACE(name);
            player.state.set(state);
            (void)harness.window().grabWindow();
            EXPECT_DOUBLE_EQ(bar->height(), songHeight);
            if (state.item->track) {
                EXPECT_EQ(place("playPauseButton"), play);
                EXPECT_EQ(place("speedSlider"), speed);
            }
            if (width == 460) harness.screenshot(QStringLiteral("nowplaying-console-") + QLatin1String(name));
        }
    }
}

// Next pressed twice as the room reaches a clap break: the transport lays
// itself out for the break under the still pointer, and the second press
// acts on nothing there (it started the song just skipped for everyone).
// Resting there longer, the pointer aims at what it rests on.
TEST(NowPlayingViewTest, ASecondPressOnNextAsTheTransportReLaysOutForAClapBreakActsOnNothing) {
    struct Layout {
        bool embedded;
        int width;
    };
    const Layout layouts[] = {{true, 460}, {true, 640}, {true, 1000}, {false, 700}};
    for (const Layout layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.width) + (layout.embedded ? " embedded" : ""));
        testing::FakeClock clock;
        Player player;
        test::ScreenHarness harness(layout.width, 720);
        harness.dialogs().aimPresses(clock);
        QQuickItem* bar = loadBar(harness, player, layout.embedded, layout.embedded ? 1400 : layout.width);
        ASSERT_NE(bar, nullptr);
        player.state.set(songState());
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        QQuickItem* next = findVisible(bar, QStringLiteral("nextButton"));
        ASSERT_NE(next, nullptr);
        const QPoint at = next->mapToScene(QPointF(next->width() / 2, next->height() / 2)).toPoint();
        // The mouse comes onto Next and rests there before the double press.
        QTest::mouseMove(&harness.window(), at);
        clock.advance(1000);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        ASSERT_EQ(player.commands.calls, std::vector<std::string>{"next"});
        player.state.set(gap(true, false, false));
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        clock.advance(150);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        EXPECT_EQ(player.commands.calls, std::vector<std::string>{"next"});

        clock.advance(PressAim::intervalMs());
        const bool onControl = PressAim::aimAt(&harness.window(), QPointF(at)).target != nullptr;
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        EXPECT_EQ(player.commands.calls.size(), onControl ? 2u : 1u);
    }
}

// The next song's row replaces the one before in two halves: the old one
// fades out still showing its song, then the new one fades in; the
// transport is not part of it.
TEST(NowPlayingViewTest, ANewSongFadesTheTrackRowOutAndTheNextOneIn) {
    Player player;
    test::ScreenHarness harness(700, 330);
    QQuickItem* bar = loadBar(harness, player, false, 700);
    ASSERT_NE(bar, nullptr);
    player.state.set(songOf("q1", "t1", "Quizás"));
    QQuickItem* row = findVisible(bar, QStringLiteral("trackRow"));
    ASSERT_NE(row, nullptr);
    auto* leaving = bar->findChild<QObject*>(QStringLiteral("trackLeaving"));
    auto* entering = bar->findChild<QObject*>(QStringLiteral("trackEntering"));
    ASSERT_TRUE(leaving && entering);
    const auto rowTexts = [&] {
        QStringList texts;
        collectShownTexts(row, texts);
        return texts;
    };
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Quizás")));
    EXPECT_FALSE(leaving->property("running").toBool()) << "the first song does not fade in";

    // The same song queued again is another entry: it switches as well.
    player.state.set(songOf("q2", "t1", "Quizás"));
    EXPECT_TRUE(leaving->property("running").toBool());
    QMetaObject::invokeMethod(leaving, "complete");
    EXPECT_TRUE(entering->property("running").toBool());
    QMetaObject::invokeMethod(entering, "complete");

    player.state.set(songOf("q3", "t3", "Bésame mucho"));
    EXPECT_TRUE(leaving->property("running").toBool());
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Quizás"))) << "the old row leaves with its own song";
    EXPECT_FALSE(rowTexts().contains(QStringLiteral("Bésame mucho")));
    QMetaObject::invokeMethod(leaving, "complete");
    EXPECT_NEAR(row->opacity(), 0, 1e-6);
    EXPECT_TRUE(rowTexts().isEmpty()) << "nothing shows between the two halves";
    EXPECT_TRUE(entering->property("running").toBool());
    QMetaObject::invokeMethod(entering, "complete");
    EXPECT_NEAR(row->opacity(), 1, 1e-6);
    EXPECT_TRUE(rowTexts().contains(QStringLiteral("Bésame mucho")));
    QQuickItem* play = findVisible(bar, QStringLiteral("playPauseButton"));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(row->isAncestorOf(play));
}

// The bar's card and the sheet take the tint of the cover they show; the
// view asks the window's artwork services for it.
TEST(NowPlayingViewTest, TheCardAndTheSheetTakeTheCoversTint) {
    QImage image(48, 48, QImage::Format_RGBA8888);
    image.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    testing::FakeHttpTransport http;
    http.always("GET", QStringLiteral("/api/blobs/red/cover"), 200, png);
    testing::FakeClock clock;
    ArtworkServices services(http, clock);

    Player player;
    test::ScreenHarness harness(700, 640);
    Artwork::forEngine(harness.engine())->setServices(&services);
    QQuickItem* bar = loadBar(harness, player, false, 700);
    QQuickItem* sheet = harness.load(QStringLiteral(R"(
        import QtQuick
        import Korvanta.NowPlaying
        ExpandedPlayerSheet { y: 330; width: parent.width; height: 310 }
    )"),
                                     {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
    ASSERT_TRUE(bar && sheet);
    auto* card = bar->findChild<QObject*>(QStringLiteral("barLayout"));
    auto* sheetLayout = sheet->findChild<QObject*>(QStringLiteral("sheetLayout"));
    ASSERT_TRUE(card && sheetLayout);

    protocol::UploadTrack covered;
    covered.id = "t1";
    covered.title = "Quizás";
    covered.blobSha = "sha-t1";
    covered.coverUrl = "/api/blobs/red/cover";
    auto state = songState();
    state.item = trackItem("q1", protocol::Track(covered));
    player.state.set(state);
    const auto tintOf = [](QObject* layout, const char* name) {
        return layout->property(name).value<QColor>();
    };
    ASSERT_TRUE(testing::waitUntil([&] { return tintOf(card, "cardTint").alpha() > 0; }));
    EXPECT_GT(tintOf(card, "cardTint").red(), tintOf(card, "cardTint").blue());
    EXPECT_NEAR(tintOf(card, "cardTint").alphaF(), 0.10, 0.005);
    EXPECT_NEAR(tintOf(sheetLayout, "backgroundTint").alphaF(), 0.16, 0.005);

    player.state.set(gap(false, false, false));
    EXPECT_EQ(tintOf(card, "cardTint").alpha(), 0) << "a break has no cover to tint the card";
    EXPECT_EQ(tintOf(sheetLayout, "backgroundTint").alpha(), 0);
}

// What the bar draws in the seed's hue on its dark surfaces can be read:
// texts at 4.5:1 and icons at 3:1 against the window and the card.
TEST(NowPlayingViewTest, TheSeedsHueReadsOnTheDarkSurfaces) {
    Player player;
    auto room = std::make_shared<protocol::Room>();
    room->id = "r";
    room->queue = {*songState().item};
    player.room.set(room);
    test::ScreenHarness harness(1000, 420);
    QQuickItem* bar = loadBar(harness, player, true, 1000);
    ASSERT_NE(bar, nullptr);
    auto* theme = harness.engine().singletonInstance<Theme*>(qmlTypeId("Korvanta.Ui", 1, 0, "Theme"));
    ASSERT_NE(theme, nullptr);
    const auto shownOver = [](QColor colour, const QColor& surface) {
        const double a = colour.alphaF();
        return QColor::fromRgbF(static_cast<float>(colour.redF() * a + surface.redF() * (1 - a)),
                                static_cast<float>(colour.greenF() * a + surface.greenF() * (1 - a)),
                                static_cast<float>(colour.blueF() * a + surface.blueF() * (1 - a)));
    };
    struct Mark {
        const char* name;
        double least;
    };
    const auto expectReadable = [&](std::initializer_list<Mark> marks) {
        for (const Mark& mark : marks) {
            QQuickItem* item = findVisible(bar, QString::fromLatin1(mark.name));
            ASSERT_NE(item, nullptr) << mark.name;
            const QColor colour = item->property("color").value<QColor>();
            for (const QColor& surface : {theme->property("surface").value<QColor>(),
                                          theme->property("surfaceContainer").value<QColor>()})
                EXPECT_GE(contrastRatio(shownOver(colour, surface), surface), mark.least)
                    << mark.name << " " << colour.name(QColor::HexArgb).toStdString();
        }
    };
    player.state.set(songState());
    expectReadable({{"bpmNumber", 4.5}, {"liveText", 4.5}, {"liveIcon", 3}, {"roundIdentity", 4.5}});
    player.state.set(gap(false, false, false));
    expectReadable({{"countdownBody", 4.5}});
    auto listening = gap(true, false, false);
    listening.clapListening = true;
    player.state.set(listening);
    expectReadable({{"clapHand", 3}});
}

class ExpandedPlayerViewTest : public ::testing::Test {
protected:
    QQuickItem* load() {
        return harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.NowPlaying
            ExpandedPlayerSheet { y: parent.height * 0.08; width: parent.width; height: parent.height * 0.92 }
        )"),
                            {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
    }
    Player player;
    test::ScreenHarness harness{360, 640};
};

// Loaded on a song, the sheet then follows the room: a gap takes the art's
// place with the countdown, and the queue moving on changes "Up next".
TEST_F(ExpandedPlayerViewTest, FollowsASongIntoAGap) {
    auto room = std::make_shared<protocol::Room>();
    room->id = "r";
    room->queue = {*songState().item, spacerItem("g", 30'000),
                   trackItem("q2", uploadTrack("t2", "Bésame mucho"))};
    room->activeItemId = "q1";
    player.room.set(room);
    player.state.set(songState());
    QQuickItem* sheet = load();
    ASSERT_NE(sheet, nullptr);
    auto* upNext = sheet->findChild<QQuickItem*>(QStringLiteral("upNext"));
    ASSERT_NE(upNext, nullptr);
    EXPECT_EQ(upNext->property("text").toString(), QStringLiteral("Up next · Break"));
    EXPECT_NEAR(sheet->property("art").toDouble(), 0.42 * (640 * 0.92 - 12), 1.0);
    EXPECT_TRUE(findVisible(sheet, QStringLiteral("nowPlayingCover")));
    EXPECT_FALSE(findVisible(sheet, QStringLiteral("countdownBox")));
    harness.screenshot("nowplaying-expanded");

    auto moved = std::make_shared<protocol::Room>(*room);
    moved->activeItemId = "g";
    player.room.set(moved);
    auto held = gap(false, true, true);
    player.state.set(held);
    EXPECT_EQ(upNext->property("text").toString(), QStringLiteral("Up next · Bésame mucho"));
    EXPECT_FALSE(findVisible(sheet, QStringLiteral("nowPlayingCover")));
    QQuickItem* box = findVisible(sheet, QStringLiteral("countdownBox"));
    ASSERT_NE(box, nullptr) << "the countdown takes the art's place";
    EXPECT_NEAR(box->implicitHeight(), 220, 0.5);
    QStringList shown;
    collectShownTexts(sheet, shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("0:17")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Gap held · music keeps playing")));
    QQuickItem* next = findVisible(sheet, QStringLiteral("sheetNextButton"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("tooltip").toString(), QStringLiteral("Next (Ctrl+→)"))
        << "the sheet keeps its tooltip";
    harness.screenshot("nowplaying-expanded-gap");
}

// A phone window too low for the whole column: it scrolls, and everything
// down to the footnote stays inside the scrolled content and the width.
TEST_F(ExpandedPlayerViewTest, ANarrowWindowScrollsToTheFootnote) {
    struct Case {
        const char* shot;
        PlayerState state;
    };
    auto failed = songState();
    failed.error = "This track cannot play on this device.";
    QQuickItem* sheet = load();
    ASSERT_NE(sheet, nullptr);
    for (const Case& c : {Case{"nowplaying-expanded-narrow", failed},
                          Case{"nowplaying-expanded-narrow-gap", gap(false, true, false)}}) {
        SCOPED_TRACE(c.shot);
        player.state.set(c.state);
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

// The error's footnote lies under the fold of a low sheet: when it comes
// while the sheet is open, or is there when it opens, the sheet scrolls to
// show it, so a paused song never stands there without a word.
TEST_F(ExpandedPlayerViewTest, AnErrorBelowTheFoldIsScrolledIntoSight) {
    auto failed = songState();
    failed.playing = false;
    failed.error = "No YouTube equivalent found for \"Pool Cha-cha\". Try a different track.";
    for (const bool atOpen : {false, true}) {
        SCOPED_TRACE(atOpen ? "there when it opens" : "comes while it is open");
        test::ScreenHarness low{360, 640};
        player.state.set(atOpen ? failed : songState());
        QQuickItem* sheet = low.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.NowPlaying
            ExpandedPlayerSheet { y: parent.height * 0.08; width: parent.width; height: parent.height * 0.92 }
        )"),
                                     {{"vm", QVariant::fromValue<QObject*>(&player.vm)}});
        ASSERT_NE(sheet, nullptr);
        auto* scroll = sheet->findChild<QQuickItem*>(QStringLiteral("sheetScroll"));
        auto* footnote = sheet->findChild<QQuickItem*>(QStringLiteral("footnote"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(footnote, nullptr);
        ASSERT_TRUE(test::waitForFrame(low.window()));
        if (!atOpen) {
            EXPECT_EQ(scroll->property("contentY").toDouble(), 0);
            player.state.set(failed);
        }
        auto* text = footnote->findChild<QQuickItem*>(QStringLiteral("footnoteText"));
        ASSERT_NE(text, nullptr);
        // Grown to its two lines, and all of it inside the scrolled view.
        const auto footnoteInSight = [&] {
            const QRectF box =
                footnote->mapRectToItem(scroll, QRectF(0, 0, footnote->width(), footnote->height()));
            return footnote->height() >= text->height() + 3.5 && box.top() >= -0.5 &&
                   box.bottom() <= scroll->height() + 0.5;
        };
        EXPECT_TRUE(testing::waitUntil(footnoteInSight)) << "the error stays under the fold";
        low.screenshot(atOpen ? "nowplaying-expanded-error-at-open" : "nowplaying-expanded-error-comes");
    }
}

// In a window too low for the whole column, Tab scrolls the sheet to each
// control it reaches, down to the error's "Dismiss" under the fold.
TEST_F(ExpandedPlayerViewTest, TabScrollsTheLowSheetToEachControl) {
    auto failed = songState();
    failed.error = "This track cannot play on this device.";
    player.state.set(failed);
    QQuickItem* sheet = load();
    ASSERT_NE(sheet, nullptr);
    auto* scroll = sheet->findChild<QQuickItem*>(QStringLiteral("sheetScroll"));
    ASSERT_NE(scroll, nullptr);
    (void)harness.window().grabWindow();
    ASSERT_GT(scroll->property("contentHeight").toDouble(), scroll->height()) << "the column overflows";
    // Collapse, rewind, scrub, forward, previous, play, next, slower,
    // faster, the speed slider and "Dismiss".
    EXPECT_EQ(test::tabStopsScrolledIntoView(harness.window(), scroll, 11), 11);
    QQuickItem* dismiss = findVisible(sheet, QStringLiteral("dismissErrorButton"));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_TRUE(dismiss->hasActiveFocus());
    // The ring of a control at the column's edge (the collapse chevron at the
    // left, "Dismiss" at the right) is drawn whole, not cut by the scroll's clip.
    for (const char* name : {"collapseButton", "dismissErrorButton"}) {
        QQuickItem* control = findVisible(sheet, QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        control->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::waitForFrame(harness.window()));
        QQuickItem* ring = nullptr;
        std::function<void(QQuickItem*)> findRing = [&](QQuickItem* at) {
            for (QQuickItem* child : at->childItems()) {
                if (child->isVisible() && child->property("controlRadius").isValid()) ring = child;
                findRing(child);
            }
        };
        findRing(control);
        ASSERT_NE(ring, nullptr) << name;
        const QRectF box = ring->mapRectToItem(scroll, QRectF(0, 0, ring->width(), ring->height()));
        EXPECT_GE(box.left(), -0.5) << name;
        EXPECT_LE(box.right(), scroll->width() + 0.5) << name;
    }
}

// The sheet's controls, a song's and a gap's, each show the ring when Tab
// reaches them.
TEST_F(ExpandedPlayerViewTest, EveryTabStopShowsItsRing) {
    player.state.set(songState());
    QQuickItem* sheet = load();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(walkTabStops(harness, sheet).size(), 4u) << "collapse, transport, speed";
    player.state.set(gap(false, true, false));
    EXPECT_GE(walkTabStops(harness, sheet).size(), 3u) << "collapse, transport";
}

// The sheet's song shows the tempo badge (the number over "BPM") and a
// streaming song its source pill, as the player moves on under it.
TEST_F(ExpandedPlayerViewTest, ShowsTheTempoBadgeAndTheSourcePill) {
    player.state.set(gap(false, false, false));
    QQuickItem* sheet = load();
    ASSERT_NE(sheet, nullptr);
    player.state.set(songState());
    QQuickItem* badge = findVisible(sheet, QStringLiteral("bpmBadge"));
    ASSERT_NE(badge, nullptr);
    QStringList shown;
    collectShownTexts(badge, shown);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("109"), QStringLiteral("BPM")}));
    EXPECT_FALSE(findVisible(sheet, QStringLiteral("sourcePill"))) << "an upload has no pill";
    harness.screenshot("nowplaying-expanded-badge");

    player.state.set(playing(trackItem("q2", testing::youtubeTrack("y1", "Historia de un amor")),
                             PlaybackSupport::youtubeRemote));
    EXPECT_FALSE(findVisible(sheet, QStringLiteral("bpmBadge"))) << "no tempo, no badge";
    QQuickItem* pill = findVisible(sheet, QStringLiteral("sourcePill"));
    ASSERT_NE(pill, nullptr);
    shown.clear();
    collectShownTexts(pill, shown);
    EXPECT_EQ(shown, QStringList{QStringLiteral("YouTube")});
    // The pill's small label (11.5 px), not the body text size.
    auto* label = pill->findChild<QQuickItem*>(QStringLiteral("sourcePillLabel"));
    ASSERT_NE(label, nullptr);
    const int drawn = QFontInfo(label->property("font").value<QFont>()).pixelSize();
    EXPECT_GE(drawn, 11);
    EXPECT_LE(drawn, 12);
}

}  // namespace
}  // namespace korvanta::nowplaying
