#pragma once

// How the library's body is laid out: rows or the grid of tiles and its
// measures, the rows' density, where the member rail stands, and the tile
// zoom by Ctrl/Meta + wheel, by pinch and from the toolbar. The stored size
// and density are the app's preferences, read as watched values and changed
// only through the library's verbs; a pinch shows its size here as it goes
// and stores it once, at its end.

#include "core/watched.h"
#include "folder_view.h"
#include "library_tabs.h"
#include "library_zoom.h"
#include "protocol/room.h"
#include "services/library/library_commands.h"
#include "state/preferences.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>
#include <optional>

namespace korvanta {
class Clock;
}

namespace korvanta::library {

struct LibraryLayoutInputs {
    // The stored tile size; none: the default size.
    Watched<double> tileSize;
    // The stored row density; nothing: the width decides.
    Watched<std::optional<LibraryRowDensity>> density;
    // The rail stands only in a room, for a signed-in user.
    Watched<std::shared_ptr<const protocol::Room>> room;
    Watched<QString> userId;
};

class LibraryLayout final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A library screen's layout is its controller's")
    // Tiles from 720 px of body width, this wide (their text 60 px below).
    Q_PROPERTY(bool grid READ grid NOTIFY layoutChanged)
    Q_PROPERTY(double tileSize READ tileSize NOTIFY layoutChanged)
    // The grid's measures, for everything that lays tiles out or finds
    // one under the pointer: a tile's height with its text, the gap around
    // tiles, and the pitch from one tile to the next across and down.
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY layoutChanged)
    Q_PROPERTY(double tileGap READ tileGap CONSTANT)
    Q_PROPERTY(double tileColumnPitch READ tileColumnPitch NOTIFY layoutChanged)
    Q_PROPERTY(double tileRowPitch READ tileRowPitch NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    // A folder's or a track's row, as high as the rows' density makes it.
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY layoutChanged)
    // Where the rail stands (a RailPlacement: none, beside or above the
    // pane), from the room, the user and the geometry the view reports.
    Q_PROPERTY(int railPlacement READ railPlacementIndex NOTIFY railPlacementChanged)
    // Below this width (720 px) the library is narrow: rows, the folded
    // search, the compact toolbar and tabs.
    Q_PROPERTY(double breakpoint READ breakpoint CONSTANT)

public:
    // `clock` paces the wheel zoom; none: no wheel or pinch zoom.
    LibraryLayout(LibraryLayoutInputs inputs, std::shared_ptr<LibraryCommands> verbs, Clock* clock,
                  QObject* parent = nullptr);

    // The body's width: rows below 720 px, else as many tiles as fit
    // between the grid's 8 px insets.
    Q_INVOKABLE void setAvailableWidth(double width);
    double availableWidth() const { return availableWidth_; }
    // Below 720 px: rows, the folded search and the compact toolbar.
    bool narrow() const { return availableWidth_ < kGridBreakpoint; }
    static double breakpoint() { return kGridBreakpoint; }
    bool grid() const { return grid_; }
    int columns() const { return columns_; }
    double tileSize() const;
    double tileHeight() const { return tileSize() + kTileTextHeight; }
    static double tileGap() { return kTileGap; }
    double tileColumnPitch() const { return tileSize() + kTileGap; }
    double tileRowPitch() const { return tileHeight() + kTileGap; }
    // The stored density, or the width's when none was chosen.
    LibraryRowDensity density() const;
    int rowHeight() const;

    // The screen's geometry: a pane of the room view or a page, the
    // window's width and the screen's own.
    Q_INVOKABLE void setRailGeometry(bool embedded, double windowWidth, double width);
    int railPlacementIndex() const { return static_cast<int>(railPlacement_); }
    // The room or the user changed.
    void refreshRailPlacement();

    // Ctrl/Meta + wheel over the body: true when it zoomed the tiles.
    Q_INVOKABLE bool wheelZoom(bool zoomModifier, double verticalDelta);
    // A pinch over the body: the tiles follow it; its end stores the size.
    Q_INVOKABLE void pinchStarted(int pointers);
    Q_INVOKABLE void pinchUpdated(int pointers, double scale);
    Q_INVOKABLE void pinchEnded();
    // The toolbar's "Smaller tiles"/"Bigger tiles" (-1/+1), and its density
    // toggle: the other density than the one shown.
    void stepTileSize(int direction);
    void toggleDensity();

Q_SIGNALS:
    void layoutChanged();
    void railPlacementChanged();
    // The body's width was reported (the grid and columns already follow
    // it); `crossedBreakpoint`: it went from rows to tiles or back.
    void widthChanged(bool crossedBreakpoint);

private:
    void relayout();
    LibraryLayoutInputs in_;
    std::shared_ptr<LibraryCommands> verbs_;
    std::optional<LibraryZoom> zoom_;
    // The size a pinch shows until it ends.
    std::optional<double> pinchSize_;
    double availableWidth_ = 0;
    bool grid_ = false;
    int columns_ = 1;
    double lastTileSize_ = 0;
    RailPlacement railPlacement_ = RailPlacement::none;
    bool railEmbedded_ = false;
    double railWindowWidth_ = 0;
    double railWidth_ = 0;
};

}  // namespace korvanta::library
