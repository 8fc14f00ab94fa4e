#pragma once

// The decisions behind files dropped on the library and the upload chip, as
// plain functions: where a drop lands, the keys that keep the dropped files
// there, what the pending rows show, and what the chip says.

#include "platform/drop_expansion.h"
#include "services/library/upload_queue_controller.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::library {

// Track tiles: this much between tiles, and a tile's text below its cover.
inline constexpr double kDropTileGap = 8;
inline constexpr double kDropTileText = 60;

// The insert position of a pointer over the track grid, `point` in the
// grid's own coordinates (its first tile's top left): the nearest boundary
// between columns, on the row under the pointer. The preview tile at
// `phantom` itself takes a cell, so a position past it counts one less.
int gridInsertIndex(QPointF point, double gridWidth, double tileSize, int trackCount,
                    std::optional<int> phantom);

// A track row that is laid out: its track's place in the list and its box
// in the same coordinates as the pointer.
struct BuiltTrackRow {
    int index = 0;
    double top = 0;
    double height = 0;
};

// The insert position of a pointer over track rows: the first laid-out row
// (in track order) whose middle lies below the pointer, else the end. Rows
// that are not built are not asked.
int rowsInsertIndex(double y, std::vector<BuiltTrackRow> rows, int trackCount);

// Keys for `count` files dropped between two neighbours' keys (none at an
// end): they keep their drop order between them.
std::vector<double> droppedFileKeys(std::optional<double> previous, std::optional<double> next, int count);

// The last drop whose files are still arriving.
struct PendingDrop {
    std::optional<std::string> folderId;
    int insertIndex = 0;
    std::vector<DropHoverItem> items;
    int remaining = 0;
    int total = 0;
    bool operator==(const PendingDrop&) const = default;
};

// Where the preview (while files hover) or the pending rows stand in a list
// of `count` tracks, and what they show: a hover wins over pending rows,
// which show only in the folder that took the drop.
struct DropPhantom {
    int index = 0;
    std::vector<DropHoverItem> items;
    bool dimmed = false;
    // The pending gap is keyed by drop and by what remains, so it is built
    // anew as each file arrives.
    std::string key;
    bool operator==(const DropPhantom&) const = default;
};
std::optional<DropPhantom> dropPhantom(std::optional<int> hoverIndex,
                                       const std::vector<DropHoverItem>& hoverItems,
                                       const std::optional<PendingDrop>& pending, int generation,
                                       const std::optional<std::string>& currentFolder, int count);

// What the upload chip shows of the queue's state.
struct UploadChipView {
    bool shown = false;
    bool idle = true;
    bool errorMode = false;
    bool retryOffered = false;
    QString text;
    bool operator==(const UploadChipView&) const = default;
};
UploadChipView uploadChipView(const UploadQueueState& state);

// "Queued 1 upload." / "Queued 3 uploads."
QString queuedUploadsText(int count);

}  // namespace korvanta::library
