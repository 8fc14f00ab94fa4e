#pragma once

// How one folder of a library is shown: its child folders and tracks, the
// path of crumbs above it, the dance quick pick at the root, the grid's
// column count and the origin of the zoom between folders. Pure functions
// over the pushed library, so the screen's controller and the tests share
// them.

#include "protocol/library.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace korvanta::library {

using FolderId = std::optional<std::string>;  // nothing = the library root

// The first folder of that id; nothing for the root or an unknown id.
const protocol::Folder* findFolder(const protocol::Library& library, const FolderId& id);

// The folders and tracks directly inside one folder, each by sort order.
// Pointers into the library they were taken from, which the caller keeps.
struct FolderContents {
    std::vector<const protocol::Folder*> folders;
    std::vector<const protocol::Track*> tracks;
};
FolderContents folderContents(const protocol::Library& library, const FolderId& id);

// From the outermost folder down to the open one. An unknown folder gives
// no path; a parent that is missing, or a parent chain that loops back on
// itself (the server should never send one), ends the walk there.
std::vector<const protocol::Folder*> crumbPath(const protocol::Library& library, const FolderId& id);

// The root folders as quick-pick chips, with the number of uploaded tracks
// directly inside each: most first, ties by name ignoring case. Empty below
// two root folders, where a chip would only repeat the one row.
struct QuickPickChip {
    std::string folderId;
    QString name;
    int count = 0;
    bool operator==(const QuickPickChip&) const = default;
};
std::vector<QuickPickChip> quickPick(const protocol::Library& library);

// Tiles S wide with 8 px between them in W px: at least one column.
int gridColumns(double availableWidth, double tileSize);
constexpr double kTileGap = 8;
constexpr double kTileTextHeight = 60;
constexpr double kGridBreakpoint = 720;

// Where the folder-switch zoom starts, -1…1 on each axis relative to the
// body's box: the centre of the item that opened the folder. Centre when
// going up, when no item opened it, or when the body has no size yet.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};
struct ZoomOrigin {
    double x = 0, y = 0;
    bool operator==(const ZoomOrigin&) const = default;
};
ZoomOrigin zoomOrigin(bool navigatedDeeper, const std::optional<Rect>& openedFrom,
                      const std::optional<Rect>& body);

// A folder with every folder below it, found however the parents loop.
std::unordered_set<std::string> folderSubtree(const std::vector<protocol::Folder>& folders,
                                              const std::string& folderId);

}  // namespace korvanta::library
