#include "library_toolbar.h"

#include "library_format.h"
#include "library_zoom.h"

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
            target.tooltip = QStringLiteral("Set target BPM for \"%1\"").arg(in.openFolder->name);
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
        ToolbarMenu menu{QStringLiteral("More library actions"), !busy, {}};
        for (const auto& action : actions) {
            if (!action.destructive) {
                layout.buttons.push_back(action);
            } else {
                menu.items.push_back(
                    {action.id, QString(), action.menuText(), action.enabled, true, false, false});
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
    ToolbarMenu menu{QStringLiteral("Library actions"), !busy, std::move(ordinary)};
    if (!destructive.empty()) {
        destructive.front().dividerBefore = !menu.items.empty();
        menu.items.insert(menu.items.end(), destructive.begin(), destructive.end());
    }
    layout.menu = std::move(menu);
    return layout;
}

}  // namespace korvanta::library
