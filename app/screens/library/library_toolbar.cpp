#include "library_toolbar.h"

#include "core/embedded_name.h"
#include "library_format.h"
#include "library_zoom.h"

#include <algorithm>

namespace korvanta::library {

std::vector<ToolbarAction> toolbarActions(const ToolbarInputs& in) {
    std::vector<ToolbarAction> actions;
    if (!in.libraryTab) return actions;
    const bool notBusy = !in.busy;
    actions.push_back({ToolbarActionId::zoomOut, QStringLiteral("zoom_out"), QStringLiteral("Smaller tiles"),
                       std::nullopt, canZoomOut(in.tileSize)});
    actions.push_back({ToolbarActionId::zoomIn, QStringLiteral("zoom_in"), QStringLiteral("Bigger tiles"),
                       std::nullopt, canZoomIn(in.tileSize)});
    if (in.density == LibraryRowDensity::comfortable) {
        actions.push_back({ToolbarActionId::density, QStringLiteral("density_medium"),
                           QStringLiteral("Comfortable rows — tap for compact"),
                           QStringLiteral("Compact rows")});
    } else {
        actions.push_back({ToolbarActionId::density, QStringLiteral("density_small"),
                           QStringLiteral("Compact rows — tap for comfortable"),
                           QStringLiteral("Comfortable rows")});
    }
    if (in.canWrite || in.inRoom) {
        actions.push_back({ToolbarActionId::select, QStringLiteral("checklist"),
                           QStringLiteral("Select tracks"), QStringLiteral("Select tracks…"), notBusy});
    }
    if (!in.canWrite) return actions;
    if (in.openFolder) {
        ToolbarAction target{ToolbarActionId::folderTarget, QStringLiteral("speed"), {}, {}, notBusy};
        if (const auto bpm = in.openFolder->targetBpm) {
            const auto n = roundTempo(*bpm);
            target.tooltip = QStringLiteral("Target %1 BPM — tap to change").arg(n);
            target.menuLabel = QStringLiteral("Folder target BPM (%1)…").arg(n);
            target.highlighted = true;
        } else {
            target.tooltip =
                QStringLiteral("Set target BPM for \"%1\"").arg(embeddedName(in.openFolder->name));
            target.menuLabel = QStringLiteral("Set folder target BPM…");
        }
        actions.push_back(target);
    }
    actions.push_back({ToolbarActionId::newFolder, QStringLiteral("create_new_folder"),
                       QStringLiteral("New folder"), std::nullopt, notBusy});
    actions.push_back({ToolbarActionId::uploadFiles, QStringLiteral("upload_file"),
                       QStringLiteral("Upload files"), std::nullopt, notBusy, false, false, true});
    actions.push_back({ToolbarActionId::importFolder, QStringLiteral("drive_folder_upload"),
                       QStringLiteral("Import folder (with subfolders)"), QStringLiteral("Import folder…"),
                       notBusy});
    if (!in.isOwn) return actions;
    actions.push_back({ToolbarActionId::importUrl, QStringLiteral("link"),
                       QStringLiteral("Import from URL (Spotify / YouTube / Apple Music)"),
                       QStringLiteral("Import from URL…"), notBusy, false, false, true});
    actions.push_back({ToolbarActionId::reanalyze, QStringLiteral("refresh"),
                       QStringLiteral("Re-analyze BPM for the whole library"),
                       QStringLiteral("Re-analyze BPM"), notBusy});
    actions.push_back({ToolbarActionId::erase, QStringLiteral("delete_forever"),
                       QStringLiteral("Erase library…"), std::nullopt, notBusy, true});
    return actions;
}

ToolbarLayout layOutToolbar(const std::vector<ToolbarAction>& actions, bool busy, bool compact) {
    ToolbarLayout layout;
    if (!compact) {
        ToolbarMenu menu{QStringLiteral("More library actions"), !busy, true, {}};
        for (const auto& action : actions) {
            if (!action.destructive) {
                layout.buttons.push_back(action);
            } else {
                menu.items.push_back(
                    {action.id, action.icon, action.menuText(), action.enabled, true, false, false});
            }
        }
        if (!menu.items.empty()) layout.menu = std::move(menu);
        return layout;
    }
    std::vector<ToolbarMenuItem> ordinary, destructive;
    for (const auto& action : actions) {
        if (action.keepVisibleWhenCompact && !action.destructive) {
            layout.buttons.push_back(action);
            continue;
        }
        (action.destructive ? destructive : ordinary)
            .push_back({action.id, action.icon, action.menuText(), action.enabled, action.destructive,
                        action.highlighted, false});
    }
    if (ordinary.empty() && destructive.empty()) return layout;
    ToolbarMenu menu{QStringLiteral("Library actions"), !busy, false, std::move(ordinary)};
    if (!destructive.empty()) {
        destructive.front().dividerBefore = !menu.items.empty();
        menu.items.insert(menu.items.end(), destructive.begin(), destructive.end());
    }
    layout.menu = std::move(menu);
    return layout;
}

namespace {

// How long a button stays in a narrowing row, first kept first: what adds
// music (the compact row's two), then the folder's own actions, the view's
// last, and the rare whole-library one after them.
int keepRank(ToolbarActionId id) {
    static constexpr ToolbarActionId order[] = {
        ToolbarActionId::uploadFiles, ToolbarActionId::importUrl,    ToolbarActionId::newFolder,
        ToolbarActionId::select,      ToolbarActionId::folderTarget, ToolbarActionId::importFolder,
        ToolbarActionId::zoomOut,     ToolbarActionId::zoomIn,       ToolbarActionId::density,
        ToolbarActionId::reanalyze,   ToolbarActionId::erase,
    };
    return static_cast<int>(std::find(std::begin(order), std::end(order), id) - std::begin(order));
}

}  // namespace

ToolbarLayout fitToolbar(const ToolbarLayout& layout, double room) {
    const auto widthOf = [](std::size_t buttons, bool menu) {
        return static_cast<double>(buttons) * kToolbarButtonWidth +
               (menu ? kToolbarMenuGap + kToolbarButtonWidth : 0);
    };
    const std::size_t count = layout.buttons.size();
    if (widthOf(count, layout.menu.has_value()) <= room) return layout;
    // With anything moved there is a menu, so its button is counted.
    std::size_t keep = 0;
    while (keep < count && widthOf(keep + 1, true) <= room) ++keep;
    // Which buttons leave first: the least kept.
    std::vector<std::size_t> leaving(count);
    for (std::size_t i = 0; i < count; ++i) leaving[i] = i;
    std::stable_sort(leaving.begin(), leaving.end(), [&](std::size_t a, std::size_t b) {
        return keepRank(layout.buttons[a].id) > keepRank(layout.buttons[b].id);
    });
    std::vector<bool> moved(count, false);
    for (std::size_t n = 0; n < count - keep; ++n) moved[leaving[n]] = true;

    ToolbarLayout fitted;
    std::vector<ToolbarMenuItem> ordinary;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& action = layout.buttons[i];
        if (!moved[i]) {
            fitted.buttons.push_back(action);
            continue;
        }
        ordinary.push_back({action.id, action.icon, action.menuText(), action.enabled, action.destructive,
                            action.highlighted, false});
    }
    ToolbarMenu menu{QStringLiteral("Library actions"), layout.menu ? layout.menu->enabled : true, false, {}};
    // Ordinary entries in the row's order, then the destructive ones, the
    // first set off by a divider.
    std::vector<ToolbarMenuItem> rest = layout.menu ? layout.menu->items : std::vector<ToolbarMenuItem>{};
    for (auto& item : rest) item.dividerBefore = false;
    std::vector<ToolbarMenuItem> all;
    for (const auto& item : rest) {
        if (!item.destructive) all.push_back(item);
    }
    // The actions' table order is the ids' order.
    all.insert(all.end(), ordinary.begin(), ordinary.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a.id) < static_cast<int>(b.id);
    });
    bool first = true;
    for (const auto& item : rest) {
        if (!item.destructive) continue;
        all.push_back(item);
        if (first) all.back().dividerBefore = all.size() > 1;
        first = false;
    }
    menu.items = std::move(all);
    fitted.menu = std::move(menu);
    return fitted;
}

}  // namespace korvanta::library
