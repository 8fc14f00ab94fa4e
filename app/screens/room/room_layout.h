#pragma once

#include <QColor>

namespace korvanta {

// The room view's width rules, all in logical pixels of the room view's own
// width (the window less the body's insets).
namespace room_layout {

inline constexpr double kWideFrom = 900;
inline constexpr double kMinPane = 300;
inline constexpr double kMaxPane = 900;
inline constexpr double kMainPaneReserve = 360 + 16;  // the main pane's minimum and the splitter
inline constexpr double kProportionalFrom = 1400;
inline constexpr double kProportion = 0.55;
inline constexpr double kSlowDownWithin = 96;

bool isWide(double width);

// The right pane's upper bound for a room view this wide.
double paneBound(double width);

// The right pane's width for a build: the stored width (or, on a large
// window with no explicit width, a share of the window) within the bounds.
// The result is never written back, so a stored width beyond today's bound
// comes back when the window grows.
double rightPaneWidth(double width, double storedWidth, bool hasExplicitWidth);

// One splitter movement: the new width from the starting width `from`. The
// pane slows down over the last stretch before either bound.
double dragWidth(double from, double dx, double bound);

// How the room's column shares its height between the now-playing bar and
// what lies under it: the queue in the console and the workspace, the shown
// tab in the narrow layout.
//
// From a window this tall the column stays put: the bar is always in sight
// and only what lies under it scrolls (one scroll area at a time). A shorter
// window scrolls the whole column, so neither the bar's controls nor a usable
// part of the tab are cut off.
inline constexpr double kPinnedFromWindowHeight = 600;
// What the column keeps under the bar before a song may take the bar's large
// form: the queue's toolbar and five song rows in the console and the
// workspace, a tab's header and three rows in the narrow layout. Where that
// does not fit, the bar keeps its default form, whatever its width.
inline constexpr double kQueueKeepsWide = 72 + 5 * 60;
inline constexpr double kTabKeepsNarrow = 72 + 3 * 60 + 60;
enum class ColumnPlace { narrow, console, workspace };
struct ColumnFit {
    bool pinned = false;
    bool heroAllowed = true;
};
// `height` is the room view's, `heroBarHeight` what the bar would take in its
// large form (0 while unknown: nothing is ruled out yet).
ColumnFit columnFit(ColumnPlace place, double windowHeight, double height, double heroBarHeight);

// The wide layout's main pane by the shared pane index: 1 practice, 2 the
// room, any other value the library.
enum class MainPane { library, practice, room };
MainPane mainPaneOf(int desktopPaneIndex);
inline constexpr int kLibraryPane = 0;
// The narrow layout's tabs: 0 queue, 1 music (the library), 2 practice, 3 room.
inline constexpr int kQueueTab = 0;
inline constexpr int kLibraryTab = 1;

// Where the user is stays where they are when the window crosses between
// the layouts: the narrow tab showing the wide layout's main pane (the
// Queue tab for the open workspace, which fills the wide view), and the
// main pane the narrow tab showed. The queue shows beside every main pane,
// so the Queue tab keeps the pane the wide layout had.
int tabOfPane(int desktopPaneIndex, bool workspaceOpen);
int paneOfTab(int roomTabIndex, int desktopPaneIndex);

}  // namespace room_layout

// The console card's colours for one state of the room's playback. Colours
// are already blended over the surface (opaque), except the border and the
// shadow.
struct ConsoleCardStyle {
    QColor fill;
    bool hasGradient = false;
    QColor gradientStart;  // tint over the lifted colour
    QColor gradientMid;    // the fill
    QColor gradientEnd;    // the base
    QColor border;         // transparent when inactive
    bool hasShadow = false;
    QColor shadow;
};

// Dark themes sit the card lower than the surface around it, light ones
// lift it.
struct ConsoleSurfaces {
    QColor base;
    QColor lifted;
};
ConsoleSurfaces consoleSurfaces(bool dark, const QColor& surfaceContainerLowest,
                                const QColor& surfaceContainer, const QColor& surfaceContainerHigh);

ConsoleCardStyle consoleCardStyle(const QColor& tint, const ConsoleSurfaces& surfaces, bool active,
                                  bool playing);

// `over` with `color` drawn on top at `alpha`, as an opaque colour.
QColor blendOver(const QColor& color, double alpha, const QColor& over);

}  // namespace korvanta
