// A track row through a song change: the switch keeps the song before
// until its row has faded out, then shows the next one; and the card's tint
// as the bar's place and stage allow it.

#include "now_playing_fixtures.h"
#include "recording_player_commands.h"
#include "screens/nowplaying/bar_layout.h"
#include "screens/nowplaying/track_switch.h"

#include "core/notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::spacerItem;
using testing::trackItem;
using testing::uploadTrack;

PlayerState song(std::string item, std::string track, std::string title, double bpm = 120) {
    return playing(trackItem(std::move(item), uploadTrack(std::move(track), std::move(title), "Ana", bpm)));
}

struct Player {
    ValueNotifier<PlayerState> state;
    testing::RecordingPlayerCommands commands;
    NowPlayingViewModel vm{{.player = {&state, [this] { return state.value(); }}}, commands};
};

TEST(TrackSwitchTest, TheRowBeforeStaysUntilItHasFadedOut) {
    Player player;
    player.state.set(song("q1", "t1", "Quizás"));
    TrackSwitch row;
    row.setPrefix(QStringLiteral("hero-meta"));
    row.setPlayer(&player.vm);
    EXPECT_EQ(row.key(), QStringLiteral("hero-meta-q1-t1"));
    EXPECT_EQ(row.phase(), TrackSwitch::Steady) << "the first song is no switch";
    QSignalSpy phases(&row, &TrackSwitch::phaseChanged);

    // The same entry changing speed or pausing follows at once.
    auto slower = player.state.value();
    slower.speed = 0.95;
    slower.playing = false;
    player.state.set(slower);
    EXPECT_EQ(row.bpm(), 114);
    EXPECT_FALSE(row.pulsing());
    EXPECT_EQ(phases.count(), 0);

    // The next song: the row keeps showing the one before while it leaves,
    // also through the next song's own changes.
    player.state.set(song("q2", "t2", "Bésame mucho", 100));
    EXPECT_EQ(row.phase(), TrackSwitch::Leaving);
    EXPECT_EQ(row.title(), QStringLiteral("Quizás"));
    EXPECT_EQ(row.key(), QStringLiteral("hero-meta-q1-t1"));
    auto faster = player.state.value();
    faster.speed = 1.1;
    player.state.set(faster);
    EXPECT_EQ(row.bpm(), 114);

    row.faded();
    EXPECT_EQ(row.phase(), TrackSwitch::Entering);
    EXPECT_EQ(row.title(), QStringLiteral("Bésame mucho"));
    EXPECT_EQ(row.key(), QStringLiteral("hero-meta-q2-t2"));
    EXPECT_EQ(row.bpm(), 110);
    EXPECT_TRUE(row.pulsing());
    row.faded();
    EXPECT_EQ(row.phase(), TrackSwitch::Steady);
    row.faded();
    EXPECT_EQ(row.phase(), TrackSwitch::Steady) << "a stray end of a fade changes nothing";
}

TEST(TrackSwitchTest, TheSameSongOnAnotherEntrySwitchesTooAndASwitchCanBeCaughtMidFade) {
    Player player;
    player.state.set(song("q1", "t1", "Quizás"));
    TrackSwitch row;
    row.setPlayer(&player.vm);
    player.state.set(song("q2", "t1", "Quizás"));
    EXPECT_EQ(row.phase(), TrackSwitch::Leaving) << "the key holds the entry's id";
    row.faded();
    EXPECT_EQ(row.key(), QStringLiteral("track-q2-t1"));

    // Skipped again while the row fades in: it leaves from where it is.
    player.state.set(song("q3", "t3", "Historia de un amor"));
    EXPECT_EQ(row.phase(), TrackSwitch::Leaving);
    EXPECT_EQ(row.key(), QStringLiteral("track-q2-t1"));
    row.faded();
    EXPECT_EQ(row.title(), QStringLiteral("Historia de un amor"));
}

TEST(BarCardTintTest, OnlyACardOverATrackIsTinted) {
    Player player;
    BarLayout layout;
    layout.setPlayer(&player.vm);
    layout.setWindowWidth(1200);
    layout.setWidth(700);
    QSignalSpy tints(&layout, &BarLayout::tintChanged);
    const QColor cover(30, 60, 200);
    layout.setCoverTint(cover);
    EXPECT_EQ(layout.cardTint().alpha(), 0) << "the hint has no tint";

    player.state.set(song("q1", "t1", "Quizás"));
    EXPECT_EQ(layout.cardTint().rgb(), cover.rgb());
    EXPECT_NEAR(layout.cardTint().alphaF(), 0.10, 0.005);
    layout.setCoverTint(QColor());
    EXPECT_EQ(layout.cardTint().alpha(), 0) << "a cover without a tint leaves the card plain";
    layout.setCoverTint(cover);

    layout.setEmbedded(true);
    EXPECT_EQ(layout.cardTint().alpha(), 0) << "the console draws its own background";
    layout.setEmbedded(false);
    player.state.set(playing(spacerItem("g", 30'000), PlaybackSupport::spacer));
    EXPECT_EQ(layout.cardTint().alpha(), 0) << "a break has no cover";
    EXPECT_GE(tints.count(), 6);
}

}  // namespace
}  // namespace korvanta::nowplaying
