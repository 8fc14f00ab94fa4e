#include "screens/nowplaying/now_playing_logic.h"
#include "now_playing_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvanta::nowplaying {
namespace {

using testing::playing;
using testing::spacerItem;
using testing::trackItem;
using testing::uploadTrack;

struct BarCase {
    const char* name;
    BarStage stage;
    bool dismissed;
    bool embedded;
    bool compact;
    double window;
    double content;
    BarContent expected;
    bool heroFits = true;
};

class BarContentTable : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarContentTable, PicksTheFirstRowThatHolds) {
    const BarCase& c = GetParam();
    EXPECT_EQ(chooseBarContent(c.stage, c.dismissed, {c.embedded, c.compact, c.window, c.heroFits}, c.content),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BarContentTable,
    ::testing::Values(
        BarCase{"hint", BarStage::empty, false, false, false, 1200, 900, BarContent::emptyHint},
        BarCase{"dismissedNothing", BarStage::empty, true, false, false, 1200, 900, BarContent::nothing},
        BarCase{"dismissedNothingInConsole", BarStage::empty, true, true, false, 1200, 900,
                BarContent::nothing},
        BarCase{"phone599", BarStage::track, false, false, false, 599, 575, BarContent::phoneMini},
        BarCase{"default600", BarStage::track, false, false, false, 600, 576, BarContent::regular},
        BarCase{"hero720", BarStage::track, false, true, false, 1400, 720, BarContent::hero},
        BarCase{"default719_9", BarStage::track, false, true, false, 1400, 719.9, BarContent::regular},
        BarCase{"embeddedNarrowIsNotPhone", BarStage::track, false, true, false, 500, 476,
                BarContent::regular},
        BarCase{"compactInsideConsoleIgnored", BarStage::track, false, true, true, 1400, 900,
                BarContent::hero},
        BarCase{"compactSpacerInsideConsoleIgnored", BarStage::spacer, false, true, true, 1400, 900,
                BarContent::spacer},
        BarCase{"searchCompactBeatsPhoneForTracks", BarStage::track, false, false, true, 500, 476,
                BarContent::searchCompact},
        BarCase{"phoneBeatsCompactForSpacers", BarStage::spacer, false, false, true, 500, 476,
                BarContent::phoneMiniSpacer},
        BarCase{"compactSpacerWide", BarStage::spacer, false, false, true, 800, 776,
                BarContent::compactSpacer},
        BarCase{"spacerHasNoHero", BarStage::spacer, false, false, false, 1400, 1000, BarContent::spacer},
        // A room too short for the hero keeps the default form, however wide.
        BarCase{"shortRoomKeepsDefault", BarStage::track, false, false, false, 1400, 1000, BarContent::regular,
                false},
        BarCase{"shortConsoleKeepsDefault", BarStage::track, false, true, false, 1400, 900, BarContent::regular,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarStageTest, UnsupportedItemIsATrackStage) {
    PlayerState state;
    EXPECT_EQ(barStage(state), BarStage::empty);
    state = playing(trackItem("q1", uploadTrack("t1", "Song")), PlaybackSupport::unsupported);
    EXPECT_EQ(barStage(state), BarStage::track);
    state = playing(spacerItem("q2", 30'000), PlaybackSupport::spacer);
    EXPECT_EQ(barStage(state), BarStage::spacer);
}

TEST(BarInsetsTest, PhoneAndCompactAreTighter) {
    EXPECT_EQ(barInsets({false, false, 599}).horizontal, 12);
    EXPECT_EQ(barInsets({false, true, 900}).vertical, 10);
    EXPECT_EQ(barInsets({true, true, 500}).horizontal, 18);
    EXPECT_EQ(barInsets({false, false, 600}).vertical, 14);
}

// The default layout's row: the speed slider beside the transport from
// 520 px, under it below.
TEST(SpeedPlacementTest, BesideTheTransportFrom520) {
    EXPECT_TRUE(speedBesideTransport(520));
    EXPECT_TRUE(speedBesideTransport(900));
    EXPECT_FALSE(speedBesideTransport(519.9));
    EXPECT_FALSE(speedBesideTransport(0));
    // A room short of height puts it beside from a narrower row on.
    BarPlace shortRoom;
    shortRoom.heroFits = false;
    EXPECT_TRUE(speedBesideIn(shortRoom, 420));
    EXPECT_FALSE(speedBesideIn(shortRoom, 399));
    EXPECT_FALSE(speedBesideIn(BarPlace{}, 420));
    EXPECT_TRUE(speedBesideIn(BarPlace{}, 520));
}

TEST(FlingTest, OnlyAQuickUpwardFlingOpens) {
    EXPECT_TRUE(flingOpensExpanded(-251));
    EXPECT_FALSE(flingOpensExpanded(-249));
    EXPECT_FALSE(flingOpensExpanded(-250));
    EXPECT_FALSE(flingOpensExpanded(800));
}

// The sheet let go after a pull on its header: far or fast enough down, it
// closes; a short, slow or upward pull springs back.
TEST(FlingTest, TheSheetPulledDownFarOrFastCloses) {
    struct Case {
        double dragged;
        double velocity;
        double sheet;
        bool closes;
    };
    const Case cases[] = {
        {160, 0, 736, true},    {159, 0, 736, false}, {100, 0, 400, true}, {99, 0, 400, false},
        {20, 701, 736, true},   {20, 700, 736, false}, {0, 2000, 736, false}, {-40, 900, 736, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetDragCloses(c.dragged, c.velocity, c.sheet), c.closes)
            << c.dragged << " px at " << c.velocity << " px/s of " << c.sheet;
}

TEST(FormatDurationTest, DropsPartsOfASecond) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"}, {75'900, "1:15"}, {3'725'000, "62:05"}, {29'900, "0:29"}, {999, "0:00"}, {-5, "0:00"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatDuration(ms), text) << ms;
}

struct SubtitleCase {
    const char* name;
    std::optional<std::string> roundLabel;
    std::optional<std::string> socialLabel;
    std::optional<std::string> folderName;
    std::optional<std::string> artist;
    std::optional<double> bpm;
    double speed;
    bool canControl;
    const char* expected;
    bool unavailable;
};

class PhoneSubtitleTable : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(PhoneSubtitleTable, JoinsItsParts) {
    const auto& c = GetParam();
    auto item = trackItem("q1", uploadTrack("t1", "Song", c.artist, c.bpm));
    item.roundLabel = c.roundLabel;
    item.socialLabel = c.socialLabel;
    item.folderName = c.folderName;
    const auto subtitle = phoneSubtitle(item, *item.track, c.speed, c.canControl);
    EXPECT_EQ(subtitle.text, QString::fromUtf8(c.expected));
    EXPECT_EQ(subtitle.unavailable, c.unavailable);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PhoneSubtitleTable,
    ::testing::Values(
        SubtitleCase{
            "labelArtistTempo", "Heat 1", {}, {}, "Ana", 28.0, 1.05, true, "Heat 1 · Ana · 29 BPM", false},
        SubtitleCase{"bareUpload", {}, {}, {}, {}, {}, 1.0, true, "Uploaded audio", false},
        SubtitleCase{
            "artistEqualsLabelIgnoringCase", "salsa", {}, {}, " SALSA ", {}, 1.0, true, "salsa", false},
        SubtitleCase{"onlyFirstGroupLabel", "  ", "Social", "Folder", {}, {}, 1.0, true, "Social", false},
        SubtitleCase{"unavailableAlone", {}, {}, {}, {}, {}, 1.0, false, "Unavailable", true},
        SubtitleCase{"unavailableFirst", {}, {}, "Folder", {}, {}, 1.0, false, "Unavailable · Folder", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneSubtitleTest, EmptyListFallsBackToTheSourceWord) {
    auto item = trackItem("q1", testing::spotifyTrack("t", "S"));
    EXPECT_EQ(phoneSubtitle(item, *item.track, 1.0, true).text, "Spotify");
    item = trackItem("q1", testing::appleTrack("t", "S"));
    EXPECT_EQ(phoneSubtitle(item, *item.track, 1.0, true).text, "Apple Music");
}

TEST(PhoneProgressTest, LabelsAndValues) {
    auto state = playing(trackItem("q1", uploadTrack("t1", "Song", {}, {}, 200'000)));
    state.positionMs = 50'500;
    auto progress = phoneProgress(state);
    EXPECT_DOUBLE_EQ(progress.fraction, 50'500.0 / 200'000.0);
    EXPECT_EQ(progress.accessibleLabel, "Playback progress, 0:50 of 3:20");
    EXPECT_EQ(progress.accessibleValue, "25");

    state.durationMs = 100'000;  // the player's duration wins over the track's
    state.positionMs = 150'000;
    progress = phoneProgress(state);
    EXPECT_DOUBLE_EQ(progress.fraction, 1.0);
    EXPECT_EQ(progress.accessibleValue, "100");

    state.loading = true;
    progress = phoneProgress(state);
    EXPECT_EQ(progress.accessibleLabel, "Track loading");
    EXPECT_TRUE(progress.accessibleValue.isEmpty());

    PlayerState unknown = playing(trackItem("q2", uploadTrack("t2", "No length")));
    EXPECT_EQ(phoneProgress(unknown).fraction, 0.0);
}

TEST(ScrubTest, TotalFallsBackThroughPlayerTrackSpacer) {
    auto state = playing(trackItem("q1", uploadTrack("t1", "Song", {}, {}, 90'000)));
    EXPECT_EQ(totalMs(state), 90'000);
    state.durationMs = 80'000;
    EXPECT_EQ(totalMs(state), 80'000);
    EXPECT_EQ(totalMs(playing(spacerItem("g", 30'000), PlaybackSupport::spacer)), 30'000);
    EXPECT_EQ(totalMs(playing(trackItem("q2", uploadTrack("t2", "x")))), 0);
    EXPECT_EQ(totalMs(PlayerState{}), 0);
}

TEST(ScrubTest, UnknownLengthIsInert) {
    const auto state = playing(trackItem("q1", uploadTrack("t1", "Song")));
    EXPECT_FALSE(scrubInteractive(state));
    EXPECT_EQ(elapsedShownMs(5'000, 0, false, std::nullopt), 0);
    EXPECT_EQ(shownFraction(5'000, 0, false, std::nullopt), 0.0);
    EXPECT_FALSE(skipTarget(5'000, 0, true, 15));
}

TEST(ScrubTest, UnsupportedItemIsInertEvenWithALength) {
    const auto state =
        playing(trackItem("q1", uploadTrack("t1", "Song", {}, {}, 90'000)), PlaybackSupport::unsupported);
    EXPECT_FALSE(scrubInteractive(state));
    EXPECT_FALSE(state.canControlTransport());
    // A third of the way in: the track and the time both say the start.
    EXPECT_EQ(shownFraction(30'000, 90'000, false, std::nullopt), 0.0);
    EXPECT_EQ(elapsedShownMs(30'000, 90'000, false, std::nullopt), 0);
}

TEST(ScrubTest, ShownValueAndElapsedText) {
    EXPECT_DOUBLE_EQ(shownFraction(120'000, 100'000, true, std::nullopt), 1.0);  // past the end shows the end
    EXPECT_EQ(elapsedShownMs(120'000, 100'000, true, std::nullopt), 120'000);    // ...and the position itself
    EXPECT_DOUBLE_EQ(shownFraction(10'000, 100'000, true, 0.25), 0.25);
    EXPECT_EQ(elapsedShownMs(10'000, 100'000, true, 0.25), 25'000);
    EXPECT_EQ(seekTarget(0.333333, 90'000), 30'000);
}

TEST(ScrubTest, SkipsClampToTheTrack) {
    const struct {
        std::int64_t position;
        int delta;
        std::int64_t expected;
    } cases[] = {{7'000, -15, 0}, {91'000, 15, 100'000}, {40'000, 15, 55'000}, {40'000, -15, 25'000}};
    for (const auto& c : cases) EXPECT_EQ(skipTarget(c.position, 100'000, true, c.delta), c.expected);
    EXPECT_FALSE(skipTarget(40'000, 100'000, false, 15));
}

TEST(ScrubTest, PeaksOnlyForUploads) {
    const QString base = QStringLiteral("http://h:1");
    EXPECT_EQ(peaksUrl(base, trackItem("q", uploadTrack("t", "x"))),
              QStringLiteral("http://h:1/api/blobs/sha-t/peaks"));
    EXPECT_FALSE(peaksUrl(base, trackItem("q", testing::youtubeTrack("t", "x"))));
    EXPECT_FALSE(peaksUrl(base, trackItem("q", testing::spotifyTrack("t", "x"))));
    EXPECT_FALSE(peaksUrl(base, trackItem("q", testing::appleTrack("t", "x"))));
    EXPECT_FALSE(peaksUrl(base, spacerItem("g", 1000)));
    EXPECT_FALSE(peaksUrl(base, std::nullopt));
}

TEST(SpeedTest, TextsAndStepsAtBothEnds) {
    EXPECT_EQ(speedReadout(1.0), QStringLiteral("1.00×"));
    EXPECT_EQ(speedPercentLabel(1.05), "105%");
    EXPECT_EQ(heroSpeedLabel(1.05), "1.05");
    EXPECT_EQ(heroSpeedLabel(0.7), "0.70");
    EXPECT_EQ(speedPercentLabel(0.949999), "95%");
    const struct {
        double speed;
        int direction;
        double expected;
    } cases[] = {{1.30, +1, 1.30}, {0.70, -1, 0.70},  {1.00, +1, 1.01},
                 {1.00, -1, 0.99}, {1.295, +1, 1.30}, {0.69, -1, 0.70}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(steppedSpeed(c.speed, c.direction), c.expected) << c.speed;
}

TEST(SpeedTest, TheSliderKeepsItsThumbInsideTheRange) {
    EXPECT_DOUBLE_EQ(sliderSpeed(1.05), 1.05);
    EXPECT_DOUBLE_EQ(sliderSpeed(1.6), kMaxSpeed);
    EXPECT_DOUBLE_EQ(sliderSpeed(0.5), kMinSpeed);
    EXPECT_DOUBLE_EQ(sliderSpeed(std::nan("")), 1.0);
}

// A number no player plays never reaches the text: a double this large has
// no integer to round to.
TEST(SpeedTest, TextsStayInsideTheRangeWhateverTheNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double speed;
        const char* readout;
    } cases[] = {{1e300, "1.30×"}, {1e9, "1.30×"}, {-2.0, "0.70×"}, {-1e300, "0.70×"}, {inf, "1.00×"},
                 {-inf, "1.00×"},  {std::nan(""), "1.00×"}};
    for (const auto& c : cases) {
        EXPECT_EQ(speedReadout(c.speed), QString::fromUtf8(c.readout)) << c.speed;
        EXPECT_FALSE(speedPercentLabel(c.speed).startsWith(QLatin1Char('-'))) << c.speed;
    }
}

TEST(SpeedTest, FlagFollowsHowTheItemPlays) {
    const auto item = trackItem("q", uploadTrack("t", "x"));
    EXPECT_TRUE(speedFlag(playing(item, PlaybackSupport::uploaded)));
    EXPECT_TRUE(speedFlag(playing(item, PlaybackSupport::youtubeRemote)));
    EXPECT_TRUE(speedFlag(playing(item, PlaybackSupport::appleMusicRemote)));
    EXPECT_FALSE(speedFlag(playing(item, PlaybackSupport::unsupported)));
    EXPECT_FALSE(speedFlag(playing(spacerItem("g", 1), PlaybackSupport::spacer)));
    EXPECT_FALSE(speedFlag(PlayerState{}));
}

TEST(SpacerTest, CountdownTexts) {
    auto state = playing(spacerItem("g", 30'000), PlaybackSupport::spacer);
    EXPECT_EQ(countdownView(state).body, "0:30");
    state.positionMs = 100;
    EXPECT_EQ(countdownView(state).body, "0:29");
    state.positionMs = 31'000;
    EXPECT_EQ(countdownView(state).body, "0:00");
    EXPECT_EQ(countdownView(state).header, "GAP");
    EXPECT_EQ(compactSpacerStatus(state), "0:00 remaining");

    protocol::QueueItem bare;
    bare.id = "g2";
    bare.kind = protocol::QueueItemKind::spacer;
    auto noSpacer = playing(bare, PlaybackSupport::spacer);
    EXPECT_FALSE(countdownView(noSpacer).clap);
    EXPECT_EQ(countdownView(noSpacer).body, "0:00");
}

TEST(SpacerTest, ClapBreakTexts) {
    const struct {
        std::optional<std::int64_t> countIn;
        bool listening;
        const char* header;
        const char* body;
        const char* countInText;
        const char* status;
    } cases[] = {
        {{}, false, "CLAP BREAK", "Waiting for a clap…", "", "Waiting for a clap"},
        {0, true, "LISTENING", "Clap to start the next song", "", "Listening for a clap"},
        {4, false, "CLAP BREAK", "Waiting for a clap…", "4-beep count-in", "Waiting for a clap"},
    };
    for (const auto& c : cases) {
        auto state =
            playing(spacerItem("g", 0, protocol::SpacerMode::clap, c.countIn), PlaybackSupport::spacer);
        state.clapListening = c.listening;
        const auto view = countdownView(state);
        EXPECT_TRUE(view.clap);
        EXPECT_EQ(view.header, QString::fromUtf8(c.header));
        EXPECT_EQ(view.body, QString::fromUtf8(c.body));
        EXPECT_EQ(view.countIn, QString::fromUtf8(c.countInText));
        EXPECT_EQ(compactSpacerStatus(state), QString::fromUtf8(c.status));
        EXPECT_EQ(compactSpacerTitle(state), "Clap break");
    }
}

TEST(SpacerTest, HoldTexts) {
    auto state = playing(spacerItem("g", 30'000), PlaybackSupport::spacer);
    state.fillerActive = true;
    state.spacerHeld = true;
    EXPECT_EQ(compactSpacerStatus(state), "Countdown held · music playing");
    EXPECT_EQ(holdButtonLabel(true), "Resume countdown");
    EXPECT_EQ(holdButtonLabel(false), "Pause countdown");
    EXPECT_EQ(heldText(false), QStringLiteral("Gap held — music keeps playing"));
    EXPECT_EQ(heldText(true), QStringLiteral("Gap held · music keeps playing"));
    EXPECT_EQ(spacerNextTooltip(true), "Fade to next song");
    EXPECT_EQ(spacerNextTooltip(false), "Skip gap");
}

struct FootnoteCase {
    const char* name;
    FootnoteInputs in;
    FootnoteKind kind;
    const char* text;
};

class FootnoteTable : public ::testing::TestWithParam<FootnoteCase> {};

TEST_P(FootnoteTable, ShowsTheFirstThatHolds) {
    const auto note = chooseFootnote(GetParam().in);
    EXPECT_EQ(note.kind, GetParam().kind);
    EXPECT_EQ(note.text, QString::fromUtf8(GetParam().text));
}

FootnoteInputs footnote(std::optional<std::string> error, PlaybackSupport support, bool apple,
                        std::optional<bool> configured, bool master,
                        AppleMusicAvailability am = AppleMusicAvailability::bridgeOffline,
                        YouTubeAvailability yt = YouTubeAvailability::bridgeOffline) {
    FootnoteInputs in;
    in.error = std::move(error);
    in.support = support;
    in.isAppleMusicTrack = apple;
    in.appleMusicConfigured = configured;
    in.isMaster = master;
    in.appleMusic = am;
    in.youtube = yt;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Order, FootnoteTable,
    ::testing::Values(
        FootnoteCase{"errorWins", footnote("Boom", PlaybackSupport::youtubeRemote, false, {}, true),
                     FootnoteKind::error, "Boom"},
        FootnoteCase{
            "youtubeReady",
            footnote({}, PlaybackSupport::youtubeRemote, false, {}, true, {}, YouTubeAvailability::ready),
            FootnoteKind::youtube, "YouTube player is connected."},
        FootnoteCase{"youtubeConnecting", footnote({}, PlaybackSupport::youtubeRemote, false, {}, true),
                     FootnoteKind::youtube, "Connecting the YouTube player…"},
        FootnoteCase{"notMasterNothing", footnote({}, PlaybackSupport::youtubeRemote, false, {}, false),
                     FootnoteKind::none, ""},
        FootnoteCase{
            "appleReady",
            footnote({}, PlaybackSupport::appleMusicRemote, true, true, true, AppleMusicAvailability::ready),
            FootnoteKind::appleMusic, "Apple Music connected — playing directly."},
        FootnoteCase{"appleNotSubscribed",
                     footnote({}, PlaybackSupport::youtubeRemote, true, true, true,
                              AppleMusicAvailability::notSubscribed),
                     FootnoteKind::appleMusic,
                     "No Apple Music subscription on the player — playing via YouTube."},
        FootnoteCase{"appleNeedsAuthorize",
                     footnote({}, PlaybackSupport::youtubeRemote, true, true, true,
                              AppleMusicAvailability::needsAuthorize),
                     FootnoteKind::appleMusic,
                     "Playing via YouTube — sign in to Apple Music to play directly."},
        FootnoteCase{"appleNotMasterNothing", footnote({}, PlaybackSupport::youtubeRemote, true, true, false),
                     FootnoteKind::none, ""},
        FootnoteCase{"appleUnconfiguredFallsToYouTube",
                     footnote({}, PlaybackSupport::youtubeRemote, true, false, true), FootnoteKind::youtube,
                     "Connecting the YouTube player…"},
        FootnoteCase{"appleUnansweredPlaysOtherwise",
                     footnote({}, PlaybackSupport::appleMusicRemote, true, std::nullopt, true),
                     FootnoteKind::none, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FootnoteTest, AppleTooltips) {
    EXPECT_EQ(chooseFootnote(footnote({}, PlaybackSupport::appleMusicRemote, true, true, true,
                                      AppleMusicAvailability::ready))
                  .buttonTooltip,
              "Re-open Apple Music player");
    EXPECT_EQ(chooseFootnote(footnote({}, PlaybackSupport::appleMusicRemote, true, true, true,
                                      AppleMusicAvailability::bridgeOffline))
                  .buttonTooltip,
              "Open Apple Music player & sign in");
}

protocol::Room roomWith(std::vector<protocol::QueueItem> queue, std::optional<std::string> active) {
    protocol::Room room;
    room.id = "r1";
    room.queue = std::move(queue);
    room.activeItemId = std::move(active);
    return room;
}

TEST(UpNextTest, FollowsQueueOrder) {
    const auto a = trackItem("a", uploadTrack("t1", "First"));
    const auto b = trackItem("b", uploadTrack("t2", "Second"));
    const auto gap = spacerItem("g", 1000);
    protocol::QueueItem noTrack;
    noTrack.id = "n";
    const struct {
        std::vector<protocol::QueueItem> queue;
        std::optional<std::string> active;
        std::optional<QString> expected;
    } cases[] = {
        {{a, b}, "a", QStringLiteral("Up next · Second")},
        {{a, b}, "b", std::nullopt},
        {{a, gap, b}, "a", QStringLiteral("Up next · Break")},
        {{a, noTrack}, "a", QStringLiteral("Up next · Untitled")},
        {{a, b}, "missing", std::nullopt},
        {{a, b}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto room = roomWith(c.queue, c.active);
        EXPECT_EQ(upNextText(&room), c.expected);
    }
    EXPECT_FALSE(upNextText(nullptr));
}

TEST(ArtSizeTest, WidthHeightAndFloor) {
    EXPECT_NEAR(expandedArtSize(360 - 48, 577), 0.42 * 577, 1e-9);
    EXPECT_DOUBLE_EQ(expandedArtSize(300 - 48, 1000), 220);
    EXPECT_DOUBLE_EQ(expandedArtSize(800, 100), 96);
    EXPECT_DOUBLE_EQ(expandedArtSize(100, 100), 68);
}

// The sheet of a 640 px window is 92 % of it high; its content is inset 24
// px at the sides and 12 px at the bottom.
TEST(ArtSizeTest, TheSheetsArtAndCountdownBox) {
    struct Case {
        double width;
        double height;
        double art;
        double box;
    };
    const Case cases[] = {
        {360, 640 * 0.92, 0.42 * (640 * 0.92 - 12), 220},  // the height decides
        {300, 1000, 220, 220},                             // the width decides
        {360, 150, 96, 96},                                // a low window keeps the floor
        {100, 600, 20, 20},                                // unless the width allows less
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const ExpandedSheetGeometry g = expandedSheetGeometry(c.width, c.height);
        EXPECT_NEAR(g.artSize, c.art, 1e-9);
        EXPECT_NEAR(g.countdownBoxHeight, c.box, 1e-9);
        EXPECT_EQ(g.sideInset, 24);
        EXPECT_EQ(g.bottomInset, 12);
        EXPECT_NEAR(g.innerHeight, c.height - 12, 1e-9);
    }
}

TEST(RoundIdentityTest, CountsTracksOnly) {
    auto entry = [](std::string id, bool spacer) {
        auto item = spacer ? spacerItem(id, 1000) : trackItem(id, uploadTrack("t" + id, "x"));
        item.roundInstanceId = "r";
        item.roundName = "Final";
        return item;
    };
    auto other = trackItem("o", uploadTrack("to", "x"));
    const auto room = roomWith({entry("1", false), entry("g1", true), entry("2", false), other,
                                entry("g2", true), entry("3", false), entry("4", false)},
                               "3");
    auto item = entry("3", false);
    EXPECT_EQ(roundIdentity(&room, item), QStringLiteral("FINAL · 3 OF 4"));

    item.heatName = "Heat 2";
    item.roundName = "";
    item.roundLabel = "Slow waltz";
    EXPECT_EQ(roundIdentity(&room, item), QStringLiteral("HEAT 2 · ROUND · SLOW WALTZ · 3 OF 4"));

    auto gone = entry("9", false);
    EXPECT_EQ(roundIdentity(&room, gone), QStringLiteral("FINAL"));
    EXPECT_FALSE(roundIdentity(nullptr, item));
    item.roundInstanceId = "";
    EXPECT_FALSE(roundIdentity(&room, item));
}

TEST(IdentityTest, BpmAndPills) {
    EXPECT_EQ(effectiveBpm(uploadTrack("t", "x", {}, 120.0), 0.95), 114);
    EXPECT_FALSE(effectiveBpm(uploadTrack("t", "x"), 1.0));
    EXPECT_FALSE(streamingPill(uploadTrack("t", "x")));
    EXPECT_EQ(streamingPill(testing::spotifyTrack("t", "x"))->argb, 0xFF1DB954u);
    EXPECT_EQ(streamingPill(testing::youtubeTrack("t", "x"))->label, "YouTube");
    EXPECT_EQ(streamingPill(testing::appleTrack("t", "x"))->argb, 0xFFFA243Cu);
}

}  // namespace
}  // namespace korvanta::nowplaying

namespace korvanta::nowplaying {
namespace {

TEST(TrackRowTest, PulseScaleByTileSize) {
    struct Case {
        double size;
        double scale;
    };
    for (const Case& c : {Case{40, 1.03}, Case{56, 1.03}, Case{99.9, 1.03}, Case{100, 1.035},
                          Case{144, 1.035}, Case{242, 1.035}})
        EXPECT_DOUBLE_EQ(pulseLargestScale(c.size), c.scale) << c.size;
}

TEST(TrackRowTest, TheHeroTitleBoxIsTwoLinesHigh) {
    EXPECT_NEAR(heroTitleBoxHeight(kHeroTitleSize), 75.6, 1e-9);
}

TEST(TrackRowTest, KeysNameTheLayoutTheEntryAndTheTrack) {
    auto item = trackItem("q1", uploadTrack("t1", "Song"));
    EXPECT_EQ(trackRowKey(QStringLiteral("hero-meta"), item), QStringLiteral("hero-meta-q1-t1"));
    auto again = trackItem("q2", uploadTrack("t1", "Song"));
    EXPECT_NE(trackRowKey(QStringLiteral("track"), again), trackRowKey(QStringLiteral("track"), item))
        << "the same song on another entry is another row";
    EXPECT_TRUE(trackRowKey(QStringLiteral("track"), spacerItem("g", 30'000)).isEmpty());
    EXPECT_TRUE(trackRowKey(QStringLiteral("track"), std::nullopt).isEmpty());
}

TEST(TrackRowTest, ATintIsLaidOverAtItsShare) {
    const QColor overlay = tintOverlay(QColor(200, 40, 40), kCardTintShare);
    EXPECT_EQ(overlay.rgb(), QColor(200, 40, 40).rgb());
    EXPECT_NEAR(overlay.alphaF(), 0.10, 0.005);
    EXPECT_EQ(tintOverlay(std::nullopt, kSheetTintShare).alpha(), 0);
    EXPECT_EQ(tintOverlay(QColor(), kSheetTintShare).alpha(), 0) << "an invalid colour is no tint";
}

}  // namespace
}  // namespace korvanta::nowplaying
