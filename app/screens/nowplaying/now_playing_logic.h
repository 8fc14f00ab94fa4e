#pragma once

// The decisions of the now-playing bar and its expanded player: which
// layout shows, what every line reads, what the controls do with the
// player's numbers. Pure functions over the player state and the room, so
// the views only place what these return.

#include "audio/apple_music_driver.h"
#include "audio/player_state.h"
#include "audio/youtube_driver.h"
#include "protocol/room.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvanta::nowplaying {

// --- stages and layouts ---------------------------------------------------

enum class BarStage { empty, track, spacer };

enum class BarContent {
    nothing,          // dismissed hint: the bar takes no space at all
    emptyHint,        // "Add a song to the queue to cue it up."
    phoneMiniSpacer,  // spacer on a phone
    compactSpacer,    // spacer in compact mode
    spacer,           // spacer elsewhere
    searchCompact,    // track while the library search is active
    hero,             // track with room for the large layout
    phoneMini,        // track on a phone
    regular,          // track elsewhere (the default layout)
};

BarStage barStage(const PlayerState& state);

// Width from which a window is no longer phone-sized, and from which the
// bar's content takes the hero layout.
inline constexpr double kPhoneWidth = 600.0;
inline constexpr double kHeroContentWidth = 720.0;
// Row width from which the default layout's speed slider sits beside the
// transport; a narrower row stacks it under the transport.
inline constexpr double kSpeedBesideWidth = 520.0;
bool speedBesideTransport(double rowWidth);
// Where the place is short of height (the room leaves the hero form no
// room), the speed slider goes beside the transport from this narrower row
// on: a row stacked under the transport would take the queue's rows.
inline constexpr double kSpeedBesideShortWidth = 400.0;

struct BarPlace {
    bool embedded = false;
    bool compact = false;
    double windowWidth = 0;
    // The place leaves the hero form its height: a room too short for it
    // keeps the default form, however wide the bar.
    bool heroFits = true;
};

// `compact` counts only outside the console.
bool compactMode(const BarPlace& place);
// The phone test reads the window's width, not the bar's.
bool phoneLayout(const BarPlace& place);
// A song takes the hero form: wide enough, and the place has its height.
bool heroForm(const BarPlace& place, double contentWidth);
// The default layout's speed slider beside the transport, in this place.
bool speedBesideIn(const BarPlace& place, double rowWidth);

BarContent chooseBarContent(BarStage stage, bool hintDismissed, const BarPlace& place, double contentWidth);

struct BarInsets {
    double horizontal;
    double vertical;
};
BarInsets barInsets(const BarPlace& place);

// A quick upward fling on the phone row opens the expanded player.
bool flingOpensExpanded(double verticalVelocity);
// The expanded sheet dragged down by its top: let go a quarter of its height
// down (at most 160 px), or flung down, it closes; else it springs back.
bool sheetDragCloses(double dragged, double verticalVelocity, double sheetHeight);

// --- texts ----------------------------------------------------------------

// m:ss with whole minutes (may exceed 59); parts of a second are dropped.
QString formatDuration(std::int64_t ms);

// The tempo as it sounds: source tempo times the speed, rounded.
std::optional<int> effectiveBpm(const protocol::Track& track, double speed);

struct PhoneSubtitle {
    QString text;
    bool unavailable = false;  // drawn in the error colour
};
PhoneSubtitle phoneSubtitle(const protocol::QueueItem& item, const protocol::Track& track, double speed,
                            bool canControlTransport);

// The source word of a track kind ("Uploaded audio", "Spotify", ...).
QString sourceWord(const protocol::Track& track);

struct StreamingPill {
    QString label;
    std::uint32_t argb;
};
// Uploads have none.
std::optional<StreamingPill> streamingPill(const protocol::Track& track);

// --- scrub row and progress -------------------------------------------------

// The player's duration, else the track's, else the gap's, else 0.
std::int64_t totalMs(const PlayerState& state);

struct PhoneProgress {
    double fraction = 0;
    QString accessibleLabel;
    QString accessibleValue;  // empty while loading
};
PhoneProgress phoneProgress(const PlayerState& state);

// Only uploads have a waveform.
std::optional<QString> peaksUrl(const QString& httpBase, const std::optional<protocol::QueueItem>& item);

bool scrubInteractive(const PlayerState& state);

// Fraction shown by the scrub track: the drag while dragging, else the
// position (clamped; 0 without a total). An inert row shows 0 like its
// elapsed text, so the track never claims a place the time denies.
double shownFraction(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                     std::optional<double> dragValue);
// The elapsed time the row shows.
std::int64_t elapsedShownMs(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                            std::optional<double> dragValue);
// Where a 15-second skip seeks, or nothing when the row cannot seek.
std::optional<std::int64_t> skipTarget(std::int64_t positionMs, std::int64_t totalMs, bool interactive,
                                       int deltaSeconds);
// Where a release at `fraction` seeks.
std::int64_t seekTarget(double fraction, std::int64_t totalMs);

// --- speed ----------------------------------------------------------------

inline constexpr double kMinSpeed = 0.70;
inline constexpr double kMaxSpeed = 1.30;
inline constexpr double kSpeedStep = 0.01;

// The item plays at a speed it can change.
bool speedFlag(const PlayerState& state);
QString speedReadout(double speed);       // "1.00×"
QString speedPercentLabel(double speed);  // "105%"
QString heroSpeedLabel(double speed);     // "1.05"
// One hundredth up or down, kept inside the range.
double steppedSpeed(double speed, int direction);
// Where the slider's thumb sits: the speed kept inside the range.
double sliderSpeed(double speed);

// --- spacer ---------------------------------------------------------------

bool isClapBreak(const protocol::QueueItem& item);
std::int64_t spacerRemainingMs(const PlayerState& state);

struct CountdownView {
    bool clap = false;
    QString header;   // "GAP", "CLAP BREAK", "LISTENING"
    QString body;     // the remaining time, or the clap prompt
    QString countIn;  // "<n>-beep count-in", or empty
};
CountdownView countdownView(const PlayerState& state);

QString compactSpacerTitle(const PlayerState& state);
QString compactSpacerStatus(const PlayerState& state);
QString spacerNextTooltip(bool fillerActive);
QString holdButtonLabel(bool held);
// The regular content writes a dash, the expanded player a middle dot.
QString heldText(bool expanded);

// --- footnotes --------------------------------------------------------------

enum class FootnoteKind { none, error, appleMusic, youtube };

struct FootnoteInputs {
    std::optional<std::string> error;
    PlaybackSupport support = PlaybackSupport::uploaded;
    bool isAppleMusicTrack = false;
    std::optional<bool> appleMusicConfigured;  // absent until the server answers
    bool isMaster = false;
    YouTubeAvailability youtube = YouTubeAvailability::bridgeOffline;
    AppleMusicAvailability appleMusic = AppleMusicAvailability::bridgeOffline;
};

struct Footnote {
    FootnoteKind kind = FootnoteKind::none;
    QString text;
    bool positive = false;  // the check in the primary colour, else the info in tertiary
    QString buttonTooltip;  // Apple Music only
};
// The first of: the error, the Apple Music line, the video-site line; the
// two lines only on the master.
Footnote chooseFootnote(const FootnoteInputs& inputs);

inline constexpr double kFootnoteHeight = 44.0;

// --- expanded player ------------------------------------------------------

// "Up next · …" in queue order, whatever the play mode.
std::optional<QString> upNextText(const protocol::Room* room);
// The art's side for the available inner width and height.
double expandedArtSize(double availableWidth, double availableHeight);

// The expanded sheet's content: inset left and right and at the bottom,
// the art's side, and the countdown box that takes the art's place during
// a gap (as wide as the art, at most 220 px high).
struct ExpandedSheetGeometry {
    double sideInset = 0;
    double bottomInset = 0;
    double innerHeight = 0;
    double artSize = 0;
    double countdownBoxHeight = 0;
};
ExpandedSheetGeometry expandedSheetGeometry(double sheetWidth, double sheetHeight);
// The sheet takes the lower 92 % of the window's height.
inline constexpr double kExpandedSheetHeightShare = 0.92;

// --- identity ---------------------------------------------------------------

// How far a cover swells on the beat: a little less for the small tiles,
// where the same share would reach into the texts beside them.
double pulseLargestScale(double tileSize);

// The hero title is always two lines high, so a one-line title does not
// move the rows under it.
inline constexpr double kHeroTitleSize = 36.0;
inline constexpr double kHeroTitleLineHeight = 1.05;
double heroTitleBoxHeight(double fontSize);

// A track row's identity: the layout's prefix, the queue item's id and the
// track's id ("track-q1-t1"). Two items of the same track are two rows. No
// track, no key.
QString trackRowKey(const QString& prefix, const std::optional<protocol::QueueItem>& item);
// One row fades out over the first half of a switch, the next one fades in
// over the second.
inline constexpr int kTrackSwitchMs = 450;

// The cover's tint as laid over a surface: at this share when there is one.
inline constexpr double kCardTintShare = 0.10;
inline constexpr double kSheetTintShare = 0.16;
// Transparent (the plain surface) without a tint.
QColor tintOverlay(const std::optional<QColor>& tint, double share);

// "HEAT · ROUND · LABEL · K OF N", counting the round's tracks only.
std::optional<QString> roundIdentity(const protocol::Room* room, const protocol::QueueItem& item);

}  // namespace korvanta::nowplaying
