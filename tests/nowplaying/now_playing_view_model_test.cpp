#include "screens/nowplaying/now_playing_view_model.h"
#include "now_playing_fixtures.h"
#include "recording_player_commands.h"
#include "screens/nowplaying/bar_layout.h"

#include "core/completion.h"
#include "fake_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::trackItem;
using testing::uploadTrack;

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

// The view model on plain notifiers the test sets, and recorded commands.
class NowPlayingViewModelTest : public ::testing::Test {
protected:
    NowPlayingViewModel::Inputs inputs() {
        return {
            .player = {&player, [this] { return player.value(); }},
            .room = {&room, [this] { return room.value(); }},
            .hintDismissed = {&hintDismissed, [this] { return hintDismissed.value(); }},
            .httpBase = {&httpBase, [this] { return httpBase.value(); }},
            .isMaster = {&isMaster, [this] { return isMaster.value(); }},
            .appleMusicConfigured = {&appleConfigured, [this] { return appleConfigured.value(); }},
            .youtube = {&youtube, [this] { return youtube.value(); }},
            .appleMusic = {&appleMusic, [this] { return appleMusic.value(); }},
        };
    }
    std::unique_ptr<NowPlayingViewModel> make() {
        return std::make_unique<NowPlayingViewModel>(inputs(), commands, &peaks);
    }
    PlayerState upload(std::string item, std::string track, std::int64_t durationMs = 100'000) {
        return playing(
            trackItem(std::move(item), uploadTrack(std::move(track), "Song", "Ana", 120.0, durationMs)));
    }
    ValueNotifier<PlayerState> player;
    ValueNotifier<std::shared_ptr<const protocol::Room>> room;
    ValueNotifier<bool> hintDismissed{false};
    ValueNotifier<QString> httpBase{QStringLiteral("http://srv")};
    ValueNotifier<bool> isMaster{false};
    ValueNotifier<std::optional<bool>> appleConfigured;
    ValueNotifier<YouTubeAvailability> youtube{YouTubeAvailability::bridgeOffline};
    ValueNotifier<AppleMusicAvailability> appleMusic{AppleMusicAvailability::bridgeOffline};
    testing::RecordingPlayerCommands commands;
    FakePeaks peaks;
};

TEST_F(NowPlayingViewModelTest, PositionTicksDoNotRebuildTheLayout) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    QSignalSpy stage(vm.get(), &NowPlayingViewModel::stageChanged);
    QSignalSpy position(vm.get(), &NowPlayingViewModel::positionChanged);
    QSignalSpy speed(vm.get(), &NowPlayingViewModel::speedChanged);

    auto next = player.value();
    next.positionMs = 1'000;
    player.set(next);
    EXPECT_EQ(stage.count(), 0);
    EXPECT_EQ(speed.count(), 0);
    EXPECT_EQ(position.count(), 1);
    EXPECT_EQ(vm->elapsedText(), "0:01");

    next.speed = 0.95;
    player.set(next);
    EXPECT_EQ(stage.count(), 0);
    EXPECT_EQ(speed.count(), 1);
    EXPECT_EQ(vm->bpm(), 114);

    player.set(upload("q2", "t1"));
    EXPECT_EQ(stage.count(), 1);
}

// The player reports the position 20 times a second; the view hears of it
// only when a readout changes: the texts each second, the strip and the bar
// each thousandth of the track. Nothing it shows goes stale.
TEST_F(NowPlayingViewModelTest, PositionIsAnnouncedOnlyWhenAReadoutMoves) {
    for (const std::int64_t durationMs : {200'000, 4'000}) {
        SCOPED_TRACE(durationMs);
        player.set(upload("q1", "t1", durationMs));
        auto vm = make();
        QString shownText = vm->elapsedText();
        double shownFraction = vm->scrubValue();
        int announced = 0;
        QObject::connect(vm.get(), &NowPlayingViewModel::positionChanged, [&] {
            ++announced;
            shownText = vm->elapsedText();
            shownFraction = vm->scrubValue();
        });
        int ticks = 0;
        for (std::int64_t at = 50; at <= std::min<std::int64_t>(durationMs, 10'000); at += 50) {
            auto next = player.value();
            next.positionMs = at;
            player.set(next);
            ++ticks;
            EXPECT_EQ(shownText, vm->elapsedText()) << "at " << at;
            EXPECT_LT(std::abs(shownFraction - vm->scrubValue()), 0.001) << "at " << at;
        }
        // A long track's strip moves a pixel in 200 ms; a short one's each tick.
        if (durationMs > 100'000) {
            EXPECT_LE(announced, ticks / 4);
        } else {
            EXPECT_EQ(announced, ticks);
        }
    }
}

// Once the strips say how wide they draw the track, the position is
// announced when it moves the widest a pixel (or a bar of the waveform) or
// a readout's text changes: a three-minute track on a 210 px strip two or
// three times a second, not at every report; no strip is ever a pixel behind.
TEST_F(NowPlayingViewModelTest, PositionIsAnnouncedWhenItMovesTheWidestStripAPixel) {
    struct Case {
        std::int64_t durationMs;
        std::vector<double> strips;  // widths in pixels; 0: one not drawn
        int atMost;                  // announcements in 10 s of reports
    };
    for (const Case& c : std::vector<Case>{
             {180'000, {210}, 27},  // the time each second, the per cent each 1.8 s, a pixel each 0.86 s
             {180'000, {60, 210, 0}, 27},  // the widest strip counts
             {180'000, {0}, 70},           // none drawn: a thousandth stands for a pixel
             {6'000, {210}, 200},          // a short track moves the strip at every report
         }) {
        SCOPED_TRACE(::testing::Message() << c.durationMs << " ms, " << c.strips.size() << " strips");
        player.set(upload("q1", "t1", c.durationMs));
        auto vm = make();
        std::vector<std::unique_ptr<QObject>> strips;
        double widest = 0;
        for (const double width : c.strips) {
            strips.push_back(std::make_unique<QObject>());
            vm->setStripWidth(strips.back().get(), width);
            widest = std::max(widest, width);
        }
        QString shownText = vm->elapsedText();
        double shownFraction = vm->scrubValue();
        int announced = 0;
        QObject::connect(vm.get(), &NowPlayingViewModel::positionChanged, [&] {
            ++announced;
            shownText = vm->elapsedText();
            shownFraction = vm->scrubValue();
        });
        for (std::int64_t at = 50; at <= std::min<std::int64_t>(c.durationMs, 10'000); at += 50) {
            auto next = player.value();
            next.positionMs = at;
            player.set(next);
            EXPECT_EQ(shownText, vm->elapsedText()) << "at " << at;
            if (widest > 0) {
                EXPECT_EQ(std::floor(shownFraction * widest), std::floor(vm->scrubValue() * widest))
                    << "at " << at;
            }
        }
        EXPECT_LE(announced, c.atMost);
        if (c.durationMs < 10'000) {
            EXPECT_EQ(announced, 120);
        }
    }
}

// On another device the player's position moves on only at the mirror's
// ticks; the bar draws where the music is as it draws. The time's second
// turns when the music's does, between ticks, and stands once the music
// stops moving.
TEST_F(NowPlayingViewModelTest, AMirrorDrawsWhereTheMusicIsBetweenThePlayersTicks) {
    testing::FakeClock clock;
    auto state = upload("q1", "t1", 180'000);
    state.positionMs = 1'000;
    player.set(state);
    std::optional<std::int64_t> anchorAtMs = clock.nowMs();
    std::int64_t anchorMs = 1'000;
    auto in = inputs();
    in.positionNow = [&]() -> std::optional<std::int64_t> {
        if (!anchorAtMs) return std::nullopt;
        return anchorMs + (clock.nowMs() - *anchorAtMs);
    };
    in.clock = &clock;
    NowPlayingViewModel vm(std::move(in), commands, &peaks);
    auto strip = std::make_unique<QObject>();
    vm.setStripWidth(strip.get(), 1'800);  // a pixel each 100 ms
    // When each text was first announced.
    std::vector<std::pair<std::int64_t, QString>> turns{{clock.nowMs(), vm.elapsedText()}};
    QObject::connect(&vm, &NowPlayingViewModel::positionChanged, [&] {
        if (turns.back().second != vm.elapsedText()) turns.emplace_back(clock.nowMs(), vm.elapsedText());
    });
    EXPECT_EQ(vm.elapsedText(), "0:01");
    const std::int64_t start = clock.nowMs();
    clock.advance(2'020);
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[1].second, "0:02");
    EXPECT_EQ(turns[2].second, "0:03");
    // Each second shows within one look of its turn.
    EXPECT_LE(turns[1].first - start, 1'000 + NowPlayingViewModel::kRedrawPositionMs);
    EXPECT_LE(turns[2].first - start, 2'000 + NowPlayingViewModel::kRedrawPositionMs);

    // A seek reported by the master: drawn from its place.
    anchorMs = 90'000;
    anchorAtMs = clock.nowMs();
    clock.advance(NowPlayingViewModel::kRedrawPositionMs);
    EXPECT_EQ(vm.elapsedText(), "1:30");

    // Paused: the player's own position stands, and nothing moves it on.
    anchorAtMs.reset();
    state.playing = false;
    state.positionMs = 90'400;
    player.set(state);
    const auto pausedAt = turns.size();
    clock.advance(5'000);
    EXPECT_EQ(vm.elapsedText(), "1:30");
    EXPECT_EQ(turns.size(), pausedAt);
}

// A strip that goes no longer holds the announcements to its pixels.
TEST_F(NowPlayingViewModelTest, AStripGoneNoLongerCountsForThePosition) {
    player.set(upload("q1", "t1", 180'000));
    auto vm = make();
    auto narrow = std::make_unique<QObject>();
    vm->setStripWidth(narrow.get(), 60);
    {
        QObject wide;
        vm->setStripWidth(&wide, 1800);
    }
    int announced = 0;
    QObject::connect(vm.get(), &NowPlayingViewModel::positionChanged, [&] { ++announced; });
    for (std::int64_t at = 50; at <= 10'000; at += 50) {
        auto next = player.value();
        next.positionMs = at;
        player.set(next);
    }
    EXPECT_LE(announced, 18) << "the texts, and the 60 px strip's pixel every 3 s";
}

TEST_F(NowPlayingViewModelTest, UnsupportedItemDisablesPlayAndSpeedButNotTransport) {
    auto state = upload("q1", "t1");
    state.support = PlaybackSupport::unsupported;
    state.positionMs = 33'000;
    player.set(state);
    auto vm = make();
    EXPECT_EQ(vm->scrubValue(), 0.0) << "the track agrees with the time";
    EXPECT_EQ(vm->elapsedText(), "0:00");
    EXPECT_FALSE(vm->playing());
    EXPECT_FALSE(vm->canControl());
    EXPECT_FALSE(vm->speedEnabled());
    EXPECT_FALSE(vm->scrubInteractive());
    vm->togglePlayPause();
    vm->stepSpeed(+1);
    vm->skip(15);
    vm->prev();
    vm->next();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"prev", "next"}));
}

TEST_F(NowPlayingViewModelTest, SpeedStepSetsThenCommitsAndStaysInRange) {
    auto state = upload("q1", "t1");
    state.speed = 1.30;
    player.set(state);
    auto vm = make();
    vm->stepSpeed(+1);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.3", "commitSpeed 1.3"}));
    commands.calls.clear();
    vm->dragSpeed(1.07);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.07"}));
}

TEST_F(NowPlayingViewModelTest, SpeedStepCommitsOnlyOnceTheSpeedIsSet) {
    player.set(upload("q1", "t1"));
    commands.holdSpeed = true;
    auto vm = make();
    vm->stepSpeed(+1);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.01"}));
    commands.heldSpeed->complete(true);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.01", "speed set", "commitSpeed 1.01"}));

    // The bar gone before the player answers: nothing is committed for it.
    commands.calls.clear();
    vm->stepSpeed(-1);
    vm.reset();
    commands.heldSpeed->complete(true);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 0.99", "speed set"}));
}

// A speed drag begun on one song is not carried onto the next: the room
// moves on while the thumb is held, and neither the rest of the drag nor its
// release speeds up the song that now plays.
TEST_F(NowPlayingViewModelTest, ASpeedDragEndsWithTheSongItBeganOn) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    vm->beginSpeedDrag();
    vm->dragSpeed(1.10);
    vm->releaseSpeed(1.12);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.1", "commitSpeed 1.12"}));

    commands.calls.clear();
    vm->beginSpeedDrag();
    vm->dragSpeed(1.10);
    player.set(upload("q2", "t2"));
    vm->dragSpeed(1.15);
    vm->releaseSpeed(1.15);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 1.1"}));

    // The next drag, on the new song, acts on it.
    commands.calls.clear();
    vm->beginSpeedDrag();
    vm->dragSpeed(0.9);
    vm->releaseSpeed(0.9);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"setSpeed 0.9", "commitSpeed 0.9"}));
}

TEST_F(NowPlayingViewModelTest, DragSurvivesARebuildButNotANewItem) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    vm->scrubTo(0.5);
    EXPECT_EQ(vm->elapsedText(), "0:50");

    auto same = player.value();
    same.positionMs = 3'000;
    player.set(same);
    EXPECT_EQ(vm->scrub().dragValue(), 0.5);

    player.set(upload("q2", "t1"));
    EXPECT_FALSE(vm->scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, DragClearedWhenTheRowTurnsInert) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    vm->scrubTo(0.3);
    auto inert = player.value();
    inert.support = PlaybackSupport::unsupported;
    player.set(inert);
    EXPECT_FALSE(vm->scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, ReleaseSeeksToTheDraggedTime) {
    player.set(upload("q1", "t1", 90'000));
    auto vm = make();
    vm->scrubTo(1.0 / 3.0);
    vm->scrubRelease();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"seek 30000"}));
    EXPECT_FALSE(vm->scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, PeaksArrivingMidDragClearTheDrag) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    ASSERT_EQ(peaks.requested.size(), 1u);
    vm->scrubTo(0.4);
    peaks.answer(peaks.requested[0], std::vector<double>{0.1, 0.9});
    EXPECT_TRUE(vm->scrub().peaks());
    EXPECT_FALSE(vm->scrub().dragValue());
}

TEST_F(NowPlayingViewModelTest, LatePeaksOfThePreviousUploadAreDropped) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    player.set(upload("q2", "t2"));
    ASSERT_EQ(peaks.requested.size(), 2u);
    peaks.answer(QStringLiteral("http://srv/api/blobs/sha-t1/peaks"), std::vector<double>{0.5});
    EXPECT_FALSE(vm->scrub().peaks());
    peaks.answer(QStringLiteral("http://srv/api/blobs/sha-t2/peaks"), std::vector<double>{0.7});
    ASSERT_TRUE(vm->scrub().peaks());
    EXPECT_EQ(vm->scrub().peaks()->front(), 0.7);
}

TEST_F(NowPlayingViewModelTest, PeaksAskedForUploadsOnlyAndCachedOnesReused) {
    player.set(playing(trackItem("q1", testing::youtubeTrack("y", "Video")), PlaybackSupport::youtubeRemote));
    auto vm = make();
    EXPECT_TRUE(peaks.requested.empty());
    peaks.cache[QStringLiteral("http://srv/api/blobs/sha-t9/peaks")] = std::nullopt;  // a remembered failure
    player.set(upload("q2", "t9"));
    EXPECT_TRUE(peaks.requested.empty());
    EXPECT_FALSE(vm->scrub().peaks());
}

TEST_F(NowPlayingViewModelTest, SameUploadOnANewItemKeepsItsPeaks) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    peaks.answer(peaks.requested[0], std::vector<double>{0.2});
    player.set(upload("q2", "t1"));
    EXPECT_EQ(peaks.requested.size(), 1u);
    EXPECT_TRUE(vm->scrub().peaks());
}

TEST_F(NowPlayingViewModelTest, HintDismissalHidesTheEmptyBar) {
    commands.onDismissHint = [this] { hintDismissed.set(true); };
    auto vm = make();
    QSignalSpy hint(vm.get(), &NowPlayingViewModel::hintChanged);
    EXPECT_EQ(vm->content({true, false, 1200}, 900), BarContent::emptyHint);
    vm->dismissHint();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"dismissHint"}));
    EXPECT_EQ(hint.count(), 1);
    EXPECT_TRUE(vm->hintDismissed());
    EXPECT_EQ(vm->content({true, false, 1200}, 900), BarContent::nothing);
    EXPECT_EQ(vm->content({false, false, 500}, 476), BarContent::nothing);
}

// A bar's layout is set up once by its view and must then follow the
// player and the hint on its own: a song starting, a break, a dismissal.
TEST_F(NowPlayingViewModelTest, ABarLayoutFollowsTheStageAndItsPlace) {
    auto vm = make();
    BarLayout layout;
    layout.setPlayer(vm.get());
    layout.setEmbedded(true);
    layout.setWindowWidth(1200);
    layout.setWidth(700);
    QSignalSpy switched(&layout, &BarLayout::contentChanged);
    EXPECT_EQ(layout.content(), static_cast<int>(BarContent::emptyHint));
    EXPECT_TRUE(layout.shown());

    const auto shows = [&](BarContent content) { return layout.content() == static_cast<int>(content); };
    player.set(upload("q1", "t1"));
    EXPECT_TRUE(shows(BarContent::regular)) << "the hint goes when a song starts";
    EXPECT_TRUE(layout.speedBeside()) << "664 px of row: the speed slider beside the transport";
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
    EXPECT_FALSE(layout.speedBeside()) << "342 px of row: the slider goes under the transport";

    player.set(PlayerState{});
    EXPECT_TRUE(shows(BarContent::emptyHint));
    hintDismissed.set(true);
    EXPECT_TRUE(shows(BarContent::nothing)) << "a dismissal elsewhere hides this bar too";
    EXPECT_FALSE(layout.shown());
}

// Each concern has its own signal: the room's queue changes the identity
// line and "Up next", nothing of the layout or the transport; the server's
// address moves the cover and the waveform.
TEST_F(NowPlayingViewModelTest, EachInputWakesOnlyWhatShowsIt) {
    protocol::UploadTrack track;
    track.id = "t1";
    track.title = "Song";
    track.blobSha = "sha-t1";
    track.durationMs = 100'000;
    track.coverUrl = "/covers/t1.jpg";
    auto item = trackItem("q1", protocol::Track(track));
    item.roundInstanceId = "r";
    player.set(playing(item));
    auto vm = make();
    QSignalSpy stage(vm.get(), &NowPlayingViewModel::stageChanged);
    QSignalSpy playingFlags(vm.get(), &NowPlayingViewModel::playingChanged);
    QSignalSpy queue(vm.get(), &NowPlayingViewModel::queueChanged);
    QSignalSpy cover(vm.get(), &NowPlayingViewModel::coverChanged);
    QSignalSpy footnote(vm.get(), &NowPlayingViewModel::footnoteChanged);

    auto r = std::make_shared<protocol::Room>();
    r->queue = {item, trackItem("q2", uploadTrack("t2", "Bésame mucho"))};
    r->activeItemId = "q1";
    room.set(r);
    EXPECT_EQ(queue.count(), 1);
    EXPECT_EQ(vm->upNext(), QStringLiteral("Up next · Bésame mucho"));
    EXPECT_EQ(vm->roundIdentity(), QStringLiteral("ROUND · 1 OF 1"));
    EXPECT_EQ(stage.count() + playingFlags.count() + cover.count(), 0);

    EXPECT_EQ(vm->coverUrl(), QStringLiteral("http://srv/covers/t1.jpg"));
    httpBase.set(QStringLiteral("http://studio:8080"));
    EXPECT_EQ(cover.count(), 1);
    EXPECT_EQ(vm->coverUrl(), QStringLiteral("http://studio:8080/covers/t1.jpg"));
    EXPECT_EQ(peaks.requested.back(), QStringLiteral("http://studio:8080/api/blobs/sha-t1/peaks"))
        << "the waveform comes from the new server";
    EXPECT_EQ(stage.count(), 0);

    for (Notifier* source :
         std::initializer_list<Notifier*>{&isMaster, &appleConfigured, &youtube, &appleMusic})
        Q_EMIT source->changed();
    EXPECT_EQ(footnote.count(), 4) << "the footnote's other sources each repaint it";
    EXPECT_EQ(stage.count(), 0);
}

// The texts and icons the views show are decided here, not in QML.
TEST_F(NowPlayingViewModelTest, TooltipsAndIconsFollowThePlayer) {
    player.set(upload("q1", "t1"));
    auto vm = make();
    EXPECT_EQ(vm->previousTooltip(), QStringLiteral("Previous (Ctrl+←)"));
    EXPECT_EQ(vm->nextTooltip(), QStringLiteral("Next (Ctrl+→)"));
    EXPECT_EQ(vm->playPauseTooltip(), QStringLiteral("Pause (Space)"));
    const QString pauseGlyph = vm->playPauseGlyph();
    auto paused = player.value();
    paused.playing = false;
    player.set(paused);
    EXPECT_EQ(vm->playPauseTooltip(), QStringLiteral("Play (Space)"));
    EXPECT_NE(vm->playPauseGlyph(), pauseGlyph);

    auto gap = playing(testing::spacerItem("g", 30'000), PlaybackSupport::spacer);
    player.set(gap);
    EXPECT_TRUE(vm->spacerStage());
    EXPECT_EQ(vm->spacerNextTooltip(), QStringLiteral("Skip gap"));
    const QString timer = vm->spacerGlyph();
    gap.fillerActive = true;
    player.set(gap);
    EXPECT_EQ(vm->spacerNextTooltip(), QStringLiteral("Fade to next song"));
    // The filler plays: the transport shows pause, and the hold control
    // must not look like a second one.
    EXPECT_EQ(vm->playPauseGlyph(), pauseGlyph);
    EXPECT_NE(vm->holdGlyph(), QStringLiteral("\ue034"));
    EXPECT_NE(vm->holdGlyph(), QStringLiteral("\ue035"));
    EXPECT_NE(vm->holdGlyph(), QStringLiteral("\ue036"));
    player.set(playing(testing::spacerItem("c", 0, protocol::SpacerMode::clap), PlaybackSupport::spacer));
    EXPECT_NE(vm->spacerGlyph(), timer) << "a clap break shows the hand";

    auto fast = upload("q2", "t2");
    fast.speed = 1.6;
    player.set(fast);
    EXPECT_DOUBLE_EQ(vm->sliderSpeed(), kMaxSpeed);
}

TEST_F(NowPlayingViewModelTest, ErrorFootnoteAndDismiss) {
    auto state = upload("q1", "t1");
    state.error = "Could not play this track.";
    player.set(state);
    auto vm = make();
    EXPECT_EQ(vm->footnoteKind(), static_cast<int>(FootnoteKind::error));
    EXPECT_EQ(vm->footnoteText(), "Could not play this track.");
    vm->clearError();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"clearError"}));
}

}  // namespace
}  // namespace korvanta::nowplaying

#include "screens/nowplaying/expanded_sheet_route.h"
#include "ui/route_stack.h"

namespace korvanta::nowplaying {
namespace {

TEST(ExpandedSheetRouteTest, ClosesWhenTheItemGoesOnlyWhileOnTop) {
    ValueNotifier<PlayerState> player;
    testing::RecordingPlayerCommands commands;
    player.set(playing(trackItem("q1", uploadTrack("t1", "Song"))));
    RouteStack routes;
    auto vm = std::make_unique<NowPlayingViewModel>(
        NowPlayingViewModel::Inputs{.player = {&player, [&player] { return player.value(); }}}, commands);
    ExpandedSheetRoute sheet(vm.get(), &routes);
    QSignalSpy closed(&sheet, &ExpandedSheetRoute::closeRequested);

    sheet.opened();
    EXPECT_EQ(routes.topName(), QStringLiteral("expanded-player"));
    const int dialog = routes.push(QStringLiteral("dialog"));
    player.set(PlayerState{});
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(sheet.isOpen());

    routes.remove(dialog);
    player.set(playing(trackItem("q2", uploadTrack("t2", "Next"))));
    player.set(PlayerState{});
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(routes.depth(), 0);

    // The room is left: its player goes, and the sheet with it.
    vm.reset();
    EXPECT_EQ(closed.count(), 2);
}

}  // namespace
}  // namespace korvanta::nowplaying
