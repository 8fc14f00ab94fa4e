#pragma once

// The library tab's toolbar: which of the eleven actions exist, in which
// order, with which texts, and how they split into icon buttons and a menu
// in the wide and the compact row. The view draws what this returns and
// hands a chosen action's id back to the screen.

#include "state/preferences.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvanta::library {

// In the order the row and the menus show them.
enum class ToolbarActionId {
    zoomOut,
    zoomIn,
    density,
    select,
    folderTarget,
    newFolder,
    uploadFiles,
    importFolder,
    importUrl,
    reanalyze,
    erase,
};

// Icon names are the Material icon font's names; the view maps them to
// code points.
struct ToolbarAction {
    ToolbarActionId id;
    QString icon;
    QString tooltip;
    std::optional<QString> menuLabel;
    bool enabled = true;
    bool destructive = false;
    bool highlighted = false;
    bool keepVisibleWhenCompact = false;

    QString menuText() const { return menuLabel.value_or(tooltip); }
    bool operator==(const ToolbarAction&) const = default;
};

struct OpenFolderTarget {
    QString name;
    std::optional<double> targetBpm;
};

struct ToolbarInputs {
    double tileSize = LibraryTileSizeNotifier::kDefault;
    LibraryRowDensity density = LibraryRowDensity::compact;  // the toolbar's, already resolved
    bool canWrite = false;
    // One's own library: a link import, the whole library's re-analysis and
    // erasing act on it whatever is shown, so only there are they offered.
    bool isOwn = true;
    bool inRoom = false;
    bool busy = false;
    std::optional<OpenFolderTarget> openFolder;  // nothing at the root
    // The folder actions belong to the library tab; the playlist and
    // synced tabs show their tiles alone.
    bool libraryTab = true;
};

std::vector<ToolbarAction> toolbarActions(const ToolbarInputs& in);

struct ToolbarMenuItem {
    ToolbarActionId id;
    QString icon;
    QString text;
    bool enabled = true;
    bool destructive = false;
    bool highlighted = false;
    bool dividerBefore = false;
};
struct ToolbarMenu {
    QString tooltip;
    bool enabled = true;
    // The wide row's menu of destructive actions shows text only.
    bool textOnly = false;
    std::vector<ToolbarMenuItem> items;
};
struct ToolbarLayout {
    std::vector<ToolbarAction> buttons;
    std::optional<ToolbarMenu> menu;
};

// Wide: every ordinary action is a button, destructive ones go to "More
// library actions". Compact: only the actions kept visible stay buttons,
// the rest go to "Library actions", ordinary first, a divider, then the
// destructive ones. A busy screen disables the menu as a whole.
ToolbarLayout layOutToolbar(const std::vector<ToolbarAction>& actions, bool busy, bool compact);

// Each button's width in the row, and the space before the menu's button.
inline constexpr double kToolbarButtonWidth = 40;
inline constexpr double kToolbarMenuGap = 2;

// The buttons that fit in `room` pixels (what the source tabs leave of the
// row at their full width). The rest go to the menu, whose button then needs
// its own place. What adds music stays longest, the view's actions and the
// whole library's re-analysis leave first. Moved actions come before the
// destructive ones, in the row's order, each with its icon.
ToolbarLayout fitToolbar(const ToolbarLayout& layout, double room);

}  // namespace korvanta::library
